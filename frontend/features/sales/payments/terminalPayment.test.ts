import { describe, expect, it } from "vitest";
import type { PixChargeStatus } from "../../../domain/paymentIntegrations";
import { installmentChoices } from "./installmentChoices";
import { pixCardApproval, plugpagApproval, plugpagReference, pointApproval, pointReference } from "./terminalPayment";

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

  it.each([
    ["credit in 3, the customer paying the interest", { status: "approved", method: "credito", installments: 3, paidAmount: 16.12 }, { method: "credito", installments: 3, grossValue: 16.12 }],
    ["debit", { status: "approved", method: "debito", installments: 1, paidAmount: 15 }, { method: "debito", installments: 1 }],
    ["debit reporting installments", { status: "approved", method: "debito", installments: 4 }, { method: "debito", installments: 1 }],
    ["credit without installments", { status: "approved", method: "credito" }, { method: "credito", installments: 1 }],
    ["credit paid below the link", { status: "approved", method: "credito", installments: 2, paidAmount: 14 }, { method: "credito", installments: 2 }],
  ] as const)("a PIX link paid by card: %s", (_case, answer, recorded) => {
    expect(pixCardApproval(answer, 15)).toEqual({ provider: "infinitepay", transactionCode: null, amount: 15, ...recorded });
  });

  it.each([
    [{ status: "approved" }],
    [{ status: "pending", method: "credito" }],
    [{ status: "approved", method: "pix" }],
  ])("a PIX check %j is no card payment", (answer) => {
    expect(pixCardApproval(answer as PixChargeStatus, 15)).toBeNull();
  });
});
