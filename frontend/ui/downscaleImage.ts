export const unreadableImageText = "Não foi possível ler a imagem";

/** The size of a picture whose longer side is at most `maxSide` (never enlarged). */
function scaledSize(width: number, height: number, maxSide: number): { width: number; height: number } {
  const scale = Math.min(1, maxSide / Math.max(width, height));
  return { width: Math.round(width * scale), height: Math.round(height * scale) };
}

/**
 * Draws an image file scaled down to at most `maxSide` pixels on its longer
 * side and answers it as a JPEG data URL; fails with unreadableImageText when
 * the file cannot be decoded as an image.
 */
export async function downscaleImage(file: Blob, maxSide = 400, quality = 0.82): Promise<string> {
  const url = URL.createObjectURL(file);
  try {
    const image = await new Promise<HTMLImageElement>((ok, fail) => {
      const element = new Image();
      element.onload = () => ok(element);
      element.onerror = () => fail(new Error(unreadableImageText));
      element.src = url;
    });
    if (!image.naturalWidth || !image.naturalHeight) throw new Error(unreadableImageText);
    const size = scaledSize(image.naturalWidth, image.naturalHeight, maxSide);
    const canvas = document.createElement("canvas");
    canvas.width = size.width;
    canvas.height = size.height;
    const context = canvas.getContext("2d");
    if (!context) throw new Error(unreadableImageText);
    context.drawImage(image, 0, 0, size.width, size.height);
    return canvas.toDataURL("image/jpeg", quality);
  } finally {
    URL.revokeObjectURL(url);
  }
}
