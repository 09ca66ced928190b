// The start-up logo as a data URL for the documents' headers: fetched once
// per run; a failed fetch is not kept.
import { logoAssetUrl } from "../brand";
import { arrayBufferToBase64 } from "./base64";

type LogoFetch = (url: string) => Promise<Response>;

let fetchLogo: LogoFetch = (url) => fetch(url);
let kept: Promise<string> | null = null;

/** Replaces the fetch (tests hand it the PNG) and forgets the logo kept. */
export function setLogoFetch(fetcher: LogoFetch | null): void {
  fetchLogo = fetcher ?? ((url) => fetch(url));
  kept = null;
}

function readAsDataUrl(blob: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(reader.error);
    reader.readAsDataURL(blob);
  });
}

async function load(): Promise<string> {
  const response = await fetchLogo(logoAssetUrl);
  if (!response.ok) throw new Error(`Logo indisponível (${response.status})`);
  const blob = await response.blob();
  if (typeof FileReader !== "undefined") return readAsDataUrl(blob);
  return `data:${blob.type || "image/png"};base64,${arrayBufferToBase64(await blob.arrayBuffer())}`;
}

export function loadLogoDataUrl(): Promise<string> {
  if (!kept) {
    const attempt = load();
    kept = attempt;
    attempt.catch(() => {
      if (kept === attempt) kept = null;
    });
  }
  return kept;
}
