// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { readStoreImage } from "./readStoreImage";

const MiB3 = 3 * 1024 * 1024;
const file = (bytes: number, type: string, name = "logo.png") => new File([new Uint8Array(bytes)], name, { type });

/** The alerts shown and the data URL read, once the reader has had its turn. */
async function pick(picked: File | null) {
  const alerts: string[] = [];
  const loaded = await new Promise<string | null>((resolve) => {
    readStoreImage(picked, resolve, (text) => alerts.push(text));
    setTimeout(() => resolve(null), 200);
  });
  return { alerts, loaded };
}

describe("reading a picked store image", () => {
  it.each([
    ["exactly 3 MiB", file(MiB3, "image/png"), [], "data:image/png;base64,"],
    ["a small WebP", file(10, "image/webp"), [], "data:image/webp;base64,"],
    ["one byte over 3 MiB", file(MiB3 + 1, "image/jpeg"), ["A imagem deve ter no máximo 3 MB."], null],
    ["a text file", file(10, "text/plain", "notas.txt"), ["Escolha uma imagem válida."], null],
    ["a file without a type", file(10, "", "logo"), ["Escolha uma imagem válida."], null],
    ["nothing picked", null, [], null],
  ])("%s", async (_case, picked, alerts, prefix) => {
    const result = await pick(picked);
    expect(result.alerts).toEqual(alerts);
    if (prefix === null) expect(result.loaded).toBeNull();
    else expect(result.loaded?.startsWith(prefix)).toBe(true);
  });

  it("keeps every byte of the image", async () => {
    const bytes = Uint8Array.from([137, 80, 78, 71, 0, 255, 1, 2]);
    const { loaded } = await pick(new File([bytes], "logo.png", { type: "image/png" }));
    expect(loaded).toBe(`data:image/png;base64,${btoa(String.fromCharCode(...bytes))}`);
  });
});
