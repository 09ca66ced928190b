import { describe, expect, it } from "vitest";
import {
  deleteMovements,
  deleteSalePaymentsBySale,
  insertCancelledSale,
  insertMovement,
  insertSalePayment,
  listCancelledSales,
  listMovements,
  listMovementsSince,
  listSalePayments,
  listSalePaymentsSince,
  readOlderMovements,
  readOlderSalePayments,
  updateExpense,
  updateSalePaymentReconciliation,
} from "./movements";
import { countCalls, useFreshDb } from "./testing/freshDb";

const fresh = useFreshDb();

const at = (day: number) => `2026-04-${String(day).padStart(2, "0")}T12:00:00.000Z`;

describe("movements", () => {
  it("stores empty optional values as NULL and the allocations as compact JSON", async () => {
    await insertMovement({ id: "m1", type: "saida", productId: "p1", qty: 0, value: 10, description: "", date: at(1), saleId: "" });
    expect(await fresh.row("SELECT * FROM movements WHERE id = 'm1'")).toMatchObject({
      qty: null,
      description: null,
      sale_id: null,
      units_per_presentation: 1,
      presentation_qty: null,
      lot_allocations_json: null,
    });
    await insertMovement({
      id: "m2",
      type: "saida",
      productId: "p1",
      qty: 5,
      value: 35,
      date: at(2),
      saleId: "s1",
      unitsPerPresentation: 6,
      presentationQty: 0,
      baseValue: 40,
      discountAmount: 5,
      additionAmount: 0,
      lotAllocations: [
        { lotId: "l1", qty: 3, expiryDate: "2026-05-01" },
        { lotId: "l2", qty: 2, expiryDate: null },
      ],
    });
    expect(await fresh.row("SELECT * FROM movements WHERE id = 'm2'")).toMatchObject({
      units_per_presentation: 6,
      presentation_qty: 0,
      addition_amount: 0,
      lot_allocations_json: '[{"lotId":"l1","qty":3,"expiryDate":"2026-05-01"},{"lotId":"l2","qty":2,"expiryDate":null}]',
    });
    await insertMovement({ id: "m3", type: "saida", productId: "p1", qty: 1, value: 7, date: at(3), lotAllocations: [] });
    expect((await fresh.row("SELECT lot_allocations_json FROM movements WHERE id = 'm3'")).lot_allocations_json).toBeNull();
  });

  it("lists movements newest first as records", async () => {
    const list = await listMovements();
    expect(list.map((m) => m.id)).toEqual(["m3", "m2", "m1"]);
    expect(list[1]).toMatchObject({
      saleId: "s1",
      unitsPerPresentation: 6,
      baseValue: 40,
      lotAllocations: [
        { lotId: "l1", qty: 3, expiryDate: "2026-05-01" },
        { lotId: "l2", qty: 2, expiryDate: null },
      ],
    });
    expect(list[2]).toMatchObject({ qty: null, unitsPerPresentation: 1, lotAllocations: [] });
  });

  it("edits an expense", async () => {
    await insertMovement({ id: "d1", type: "despesa", value: 100, categoria: "Aluguel", description: "Março", date: at(4), costCenter: "Loja" });
    await updateExpense("d1", { categoria: "Energia", description: "", value: 180.5, date: at(5), costCenter: "", receiptName: "conta.pdf" });
    expect(await fresh.row("SELECT categoria, description, value, date, cost_center, receipt_name FROM movements WHERE id = 'd1'")).toEqual({
      categoria: "Energia",
      description: null,
      value: 180.5,
      date: at(5),
      cost_center: null,
      receipt_name: "conta.pdf",
    });
  });

  it("deletes the movements listed, and sends nothing for an empty list", async () => {
    expect((await countCalls("shell:sql.execute", () => deleteMovements([]))).calls).toBe(0);
    await deleteMovements(undefined);
    await deleteMovements(["m1", "m3", "unknown"]);
    expect((await listMovements()).map((m) => m.id)).toEqual(["d1", "m2"]);
  });
});

describe("sale payments", () => {
  it.each([
    ["a plain payment", { id: "sp1", value: 100 }, { gross_value: 100, fee_value: null, net_value: 100, reconciliation_status: "pending", provider: null, installments: null }],
    ["a payment with a fee", { id: "sp2", value: 100, feeValue: 3, feeRate: 3 }, { gross_value: 100, fee_value: 3, fee_rate: 3, net_value: 97 }],
    ["a payment with its own net", { id: "sp3", value: 100, feeValue: 3, netValue: 98, grossValue: 101 }, { gross_value: 101, net_value: 98 }],
    [
      "a terminal's answer",
      { id: "sp4", value: 50, method: "credito", terminal: "pagbank_plugpag", brand: "VISA", transactionId: "T-9", idempotencyKey: "quintavo-1", nsu: "", installments: 0 },
      { provider: "pagbank_plugpag", card_brand: "VISA", transaction_code: "T-9", nsu: null, installments: 0 },
    ],
    [
      "the payment's own keys before a terminal's",
      { id: "sp5", value: 50, provider: "mercadopago_point", terminal: "x", cardBrand: "MASTER", brand: "y", transactionCode: "", idempotencyKey: "quintavo-2" },
      { provider: "mercadopago_point", card_brand: "MASTER", transaction_code: "quintavo-2" },
    ],
    ["a store-credit payment", { id: "sp6", value: 80, method: "fiado", dueDate: "2026-05-10", reconciliationStatus: "" }, { due_date: "2026-05-10", reconciliation_status: "pending" }],
  ])("stores %s", async (_label, payment, stored) => {
    await insertSalePayment({ saleId: "s1", method: "pix", date: at(6), ...payment });
    expect(await fresh.row("SELECT * FROM sale_payments WHERE id = $1", [payment.id])).toMatchObject(stored);
  });

  it("lists payments newest first as records", async () => {
    await insertSalePayment({ id: "sp-old", saleId: "s0", method: "dinheiro", value: 10, date: at(1) });
    const list = await listSalePayments();
    expect(list.at(-1)).toMatchObject({ id: "sp-old", grossValue: 10, netValue: 10, reconciliationStatus: "pending", feeRate: null });
  });

  it.each([
    [
      "computes the fee from the rate and the net from the fee",
      { grossValue: 200, feeRate: 2.5, feeValue: "", netValue: "" },
      { gross_value: 200, fee_rate: 2.5, fee_value: 5, net_value: 195 },
    ],
    ["stores no fee without a rate", { grossValue: 200, feeRate: "", feeValue: "" }, { gross_value: 200, fee_rate: null, fee_value: null, net_value: 200 }],
    ["takes the value as gross when none is given", { value: 100, feeRate: 1 }, { gross_value: 100, fee_value: 1, net_value: 99 }],
    ["keeps given fee and net", { grossValue: "150", feeRate: "2", feeValue: "4", netValue: "140" }, { gross_value: 150, fee_rate: 2, fee_value: 4, net_value: 140 }],
  ])("reconciliation %s", async (_label, fields, stored) => {
    await insertSalePayment({ id: "rec", saleId: "s9", method: "credito", value: 100, date: at(7), dueDate: "2026-06-01" });
    const written = await updateSalePaymentReconciliation({
      id: "rec",
      saleId: "s9",
      method: "debito",
      value: 100,
      provider: "",
      cardBrand: "ELO",
      nsu: "123",
      transactionCode: "",
      terminal: "ignored",
      installments: "2" as never,
      settledAt: "2026-04-20",
      reconciliationStatus: "settled",
      ...(fields as object),
    });
    const row = await fresh.row("SELECT * FROM sale_payments WHERE id = 'rec'");
    expect(row).toMatchObject({
      ...stored,
      provider: null,
      card_brand: "ELO",
      nsu: "123",
      transaction_code: null,
      installments: 2,
      settled_at: "2026-04-20",
      expected_settlement_at: null,
      reconciliation_status: "settled",
      method: "credito",
      due_date: "2026-06-01",
    });
    expect(written).toMatchObject({
      id: "rec",
      grossValue: stored.gross_value,
      feeValue: stored.fee_value,
      netValue: stored.net_value,
      reconciliationStatus: "settled",
    });
    await deleteSalePaymentsBySale(["s9"]);
  });

  it("deletes the payments of the sales listed", async () => {
    await deleteSalePaymentsBySale([]);
    await deleteSalePaymentsBySale(["s1"]);
    expect(await fresh.count("sale_payments", "sale_id = 's1'")).toBe(0);
    expect(await fresh.count("sale_payments", "sale_id = 's0'")).toBe(1);
  });
});

describe("cancelled sales", () => {
  it("stores and lists a cancelled sale", async () => {
    await insertCancelledSale({ id: "c1", date: at(8), total: 42.5, itemCount: 3, operatorName: "", reason: "" });
    await insertCancelledSale({ id: "c2", date: at(9), total: 10, itemCount: 1, operatorName: "Ana", reason: "Cliente desistiu" });
    const list = await listCancelledSales();
    expect(list.find((c) => c.id === "c1")).toEqual({ id: "c1", date: at(8), total: 42.5, itemCount: 3, operatorName: null, reason: null });
    expect(list.find((c) => c.id === "c2")).toMatchObject({ operatorName: "Ana", reason: "Cliente desistiu" });
  });
});

describe("the recent history and the older one read in pages", () => {
  const cut = "2026-02-01T03:00:00.000Z";
  const day = (d: number) => `2026-01-${String(d).padStart(2, "0")}T15:30:00.000Z`;
  // Newest first, equal dates in the order they were written: the order both reads answer in.
  const older: [string, string][] = [
    ["f", day(30)], ["e", day(20)], ["d", day(20)], ["c9", day(10)], ["c10", day(10)], ["c1", day(10)], ["a", "2025-12-31T23:59:59.999Z"],
  ];
  const recent: [string, string][] = [["h", "2026-02-10T12:00:00.000Z"], ["g", cut]];

  it("splits the rows at the cut, and reads the older ones once each whatever the page size", async () => {
    await fresh.db.execute("DELETE FROM movements");
    await fresh.db.execute("DELETE FROM sale_payments");
    for (const [id, date] of [...older, ...recent]) {
      await insertMovement({ id, type: "saida", productId: "p1", qty: 1, value: 5, date, saleId: `s-${id}` });
      await insertSalePayment({ id: `p-${id}`, saleId: `s-${id}`, method: "pix", value: 5, date });
    }
    expect((await listMovementsSince(cut)).map((m) => m.id)).toEqual(["h", "g"]);
    expect((await listSalePaymentsSince(cut)).map((p) => p.id)).toEqual(["p-h", "p-g"]);
    const olderIds = older.map(([id]) => id);
    for (const pageRows of [1, 2, 3, 6, 7, 25_000]) {
      const reads = await countCalls("shell:sql.select", () => readOlderMovements(cut, { pageRows }));
      expect(reads.value!.map((m) => m.id), `pages of ${pageRows}`).toEqual(olderIds);
      // Full pages, then the short (or empty) page that ends the read.
      expect(reads.calls, `pages of ${pageRows}`).toBe(Math.floor(older.length / pageRows) + 1);
      expect((await readOlderSalePayments(cut, { pageRows })).map((p) => p.id)).toEqual(olderIds.map((id) => `p-${id}`));
    }
    expect((await readOlderMovements(cut, { pageRows: 2 }))[0]).toMatchObject({ id: "f", saleId: "s-f", qty: 1, unitsPerPresentation: 1, lotAllocations: [] });
  });

  const sale = (id: string, date: string) => insertMovement({ id, type: "saida", productId: "p1", qty: 1, value: 5, date, saleId: `s-${id}` });
  /** Reads the older movements, running `meanwhile` just before the second page is asked for. */
  async function readAround(pageRows: number, meanwhile?: () => Promise<unknown>) {
    const realFetch = globalThis.fetch;
    let pages = 0;
    globalThis.fetch = async (input, init) => {
      if (typeof init?.body === "string" && JSON.parse(init.body).cmd === "shell:sql.select" && ++pages === 2) await meanwhile?.();
      return realFetch(input, init);
    };
    try {
      return { ids: (await readOlderMovements(cut, { pageRows })).map((m) => m.id), pages };
    } finally {
      globalThis.fetch = realFetch;
    }
  }
  const edges: { what: string; rows: [string, string][]; pageRows: number; meanwhile?: () => Promise<unknown>; ids: string[]; pages: number }[] = [
    { what: "no older rows: one empty page", rows: recent, pageRows: 2, ids: [], pages: 1 },
    { what: "one date for every row, across three pages", rows: ["a", "b", "c", "d", "e"].map((id) => [id, day(5)]), pageRows: 2, ids: ["a", "b", "c", "d", "e"], pages: 3 },
    { what: "full pages, then an empty one", rows: [["b", day(9)], ["a", day(8)], ["d", day(7)], ["c", day(7)]], pageRows: 2, ids: ["b", "a", "d", "c"], pages: 3 },
    { what: "a row dated at the cut and one just before it", rows: [["g", cut], ["x", "2026-02-01T02:59:59.999Z"]], pageRows: 1, ids: ["x"], pages: 2 },
    {
      what: "a row written meanwhile at the date where the page ended: read once, after its equals",
      rows: [["a", day(5)], ["b", day(5)], ["c", day(4)]],
      pageRows: 2,
      meanwhile: () => sale("late", day(5)),
      ids: ["a", "b", "late", "c"],
      pages: 3,
    },
    {
      what: "a sale written meanwhile after the cut: not older history",
      rows: [["a", day(5)], ["b", day(4)], ["c", day(3)]],
      pageRows: 2,
      meanwhile: () => sale("now", "2026-02-10T12:00:00.000Z"),
      ids: ["a", "b", "c"],
      pages: 2,
    },
    {
      what: "the row where the page ended deleted meanwhile: the rest read once",
      rows: [["a", day(5)], ["b", day(5)], ["c", day(5)], ["d", day(4)]],
      pageRows: 2,
      meanwhile: () => deleteMovements(["b"]),
      ids: ["a", "b", "c", "d"],
      pages: 3,
    },
  ];

  it.each(edges)("pages end where the next begins: $what", async ({ rows, pageRows, meanwhile, ids, pages }) => {
    await fresh.db.execute("DELETE FROM movements");
    for (const [id, date] of rows) await sale(id, date);
    expect(await readAround(pageRows, meanwhile)).toEqual({ ids, pages });
  });
});
