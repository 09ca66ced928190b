import { afterAll, describe, expect, it } from "vitest";
import { insertBill } from "../../data/bills";
import { insertCashSession } from "../../data/cash";
import { insertCustomer } from "../../data/customers";
import { insertMovement, insertSalePayment } from "../../data/movements";
import { insertOperator } from "../../data/operators";
import { useFreshDb } from "../../data/testing/freshDb";
import { snapshot } from "../../data/testing/snapshot";
import { permissionRefused } from "../access";
import { detachFinanceRoots, startFinanceRoot } from "./testing/financeRoot";

const fresh = useFreshDb();
afterAll(detachFinanceRoots);

const bill = { id: "conta", description: "Luz", value: 90, dueDate: "2025-02-10", status: "aberta", createdAt: "2025-01-01T00:00:00.000Z" };
const billForm = { description: "Água", value: 50, dueDate: "2025-02-10" };

describe("finance and customer actions without their permission", () => {
  it.each([
    ["openCash", [100, "Ana"]],
    ["registerCashMovement", ["sangria", 10, ""]],
    ["closeCash", [50, "falta"]],
    ["createBill", [billForm]],
    ["editBill", ["conta", billForm]],
    ["payBill", [bill]],
    ["removeBill", ["conta"]],
    ["createExpense", [{ categoria: "Outros", value: 5 }]],
    ["editExpense", ["despesa", { categoria: "Outros", value: 6 }]],
    ["removeExpense", ["despesa"]],
    ["updateReceivable", [{ id: "pg", saleId: "v", value: 10, reconciliationStatus: "settled" }]],
    ["saveCustomer", [{ name: "Nova" }]],
    ["removeCustomer", ["cli"]],
    ["receiveFiadoPayment", ["cli", 10, ""]],
    ["redeemPoints", ["cli", 10, 0.5, ""]],
  ])("%s writes nothing and shows the refusal", async (name, args) => {
    if ((await fresh.count("operators")) === 0) {
      await insertOperator({ id: "vend", name: "Vera", pin: "x", createdAt: "2025-01-01T00:00:00.000Z", role: "seller", permissions: ["sales"] });
      await insertCashSession({ id: "caixa", openedAt: "2025-01-01T12:00:00.000Z", openingAmount: 100 });
      await insertBill(bill);
      await insertMovement({ id: "despesa", type: "despesa", categoria: "Outros", value: 5, date: "2025-01-01T12:00:00.000Z" });
      await insertSalePayment({ id: "pg", saleId: "v", method: "credito", value: 10, date: "2025-01-01T12:00:00.000Z" });
      await insertCustomer({ id: "cli", name: "Cli", createdAt: "2025-01-01T12:00:00.000Z" });
    }
    const { act, notices, questions, frameCalls } = await startFinanceRoot({ "quintavo-active-operator": "vend" });
    const before = await snapshot(fresh.db);
    await act[name](...args);
    expect(await snapshot(fresh.db)).toEqual(before);
    expect(notices).toEqual([[permissionRefused, "error"]]);
    expect(questions).toEqual([]);
    expect(frameCalls).toEqual([]);
  });
});
