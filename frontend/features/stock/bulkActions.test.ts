import { describe, expect, it, vi } from "vitest";
import { product } from "../../domain/derived/testing/records";
import type { Category } from "../../domain/records";
import { archiveConfirmText, bulkActionById, readBulkNumber, selectionSummary, type BulkActionId, type BulkHandlers } from "./bulkActions";

const categories: Category[] = [{ id: "vinhos", name: "Vinhos", icon: "Wine", color: "#800" }];
const selection = [product({ id: "a", qty: 2, cost: 10, categoryId: "vinhos" }), product({ id: "b", qty: 4, cost: 2.5, categoryId: "cervejas" })];

function handlers() {
  return {
    onBulkAdjustPrice: vi.fn(),
    onBulkAdjustQty: vi.fn(),
    onBulkSetCategory: vi.fn(),
    onBulkSetSupplier: vi.fn(),
    onBulkSetMinStock: vi.fn(),
    onBulkDeleteProducts: vi.fn(),
  } satisfies BulkHandlers;
}

describe("bulk inputs", () => {
  it.each([
    ["1,5", 1.5],
    ["-3", -3],
    ["10%", 10],
    [" 2,5,1", null],
    ["- 1.234,5 %", -1234.5],
    ["10x", null],
    ["abc", null],
    ["", null],
    [",5", 0.5],
  ])("%j reads as %j", (text, value) => {
    expect(readBulkNumber(text)).toBe(value);
  });

  it.each<[BulkActionId, string, string, string | null, unknown[] | null]>([
    ["preco_pct", "10", "", "Novo custo total estimado: R$\u00a033,00", ["onBulkAdjustPrice", ["a", "b"], 10, "pct"]],
    ["preco_pct", "abc", "", null, null],
    ["preco_fixo", "-1,5", "", "Novo custo total estimado: R$\u00a021,00", ["onBulkAdjustPrice", ["a", "b"], -1.5, "fixed"]],
    ["preco_fixo", "-3", "", "Novo custo total estimado: R$\u00a014,00", ["onBulkAdjustPrice", ["a", "b"], -3, "fixed"]],
    ["qtd", "-3", "", "Novo total em estoque: 1 un", ["onBulkAdjustQty", ["a", "b"], -3]],
    ["qtd", "1,5", "", "Novo total em estoque: 9 un", ["onBulkAdjustQty", ["a", "b"], 1.5]],
    ["categoria", "", "vinhos", 'Todos os produtos passam a ser "Vinhos"', ["onBulkSetCategory", ["a", "b"], "vinhos"]],
    ["categoria", "", "", null, null],
    ["fornecedor", "  Distribuidora X ", "", "Fornecedor definido: Distribuidora X", ["onBulkSetSupplier", ["a", "b"], "Distribuidora X"]],
    ["fornecedor", "   ", "", null, null],
    ["alerta", "0", "", "Alerta de estoque baixo: 0 un por produto", ["onBulkSetMinStock", ["a", "b"], 0]],
    ["alerta", "-1", "", null, null],
  ])("%s with %j: %j", (id, value, categoryId, preview, call) => {
    const action = bulkActionById.get(id)!;
    const input = { selection, value, categoryId, categories };
    expect(action.preview(input)).toBe(preview);
    const h = handlers();
    expect(action.apply(h, ["a", "b"], input)).toBe(call !== null);
    const called = Object.entries(h).filter(([, fn]) => fn.mock.calls.length > 0);
    expect(called.map(([name, fn]) => [name, ...fn.mock.calls[0]])).toEqual(call ? [call] : []);
  });

  it("a quantity of -3 on a product holding 2 previews 0 for it", () => {
    const input = { selection: [product({ id: "a", qty: 2 })], value: "-3", categoryId: "", categories };
    expect(bulkActionById.get("qtd")!.preview(input)).toBe("Novo total em estoque: 0 un");
  });

  it("the header and the archive question count the selection", () => {
    expect(selectionSummary(selection)).toEqual({ count: "2 selecionados", cost: "R$\u00a030,00 em custo", categories: "2 categorias" });
    expect(selectionSummary(selection.slice(0, 1))).toEqual({ count: "1 selecionado", cost: "R$\u00a020,00 em custo", categories: "1 categoria" });
    expect(archiveConfirmText(1)).toBe("Arquivar 1 produto selecionado? Eles sairão do estoque e das novas vendas, mas o histórico será preservado.");
    expect(archiveConfirmText(3)).toMatch(/^Arquivar 3 produtos selecionados\?/);
  });
});
