// The product lookup by barcode in the public product database: the code's
// name, brand, category and photo, for the product form to fill in.
import type { Category } from "../../domain/records";
import { invoke } from "../../host/invoke";
import { downscaleImage } from "../../ui/downscaleImage";
import { normalizeName } from "../../domain/pricing";

export const lookupSearchingText = "Buscando dados do produto...";
export const lookupFailedText = "Não foi possível consultar agora. O código continua preenchido para cadastro manual.";
export const lookupMissingText = "Nenhum dado encontrado para esse código. Você pode continuar o cadastro manualmente.";
export const lookupIdleText = "Leitores físicos preenchem este campo automaticamente; a câmera é opcional.";

export function lookupFoundText(name: string): string {
  return name ? `Dados encontrados: ${name}. Revise antes de salvar.` : "Dados encontrados. Revise antes de salvar.";
}

/** How long the lookup waits for each answer (the product, then its photo). */
export const lookupTimeLimitMs = 10_000;

/** The most the lookup reads of the product's answer, and of its photo (declared or received). */
export const lookupAnswerLimitBytes = 4 * 1024 * 1024;
export const lookupPhotoLimitBytes = 10 * 1024 * 1024;

/** The code as looked up: the ASCII letters and digits of the typed text. */
export function cleanBarcode(typed: string | null | undefined): string {
  return String(typed ?? "").replace(/[^A-Za-z0-9]/g, "");
}

/** What the lookup found, as it was given (the form decides what to take). */
export interface LookupFinding {
  name: string;
  brand: string;
  /** The found photo, downscaled, as a JPEG data URL; never a remote address. */
  photo: string | null;
  /** The first of the shop's categories the answer's categories name, if any. */
  categoryId: string | null;
}

/**
 * The answer of one lookup: `code` is the cleaned code; `message` the line
 * the form shows (`error` when it is a failure); `found` only on a hit.
 */
export interface LookupAnswer {
  code: string;
  message: string;
  error: boolean;
  found: LookupFinding | null;
}

export interface LookupOptions {
  timeLimitMs?: number;
  /** The API's base address; by default what the host's build (or a test) sets. */
  base?: string;
  downscale?: (image: Blob) => Promise<string>;
}

/** The lookup's base address, as the host's build (or a test) sets it. */
export function lookupBase(): Promise<string> {
  return invoke("shell:app.lookup_base");
}

const textOf = (value: unknown): string => (typeof value === "string" ? value.trim() : "");

/**
 * Fetches `url`, reading the body within `timeLimitMs`; a status
 * outside 2xx fails unless `accepts` takes it.
 */
async function fetchWithin<T>(
  url: string,
  timeLimitMs: number,
  read: (response: Response) => Promise<T>,
  accepts: (status: number) => boolean = () => false,
): Promise<T> {
  const abort = new AbortController();
  const timer = setTimeout(() => abort.abort(), timeLimitMs);
  try {
    const response = await fetch(url, { signal: abort.signal });
    if (!response.ok && !accepts(response.status)) throw new Error(`HTTP ${response.status}`);
    return await read(response);
  } finally {
    clearTimeout(timer);
  }
}

/** The body of `response`, read to at most `limit` bytes; a longer one (declared or received) fails. */
async function readBounded(response: Response, limit: number): Promise<Uint8Array<ArrayBuffer>> {
  const tooLong = () => new Error(`resposta maior que ${limit} bytes`);
  const declared = Number(response.headers.get("Content-Length") ?? NaN);
  if (declared > limit) {
    void response.body?.cancel().catch(() => {});
    throw tooLong();
  }
  const parts: Uint8Array[] = [];
  let size = 0;
  const reader = response.body?.getReader();
  while (reader) {
    const { done, value } = await reader.read();
    if (done) break;
    size += value.byteLength;
    if (size > limit) {
      void reader.cancel().catch(() => {});
      throw tooLong();
    }
    parts.push(value);
  }
  const bytes = new Uint8Array(size);
  let at = 0;
  for (const part of parts) {
    bytes.set(part, at);
    at += part.byteLength;
  }
  return bytes;
}

/** The first category whose name has a word of 3 or more letters inside the answer's categories. */
export function matchCategory(categories: readonly Category[], product: Record<string, unknown>): string | null {
  const tags = Array.isArray(product.categories_tags) ? product.categories_tags.filter((tag) => typeof tag === "string") : [];
  const text = normalizeName([textOf(product.categories), ...tags].join(" "));
  if (!text) return null;
  const hit = categories.find((category) =>
    normalizeName(category.name)
      .split(" ")
      .some((word) => word.length >= 3 && text.includes(word)),
  );
  return hit?.id ?? null;
}

/** Photos come only over https, or from the lookup's own (test) origin. */
function imageAllowed(address: string, base: string): boolean {
  try {
    const url = new URL(address);
    return url.protocol === "https:" || url.origin === new URL(base).origin;
  } catch {
    return false;
  }
}

async function fetchPhoto(address: string, options: Required<LookupOptions>): Promise<string | null> {
  if (!address || !imageAllowed(address, options.base)) return null;
  try {
    const image = await fetchWithin(address, options.timeLimitMs, async (response) => {
      const bytes = await readBounded(response, lookupPhotoLimitBytes);
      return new Blob([bytes], { type: response.headers.get("Content-Type") ?? "" });
    });
    const photo = await options.downscale(image);
    return photo.startsWith("data:image/") ? photo : null;
  } catch (failure) {
    console.error(`foto do produto não carregada (${address}):`, failure);
    return null;
  }
}

/** Looks a typed barcode up; never rejects (a failure is an answer with `error`). */
export async function lookupBarcode(
  typed: string,
  categories: readonly Category[],
  options: LookupOptions = {},
): Promise<LookupAnswer> {
  const code = cleanBarcode(typed);
  const failed: LookupAnswer = { code, message: lookupFailedText, error: true, found: null };
  if (!code) return { code, message: "", error: false, found: null };
  let answer: unknown;
  let settings: Required<LookupOptions>;
  try {
    settings = {
      timeLimitMs: options.timeLimitMs ?? lookupTimeLimitMs,
      base: options.base ?? (await lookupBase()),
      downscale: options.downscale ?? ((image) => downscaleImage(image)),
    };
    const url = `${settings.base}/api/v2/product/${encodeURIComponent(code)}.json`;
    // An unknown code is answered 404 with a readable body saying so.
    answer = await fetchWithin(
      url,
      settings.timeLimitMs,
      async (response) => JSON.parse(new TextDecoder().decode(await readBounded(response, lookupAnswerLimitBytes))),
      (status) => status === 404,
    );
  } catch (failure) {
    console.error(`consulta do código ${code} falhou:`, failure);
    return failed;
  }
  const record = answer !== null && typeof answer === "object" ? (answer as Record<string, unknown>) : {};
  const product = record.product;
  if (record.status !== 1 || product === null || typeof product !== "object" || Array.isArray(product)) {
    return { code, message: lookupMissingText, error: false, found: null };
  }
  const fields = product as Record<string, unknown>;
  const name = textOf(fields.product_name_pt) || textOf(fields.product_name) || textOf(fields.abbreviated_product_name);
  const brand = textOf(textOf(fields.brands).split(",")[0]);
  const image = textOf(fields.image_front_small_url) || textOf(fields.image_small_url) || textOf(fields.image_url);
  const photo = await fetchPhoto(image, settings);
  return {
    code,
    message: lookupFoundText(name),
    error: false,
    found: { name, brand, photo, categoryId: matchCategory(categories, fields) },
  };
}
