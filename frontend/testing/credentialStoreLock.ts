// The payment secrets live under one service name in the session's
// credential store, shared by every host a test starts. Test files that save
// payment settings hold this lock for their whole run, so one file's save
// never removes the token another file just stored.
import { createHash } from "node:crypto";
import { mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const session = process.env.DBUS_SESSION_BUS_ADDRESS ?? "sem-sessao";
const lockDir = join(tmpdir(), `quintavo-credential-lock-${createHash("sha1").update(session).digest("hex").slice(0, 12)}`);

function holderAlive(): boolean {
  try {
    const pid = Number(readFileSync(join(lockDir, "pid"), "utf8"));
    if (!Number.isInteger(pid) || pid <= 0) return false;
    process.kill(pid, 0);
    return true;
  } catch (e) {
    return (e as NodeJS.ErrnoException).code === "EPERM";
  }
}

/** Waits until this process holds the lock; rejects after `timeoutMs`. */
export async function lockCredentialStore(timeoutMs = 170_000): Promise<void> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    try {
      mkdirSync(lockDir);
      writeFileSync(join(lockDir, "pid"), String(process.pid));
      return;
    } catch (e) {
      if ((e as NodeJS.ErrnoException).code !== "EEXIST") throw e;
    }
    // A holder that died without unlocking (its pid written or not) leaves a stale lock.
    await new Promise((ok) => setTimeout(ok, 250));
    if (!holderAlive()) {
      await new Promise((ok) => setTimeout(ok, 250));
      if (!holderAlive()) rmSync(lockDir, { recursive: true, force: true });
    }
    if (Date.now() > deadline) throw new Error("o armazenamento de credenciais continua ocupado por outro teste");
  }
}

export function unlockCredentialStore(): void {
  try {
    if (Number(readFileSync(join(lockDir, "pid"), "utf8")) === process.pid) rmSync(lockDir, { recursive: true, force: true });
  } catch {
    // not held
  }
}
