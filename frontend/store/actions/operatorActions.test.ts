import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { insertOperator, listOperators } from "../../data/operators";
import type { Operator } from "../../domain/records";
import { countCalls, useFreshDb } from "../../data/testing/freshDb";
import { operatorRecord } from "../../data/testing/operator";
import { snapshot } from "../../data/testing/snapshot";
import { defaultPermissions } from "../../domain/permissions";
import { hashPin, isPlainPin, pinMatches } from "../../domain/pin";
import { actionsFor } from "../../testing/actionHarness";
import { MemoryStorage } from "../../testing/memoryStorage";
import { startRoot, type TestRoot } from "../../testing/rootHarness";
import { saveFailedText } from "./actionRoot";
import { keepOneAdminText, operatorActions } from "./operatorActions";
import { fixture } from "../../testing/fixture";

const fresh = useFreshDb();
let root: TestRoot;
let actions: ReturnType<typeof operatorActions>;

beforeAll(async () => {
  root = await startRoot(new MemoryStorage(), { data: { seedIfEmpty: async () => undefined } });
  actions = actionsFor(root).actions as unknown as ReturnType<typeof operatorActions>;
});
afterAll(() => root.detach());

function operator(id: string, fields: Partial<Operator> = {}): Operator {
  return operatorRecord({ id, name: id[0].toUpperCase() + id.slice(1), pin: "1234", ...fields });
}

const owner = (id: string, fields: Partial<Operator> = {}) => operator(id, { isOwner: true, role: "admin", ...fields });

/** The team as stored and in memory, with `active` signed in; the toasts start empty. */
async function team(members: Operator[], active = "") {
  await fresh.db.execute("DELETE FROM operators");
  for (const member of members) await insertOperator(member);
  root.store.set({ operators: await listOperators(), activeOperatorId: active });
  root.toasts.length = 0;
  root.logged.length = 0;
}

const stored = async (id: string) => (await listOperators()).find((o) => o.id === id);
const audits = () => fresh.rows<{ action: string; description: string; operator_name: string }>(
  "SELECT action, description, operator_name FROM audit_logs ORDER BY created_at, rowid",
);
const memory = (id: string) => root.store.get().operators.find((o) => o.id === id);

describe("creating operators", () => {
  it("signs in the first administrator created while nobody is signed in; later ones get their role's permissions", async () => {
    await team([]);
    await fresh.db.execute("DELETE FROM audit_logs");
    await actions.createOperator({ name: "Dona", pin: await hashPin("0123"), isOwner: true, role: "seller", permissions: ["sales", "stock"] });
    const dona = root.store.get().operators[0];
    expect(dona).toMatchObject({ name: "Dona", isOwner: true, role: "admin", permissions: defaultPermissions("admin"), active: true, lastAccessAt: null });
    expect(root.store.get().activeOperatorId).toBe(dona.id);
    expect(root.can("settings")).toBe(true);

    await actions.createOperator({ name: "Caio", pin: "4321", role: "cashier", permissions: [], commissionPct: 2.5 });
    await actions.createOperator({ name: "Gil", pin: await hashPin("5555"), role: "seller", permissions: ["sales", "stock"] });
    const [caio, gil] = root.store.get().operators.slice(1);
    expect(caio).toMatchObject({ role: "cashier", permissions: defaultPermissions("cashier"), commissionPct: 2.5, phone: "", notes: "" });
    expect(gil.permissions).toEqual(["sales", "stock"]);
    // A PIN handed over plain is never stored plain.
    expect(isPlainPin(caio.pin)).toBe(false);
    expect(await pinMatches(caio.pin, "4321")).toBe(true);
    expect(root.store.get().activeOperatorId).toBe(dona.id);

    expect([...root.store.get().operators].sort((a, b) => a.name.localeCompare(b.name))).toEqual(await listOperators());
    expect(root.toasts).toEqual(["Admin principal cadastrado", "Operador cadastrado", "Operador cadastrado"]);
    expect(await audits()).toEqual([
      // Nobody was signed in when Dona was created: the entry is the administrator's, not hers.
      { action: "operador_criado", description: "Dona cadastrado como administrador", operator_name: "Administrador" },
      { action: "operador_criado", description: "Caio cadastrado como caixa", operator_name: "Dona" },
      { action: "operador_criado", description: "Gil cadastrado como vendedor", operator_name: "Dona" },
    ]);
  });

  it("does not sign in an operator who cannot manage, nor anyone while someone is signed in", async () => {
    await team([owner("dona", { active: false })]);
    await actions.createOperator({ name: "Bia", pin: "2222", role: "admin", active: false });
    expect(root.store.get().activeOperatorId).toBe("");
    await team([owner("dona")], "dona");
    await actions.createOperator({ name: "Bia", pin: "2222", isOwner: true });
    expect(root.store.get().activeOperatorId).toBe("dona");
  });
});

describe("editing operators", () => {
  it("keeps an owner admin, gives an empty list the role's defaults, keeps the PIN unless a new one is given", async () => {
    await team([owner("dona", { pin: "0123" }), operator("caio", { permissions: ["stock"], password: "antiga" })], "dona");
    const caioPin = (await stored("caio"))!.pin;
    await actions.editOperator("caio", { role: "manager", permissions: [], pin: "", password: "nova", phone: "11 9999-0000" });
    expect(await stored("caio")).toMatchObject({ role: "manager", permissions: defaultPermissions("manager"), pin: caioPin, password: "antiga", phone: "11 9999-0000" });
    await actions.editOperator("dona", { isOwner: true, role: "seller", permissions: ["sales"] });
    expect(await stored("dona")).toMatchObject({ role: "admin", permissions: defaultPermissions("admin"), pin: "0123" });
    await actions.editOperator("caio", { pin: "9876" });
    const caio = (await stored("caio"))!;
    expect(isPlainPin(caio.pin)).toBe(false);
    expect(await pinMatches(caio.pin, "9876")).toBe(true);
    expect(memory("caio")).toEqual(caio);

    const edits = { action: "operador_atualizado", operator_name: "Dona" };
    expect((await audits()).slice(-3)).toEqual([
      { ...edits, description: "Caio: permissões ou perfil atualizado" },
      { ...edits, description: "Dona: permissões ou perfil atualizado" },
      { ...edits, description: "Caio: permissões ou perfil atualizado" },
    ]);
    const rows = (await audits()).length;
    await actions.editOperator("ninguem", { name: "X" });
    expect((await audits()).length).toBe(rows);
    expect(root.toasts).toEqual([]);
  });

  it("signs out an operator deactivated or removed while signed in, audited under their name", async () => {
    await team([owner("dona"), operator("bia", { role: "admin" }), operator("caio")], "dona");
    await actions.editOperator("dona", { active: false });
    expect(root.store.get().activeOperatorId).toBe("");
    expect(await stored("dona")).toMatchObject({ active: false });

    await actions.switchOperator("bia");
    await actions.editOperator("dona", { active: true });
    await actions.removeOperator("bia");
    expect(root.store.get().activeOperatorId).toBe("");
    expect(await stored("bia")).toBeUndefined();
    expect(memory("bia")).toBeUndefined();
    expect(root.toasts).toEqual(["Operador removido"]);
    expect((await audits()).slice(-3)).toEqual([
      { action: "operador_atualizado", description: "Dona: permissões ou perfil atualizado", operator_name: "Dona" },
      { action: "operador_atualizado", description: "Dona: permissões ou perfil atualizado", operator_name: "Bia" },
      { action: "operador_removido", description: "Bia removido", operator_name: "Bia" },
    ]);
  });
});

describe("switching the operator", () => {
  it("stamps the last access in one write without an audit row, storing the hash of a PIN still kept plain", async () => {
    await team([owner("dona", { pin: "0123" }), operator("caio", { pin: "1111" }), operator("ivo", { active: false })]);
    const rows = (await audits()).length;
    const hash = await hashPin("0123");
    const { calls } = await countCalls("shell:sql.execute", () => actions.switchOperator("dona", hash));
    expect(calls).toBe(1);
    const dona = (await stored("dona"))!;
    expect(dona.pin).toBe(hash);
    expect(dona.lastAccessAt).not.toBeNull();
    expect(memory("dona")).toEqual(dona);
    expect(root.store.get().activeOperatorId).toBe("dona");

    // A hash of another PIN, or one offered for a PIN already hashed, is not stored.
    await actions.switchOperator("caio", await hashPin("2222"));
    expect(await stored("caio")).toMatchObject({ pin: "1111" });
    await actions.switchOperator("dona", await hashPin("0123"));
    expect((await stored("dona"))!.pin).toBe(hash);
    expect(root.store.get().activeOperatorId).toBe("dona");

    await actions.switchOperator("ivo");
    await actions.switchOperator("ninguem");
    expect(root.store.get().activeOperatorId).toBe("dona");
    expect(await stored("ivo")).toMatchObject({ lastAccessAt: null });

    await actions.switchOperator("");
    expect(root.store.get().activeOperatorId).toBe("");
    expect(root.can("sales")).toBe(false);
    expect((await audits()).length).toBe(rows);
    expect(root.toasts).toEqual([]);
  });

  it("does not sign in when the stamp cannot be written", async () => {
    await team([owner("dona")]);
    await fixture("CREATE TRIGGER refuse_stamp BEFORE UPDATE ON operators BEGIN SELECT RAISE(ABORT, 'recusado'); END");
    try {
      await expect(actions.switchOperator("dona")).rejects.toThrow("recusado");
    } finally {
      await fixture("DROP TRIGGER refuse_stamp");
    }
    expect(root.store.get().activeOperatorId).toBe("");
    expect(await stored("dona")).toMatchObject({ lastAccessAt: null });
    expect(root.toasts).toEqual([saveFailedText]);
  });
});

describe("someone can always manage the shop", () => {
  const dona = owner("dona");
  const caio = operator("caio");
  const refusals: { change: string; members: Operator[]; active: string; act: () => Promise<void> }[] = [
    {
      change: "creating a seller while the only administrator is inactive",
      members: [owner("ana", { active: false })],
      active: "",
      act: () => actions.createOperator({ name: "Caio", pin: "1234", role: "seller" }),
    },
    {
      change: "removing the owner mark",
      members: [dona, caio],
      active: "dona",
      act: () => actions.editOperator("dona", { isOwner: false, role: "seller", permissions: defaultPermissions("seller") }),
    },
    {
      change: "taking settings from an operator's own list",
      members: [operator("gil", { permissions: ["sales", "settings"] }), caio],
      active: "gil",
      act: () => actions.editOperator("gil", { permissions: ["sales"] }),
    },
    {
      change: "deactivating the only administrator",
      members: [dona, caio, owner("ana", { active: false })],
      active: "dona",
      act: () => actions.editOperator("dona", { active: false }),
    },
    {
      change: "removing the only administrator",
      members: [dona, caio],
      active: "dona",
      act: () => actions.removeOperator("dona"),
    },
  ];

  it.each(refusals)("$change writes nothing", async ({ members, active, act }) => {
    await team(members, active);
    const before = await snapshot(fresh.db);
    const operators = root.store.get().operators;
    await act();
    expect(await snapshot(fresh.db)).toEqual(before);
    expect(root.store.get().operators).toBe(operators);
    expect(root.store.get().activeOperatorId).toBe(active);
    expect(root.toasts).toEqual([keepOneAdminText]);
  });

  it("decides two quick deactivations one after the other: the second is refused", async () => {
    await team([owner("dona"), operator("bia", { role: "admin" }), caio], "dona");
    await Promise.all([actions.editOperator("bia", { active: false }), actions.editOperator("dona", { active: false })]);
    expect(await stored("bia")).toMatchObject({ active: false });
    expect(await stored("dona")).toMatchObject({ active: true });
    expect(root.store.get().activeOperatorId).toBe("dona");
    expect(root.toasts).toEqual([keepOneAdminText]);
  });

  it("refuses an operator without settings any change to the team", async () => {
    await team([dona, caio], "caio");
    const before = await snapshot(fresh.db);
    await actions.createOperator({ name: "Gil", pin: "1234" });
    await actions.editOperator("dona", { name: "Outra" });
    await actions.removeOperator("dona");
    expect(await snapshot(fresh.db)).toEqual(before);
    expect(root.toasts).toEqual(Array(3).fill("Este operador não tem permissão para essa ação."));
  });
});
