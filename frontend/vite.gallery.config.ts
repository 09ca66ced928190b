// The kit gallery: a page of the interface components for the browser tests.
// Built apart from the application (into dist-gallery, never dist, which the
// host embeds whole).
import { fileURLToPath } from "node:url";
import react from "@vitejs/plugin-react";
import { defineConfig } from "vite";

const here = (path: string) => fileURLToPath(new URL(path, import.meta.url));

export default defineConfig({
  root: here("./gallery"),
  plugins: [react()],
  base: "/",
  css: { postcss: here(".") },
  build: {
    outDir: here("./dist-gallery"),
    emptyOutDir: true,
    assetsInlineLimit: 0,
    chunkSizeWarningLimit: 4096,
  },
  preview: { host: "127.0.0.1" },
});
