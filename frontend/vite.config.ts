import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";
import { pageDefines } from "./buildSettings";

export default defineConfig({
  plugins: [react()],
  define: pageDefines,
  base: "/",
  build: {
    outDir: "dist",
    emptyOutDir: true,
    assetsInlineLimit: 0,
    chunkSizeWarningLimit: 4096,
  },
  test: {
    globalSetup: ["./testing/globalSetup.ts"],
    setupFiles: ["./testing/setupHost.ts", "./testing/setupFetch.ts", "./testing/setupRendering.ts"],
    include: ["**/*.test.ts", "**/*.test.tsx"],
    exclude: ["node_modules/**", "dist/**", "dist-gallery/**"],
    testTimeout: 30000,
    hookTimeout: 60000,
    pool: "forks",
  },
});
