// The checkout's decisions: payment entries, terminal entries and buttons, confirming,
// the fiado due date and the leave guard. São Paulo unless the run sets TZ.
process.env.TZ ??= "America/Sao_Paulo";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { CartItem, CartPayment } from "../../../domain/cart";
import type { PixIntegrationConfig } from "../../../domain/paymentIntegrations";
import type { TerminalPaymentDetails } from "../payments/terminalPayment";
import {
  canConfirmSale,
  chargeAmount,
  confirmButtonText,
  fiadoDueDate,
  paymentEntryFor,
  waitsForCustomer,
  removePaymentQuestion,
  saleGuardState,
  terminalButtons,
  terminalEntryFor,
} from "./salePayments";
import { cashChange, computeSaleTotals } from "./saleTotals";

afterEach(() => vi.useRealTimers());

type EntryInput = Parameters<typeof paymentEntryFor>[0];
const entryInput = (over: Partial<EntryInput>): EntryInput => ({
  method: "dinheiro", valueText: "", remaining: 0, customer: null, debt: 0, payments: [], dueDate: "", ...over,
});
const fiado = (value: number): CartPayment => ({ method: "fiado", value, dueDate: null });
const limited = (creditLimit: unknown) => ({ id: "c1", creditLimit });
const NO_CUSTOMER = "Escolha o cliente para lançar uma venda no fiado.";
// formatCurrency writes a no-break space after "R$".
const limitText = (reais: string) => `O limite disponível desse cliente é R$\u00a0${reais}.`;

describe("paymentEntryFor", () => {
  it.each<[string, Partial<EntryInput>, CartPayment]>([
    ["cash above what remains is recorded as what remains", { valueText: "50", remaining: 37.5 }, { method: "dinheiro", value: 37.5 }],
    ["a part payment", { method: "credito", valueText: "10,00", remaining: 37.5 }, { method: "credito", value: 10 }],
    ["rounded to the cent", { method: "pix", valueText: "10,005", remaining: 20 }, { method: "pix", value: 10.01 }],
    ["thousands marks", { valueText: "1.234,56", remaining: 2000 }, { method: "dinheiro", value: 1234.56 }],
    [
      "fiado within the limit, with its due date",
      { method: "fiado", valueText: "20", remaining: 30, customer: limited(100), debt: 80, dueDate: "2026-04-17" },
      { method: "fiado", value: 20, dueDate: "2026-04-17" },
    ],
    [
      "fiado with the date field empty has no date",
      { method: "fiado", valueText: "20", remaining: 30, customer: limited(null) },
      { method: "fiado", value: 20, dueDate: null },
    ],
    [
      "fiado for a customer without a limit is not checked",
      { method: "fiado", valueText: "5000", remaining: 5000, customer: limited(""), debt: 900 },
      { method: "fiado", value: 5000, dueDate: null },
    ],
    [
      "fiado with an unreadable limit is not checked",
      { method: "fiado", valueText: "50", remaining: 50, customer: limited("sem"), debt: 90 },
      { method: "fiado", value: 50, dueDate: null },
    ],
    [
      "a credit balance (negative debt) leaves the whole limit",
      { method: "fiado", valueText: "100", remaining: 100, customer: limited(100), debt: -50 },
      { method: "fiado", value: 100, dueDate: null },
    ],
    [
      "fiado over the limit while the debt is read: the sale waits for the debt instead",
      { method: "fiado", valueText: "500", remaining: 500, customer: limited(100), debt: null },
      { method: "fiado", value: 500, dueDate: null },
    ],
    [
      "earlier fiado entries summing to the limit in floats still fit",
      { method: "fiado", valueText: "0,2", remaining: 0.2, customer: limited(0.3), payments: [fiado(0.1)] },
      { method: "fiado", value: 0.2, dueDate: null },
    ],
  ])("%s", (_name, over, entry) => {
    expect(paymentEntryFor(entryInput(over))).toEqual({ ok: true, entry });
  });

  it.each<[string, Partial<EntryInput>, string | null]>([
    ["an empty field", { valueText: "", remaining: 10 }, null],
    ["zero", { valueText: "0", remaining: 10 }, null],
    ["less than a cent", { valueText: "0,004", remaining: 10 }, null],
    ["a negative value", { valueText: "-5", remaining: 10 }, null],
    ["text that is no number", { valueText: "abc", remaining: 10 }, null],
    ["nothing left to pay", { valueText: "10", remaining: 0 }, null],
    ["nothing left to pay, fiado without customer", { method: "fiado", valueText: "10", remaining: 0 }, null],
    ["fiado without customer", { method: "fiado", valueText: "10", remaining: 10 }, NO_CUSTOMER],
    [
      "fiado of 30 with limit 100 and debt 80",
      { method: "fiado", valueText: "30", remaining: 30, customer: limited(100), debt: 80 },
      limitText("20,00"),
    ],
    [
      "fiado of 10 after 15 already added, limit 100 and debt 80",
      { method: "fiado", valueText: "10", remaining: 40, customer: limited(100), debt: 80, payments: [fiado(15), { method: "dinheiro", value: 5 }] },
      limitText("20,00"),
    ],
    [
      "a limit given as text is checked",
      { method: "fiado", valueText: "60", remaining: 60, customer: limited("50"), debt: 0 },
      limitText("50,00"),
    ],
    [
      "debt above the limit leaves nothing",
      { method: "fiado", valueText: "0,01", remaining: 10, customer: limited(50), debt: 80 },
      limitText("0,00"),
    ],
    [
      "a limit of 0",
      { method: "fiado", valueText: "1", remaining: 10, customer: limited(0) },
      limitText("0,00"),
    ],
  ])("refuses %s", (_name, over, message) => {
    expect(paymentEntryFor(entryInput(over))).toEqual({ ok: false, message });
  });
});

describe("a cash payment with change", () => {
  it("shows R$ 12,50 change for 50 given against 37.50, records 37.50 and completes the sale", () => {
    const cart: CartItem[] = [{ productId: "p", qty: 5, price: 7.5 }];
    const base = { cart, productById: new Map(), discountMode: "percent" as const, discountText: "", additionText: "", customerId: null, pointsText: "", loyaltyBalance: 0, pointValue: 0 };
    const before = computeSaleTotals({ ...base, payments: [] });
    expect(before.remaining).toBe(37.5);
    expect(cashChange("50", before.remaining)).toBe(12.5);

    const added = paymentEntryFor(entryInput({ valueText: "50", remaining: before.remaining }));
    expect(added).toEqual({ ok: true, entry: { method: "dinheiro", value: 37.5 } });
    const payments = added.ok ? [added.entry] : [];
    const after = computeSaleTotals({ ...base, payments });
    expect(after).toMatchObject({ paid: 37.5, remaining: 0 });
    expect(canConfirmSale({ cart, payments, remaining: after.remaining, busy: false, customerId: null })).toBe(true);
  });

  it("a cart discounted to 0 takes no payment and cannot be confirmed", () => {
    const cart: CartItem[] = [{ productId: "p", qty: 2, price: 5 }];
    const totals = computeSaleTotals({
      cart, productById: new Map(), discountMode: "percent", discountText: "100", additionText: "", customerId: null, pointsText: "", loyaltyBalance: 0, pointValue: 0, payments: [],
    });
    expect(totals).toMatchObject({ total: 0, remaining: 0 });
    expect(paymentEntryFor(entryInput({ valueText: "10", remaining: totals.remaining }))).toEqual({ ok: false, message: null });
    expect(canConfirmSale({ cart, payments: [], remaining: totals.remaining, busy: false, customerId: null })).toBe(false);
  });
});

describe("terminal charges", () => {
  const point = (over: Partial<TerminalPaymentDetails> = {}): TerminalPaymentDetails => ({
    method: "credito", provider: "mercadopago_point", transactionCode: "ORD-1", amount: 25, ...over,
  });
  const plugpag = (over: Partial<TerminalPaymentDetails> = {}): TerminalPaymentDetails => ({
    method: "debito", provider: "pagbank_plugpag", transactionCode: "T-9", cardBrand: "VISA", nsu: "000123", installments: 1, amount: 10, ...over,
  });

  it.each<[string, TerminalPaymentDetails, string, CartPayment]>([
    [
      "a Point approval",
      point(),
      "credito",
      { method: "credito", value: 25, terminal: "mercadopago_point", provider: "mercadopago_point", transactionCode: "ORD-1" },
    ],
    [
      "a PlugPag debit approval with its card details",
      plugpag(),
      "debito",
      { method: "debito", value: 10, terminal: "pagbank_plugpag", provider: "pagbank_plugpag", transactionCode: "T-9", cardBrand: "VISA", nsu: "000123", installments: 1 },
    ],
    [
      "the charged amount rounded to the cent",
      point({ amount: 10.005 }),
      "credito",
      { method: "credito", value: 10.01, terminal: "mercadopago_point", provider: "mercadopago_point", transactionCode: "ORD-1" },
    ],
    [
      "an order without code keeps no code",
      point({ transactionCode: null }),
      "credito",
      { method: "credito", value: 25, terminal: "mercadopago_point", provider: "mercadopago_point" },
    ],
    [
      "details without method or provider: debit chosen",
      { ...point(), method: undefined, provider: undefined } as unknown as TerminalPaymentDetails,
      "debito",
      { method: "debito", value: 25, terminal: "mercadopago_point", transactionCode: "ORD-1" },
    ],
    [
      "a PIX link paid by credit card keeps what the customer paid as the gross",
      { method: "credito", provider: "infinitepay", transactionCode: null, installments: 3, amount: 15, grossValue: 16.123 },
      "pix",
      { method: "credito", value: 15, terminal: "infinitepay", provider: "infinitepay", installments: 3, grossValue: 16.12 },
    ],
    [
      "details without method: anything but debit is credit",
      { ...point(), method: undefined } as unknown as TerminalPaymentDetails,
      "voucher",
      { method: "credito", value: 25, terminal: "mercadopago_point", provider: "mercadopago_point", transactionCode: "ORD-1" },
    ],
  ])("%s", (_name, details, chosen, entry) => {
    expect(terminalEntryFor(details, chosen)).toEqual(entry);
  });

  it.each<[string, number, number]>([
    ["50", 37.5, 37.5],
    ["10", 37.5, 10],
    ["10,005", 37.5, 10.01],
    ["", 37.5, 0],
    ["abc", 37.5, 0],
    ["-5", 37.5, 0],
    ["10", 0, 0],
  ])("charging %s against %d remaining asks for %d", (typed, remaining, amount) => {
    expect(chargeAmount(typed, remaining)).toBe(amount);
  });

  const none: PixIntegrationConfig = { provider: "none" };
  const allTerminals: PixIntegrationConfig = {
    provider: "mercadopago", pbPlugpagEnabled: true, pbComPort: "COM3", pbDllPath: "/opt/plugpag", mpPointEnabled: true, mpTerminalId: "PAX_1",
  };
  type Buttons = ReturnType<typeof terminalButtons>;
  const shown = (buttons: Buttons) => ({ pix: buttons.pix.shown, plugpag: buttons.plugpag.shown, point: buttons.point.shown });
  const enabled = (buttons: Buttons) => ({ pix: buttons.pix.enabled, plugpag: buttons.plugpag.enabled, point: buttons.point.enabled });

  it.each<[string, string, PixIntegrationConfig, { pix: boolean; plugpag: boolean; point: boolean }]>([
    ["pix", "pix", none, { pix: true, plugpag: false, point: false }],
    ["credit with every terminal set", "credito", allTerminals, { pix: false, plugpag: true, point: true }],
    ["debit: PlugPag only", "debito", allTerminals, { pix: false, plugpag: true, point: false }],
    ["cash: none", "dinheiro", allTerminals, { pix: false, plugpag: false, point: false }],
    ["credit without settings", "credito", none, { pix: false, plugpag: false, point: false }],
    ["PlugPag switched off", "credito", { ...allTerminals, pbPlugpagEnabled: false }, { pix: false, plugpag: false, point: true }],
    ["PlugPag without COM port", "credito", { ...allTerminals, pbComPort: "" }, { pix: false, plugpag: false, point: true }],
    ["PlugPag without library", "debito", { ...allTerminals, pbDllPath: "  " }, { pix: false, plugpag: false, point: false }],
    ["Point switched off", "credito", { ...allTerminals, mpPointEnabled: false }, { pix: false, plugpag: true, point: false }],
    ["Point without terminal", "credito", { ...allTerminals, mpTerminalId: null }, { pix: false, plugpag: true, point: false }],
  ])("buttons shown for %s", (_name, method, integration, expected) => {
    expect(shown(terminalButtons({ method, valueText: "10", remaining: 10, integration }))).toEqual(expected);
  });

  it.each<[string, number, { pix: boolean; plugpag: boolean; point: boolean }]>([
    ["10", 10, { pix: true, plugpag: true, point: true }],
    ["50", 0, { pix: false, plugpag: false, point: false }],
    ["", 10, { pix: false, plugpag: false, point: false }],
    ["0", 10, { pix: false, plugpag: false, point: false }],
    ["0,50", 10, { pix: true, plugpag: false, point: true }],
    ["1", 10, { pix: true, plugpag: true, point: true }],
    ["1", 0.5, { pix: true, plugpag: true, point: true }],
    ["-2", 10, { pix: false, plugpag: false, point: false }],
  ])("buttons enabled with %s typed and %d remaining", (valueText, remaining, expected) => {
    expect(enabled(terminalButtons({ method: "credito", valueText, remaining, integration: allTerminals }))).toEqual(expected);
  });

  it("PlugPag starts on debit for debito and on credit otherwise", () => {
    const method = (m: string) => terminalButtons({ method: m, valueText: "1", remaining: 1, integration: allTerminals }).plugpag.defaultMethod;
    expect([method("debito"), method("credito")]).toEqual(["debit", "credit"]);
  });
});

describe("confirming a sale", () => {
  const line: CartItem[] = [{ productId: "p", qty: 1 }];
  const cash: CartPayment[] = [{ method: "dinheiro", value: 10 }];
  type ConfirmInput = Parameters<typeof canConfirmSale>[0];
  const ready: ConfirmInput = { cart: line, payments: cash, remaining: 0, busy: false, customerId: null };

  it.each<[string, Partial<ConfirmInput>, boolean, string]>([
    ["complete", {}, true, "Confirmar venda"],
    ["busy", { busy: true }, false, "Registrando..."],
    ["empty cart", { cart: [] }, false, "Adicione produtos"],
    ["empty cart and busy", { cart: [], busy: true }, false, "Registrando..."],
    ["something left", { remaining: 12.5 }, false, "Falta pagar R$\u00a012,50"],
    ["no payment", { payments: [] }, false, "Falta pagar R$\u00a00,00"],
    ["fiado then back to no customer", { payments: [fiado(10)] }, false, "Falta pagar R$\u00a00,00"],
    ["fiado with its customer", { payments: [fiado(10)], customerId: "c1" }, true, "Confirmar venda"],
  ])("%s", (_name, over, allowed, text) => {
    const state = { ...ready, ...over };
    expect(canConfirmSale(state)).toBe(allowed);
    expect(confirmButtonText({ busy: state.busy, allowed, cartEmpty: state.cart.length === 0, remaining: state.remaining })).toBe(text);
  });
});

describe("a sale waiting for its customer's figures", () => {
  type WaitInput = Parameters<typeof waitsForCustomer>[0];
  const known: WaitInput = { customerId: "c1", payments: [{ method: "dinheiro", value: 10 }], pointsText: "", debtWhole: true, balanceWhole: true };
  it.each<[string, Partial<WaitInput>, boolean]>([
    ["cash, the figures whole", {}, false],
    ["cash, the figures read", { debtWhole: false, balanceWhole: false }, false],
    ["fiado, the debt read", { payments: [fiado(10)], debtWhole: false }, true],
    ["fiado, the debt whole and the points read", { payments: [fiado(10)], balanceWhole: false }, false],
    ["points typed, the balance read", { pointsText: "20", balanceWhole: false }, true],
    ["points left blank, the balance read", { pointsText: "  ", balanceWhole: false }, false],
    ["no customer: fiado and points never wait", { customerId: null, payments: [fiado(10)], pointsText: "20", debtWhole: false, balanceWhole: false }, false],
  ])("%s: waits %s", (_name, over, waits) => {
    expect(waitsForCustomer({ ...known, ...over })).toBe(waits);
  });

  it("says it waits only when the sale is otherwise complete and not being written", () => {
    const text = (over: Partial<Parameters<typeof confirmButtonText>[0]>) =>
      confirmButtonText({ busy: false, allowed: false, waiting: true, cartEmpty: false, remaining: 0, ...over });
    expect([text({}), text({ busy: true }), text({ allowed: true, waiting: false })]).toEqual(["Aguardando o histórico do cliente…", "Registrando...", "Confirmar venda"]);
  });
});

describe("fiadoDueDate", () => {
  const local = (y: number, m: number, d: number, h = 12, min = 0) => new Date(y, m - 1, d, h, min).getTime();

  it.each<[string, number, string]>([
    ["at noon", local(2026, 3, 18), "2026-04-17"],
    ["after 21:00, when the UTC day is already the next", local(2026, 3, 18, 21, 30), "2026-04-17"],
    ["just before midnight", local(2026, 3, 18, 23, 59), "2026-04-17"],
    ["just after midnight", local(2026, 3, 19, 0, 1), "2026-04-18"],
    ["across a month without the 31st", local(2026, 1, 31), "2026-03-02"],
    ["into a leap day", local(2028, 1, 30), "2028-02-29"],
    ["across the year", local(2026, 12, 15, 22), "2027-01-14"],
  ])("%s", (_name, now, day) => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(now);
    expect(fiadoDueDate()).toBe(day);
    expect(fiadoDueDate(now)).toBe(day);
  });
});

describe("what holds the screen and what a removal asks", () => {
  it.each<[string, CartPayment[], string]>([
    ["no payments", [], "idle"],
    ["a cash payment", [{ method: "dinheiro", value: 5 }], "unsavedPayments"],
    ["a terminal payment", [{ method: "credito", value: 5, terminal: "pagbank_plugpag" }], "unsavedPayments"],
  ])("%s: %s", (_name, payments, state) => {
    expect(saleGuardState(payments)).toBe(state);
  });

  it.each<[string, CartPayment, string | null]>([
    ["a terminal approval", { method: "credito", value: 5, terminal: "mercadopago_point" }, "Este pagamento foi aprovado na maquininha e não será estornado. Remover mesmo assim?"],
    ["a typed card payment", { method: "credito", value: 5 }, null],
    ["fiado", fiado(5), null],
  ])("removing %s", (_name, payment, question) => {
    expect(removePaymentQuestion(payment)).toBe(question);
  });
});
