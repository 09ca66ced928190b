import { describe, expect, it } from "vitest";
import { installmentChoices } from "./installmentChoices";
import { plugpagApproval, plugpagReference, pointApproval, pointReference } from "./terminalPayment";

describe("installmentChoices", () => {
  it.each([
    [29.99, ["À vista", "2x de R$\u00a015,00", "3x de R$\u00a010,00", "4x de R$\u00a07,50", "5x de R$\u00a06,00"]],
    [0.99, ["À vista"]],
    [9.99, ["À vista"]],
    [10, ["À vista", "2x de R$\u00a05,00"]],
  ])("for %s offers %j", (value, labels) => {
    expect(installmentChoices(value).map((c) => c.label)).toEqual(labels);
    expect(installmentChoices(value).map((c) => c.count)).toEqual(labels.map((_, i) => i + 1));
  });

  it("stops at 12 instalments", () => {
    expect(installmentChoices(1000).map((c) => c.count).at(-1)).toBe(12);
  });
});

describe("terminal references", () => {
  it.each([
    ["mj3k2x9abcd", "venda_mj3k2x9abcd"],
    ["x".repeat(80), `venda_${"x".repeat(58)}`],
  ])("Point: %s → %s", (id, reference) => {
    expect(pointReference(id)).toBe(reference);
    expect(pointReference(id).length).toBeLessThanOrEqual(64);
  });

  it.each([
    ["mj3k2x9abcd", "j3k2x9abcd"],
    ["a-b_c.d", "abcd"],
    ["f47ac10b-58cc-4372-a567-0e02b2c3d479", "0e02b2c3d479".slice(-10)],
  ])("PlugPag: %s → %s", (id, reference) => {
    expect(plugpagReference(id)).toBe(reference);
  });

  it("gives every order and attempt a new one", () => {
    expect(pointReference()).not.toBe(pointReference());
    expect(plugpagReference()).toMatch(/^[A-Za-z0-9]{1,10}$/);
  });
});

describe("approvals", () => {
  it.each([
    ["debit_card", "debito"],
    ["credit_card", "credito"],
    [null, "credito"],
  ] as const)("a Point order paid with %s is recorded as %s", (paymentMethod, method) => {
    expect(pointApproval({ id: "ORD1", paymentMethod }, 12.5)).toEqual({ method, provider: "mercadopago_point", transactionCode: "ORD1", amount: 12.5 });
  });

  it("a Point order without an id carries no transaction code", () => {
    expect(pointApproval({ id: "", paymentMethod: null }, 1).transactionCode).toBeNull();
  });

  it.each([
    ["credit", 4, "credito", 4],
    ["debit", 4, "debito", 1],
  ] as const)("PlugPag %s with %i chosen → %s in %i", (chosen, count, method, installments) => {
    const result = { cardBrand: "ELO", hostNsu: "99", transactionCode: "T1" };
    expect(plugpagApproval(result, chosen, count, 80)).toEqual({
      method,
      provider: "pagbank_plugpag",
      cardBrand: "ELO",
      nsu: "99",
      transactionCode: "T1",
      installments,
      amount: 80,
    });
  });
});
