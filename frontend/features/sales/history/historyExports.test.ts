// The history's files through the real host: the detailed CSV and PDF, and a
// sale's receipt handed to WhatsApp; each notice as the shop reads it,
// including a write that fails.
import { existsSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import type { Sale } from "../../../domain/derived/salesHistory";
import type { Customer, Movement, Product } from "../../../domain/records";
import { useHostWithDialogs } from "../../../testing/hostWithDialogs";
import { setLogoFetch } from "../../../ui/documents/logo";
import { exportSales, shareSaleReceipt } from "./historyExports";

const host = useHostWithDialogs("quintavo-history-files-", (scratch) => ({ QUINTAVO_OPENER_LOG: join(scratch, "opener.log") }));
const openerLog = () => join(host.scratch, "opener.log");
const opened = () => (existsSync(openerLog()) ? readFileSync(openerLog(), "utf8").split("\n").filter(Boolean) : []);

const skol = { id: "p1", brand: "Skol", name: "Lata 350ml", unit: "un" } as Product;
const maria = { id: "c1", name: "Maria Souza", phone: "(11) 98888-7777" } as Customer;
const item = { id: "m1", type: "saida", productId: "p1", qty: 2, value: 9, date: "2026-03-10T15:30:00.000Z", customerId: "c1" } as Movement;
const sale = { id: "venda-abc123", date: item.date, total: 9, items: [item], payments: [{ method: "pix", value: 9 }] } as unknown as Sale;
const productById = new Map([[skol.id, skol]]);
const customerById = new Map([[maria.id, maria]]);
const exportInput = { sales: [sale], productById, customerById, periodLabel: "Hoje", filtersLabel: "Sem filtros" };

const logoBytes = readFileSync(new URL("../../../ui/assets/logo.png", import.meta.url));
beforeAll(() => setLogoFetch(async () => new Response(logoBytes, { headers: { "content-type": "image/png" } })));
afterAll(() => setLogoFetch(null));

let notices: [string, string | undefined][];
const notify = (msg: string, type?: string) => void notices.push([msg, type]);
beforeEach(() => {
  notices = [];
  writeFileSync(openerLog(), "");
});

/** A path whose folder does not exist: the host cannot write it. */
const unwritable = () => join(host.scratch, "pasta-que-nao-existe", "arquivo");

describe("the sales report files", () => {
  it.each([
    ["csv", "Relatório detalhado em CSV exportado", "Skol Lata 350ml"],
    ["pdf", "Relatório detalhado em PDF exportado", "%PDF-"],
  ] as const)("%s: written, said, and a failed write says so", async (kind, done, inFile) => {
    const file = join(host.scratch, `vendas.${kind}`);
    host.dialogsAnswer(file, null, `${unwritable()}.${kind}`);
    await exportSales(kind, exportInput, notify);
    expect(readFileSync(file, "latin1")).toContain(inFile);
    await exportSales(kind, exportInput, notify);
    await exportSales(kind, exportInput, notify);
    expect(notices).toEqual([
      [done, "success"],
      ["Não foi possível exportar o relatório de vendas", "error"],
    ]);
  });
});

describe("the receipt on WhatsApp", () => {
  const share = { sale, productById, customerById };

  it("saves the PDF, then opens WhatsApp on the customer's phone", async () => {
    const file = join(host.scratch, "cupom.pdf");
    host.dialogsAnswer(file);
    await shareSaleReceipt(share, notify);
    expect(readFileSync(file, "latin1").startsWith("%PDF-")).toBe(true);
    const [url] = opened();
    expect(url).toMatch(/^https:\/\/wa\.me\/5511988887777\?text=/);
    expect(decodeURIComponent(url.split("text=")[1])).toBe("Segue o cupom da sua compra em anexo 📎");
    expect(notices).toEqual([["PDF salvo — anexe o arquivo na conversa do WhatsApp que abriu", "info"]]);
  });

  it.each<[string, boolean, [string, string][]]>([
    ["a cancelled save opens nothing and says nothing", false, []],
    ["a failed save opens nothing and says so", true, [["Não foi possível gerar o PDF do cupom", "error"]]],
  ])("%s", async (_case, failing, said) => {
    host.dialogsAnswer(failing ? `${unwritable()}.pdf` : null);
    await shareSaleReceipt(share, notify);
    expect(opened()).toEqual([]);
    expect(notices).toEqual(said);
  });
});
