// @vitest-environment jsdom
// The card's first body lines: brand, name, then the category's icon and name.
import { cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { product } from "../../domain/derived/testing/records";
import type { Category } from "../../domain/records";
import { StockProductCard } from "./StockProductCard";

afterEach(cleanup);

const none = () => undefined;
const handlers = { onDetails: none, onEntrada: none, onEdit: none, onArchive: none, onToggle: none };

function card(category: Category | undefined) {
  const p = product({ id: "p1", brand: "Skol", name: "Lata 350ml", categoryId: category?.id, qty: 10, cost: 2, price: 4 });
  const { container } = render(
    <StockProductCard
      product={p}
      category={category}
      lots={[]}
      lastPurchase={undefined}
      lastMovement={undefined}
      forecast={undefined}
      turnover={undefined}
      abc={undefined}
      selected={false}
      selecting={false}
      now={Date.now()}
      handlers={handlers}
    />,
  );
  return [...container.querySelectorAll("article > div:nth-child(2) > div:first-child > div")].map((line) => ({
    text: line.textContent,
    icon: line.querySelector("svg")?.getAttribute("class") ?? null,
  }));
}

describe("the stock card's category line", () => {
  it.each([
    ["a category shows its icon and name", { id: "cervejas", name: "Cervejas", icon: "Beer", color: "#C9A15A" }, "Cervejas", /lucide-beer/],
    ["no category reads sem categoria, without icon", undefined, "sem categoria", null],
  ])("%s", (_case, category, text, icon) => {
    const [brand, name, line] = card(category as Category | undefined);
    expect([brand.text, name.text, line.text]).toEqual(["Skol", "Lata 350ml", text]);
    if (icon) expect(line.icon).toMatch(icon);
    else expect(line.icon).toBeNull();
  });
});
