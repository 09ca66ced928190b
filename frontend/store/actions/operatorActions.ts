// The team: operators created, edited and removed, and the switch of the
// active operator. They run one after another, each deciding on the list the
// one before it left, so two quick presses never overwrite each other's
// changes nor take away, between them, the last operator who can manage.
import { nowIso } from "../../domain/convert";
import { newId } from "../../domain/ids";
import { deleteOperator, insertOperator, updateOperator } from "../../data/operators";
import type { Operator } from "../../domain/records";
import { defaultPermissions, hasPermission, roleWord } from "../../domain/permissions";
import { hashPin, isPlainPin, pinMatches } from "../../domain/pin";
import { activeOperatorOf } from "../state";
import type { ActionRoot } from "./actionRoot";
import { commitOrFail } from "./commit";
import { createQueue } from "./queue";

export const keepOneAdminText = "Mantenha pelo menos um administrador ativo.";

/** While active operators exist, at least one of them holds `settings`. */
export function someoneManages(operators: readonly Operator[]): boolean {
  const active = operators.filter((o) => o.active !== false);
  return active.length === 0 || active.some((o) => hasPermission(o, "settings"));
}

/** The PIN as it is kept: a plain one is hashed, any other form passes as given. */
async function keptPin(pin: string | undefined): Promise<string> {
  const given = pin ?? "";
  return isPlainPin(given) ? hashPin(given) : given;
}

export function operatorActions(root: ActionRoot) {
  const queue = createQueue();
  const state = () => root.store.get();

  /** False, with the notice, when going from `before` to `after` leaves nobody able to manage. */
  function keepsAManager(before: readonly Operator[], after: readonly Operator[]): boolean {
    if (!someoneManages(before) || someoneManages(after)) return true;
    root.notify(keepOneAdminText, "error");
    return false;
  }

  const replaced = (list: Operator[], record: Operator) => list.map((o) => (o.id === record.id ? record : o));

  /** The PIN a switch may store instead of one still kept plain: a hash that holds that same PIN. */
  async function rehashed(stored: string, candidate: string | undefined): Promise<string | null> {
    if (!candidate || !isPlainPin(stored) || isPlainPin(candidate)) return null;
    if (await pinMatches(candidate, stored)) return candidate;
    root.ctx.log.warn("O novo PIN não confere com o PIN guardado; o PIN atual foi mantido");
    return null;
  }

  return {
    createOperator: (fields: Partial<Operator>) =>
      queue.run(async () => {
        if (!root.requirePermission("settings")) return;
        const pin = await keptPin(fields.pin);
        const isOwner = fields.isOwner === true;
        const role = isOwner ? "admin" : fields.role || "seller";
        const given = fields.permissions ?? [];
        const record: Operator = {
          id: newId(),
          name: fields.name ?? "",
          pin,
          createdAt: nowIso(),
          commissionPct: fields.commissionPct ?? null,
          isOwner,
          password: null,
          role,
          permissions: isOwner ? defaultPermissions("admin") : given.length > 0 ? [...given] : defaultPermissions(role),
          phone: fields.phone ?? "",
          active: fields.active !== false,
          discountLimitPct: fields.discountLimitPct ?? null,
          salesTarget: fields.salesTarget ?? null,
          defaultShift: fields.defaultShift ?? "",
          notes: fields.notes ?? "",
          lastAccessAt: null,
        };
        const before = state();
        if (!keepsAManager(before.operators, [...before.operators, record])) return;
        // With nobody signed in, the first operator who can manage would lock the page: sign them in.
        const signIn = activeOperatorOf(before) === null && record.active && hasPermission(record, "settings");
        await commitOrFail(root, (tx) => insertOperator(record, tx));
        root.store.set((s) => ({ operators: [...s.operators, record], ...(signIn ? { activeOperatorId: record.id } : {}) }));
        // Signed by whoever was signed in when the action began, not by the owner it just signed in.
        await root.audit("operador_criado", `${record.name} cadastrado como ${roleWord(record.role)}`, before);
        root.notify(isOwner ? "Admin principal cadastrado" : "Operador cadastrado");
      }),

    editOperator: (operatorId: string, changes: Partial<Operator>) =>
      queue.run(async () => {
        if (!root.requirePermission("settings")) return;
        // An empty PIN (the details editor's copy) keeps the stored one.
        const pin = changes.pin ? await keptPin(changes.pin) : null;
        const before = state();
        const stored = before.operators.find((o) => o.id === operatorId);
        if (!stored) return;
        const merged: Operator = {
          ...stored,
          ...changes,
          id: stored.id,
          createdAt: stored.createdAt,
          password: stored.password,
          pin: pin ?? stored.pin,
        };
        merged.isOwner = merged.isOwner === true;
        merged.active = merged.active !== false;
        if (merged.isOwner) {
          merged.role = "admin";
          merged.permissions = defaultPermissions("admin");
        } else if (!merged.permissions || merged.permissions.length === 0) {
          merged.permissions = defaultPermissions(merged.role);
        }
        if (!keepsAManager(before.operators, replaced(before.operators, merged))) return;
        await commitOrFail(root, (tx) => updateOperator(merged, tx));
        root.store.set((s) => ({
          operators: replaced(s.operators, merged),
          ...(!merged.active && s.activeOperatorId === merged.id ? { activeOperatorId: "" } : {}),
        }));
        await root.audit("operador_atualizado", `${merged.name}: permissões ou perfil atualizado`, before);
      }),

    /** `newStoredPin`: the hash of the PIN just typed, stored in place of a PIN still kept plain. */
    switchOperator: (operatorId: string, newStoredPin?: string) =>
      queue.run(async () => {
        if (operatorId === "") {
          root.store.set({ activeOperatorId: "" });
          return;
        }
        const known = state().operators.find((o) => o.id === operatorId);
        if (!known || known.active === false) return;
        const pin = await rehashed(known.pin, newStoredPin);
        const stored = state().operators.find((o) => o.id === operatorId);
        if (!stored || stored.active === false) return;
        const record: Operator = { ...stored, pin: pin && stored.pin === known.pin ? pin : stored.pin, lastAccessAt: nowIso() };
        await commitOrFail(root, (tx) => updateOperator(record, tx));
        root.store.set((s) => ({ operators: replaced(s.operators, record), activeOperatorId: record.id }));
      }),

    removeOperator: (operatorId: string) =>
      queue.run(async () => {
        if (!root.requirePermission("settings")) return;
        const before = state();
        const target = before.operators.find((o) => o.id === operatorId);
        if (!keepsAManager(before.operators, before.operators.filter((o) => o.id !== operatorId))) return;
        await commitOrFail(root, (tx) => deleteOperator(operatorId, tx));
        root.store.set((s) => ({
          operators: s.operators.filter((o) => o.id !== operatorId),
          ...(s.activeOperatorId === operatorId ? { activeOperatorId: "" } : {}),
        }));
        await root.audit("operador_removido", `${target?.name || "Operador"} removido`, before);
        root.notify("Operador removido");
      }),
  };
}
