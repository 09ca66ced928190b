// Reads an image picked for the storefront (logo or cover) into a data URL.

/** The largest image file the store keeps: 3 MiB. */
export const STORE_IMAGE_MAX_BYTES = 3 * 1024 * 1024;

/** Refuses a file that is not an image or is larger than 3 MiB with the web view's alert; nothing picked does nothing. */
export function readStoreImage(file: File | null | undefined, onLoaded: (dataUrl: string) => void, alert: (text: string) => void = (text) => window.alert(text)): void {
  if (!file) return;
  if (!file.type.startsWith("image/")) {
    alert("Escolha uma imagem válida.");
    return;
  }
  if (file.size > STORE_IMAGE_MAX_BYTES) {
    alert("A imagem deve ter no máximo 3 MB.");
    return;
  }
  const reader = new FileReader();
  reader.onload = () => {
    if (typeof reader.result === "string") onLoaded(reader.result);
  };
  reader.onerror = () => {
    console.error("Falha ao ler a imagem da loja", reader.error);
    alert("Não foi possível ler a imagem.");
  };
  reader.readAsDataURL(file);
}
