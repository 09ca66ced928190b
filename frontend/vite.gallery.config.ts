// The kit gallery: a page of the interface components for the browser tests.
// Built apart from the application (into dist-gallery, never dist, which the
// host embeds whole).
import { fileURLToPath } from "node:url";
import react from "@vitejs/plugin-react";
import { defineConfig } from "vite";
import { pageDefines } from "./buildSettings";

const here = (path: string) => fileURLToPath(new URL(path, import.meta.url));

export default defineConfig({
  root: here("./gallery"),
  plugins: [react()],
  define: pageDefines,
  base: "/",
  css: { postcss: here(".") },
  build: {
    outDir: here("./dist-gallery"),
    emptyOutDir: true,
    assetsInlineLimit: 0,
    chunkSizeWarningLimit: 4096,
  },
  preview: {
    host: "127.0.0.1",
    // The browser tests' host behind the gallery's own origin, as the
    // desktop window reaches it: Host rewritten, no Origin of the gallery.
    proxy: process.env.QUINTAVO_GALLERY_IPC
      ? {
          "/ipc": {
            target: process.env.QUINTAVO_GALLERY_IPC,
            changeOrigin: true,
            configure: (proxy) => proxy.on("proxyReq", (request) => request.removeHeader("origin")),
          },
        }
      : undefined,
  },
});
