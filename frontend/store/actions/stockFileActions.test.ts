// @vitest-environment jsdom
process.env.TZ = "America/Sao_Paulo";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { snapshot } from "../../data/testing/snapshot";
import type { OpenShop, Shop } from "./testing/shop";
import type { Actions } from "./index";
import { useShopWithDialogs } from "./testing/shopWithDialogs";
import { fixture } from "../../testing/fixture";

const shops = useShopWithDialogs("quintavo-stock-files-");
const host = shops.host;

type Fn = (...args: unknown[]) => Promise<unknown>;
const act = (s: OpenShop, name: keyof Actions) => s.actions[name] as unknown as Fn;
const open = (s: Shop) => shops.open(s);
const file = (name: string) => join(host.scratch, name);

const catalogue: Shop = {
  products: [
    { id: "skol", brand: "Skol", name: "Lata 350ml", categoryId: "cervejas", cost: 2.5, price: 4, qty: 24 },
    { id: "vodka", brand: "=Smirnoff", name: "Vodka; 1L", categoryId: "destilados", cost: 30, price: 0, qty: 3 },
  ],
};

describe("exportStock", () => {
  it("writes the spreadsheet with its byte-order mark and CR LF lines; a cancel writes nothing", async () => {
    const s = await open(catalogue);
    const products = s.root.store.get().products;
    host.dialogsAnswer(file("estoque.csv"), null);
    await act(s, "exportStock")(products);
    const bytes = readFileSync(file("estoque.csv"));
    expect([...bytes.subarray(0, 3)]).toEqual([0xef, 0xbb, 0xbf]);
    const lines = bytes.subarray(3).toString("utf8").split("\r\n");
    expect(lines[0]).toBe("id;marca;nome;categoria;estoque_unidades;apresentacoes;custo_unitario;venda_unidade;margem_%");
    expect(lines).toContain("skol;Skol;Lata 350ml;Cervejas;24;;2.50;4.00;37.5");
    expect(lines).toContain(`vodka;'=Smirnoff;"Vodka; 1L";;3;;30.00;0.00;0`);
    expect(s.root.toasts).toEqual(["Planilha de estoque exportada"]);

    await act(s, "exportStock")(products);
    expect(s.root.toasts).toHaveLength(1);
  });

  it("tells a failed write", async () => {
    const s = await open(catalogue);
    host.dialogsAnswer(file("sem-pasta/estoque.csv"));
    await act(s, "exportStock")(s.root.store.get().products);
    expect(s.notices).toEqual([["error", "Não foi possível exportar a planilha de estoque"]]);
  });
});

describe("importStock", () => {
  const header = "id;marca;nome;categoria;estoque_unidades;apresentacoes;custo_unitario;venda_unidade;margem_%";

  it("writes the costs and prices of the stored ids, without price history, and names the lines passed over", async () => {
    const s = await open(catalogue);
    writeFileSync(
      file("precos.csv"),
      `\uFEFF${header}\r\nskol;Skol;Lata;;24;;2,75;4,50;\r\nnada;;;;;;1;2;\r\n'vodka;;;;;;1.234,56;1.500,00;\r\nskol;;;;;;-1;3;\r\n`,
    );
    const history = await shops.db().select("SELECT COUNT(*) AS n FROM product_price_history");
    host.dialogsAnswer(file("precos.csv"));
    await act(s, "importStock")();
    const rows = await shops.db().select<{ id: string; cost: number; price: number }>("SELECT id, cost, price FROM products ORDER BY id");
    expect(rows).toEqual([{ id: "skol", cost: 2.75, price: 4.5 }, { id: "vodka", cost: 1234.56, price: 1500 }]);
    expect(await shops.db().select("SELECT COUNT(*) AS n FROM product_price_history")).toEqual(history);
    expect(s.root.store.get().products.map((p) => [p.id, p.cost, p.price])).toEqual([["skol", 2.75, 4.5], ["vodka", 1234.56, 1500]]);
    expect(s.root.toasts).toEqual([
      "2 produtos atualizados a partir da planilha · 2 linhas ignoradas (linha 3: id desconhecido; linha 5: custo inválido)",
    ]);
  });

  it("reads a Windows-1252 file saved with \",\" between cells", async () => {
    const s = await open(catalogue);
    const text = [
      "id,marca,nome,categoria,estoque_unidades,apresentacoes,custo_unitario,venda_unidade,margem_%",
      'skol,Skol,Cerveja Pão de Açúcar,Cervejas,24,,"2,90","4,75",39',
      "vodka,,Cachaça,,3,,31.5,45,30",
    ].join("\r\n");
    writeFileSync(file("windows.csv"), Buffer.from(text, "latin1"));
    host.dialogsAnswer(file("windows.csv"));
    await act(s, "importStock")();
    expect(await shops.db().select("SELECT id, cost, price FROM products ORDER BY id")).toEqual([
      { id: "skol", cost: 2.9, price: 4.75 },
      { id: "vodka", cost: 31.5, price: 45 },
    ]);
    expect(s.root.toasts).toEqual(["2 produtos atualizados a partir da planilha"]);
  });

  it("tells a file it cannot read and changes nothing", async () => {
    const s = await open(catalogue);
    const before = await snapshot(shops.db());
    host.dialogsAnswer(file("sumiu.csv"), null);
    await act(s, "importStock")();
    expect(await snapshot(shops.db())).toEqual(before);
    expect(s.notices).toEqual([["error", "Não foi possível ler essa planilha."]]);
    await act(s, "importStock")();
    expect(s.notices).toHaveLength(1);
  });

  it("takes the ids another window removed as unknown, on what the transaction reads", async () => {
    const s = await open(catalogue);
    await shops.db().execute("DELETE FROM products WHERE id = 'vodka'");
    writeFileSync(file("outra.csv"), `${header}\r\nvodka;;;;;;1;2;\r\nskol;;;;;;3;4;\r\n`);
    host.dialogsAnswer(file("outra.csv"));
    await act(s, "importStock")();
    expect(await shops.db().select("SELECT id, cost, price FROM products")).toEqual([{ id: "skol", cost: 3, price: 4 }]);
    expect(s.root.store.get().products.find((p) => p.id === "vodka")).toMatchObject({ cost: 30, price: 0 });
    expect(s.root.toasts).toEqual(["1 produto atualizado a partir da planilha · 1 linha ignorada (linha 2: id desconhecido)"]);
  });

  it("rolls every price back when one write fails", async () => {
    const s = await open(catalogue);
    await fixture(
      `CREATE TRIGGER refuse_vodka_price BEFORE UPDATE ON products WHEN NEW.id = 'vodka'
       BEGIN SELECT RAISE(ABORT, 'recusado pelo gatilho de teste'); END`,
    );
    writeFileSync(file("dois.csv"), `${header}\r\nskol;;;;;;1;2;\r\nvodka;;;;;;3;4;\r\n`);
    const before = await snapshot(shops.db());
    host.dialogsAnswer(file("dois.csv"));
    await expect(act(s, "importStock")()).rejects.toThrow("recusado pelo gatilho de teste");
    expect(await snapshot(shops.db())).toEqual(before);
    expect(s.root.store.get().products.find((p) => p.id === "skol")?.cost).toBe(2.5);
    expect(s.notices).toEqual([["error", "Não foi possível salvar. Nada foi alterado."]]);
  });
});

describe("importNfe", () => {
  it("opens the review on the parsed invoice, and tells a file it cannot read", async () => {
    const s = await open(catalogue);
    writeFileSync(file("nota.xml"), "<NFe><infNFe><ide><nNF>77</nNF></ide><det><prod><xProd>GELO</xProd><qCom>2</qCom></prod></det></infNFe></NFe>");
    writeFileSync(file("quebrado.xml"), "<NFe><infNFe>");
    writeFileSync(file("nota.txt"), "x");
    host.dialogsAnswer(null, file("nota.xml"), file("quebrado.xml"), file("nota.txt"));
    for (let i = 0; i < 4; i += 1) await act(s, "importNfe")();
    expect(s.frameCalls).toHaveLength(1);
    expect(s.frameCalls[0]).toMatchObject(["openDialog", "nfeImport", { invoiceNumber: "77", items: [{ name: "GELO", qty: 2 }] }]);
    expect(s.notices).toEqual([["error", "Arquivo XML inválido ou corrompido"], ["error", "Não foi possível ler esse XML"]]);
  });
});
