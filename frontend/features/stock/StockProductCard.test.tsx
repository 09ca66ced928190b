// @vitest-environment jsdom
// The card's first body lines: brand, name, then the category's icon and name;
// and its figures over the older history, waiting or whole.
process.env.TZ = "America/Sao_Paulo";
import { cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { movement, product } from "../../domain/derived/testing/records";
import type { Category, Lot, Movement } from "../../domain/records";
import { waiting, whole, type Figure } from "../../domain/figure";
import type { LastPurchase } from "../../domain/derived/stockIndicators";
import type { AbcClass } from "../../domain/derived/abc";
import { StockProductCard, type StockProductCardProps } from "./StockProductCard";

afterEach(cleanup);

const none = () => undefined;
const handlers = { onDetails: none, onEntrada: none, onEdit: none, onArchive: none, onToggle: none };

const skol = product({ id: "p1", brand: "Skol", name: "Lata 350ml", qty: 10, cost: 2, price: 4 });

function renderCard(over: Partial<StockProductCardProps> = {}) {
  return render(
    <StockProductCard
      product={skol}
      category={undefined}
      lots={[]}
      lastPurchase={whole(undefined)}
      lastMovement={whole(undefined)}
      forecast={undefined}
      turnover={undefined}
      abc={whole(undefined)}
      selected={false}
      selecting={false}
      now={Date.now()}
      handlers={handlers}
      {...over}
    />,
  );
}

function card(category: Category | undefined) {
  const { container } = renderCard({ product: { ...skol, categoryId: category?.id ?? "" }, category });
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

describe("the stock card's figures over the older history", () => {
  const pending = "carregando histórico…";
  const entry: LastPurchase = { date: "2026-03-02T15:00:00.000Z", qty: 10, cost: 4.5, supplier: "Ambev" };
  const lot = { id: "l1", productId: "p1", qtyReceived: 6, qtyRemaining: 6, cost: 3, expiryDate: null, supplier: "Atacadão", note: null,
    receivedAt: "2026-03-05T15:00:00.000Z", createdAt: "2026-03-05T15:00:00.000Z" } as Lot;
  const sold = movement({ type: "saida", productId: "p1", date: "2026-03-09T15:00:00.000Z" });

  function draw(lots: Lot[], lastPurchase: Figure<LastPurchase | undefined>, lastMovement: Figure<Movement | undefined>, abc: Figure<AbcClass | undefined>) {
    return renderCard({ lots, lastPurchase, lastMovement, abc }).container.textContent ?? "";
  }

  it.each([
    {
      case: "waiting, no open lot: the purchase, the movement and the class say they are loading",
      lots: [], purchase: waiting, last: waiting, abc: waiting,
      has: ["Última compracarregando histórico…", `Última movimentação: ${pending}`, "10 un"], lacks: ["Nenhuma entrada", "Ambev", "R$\u00a04,50"], pendings: 3,
    },
    {
      case: "waiting, an open lot: the lot answers the purchase at once",
      lots: [lot], purchase: waiting, last: waiting, abc: whole("A"),
      has: ["Atacadão", "6 un · custo R$\u00a03,00", `Última movimentação: ${pending}`], lacks: ["Nenhuma entrada"], pendings: 1,
    },
    {
      case: "whole: the last entry, the last movement and the class",
      lots: [], purchase: whole(entry), last: whole(sold), abc: whole("A"),
      has: ["Ambev", "02/03/2026 · 10 un · custo R$\u00a04,50", "Última movimentação: Venda · 09/03/2026", "A"], lacks: [pending], pendings: 0,
    },
    {
      case: "whole and none: no entry yet, no movement line",
      lots: [], purchase: whole(undefined), last: whole(undefined), abc: whole(undefined),
      has: ["Nenhuma entrada registrada ainda."], lacks: [pending, "Última movimentação"], pendings: 0,
    },
  ] as const)("$case", ({ lots, purchase, last, abc, has, lacks, pendings }) => {
    const text = draw([...lots], purchase, last, abc as Figure<AbcClass | undefined>);
    for (const part of has) expect(text).toContain(part);
    for (const part of lacks) expect(text).not.toContain(part);
    expect(text.split(pending).length - 1).toBe(pendings);
  });
});
