// The page's layers import only downward (docs/architecture.md has the table):
//   domain → nothing of ours; host → domain; data → host, domain;
//   ui → domain; store → data, host, domain;
//   features/<f> → store, ui, host, domain and its own folder;
//   app → everything. testing/ folders serve tests (and the gallery) only.
import importPlugin from "eslint-plugin-import";
import reactHooks from "eslint-plugin-react-hooks";
import tseslint from "typescript-eslint";

const layers = ["domain", "host", "data", "ui", "store", "features", "app", "gallery"];
const features = ["stock", "sales", "finance", "delivery", "settings", "team", "navigation"];
const tests = ["**/*.test.ts", "**/*.test.tsx", "testing/**", "**/testing/**"];

/** The layers each one may import besides itself. */
const below = {
  domain: [],
  host: ["domain"],
  data: ["host", "domain"],
  ui: ["domain"],
  store: ["data", "host", "domain"],
  features: ["store", "ui", "host", "domain"],
};

const testHelpers = ["./testing/**", "./**/testing/**"];

const zones = [
  ...Object.entries(below).map(([layer, allowed]) => ({
    target: `./${layer}`,
    from: layers.filter((other) => other !== layer && !allowed.includes(other)).map((other) => `./${other}`),
    message: allowed.length ? `${layer}/ imports only ${allowed.map((l) => `${l}/`).join(", ")}.` : `${layer}/ imports nothing of ours.`,
  })),
  ...features.map((feature) => ({
    target: `./features/${feature}`,
    from: "./features",
    except: [`./${feature}`],
    message: "A feature imports no other feature; app/ joins them.",
  })),
  {
    target: "./domain",
    from: "./**/*.tsx",
    message: "domain/ imports no .tsx.",
  },
  {
    target: ".",
    from: testHelpers,
    message: "testing/ serves tests only.",
  },
];

export default tseslint.config(
  { ignores: ["node_modules/**", "dist/**", "dist-gallery/**", "**/*.mjs", "**/*.d.mts"] },
  {
    files: ["**/*.{ts,tsx,js}"],
    languageOptions: { parser: tseslint.parser, ecmaVersion: "latest", sourceType: "module" },
    linterOptions: { reportUnusedDisableDirectives: "error" },
    plugins: { import: importPlugin, "react-hooks": reactHooks },
    settings: {
      "import/resolver": { node: { extensions: [".ts", ".tsx", ".js", ".mjs", ".json"] } },
    },
    rules: {
      "react-hooks/rules-of-hooks": "error",
      "react-hooks/exhaustive-deps": "error",
    },
  },
  {
    // the tests' use* helpers (useFreshDb…) are not React hooks
    files: tests,
    rules: { "react-hooks/rules-of-hooks": "off" },
  },
  {
    files: ["**/*.{ts,tsx}"],
    ignores: [...tests, "gallery/**"],
    rules: { "import/no-restricted-paths": ["error", { basePath: import.meta.dirname, zones }] },
  },
  {
    files: ["domain/**/*.{ts,tsx}"],
    ignores: tests,
    rules: {
      "no-restricted-imports": [
        "error",
        {
          paths: ["react", "react-dom", "lucide-react", "recharts"].map((name) => ({
            name,
            message: "domain/ holds plain logic: no React, icons or charts.",
          })),
        },
      ],
    },
  },
  {
    files: ["domain/**/*.tsx"],
    rules: {
      "no-restricted-syntax": ["error", { selector: "Program", message: "domain/ holds no .tsx file." }],
    },
  },
);
