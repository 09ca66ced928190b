// The lint that keeps the layers apart, run over sources placed in the tree:
// each breach is refused under its rule, what the table allows passes.
import { fileURLToPath } from "node:url";
import { ESLint } from "eslint";
import { describe, expect, it } from "vitest";

const here = fileURLToPath(new URL(".", import.meta.url));
const eslint = new ESLint({ cwd: here });

async function problems(filePath: string, code: string) {
  const [result] = await eslint.lintText(code, { filePath });
  return result.messages.map((m) => ({ rule: m.ruleId, message: m.message }));
}

describe("the layer lint", () => {
  it.each([
    ["a feature into another", "features/stock/Breach.tsx", 'import { SaleScreen } from "../sales/register/SaleScreen";', "import/no-restricted-paths", "A feature imports no other feature"],
    ["a feature into app/", "features/finance/breach.ts", 'import { App } from "../../app/App";', "import/no-restricted-paths", "features/ imports only"],
    ["a feature into data/", "features/stock/breach.ts", 'import { listProducts } from "../../data/catalog";', "import/no-restricted-paths", "features/ imports only"],
    ["react in domain/", "domain/breach.ts", 'import { useState } from "react";', "no-restricted-imports", "domain/ holds plain logic"],
    ["icons in domain/", "domain/breach.ts", 'import { Boxes } from "lucide-react";', "no-restricted-imports", "domain/ holds plain logic"],
    ["a .tsx into domain/", "domain/breach.ts", 'import { Button } from "../ui/Button";', "import/no-restricted-paths", "domain/ imports no .tsx"],
    ["a .tsx file in domain/", "domain/Breach.tsx", "export const x = 1;", "no-restricted-syntax", "domain/ holds no .tsx file"],
    ["store/ into ui/", "store/breach.ts", 'import { colors } from "../ui/colors";', "import/no-restricted-paths", "store/ imports only"],
    ["data/ into store/", "data/breach.ts", 'import { createStore } from "../store/store";', "import/no-restricted-paths", "data/ imports only"],
    ["host/ into data/", "host/breach.ts", 'import { getDb } from "../data/db";', "import/no-restricted-paths", "host/ imports only"],
    ["production code into testing/", "app/breach.ts", 'import { startHost } from "../testing/host";', "import/no-restricted-paths", "testing/ serves tests only"],
  ])("refuses %s", async (_case, file, code, rule, message) => {
    const found = await problems(file, `${code}\nvoid 0;\n`);
    expect(found).toEqual(expect.arrayContaining([expect.objectContaining({ rule, message: expect.stringContaining(message) })]));
    expect(found.every((problem) => problem.rule === rule)).toBe(true);
  });

  it.each([
    ["a feature into its own folder and the layers below", "features/stock/fine.ts", 'import { StockScreen } from "./StockScreen";\nimport { formatCurrency } from "../../domain/money";\nimport { Button } from "../../ui/Button";\nimport { createStore } from "../../store/store";\nimport { invoke } from "../../host/invoke";'],
    ["app/ into every layer", "app/fine.ts", 'import { SaleScreen } from "../features/sales/register/SaleScreen";\nimport { listProducts } from "../data/catalog";'],
    ["a test across features", "features/stock/fine.test.ts", 'import { SaleScreen } from "../sales/register/SaleScreen";\nimport { startHost } from "../../testing/host";'],
  ])("allows %s", async (_case, file, code) => {
    expect(await problems(file, `${code}\nvoid 0;\n`)).toEqual([]);
  });
});
