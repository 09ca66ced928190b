// @vitest-environment jsdom
// Invoices as distributors issue them, from the file to the stock: each read
// by the real reader, reviewed as the review starts, entered on the real host.
process.env.TZ = "America/Sao_Paulo";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { snapshot } from "../../data/testing/snapshot";
import { accessKeyCheckDigitValid, notAuthorisedText, type NfeInvoice } from "../../host/nfeXml";
import { initialNfeRows, rowsToEnter } from "../../features/stock/nfeReviewRows";
import type { Actions } from "./index";
import type { OpenShop, Shop } from "./testing/shop";
import { useShopWithDialogs } from "./testing/shopWithDialogs";

const shops = useShopWithDialogs("quintavo-nfe-invoices-");
type Fn = (...args: unknown[]) => Promise<unknown>;
const act = (s: OpenShop, name: keyof Actions) => s.actions[name] as unknown as Fn;

const catalogue: Shop = {
  products: [
    { id: "skol", brand: "Skol", name: "Lata 350ml", barcode: "7891991010856", cost: 12.206, price: 18, qty: 10 },
    { id: "gelo", brand: "Polar", name: "Gelo 5kg", barcode: "7890000000101", cost: 2.8, price: 6, qty: 5 },
    { id: "vinho", brand: "Quinta", name: "Tinto Suave 750ml", barcode: "7890000000202", cost: 30, price: 50 },
    { id: "tonica", brand: "Antarctica", name: "Água Tônica 350ml", barcode: "7897846900945", cost: 3.9, price: 6 },
    { id: "brahma", brand: "Brahma", name: "Lata 350ml", barcode: "7891149103102", cost: 3.5, price: 5 },
    { id: "vodka", brand: "Orloff", name: "Vodka 1L", barcode: "7890000000303", cost: 20, price: 35 },
    { id: "agua", brand: "Crystal", name: "Agua Mineral 510 ml", cost: 1, price: 2.5 },
  ],
  statements: [
    "INSERT INTO categories (id, name, icon, color) VALUES ('cervejas', 'Cervejas', 'Beer', '#d4a017')",
    `INSERT INTO product_packages (id, product_id, name, units_per_pack, price, barcode, active)
     VALUES ('brahma-12', 'brahma', 'Fardo 12', 12, 55, '17891149103109', 1)`,
  ],
};
const catalogueIds = catalogue.products!.map((p) => p.id);

/** 43 digits and the check digit that makes them a key. */
function keyOf(seed: number): string {
  const body = `3526011234567800019955001${String(seed).padStart(9, "0")}100000000`;
  const digit = [..."0123456789"].find((d) => accessKeyCheckDigitValid(body + d))!;
  return body + digit;
}

interface Item {
  code?: string;
  ean?: string;
  eanTrib?: string;
  name: string;
  cfop?: string;
  uCom?: string;
  qCom: number;
  vUnCom: string;
  vProd: string;
  uTrib?: string;
  qTrib?: number;
  /** Further elements of the item's prod (vDesc, vFrete...) and its ICMS and IPI values. */
  prod?: string;
  st?: string;
  fcpSt?: string;
  ipi?: string;
  lots?: { number: string; qty?: number; expiry: string }[];
}

function det(item: Item, n: number): string {
  const lots = (item.lots ?? [])
    .map((l) => `<rastro><nLote>${l.number}</nLote>${l.qty === undefined ? "" : `<qLote>${l.qty}</qLote>`}<dFab>2026-01-05</dFab><dVal>${l.expiry}</dVal></rastro>`)
    .join("");
  const st = item.st ? `<vBCST>100.00</vBCST><pICMSST>18.00</pICMSST><vICMSST>${item.st}</vICMSST>${item.fcpSt ? `<vFCPST>${item.fcpSt}</vFCPST>` : ""}` : "";
  return `<det nItem="${n}"><prod><cProd>${item.code ?? n}</cProd><cEAN>${item.ean ?? "SEM GTIN"}</cEAN><xProd>${item.name}</xProd>
    <NCM>22030000</NCM><CFOP>${item.cfop ?? "5405"}</CFOP><uCom>${item.uCom ?? "UN"}</uCom><qCom>${item.qCom.toFixed(4)}</qCom>
    <vUnCom>${item.vUnCom}</vUnCom><vProd>${item.vProd}</vProd><cEANTrib>${item.eanTrib ?? item.ean ?? "SEM GTIN"}</cEANTrib>
    <uTrib>${item.uTrib ?? item.uCom ?? "UN"}</uTrib><qTrib>${(item.qTrib ?? item.qCom).toFixed(4)}</qTrib><vUnTrib>1.00</vUnTrib>
    ${item.prod ?? ""}<indTot>1</indTot>${lots}</prod>
    <imposto><ICMS><ICMS10><orig>0</orig><CST>10</CST><vBC>80.00</vBC><pICMS>18.00</pICMS><vICMS>14.40</vICMS>${st}</ICMS10></ICMS>
    ${item.ipi ? `<IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>100.00</vBC><pIPI>5.00</pIPI><vIPI>${item.ipi}</vIPI></IPITrib></IPI>` : ""}</imposto></det>`;
}

interface Invoice {
  items: Item[];
  /** The protocol's status; null: no protocol. */
  status?: string | null;
  environment?: "1" | "2";
  /** Beside the protocol: an event's return. */
  event?: { type: string; status: string };
}

function xmlOf(invoice: Invoice, seed: number): string {
  const key = keyOf(seed);
  const environment = invoice.environment ?? "1";
  const status = invoice.status === undefined ? "100" : invoice.status;
  const protocol =
    status === null
      ? ""
      : `<protNFe versao="4.00"><infProt><tpAmb>${environment}</tpAmb><chNFe>${key}</chNFe><dhRecbto>2026-01-10T10:00:00-03:00</dhRecbto>
         <nProt>135260000000001</nProt><cStat>${status}</cStat><xMotivo>-</xMotivo></infProt></protNFe>`;
  const event = invoice.event
    ? `<procEventoNFe versao="1.00"><evento><infEvento><chNFe>${key}</chNFe><tpEvento>${invoice.event.type}</tpEvento></infEvento></evento>
       <retEvento><infEvento><tpAmb>1</tpAmb><cStat>${invoice.event.status}</cStat><chNFe>${key}</chNFe><tpEvento>${invoice.event.type}</tpEvento></infEvento></retEvento></procEventoNFe>`
    : "";
  return `<?xml version="1.0" encoding="UTF-8"?>
<nfeProc xmlns="http://www.portalfiscal.inf.br/nfe" versao="4.00"><NFe><infNFe Id="NFe${key}" versao="4.00">
  <ide><cUF>35</cUF><nNF>${seed}</nNF><dhEmi>2026-01-10T09:00:00-03:00</dhEmi><tpAmb>${environment}</tpAmb></ide>
  <emit><CNPJ>12345678000199</CNPJ><xNome>Distribuidora Boa Sede</xNome></emit>
  ${invoice.items.map((item, i) => det(item, i + 1)).join("\n")}
</infNFe></NFe>${protocol}${event}</nfeProc>`;
}

/** A row as the review starts it: [matched product, pack, quantity, unit, unit cost, free]. */
type RowShape = [string | null, string, number, string, number, boolean];
/** A product as stored: [id or name, quantity, cost, expiry]. */
type Stored = [string, number, number, string | null];
/** A lot the entry wrote: [product, units, cost, expiry, note]. */
type WrittenLot = [string, number, number, string | null, string | null];

interface Case {
  name: string;
  invoice: Invoice;
  refusal?: string;
  unconfirmed?: boolean;
  rows?: RowShape[];
  products?: Stored[];
  lots?: WrittenLot[];
  /** Products the entry created. */
  created?: number;
}

const SKOL = "7891991010856";
const GELO = "7890000000101";
const gelo = (qCom: number, vProd: string): Item => ({ ean: GELO, name: "GELO POLAR 5KG", qCom, vUnCom: (Number(vProd) / qCom).toFixed(2), vProd });
const homologationName = "NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL";

const cases: Case[] = [
  {
    name: "a bonus line and a line under a bonus CFOP keep their products' costs",
    invoice: {
      items: [
        { ean: SKOL, name: "CERV SKOL LT 350ML", cfop: "5910", qCom: 2, vUnCom: "0.00", vProd: "0.00" },
        { ean: GELO, name: "GELO POLAR 5KG", cfop: "6910", qCom: 2, vUnCom: "3.50", vProd: "7.00" },
      ],
    },
    unconfirmed: false,
    rows: [["skol", "", 2, "un", 0, true], ["gelo", "", 2, "un", 0, true]],
    products: [["skol", 12, 12.206, null], ["gelo", 7, 2.8, null]],
    lots: [["gelo", 2, 0, null, null], ["skol", 2, 0, null, null]],
    created: 0,
  },
  {
    name: "discount, freight, insurance, other costs, ICMS ST and IPI are in the unit cost",
    invoice: {
      items: [
        {
          ean: "7890000000202", name: "VINHO TINTO SUAVE 750ML", qCom: 10, vUnCom: "30.00", vProd: "300.00",
          prod: "<vFrete>5.00</vFrete><vDesc>12.00</vDesc>", st: "45.60", ipi: "15.00",
        },
        {
          ean: "7890000000404", name: "LICOR 500ML", qCom: 4, vUnCom: "10.00", vProd: "40.00",
          prod: "<vSeg>1.00</vSeg><vOutro>2.00</vOutro>", st: "0.00", fcpSt: "0.80",
        },
      ],
    },
    rows: [["vinho", "", 10, "un", 35.36, false], [null, "", 4, "un", 10.95, false]],
    products: [["vinho", 10, 35.36, null], ["LICOR 500ML", 4, 10.95, null]],
    lots: [["LICOR 500ML", 4, 10.95, null, null], ["vinho", 10, 35.36, null, null]],
    created: 1,
  },
  {
    name: "a cEAN typo with the shop's barcode in cEANTrib adds the taxed units to the shop's product",
    invoice: {
      items: [{ ean: "7997846900945", eanTrib: "7897846900945", name: "AGUA TONICA ANTARCTICA LT 350ML", uCom: "CX", qCom: 3, vUnCom: "48.00", vProd: "144.00", uTrib: "UN", qTrib: 36 }],
    },
    rows: [["tonica", "", 36, "un", 4, false]],
    products: [["tonica", 36, 4, null]],
    lots: [["tonica", 36, 4, null, null]],
    created: 0,
  },
  {
    name: "a box under the pack's barcode enters in that pack, with its lot",
    invoice: {
      items: [
        {
          ean: "17891149103109", eanTrib: "7891149103102", name: "CERV BRAHMA LT 350ML CX C/12", uCom: "CX", qCom: 3, vUnCom: "48.00", vProd: "144.00",
          uTrib: "UN", qTrib: 36, lots: [{ number: "L2026-01", qty: 3, expiry: "2026-09-30" }],
        },
      ],
    },
    rows: [["brahma", "brahma-12", 3, "cx", 48, false]],
    products: [["brahma", 36, 4, "2026-09-30"]],
    lots: [["brahma", 36, 4, "2026-09-30", "L2026-01"]],
    created: 0,
  },
  {
    name: "two rastro groups split the line into two lots",
    invoice: {
      items: [
        {
          ean: "7890000000303", name: "VODKA ORLOFF 1L", qCom: 10, vUnCom: "20.00", vProd: "200.00", st: "20.00",
          lots: [{ number: "A1", qty: 6, expiry: "2026-07-31" }, { number: "B2", qty: 4, expiry: "2026-05-31" }],
        },
      ],
    },
    rows: [["vodka", "", 10, "un", 22, false]],
    products: [["vodka", 10, 22, "2026-05-31"]],
    lots: [["vodka", 4, 22, "2026-05-31", "B2"], ["vodka", 6, 22, "2026-07-31", "A1"]],
    created: 0,
  },
  {
    name: "two identical lines without a barcode are one row, matched to the shop's product of that name",
    invoice: {
      items: [
        { code: "77", name: "Agua Mineral 510 ml", qCom: 12, vUnCom: "1.10", vProd: "13.20" },
        { code: "77", name: "Agua Mineral 510 ml", qCom: 12, vUnCom: "1.20", vProd: "14.40" },
      ],
    },
    rows: [["agua", "", 24, "un", 1.15, false]],
    products: [["agua", 24, 1.15, null]],
    lots: [["agua", 24, 1.15, null, null]],
    created: 0,
  },
  {
    name: "an attached cancellation event refuses the file",
    invoice: { items: [gelo(107, "321.00")], event: { type: "110111", status: "135" } },
    refusal: notAuthorisedText,
  },
  {
    name: "a protocol of denied use (302) refuses the file",
    invoice: { items: [gelo(4, "12.00")], status: "302" },
    refusal: notAuthorisedText,
  },
  {
    name: "an invoice issued for tests is reviewed with the warning and may enter",
    invoice: { items: [{ ...gelo(1, "3.00"), name: homologationName }], environment: "2" },
    unconfirmed: true,
    rows: [["gelo", "", 1, "un", 3, false]],
    products: [["gelo", 6, 3, null]],
    lots: [["gelo", 1, 3, null, null]],
    created: 0,
  },
  {
    name: "an invoice without a protocol is reviewed with the warning and may enter",
    invoice: { items: [gelo(2, "6.00")], status: null },
    unconfirmed: true,
    rows: [["gelo", "", 2, "un", 3, false]],
    products: [["gelo", 7, 3, null]],
    lots: [["gelo", 2, 3, null, null]],
    created: 0,
  },
];

describe("an NF-e from its file to the stock", () => {
  it.each(cases.map((c, i) => [c.name, c, i + 1] as const))("%s", async (_name, c, seed) => {
    const s = await shops.open(catalogue);
    const path = join(shops.host.scratch, `nota-${seed}.xml`);
    writeFileSync(path, xmlOf(c.invoice, seed));
    const before = await snapshot(shops.db());
    shops.host.dialogsAnswer(path);
    await act(s, "importNfe")();

    if (c.refusal) {
      expect(s.notices).toEqual([["error", c.refusal]]);
      expect(s.frameCalls).toEqual([]);
      expect(await snapshot(shops.db())).toEqual(before);
      return;
    }
    expect(s.notices).toEqual([]);
    const [, dialog, invoice] = s.frameCalls[0] as [string, string, NfeInvoice];
    expect(dialog).toBe("nfeImport");
    expect(invoice.unconfirmed).toBe(c.unconfirmed ?? false);
    const state = s.root.store.get();
    const rows = initialNfeRows(invoice, state.products, state.categories);
    expect(rows.map((r): RowShape => [r.matchedProductId, r.presentationId, r.qty, r.unit, r.unitCost, r.free])).toEqual(c.rows);

    await act(s, "confirmNfeEntry")(rowsToEnter(rows), invoice.invoiceNumber, invoice.accessKey);
    expect(s.frameCalls.at(-1)).toEqual(["closeDialog", "nfeImport"]);
    const stored = await shops.db().select<{ id: string; name: string; qty: number; cost: number; expiry_date: string | null }>(
      "SELECT id, name, qty, cost, expiry_date FROM products ORDER BY name",
    );
    const label = (p: { id: string; name: string }) => (catalogueIds.includes(p.id) ? p.id : p.name);
    const byFirst = (a: readonly unknown[], b: readonly unknown[]) => String(a[0]).localeCompare(String(b[0])) || String(a[3]).localeCompare(String(b[3]));
    const touched = new Set(c.products!.map(([id]) => id));
    const readBack = stored.filter((p) => touched.has(label(p))).map((p): Stored => [label(p), p.qty, p.cost, p.expiry_date]);
    expect(readBack.sort(byFirst)).toEqual([...c.products!].sort(byFirst));
    expect(stored.length).toBe(catalogueIds.length + c.created!);
    const lots = await shops.db().select<{ id: string; name: string; qty_received: number; cost: number; expiry_date: string | null; note: string | null }>(
      `SELECT p.id, p.name, l.qty_received, l.cost, l.expiry_date, l.note FROM product_lots l JOIN products p ON p.id = l.product_id
       WHERE l.id NOT LIKE '%-lote' ORDER BY p.name, l.expiry_date, l.qty_received`,
    );
    const writtenLots = lots.map((l): WrittenLot => [label(l), l.qty_received, l.cost, l.expiry_date, l.note]);
    expect(writtenLots.sort(byFirst)).toEqual(c.lots);
    // A free line writes no cost change; a paid one writes the cost it stored.
    const history = await shops.db().select<{ product_id: string; cost: number }>(
      "SELECT product_id, cost FROM product_price_history WHERE source = 'NF-e' ORDER BY product_id",
    );
    const changed = c.products!.filter(([id, , cost]) => catalogueIds.includes(id) && cost !== catalogue.products!.find((p) => p.id === id)!.cost);
    expect(history.map((h) => [h.product_id, h.cost])).toEqual(changed.map(([id, , cost]) => [id, cost]).sort());
  });
});
