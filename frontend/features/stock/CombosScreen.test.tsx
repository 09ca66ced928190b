// @vitest-environment jsdom
// The combos tab draws its combos at once; the sales and revenue wait for the older history.
import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { product } from "../../domain/derived/testing/records";
import { waiting, whole, type Figure } from "../../domain/figure";
import type { ComboSales } from "../../domain/comboFigures";
import type { Combo } from "../../domain/records";
import { CombosScreen } from "./CombosScreen";

afterEach(cleanup);

const pending = "carregando histórico…";
const beer = product({ id: "beer", name: "Lata", qty: 1, cost: 2, price: 5 });
const kit: Combo = { id: "kit", name: "Kit Churrasco", price: 9, createdAt: "2026-03-01T12:00:00.000Z", items: [{ productId: "beer", qty: 2 }] };
const none = () => undefined;

function draw(comboSales: Figure<ReadonlyMap<string, ComboSales>>): string {
  render(<CombosScreen combos={[kit]} productById={new Map([[beer.id, beer]])} comboSales={comboSales} onNew={none} onEdit={none} onDelete={none} />);
  return screen.getByTestId("combos-screen").textContent ?? "";
}

describe("the combos tab's sales", () => {
  it.each([
    {
      case: "waiting: the combo, its price and its stock show; every sales figure says it is loading",
      sales: waiting,
      shows: ["Kit Churrasco", "R$\u00a09,00", "Estoque insuficiente pra montar", "desconto médio: 10%"],
      lacks: ["vendas no total", "Sem vendas ainda", "sem vendas ainda", "—"],
      pendings: 4,
    },
    {
      case: "whole: the sales, the revenue and the best seller",
      sales: whole(new Map([["kit", { count: 3, revenue: 27 }]])),
      shows: ["3 vendas no total", "R$\u00a027,00", "Kit Churrasco3 vendas"],
      lacks: [pending],
      pendings: 0,
    },
    {
      case: "whole, never sold",
      sales: whole(new Map()),
      shows: ["0 vendas no total", "sem vendas ainda", "Sem vendas ainda"],
      lacks: [pending],
      pendings: 0,
    },
  ])("$case", ({ sales, shows, lacks, pendings }) => {
    const text = draw(sales);
    for (const part of shows) expect(text).toContain(part);
    for (const part of lacks) expect(text).not.toContain(part);
    expect(text.split(pending).length - 1).toBe(pendings);
  });
});
