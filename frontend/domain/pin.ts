// The stored form of an operator's PIN: "pbkdf2-sha256$<iterations>$<salt>$<hash>"
// (salt and hash in base64), never readable as a run of digits. A stored value
// that is itself 4 to 6 digits is an older PIN kept in plain form; it still
// matches by equality until the PIN is next set.

const scheme = "pbkdf2-sha256";
const iterations = 600_000;
const saltBytes = 16;
const hashBytes = 32;
/** Refuses a stored text that would make matching run for minutes. */
const maxIterations = 10_000_000;

export function isPlainPin(value: string | null | undefined): boolean {
  return typeof value === "string" && /^\d{4,6}$/.test(value);
}

function toBase64(bytes: Uint8Array): string {
  let text = "";
  for (const b of bytes) text += String.fromCharCode(b);
  return btoa(text);
}

function fromBase64(text: string): Uint8Array | null {
  if (!/^[A-Za-z0-9+/]+={0,2}$/.test(text)) return null;
  try {
    return Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
  } catch {
    return null;
  }
}

async function derive(pin: string, salt: Uint8Array, rounds: number, length: number): Promise<Uint8Array> {
  const key = await crypto.subtle.importKey("raw", new TextEncoder().encode(pin), "PBKDF2", false, ["deriveBits"]);
  const bits = await crypto.subtle.deriveBits(
    { name: "PBKDF2", hash: "SHA-256", salt: salt as BufferSource, iterations: rounds },
    key,
    length * 8,
  );
  return new Uint8Array(bits);
}

/** Compares in time independent of where the first difference lies. */
function sameBytes(a: Uint8Array, b: Uint8Array): boolean {
  if (a.length !== b.length) return false;
  let diff = 0;
  for (let i = 0; i < a.length; i++) diff |= a[i] ^ b[i];
  return diff === 0;
}

/** The stored form of a new PIN, with a fresh salt. */
export async function hashPin(pin: string): Promise<string> {
  if (!isPlainPin(pin)) throw new Error("O PIN deve ter de 4 a 6 dígitos.");
  const salt = crypto.getRandomValues(new Uint8Array(saltBytes));
  const hash = await derive(pin, salt, iterations, hashBytes);
  return `${scheme}$${iterations}$${toBase64(salt)}$${toBase64(hash)}`;
}

/** Whether `typed` is the PIN that `stored` holds; an unreadable stored text matches nothing. */
export async function pinMatches(stored: string | null | undefined, typed: string): Promise<boolean> {
  if (typeof stored !== "string" || typeof typed !== "string") return false;
  if (isPlainPin(stored)) return stored === typed;
  const parts = stored.split("$");
  if (parts.length !== 4 || parts[0] !== scheme || !/^[1-9]\d{0,7}$/.test(parts[1])) return false;
  const rounds = Number(parts[1]);
  const salt = fromBase64(parts[2]);
  const hash = fromBase64(parts[3]);
  if (rounds > maxIterations || !salt || salt.length === 0 || !hash || hash.length === 0) return false;
  return sameBytes(await derive(typed, salt, rounds, hash.length), hash);
}
