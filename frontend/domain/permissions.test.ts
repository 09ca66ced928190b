import { describe, expect, it } from "vitest";
import type { Operator } from "./records";
import { operatorRecord } from "../data/testing/operator";
import { auditDescription, defaultPermissions, hasPermission, permissionList, roleLabel, rolePermissions, roles } from "./permissions";

const all = permissionList.map((p) => p.id);

const operator = operatorRecord;

const seller = operator({ id: "s", role: "seller" });
const owner = operator({ id: "d", role: "admin", isOwner: true });
const sellerWithSettings = operator({ id: "x", role: "seller", permissions: ["sales", "settings"] });
const managerOnly = operator({ id: "m", role: "manager" });

describe("hasPermission", () => {
  const cases: Array<[string, Operator | null, Operator[], string[]]> = [
    ["nobody signed in, no operators", null, [], all],
    ["nobody signed in, only sellers and a manager registered", null, [seller, managerOnly], all],
    ["nobody signed in, an active owner registered", null, [seller, owner], []],
    ["nobody signed in, an active seller holding settings", null, [sellerWithSettings], []],
    ["nobody signed in, an active admin-role operator", null, [operator({ role: "admin" })], []],
    ["nobody signed in, only an inactive owner", null, [seller, { ...owner, active: false }], all],
    ["an owner, whatever the role and list say", operator({ isOwner: true, role: "seller", permissions: ["stock"] }), [], all],
    ["role admin with a short list", operator({ role: "admin", permissions: ["stock"] }), [], all],
    ["a seller with [stock]", operator({ permissions: ["stock"] }), [owner], ["stock"]],
    ["a seller with []", seller, [owner], ["dashboard", "sales", "customers", "quotes"]],
    ["a cashier with []", operator({ role: "cashier" }), [], ["dashboard", "sales", "cash", "customers", "quotes"]],
    ["a manager with []", managerOnly, [], all.filter((p) => p !== "settings")],
    ["an unknown role with []", operator({ role: "chefe" }), [], ["dashboard", "sales", "customers", "quotes"]],
    ["a missing role with []", operator({ role: undefined as unknown as string }), [], ["dashboard", "sales", "customers", "quotes"]],
  ];
  it.each(cases)("%s", (_, who, registered, held) => {
    expect(all.filter((p) => hasPermission(who, p, registered))).toEqual(all.filter((p) => held.includes(p)));
  });

  it("an operator's check ignores the registered list", () => {
    expect(hasPermission(seller, "settings", [])).toBe(false);
    expect(hasPermission(owner, "settings", [seller])).toBe(true);
  });
});

describe("roles and defaults", () => {
  it("lists thirteen permissions and four roles in order", () => {
    expect(all).toEqual([
      "dashboard", "sales", "cancel_sales", "cash", "cash_close", "stock", "financial",
      "customers", "quotes", "catalog", "suppliers", "receivables", "settings",
    ]);
    expect(permissionList[0].label).toBe("Painel e indicadores");
    expect(permissionList[12].label).toBe("Configurações e equipe");
    expect(roles.map((r) => r.id)).toEqual(["seller", "cashier", "manager", "admin"]);
    expect(rolePermissions.admin).toEqual(all);
    expect(rolePermissions.manager).toEqual(all.slice(0, 12));
  });

  it("defaultPermissions answers a copy, the seller's list for an unknown role", () => {
    const list = defaultPermissions("cashier");
    list.push("settings");
    expect(defaultPermissions("cashier")).toEqual(["dashboard", "sales", "customers", "quotes", "cash"]);
    expect(rolePermissions.cashier).not.toContain("settings");
    expect(defaultPermissions("")).toEqual(rolePermissions.seller);
    expect(defaultPermissions(undefined)).toEqual(rolePermissions.seller);
    expect(defaultPermissions("toString")).toEqual(rolePermissions.seller);
  });

  it.each([
    ["seller", false, "Vendedor"],
    ["cashier", false, "Caixa"],
    ["manager", false, "Gerente"],
    ["admin", false, "Administrador"],
    ["chefe", false, "Vendedor"],
    [undefined, false, "Vendedor"],
    ["seller", true, "Administrador"],
    ["chefe", true, "Administrador"],
  ])("roleLabel(%s, %s) is %s", (role, isOwner, label) => {
    expect(roleLabel(role, isOwner)).toBe(label);
  });

  it("roleLabel without the owner mark", () => {
    expect(roleLabel("manager")).toBe("Gerente");
  });

  it.each([
    ["operador_criado", "Caio Lima cadastrado como cashier", "Caio Lima cadastrado como caixa"],
    ["operador_criado", "Rui cadastrado como seller", "Rui cadastrado como vendedor"],
    ["operador_criado", "Gil cadastrado como manager", "Gil cadastrado como gerente"],
    ["operador_criado", "Ana cadastrado como administrador", "Ana cadastrado como administrador"],
    ["operador_criado", "Caio Lima cadastrado como caixa", "Caio Lima cadastrado como caixa"],
    ["operador_criado", "cashier cadastrado como seller", "cashier cadastrado como vendedor"],
    ["venda", "Venda a seller cadastrado como cashier", "Venda a seller cadastrado como cashier"],
  ])("auditDescription(%s, %s) is %s", (action, description, shown) => {
    expect(auditDescription(action, description)).toBe(shown);
  });
});
