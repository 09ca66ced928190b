import { describe, expect, it } from "vitest";
import type { AuditLog } from "../../domain/records";
import { operatorRecord } from "../../data/testing/operator";
import { defaultPermissions } from "../../domain/permissions";
import { waiting, whole } from "../../domain/figure";
import { salesByOperator } from "../../domain/derived/operatorSales";
import { memberFigures, memberLine, pinDigits, teamHeading, teamOrder, toggledPermissions } from "./teamView";

describe("the team panel's view of its operators", () => {
  it("puts owners first, keeping the list's order within each group", () => {
    const list = ["ana", "dona", "caio", "bia"].map((id) => operatorRecord({ id, isOwner: id === "dona" || id === "bia" }));
    expect(teamOrder(list).map((o) => o.id)).toEqual(["dona", "bia", "ana", "caio"]);
  });

  it.each([
    [{ active: false, isOwner: true }, "Inativo"],
    [{ isOwner: true, role: "admin", commissionPct: 3 }, "Admin principal"],
    [{ role: "cashier", commissionPct: 2.5 }, "Caixa · 2,5% comissão"],
    [{ role: "manager", commissionPct: 0 }, "Gerente"],
    [{ role: "desconhecido", commissionPct: null }, "Vendedor"],
  ])("reads %o as %s", (fields, line) => {
    expect(memberLine(operatorRecord(fields))).toBe(line);
  });

  it("matches figures by the exact name, so namesakes share them", () => {
    const sales = [
      { items: [{ operatorName: "Caio" }, { operatorName: "Bia" }], total: 30 },
      { items: [{ operatorName: "caio" }], total: 99 },
      { items: [{ operatorName: "Caio" }], total: undefined },
    ];
    const logs = [
      { description: "mais nova", operatorName: "Bia" },
      { description: "de Caio", operatorName: "Caio" },
      { description: "antiga", operatorName: "Caio" },
    ] as AuditLog[];
    const byName = whole(salesByOperator(sales));
    expect(memberFigures("Caio", byName, logs)).toEqual({ sales: whole({ sales: 2, revenue: 30 }), lastAction: "de Caio" });
    expect(memberFigures("Gil", byName, logs)).toEqual({ sales: whole({ sales: 0, revenue: 0 }), lastAction: null });
    // The sales wait for the older history; the last action, read from the audit entries, does not.
    expect(memberFigures("Caio", waiting, logs)).toEqual({ sales: waiting, lastAction: "de Caio" });
    expect([0, 1, 2].map(teamHeading)).toEqual(["Monte sua equipe", "1 operador cadastrado", "2 operadores cadastrados"]);
  });

  it("toggles a permission on the held list, the role's defaults standing in for an empty own list", () => {
    const seller = operatorRecord({ role: "seller", permissions: [] });
    expect(toggledPermissions(seller, "stock")).toEqual([...defaultPermissions("seller"), "stock"]);
    expect(toggledPermissions(seller, "sales")).toEqual(["dashboard", "customers", "quotes"]);
    expect(toggledPermissions(operatorRecord({ permissions: ["stock"] }), "stock")).toEqual([]);
  });

  it("keeps digits only in a PIN field, six at most", () => {
    expect(["12a3", "0123456", " 0 1-2 ", ""].map(pinDigits)).toEqual(["123", "012345", "012", ""]);
  });
});
