// Quotes: figures, expiry, the form's stock cap, the conversion's payments, the e-mail and the PDF.
process.env.TZ = "America/Sao_Paulo";
import { readFileSync } from "node:fs";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { readNumber } from "../../../domain/money";
import type { Customer, Product, Quote } from "../../../domain/records";
import { setLogoFetch } from "../../../ui/documents/logo";
import { readPdf } from "../../../testing/readPdf";
import { addToDraft, availableToAdd, paymentState, paymentToAdd } from "./quoteDraft";
import { expiryText, filterQuotes, quoteFigures, quoteNumber, validityDaysLeft } from "./quoteFigures";
import { quoteEmailText } from "./quoteEmailText";
import { buildQuotePdf } from "./quotePdf";
import { quotePrintContent } from "./quotePrintContent";

const DAY = 86_400_000;
const HOUR = 3_600_000;
// 10 March 2026, 10:00 in São Paulo.
const now = new Date(2026, 2, 10, 10).getTime();

const quote = (over: Partial<Quote>): Quote => ({
  id: "mabc12xyz9", customerId: null, date: new Date(now - DAY).toISOString(), status: "aberto",
  items: [{ productId: "p1", qty: 2, price: 10 }], notes: null, prospectName: null, prospectPhone: null, expiryDate: null, followUp: null, ...over,
});
const product = (over: Partial<Product>) => ({ id: "p1", brand: "Skol", name: "Lata", unit: "un", qty: 3, price: 5, cost: 2, ...over }) as Product;
const productById = new Map([["p1", product({})], ["p2", product({ id: "p2", brand: "Heineken", name: "Long Neck", unit: "cx" })]]);
const customerById = new Map([["c1", { id: "c1", name: "Maria Souza", phone: "(11) 98888-7777" } as Customer]]);

describe("a quote's number and expiry", () => {
  it("is the last 6 characters of its id in capitals, whatever the list holds", () => {
    expect(quoteNumber({ id: "mabc12xyz9" })).toBe("12XYZ9");
    expect(quoteNumber({ id: "" })).toBe("------");
  });

  it.each([
    [now + 1.2 * DAY, "vence em 2d", true],
    [now + 3 * DAY, "vence em 3d", false],
    [now + 2 * DAY, "vence em 2d", true],
    [now - 2 * HOUR, "vencido", true],
    [now + 5 * HOUR, "vence hoje", true],
    [new Date(2026, 2, 11, 1).getTime(), "vence em 1d", true],
  ])("expiry at %d reads %s", (expiry, text, urgent) => expect(expiryText(new Date(expiry).toISOString(), now)).toEqual({ text, urgent }));

  it.each([
    [now + 1.2 * DAY, 2],
    [now - 2 * HOUR, 1],
    [now + 3 * DAY, 3],
  ])("editing with expiry %d starts the validity at %d days", (expiry, days) =>
    expect(validityDaysLeft(new Date(expiry).toISOString(), now)).toBe(days));
});

describe("the quotes screen's figures", () => {
  const quotes = [
    quote({ id: "a", status: "convertido", date: new Date(now - 2 * DAY).toISOString(), items: [{ productId: "p1", qty: 1, price: 30 }] }),
    quote({ id: "b", status: "cancelado", date: new Date(now - 3 * DAY).toISOString() }),
    quote({ id: "c", status: "convertido", date: new Date(now - 40 * DAY).toISOString(), items: [{ productId: "p1", qty: 1, price: 100 }] }),
    quote({ id: "d", status: "aberto", date: new Date(now - 50 * DAY).toISOString(), prospectName: "João", prospectPhone: "(11) 98888-7777" }),
    quote({ id: "e", status: "aberto", date: new Date(now - 1 * HOUR).toISOString(), prospectPhone: "1234", items: [{ productId: "gone", qty: 3, price: 1 }] }),
    quote({ id: "f", status: "aberto", customerId: "c1", prospectPhone: "555" }),
  ];

  it("counts the rate over the period's quotes and the open value over all", () => {
    const f = quoteFigures(quotes, "30d", [...customerById.values()], now);
    expect(f).toMatchObject({ converted: 1, decided: 2, rate: 50, openCount: 3, openValue: 20 + 3 + 20, averageConverted: 30, leads: 2, leadsBecameCustomers: 1 });
    expect(f.oldestOpen).toMatchObject({ quote: { id: "d" }, age: 50 });
    expect(quoteFigures(quotes, "tudo", [], now)).toMatchObject({ converted: 2, decided: 3, averageConverted: 65, leadsBecameCustomers: 0 });
    expect(quoteFigures(quotes, "hoje", [], now)).toMatchObject({ decided: 0, rate: 0, averageConverted: 0, openValue: 43 });
    expect(quoteFigures([], "30d", [], now).oldestOpen).toBeNull();
  });

  it.each([
    ["all", "", ["a", "b", "c", "d", "e", "f"]],
    ["aberto", "", ["d", "e", "f"]],
    ["all", " JOÃO ", ["d"]],
    ["all", "maria", ["f"]],
    ["convertido", "skol", ["a", "c"]],
    ["all", "removido", []],
  ])("status %s with search %j keeps %j", (status, search, ids) =>
    expect(filterQuotes(quotes, status, search, customerById, productById).map((q) => q.id)).toEqual(ids));
});

describe("the form and the conversion", () => {
  it("caps what is added by the stock less what the quote holds, merging into the item", () => {
    const p = productById.get("p1")!;
    expect(availableToAdd(p, [])).toBe(3);
    const once = addToDraft([], p, 2);
    expect(once).toEqual([{ productId: "p1", qty: 2 }]);
    expect(availableToAdd(p, once)).toBe(1);
    expect(addToDraft(once, p, 4)).toEqual([{ productId: "p1", qty: 3 }]);
    expect(addToDraft([{ productId: "p1", qty: 3 }], p, 1)).toEqual([{ productId: "p1", qty: 3 }]);
    expect(availableToAdd(undefined, [])).toBe(0);
  });

  it.each([
    [29.99, [], "30", 29.99, 29.99],
    [29.99, [{ method: "pix", value: 10 }], "100", 19.99, 19.99],
    [0.99, [{ method: "pix", value: 0.33 }, { method: "dinheiro", value: 0.33 }], "0,33", 0.33, 0.33],
    [0.99, [{ method: "pix", value: 0.99 }], "1", 0, null],
    [10, [], "0", 10, null],
    [10, [], "abc", 10, null],
  ])("total %d paid %j, typed %s: remaining %d, adds %j", (total, payments, typed, remaining, added) => {
    const state = paymentState(total, payments);
    expect(state.remaining).toBe(remaining);
    expect(paymentToAdd(readNumber(typed, "amount"), state.remaining)).toBe(added);
  });
});

describe("the quote's texts", () => {
  it.each([
    [null, "João", "Cliente: João"],
    [{ name: "Maria Souza" }, "João", "Cliente: Maria Souza"],
    [null, null, null],
  ])("the e-mail names the customer %j, else the prospect %j", (customer, prospectName, line) => {
    const text = quoteEmailText(quote({ prospectName, notes: "entregar sexta", items: [{ productId: "p1", qty: 2, price: 10 }, { productId: "gone", qty: 1, price: 4.5 }] }), productById, customer, "12XYZ9");
    const lines = text.split("\n");
    expect(lines.slice(0, 2)).toEqual(["Orçamento #12XYZ9 - Quintavo", ""]);
    if (line) expect(lines[2]).toBe(line);
    else expect(text).not.toContain("Cliente:");
    expect(text).toContain("2x Skol Lata - R$\u00a020,00\n1x Produto removido - R$\u00a04,50\n\nTotal: R$\u00a024,50\n\nObs: entregar sexta");
  });

  it("prints the store, the client, the items and the validity", () => {
    const q = quotePrintContent({
      quote: quote({ customerId: "c1", expiryDate: new Date(2026, 2, 17, 10).toISOString(), items: [{ productId: "p2", qty: 2, price: 7.5 }] }),
      productById, customerById, storeName: "  ", storeCnpj: " 12.345 ", storePhone: "(11) 4000",
    });
    expect(q).toMatchObject({ title: "Quintavo", contact: "CNPJ 12.345 · (11) 4000", client: "Maria Souza", phone: "(11) 98888-7777", total: 15, validUntil: "17/03/2026", date: "09/03/2026", time: "10:00" });
    expect(q.lines).toEqual([{ key: "p2-0", name: "Heineken Long Neck", detail: "2 cx", price: 7.5, value: 15 }]);
  });
});

const logoBytes = readFileSync(new URL("../../../ui/assets/logo.png", import.meta.url));
beforeAll(() => setLogoFetch(async () => new Response(logoBytes, { headers: { "content-type": "image/png" } })));
afterAll(() => setLogoFetch(null));

describe("buildQuotePdf", () => {
  it("writes one A4 page with the reference, the client box, the items, the total and the notes", async () => {
    const pdf = await buildQuotePdf({
      quote: quote({ prospectName: "João – “VIP”", prospectPhone: "(11) 91234-5678", notes: "  Entregar até sexta  ", expiryDate: new Date(2026, 2, 17, 10).toISOString(),
        items: [{ productId: "p1", qty: 2, price: 10 }, { productId: "gone", qty: 1, price: 4.5 }] }),
      productById, customer: null, number: "12XYZ9", storeName: "Adega Central",
    });
    const pages = await readPdf(pdf);
    expect(pages).toHaveLength(1);
    for (const text of ["ORÇAMENTO", "PROPOSTA COMERCIAL", "ORÇAMENTO #12XYZ9", "Emissão: 09/03/2026", "Válido até: 17/03/2026", "CLIENTE", 'João - "VIP"',
      "(11) 91234-5678", "Skol Lata", "2 un", "R$ 20,00", "Produto removido", "TOTAL DO ORÇAMENTO", "R$ 24,50", "OBSERVAÇÕES", "Entregar até sexta",
      "Preços e disponibilidade sujeitos à confirmação no momento do pedido.", "Orçamento comercial"]) {
      expect(pages[0].text).toContain(text);
    }
  });

  it("reads 'Cliente não informado' and 'Sem prazo definido' without them", async () => {
    const [page] = await readPdf(await buildQuotePdf({ quote: quote({}), productById, customer: null, number: "12XYZ9" }));
    expect(page.text).toContain("Cliente não informado");
    expect(page.text).toContain("Válido até: Sem prazo definido");
    expect(page.text).not.toContain("OBSERVAÇÕES");
  });
});
