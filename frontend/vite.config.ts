import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";
import { pageDefines } from "./buildSettings";

/** A package's name from a module id inside node_modules, or null for the page's own code. */
function packageOf(id: string): string | null {
  const found = /[\\/]node_modules[\\/]((?:@[^\\/]+[\\/])?[^\\/]+)/.exec(id);
  return found ? found[1].replace("\\", "/") : null;
}

interface ModuleGraph {
  getModuleIds(): IterableIterator<string>;
  getModuleInfo(id: string): { isEntry: boolean; importedIds: readonly string[] } | null;
}

/** Every module the entry loads through static imports alone. */
function staticallyLoaded(graph: ModuleGraph): Set<string> {
  const reached = new Set<string>();
  const pending = [...graph.getModuleIds()].filter((id) => graph.getModuleInfo(id)?.isEntry);
  for (let id = pending.pop(); id !== undefined; id = pending.pop()) {
    if (reached.has(id)) continue;
    reached.add(id);
    pending.push(...(graph.getModuleInfo(id)?.importedIds ?? []));
  }
  return reached;
}

/**
 * The libraries the first screen needs, in chunks of their own: React, then
 * every other library the entry imports statically. A library reached only
 * through `import()` (the PDF one, say) is left where the bundler puts it, so
 * it loads when first used.
 */
function libraryChunks() {
  let loaded: Set<string> | null = null;
  return (id: string, graph: ModuleGraph): string | undefined => {
    const name = packageOf(id);
    if (!name) return undefined;
    loaded ??= staticallyLoaded(graph);
    if (!loaded.has(id)) return undefined;
    return ["react", "react-dom", "scheduler"].includes(name) ? "react" : "libraries";
  };
}

export default defineConfig({
  plugins: [react()],
  define: pageDefines,
  base: "/",
  build: {
    outDir: "dist",
    emptyOutDir: true,
    assetsInlineLimit: 0,
    chunkSizeWarningLimit: 4096,
    rollupOptions: { output: { manualChunks: libraryChunks() } },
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
