// The web view's local storage, read and written so that it never breaks a
// screen: a read it refuses answers as missing; a write or removal it refuses
// keeps the value for this run only, and says so on the console.
import { parseJson } from "../domain/convert";

/** The page's storage; none outside a browser. */
export const pageStorage = (): Storage | undefined => (typeof window === "undefined" ? undefined : window.localStorage);

/** The stored text, or null when missing, without a storage, or refused. */
export function readText(storage: Pick<Storage, "getItem"> | undefined, key: string): string | null {
  try {
    return storage?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

/** The stored JSON value; `fallback` when missing, empty, unreadable or refused. */
export function readJson<T>(storage: Pick<Storage, "getItem"> | undefined, key: string, fallback: T): T {
  return parseJson<T>(readText(storage, key), fallback);
}

export function writeText(storage: Pick<Storage, "setItem"> | undefined, key: string, value: string): void {
  try {
    storage?.setItem(key, value);
  } catch (failure) {
    console.error(`Falha ao gravar ${key}`, failure);
  }
}

export function writeJson(storage: Pick<Storage, "setItem"> | undefined, key: string, value: unknown): void {
  writeText(storage, key, JSON.stringify(value));
}

export function removeItem(storage: Pick<Storage, "removeItem"> | undefined, key: string): void {
  try {
    storage?.removeItem(key);
  } catch (failure) {
    console.error(`Falha ao remover ${key}`, failure);
  }
}
