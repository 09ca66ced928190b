import { Crown, KeyRound, Power, SlidersHorizontal, Trash2 } from "lucide-react";
import { colors, tint } from "../../ui/colors";
import { formatDateTime } from "../../domain/dates";
import { formatCurrency, readNumber } from "../../domain/money";
import type { Operator } from "../../domain/records";
import { Button } from "../../ui/Button";
import { IconBadge } from "../../ui/IconBadge";
import { useState } from "react";
import { defaultPermissions, permissionList } from "../../domain/permissions";
import { Select } from "../../ui/Select";
import { MemberDetailsEditor } from "./MemberDetailsEditor";
import { heldPermissions, memberLine, salesCount, selectable, toggledPermissions, offeredRoles, type MemberFigures } from "./teamView";
import { NumberInput, typedText } from "../../ui/NumberInput";
import { Shown } from "../../ui/HistoryPending";

export interface MemberCardProps {
  operator: Operator;
  active: boolean;
  /** Null in the locked view, which shows no figures. */
  figures: MemberFigures | null;
  canManage: boolean;
  managing: boolean;
  gridOpen: boolean;
  editing: boolean;
  onChoose(): void;
  onToggleManage(): void;
  onToggleGrid(): void;
  onEdit(open: boolean): void;
  onUpdate(changes: Partial<Operator>): void;
  onDelete(): void;
}

const chip = (color: string) => ({
  fontSize: 11,
  fontWeight: 700,
  padding: "2px 8px",
  borderRadius: 999,
  color,
  background: tint(color, 14),
});

/** One operator of the list: the button that chooses it, its management row, figures, grid and details. */
export function MemberCard(props: MemberCardProps) {
  const { operator: o, active, figures, canManage, managing, gridOpen, editing } = props;
  const held = heldPermissions(o);
  return (
    <div
      className="rounded-2xl p-3"
      style={{ background: active ? tint(colors.brass, 10) : colors.panel, border: `1px solid ${active ? colors.brass : colors.border}` }}
    >
      <div className="flex items-center gap-2">
        <button
          type="button"
          data-operator={o.id}
          disabled={!selectable(o)}
          onClick={props.onChoose}
          className="flex min-w-0 flex-1 items-center gap-3 text-left disabled:opacity-50"
        >
          <IconBadge icon={o.isOwner ? Crown : KeyRound} color={colors.brass} size={28} />
          <span className="min-w-0">
            <span className="flex items-center gap-2">
              <span style={{ fontWeight: 600 }}>{o.name}</span>
              {active && <span style={chip(colors.sage)}>no turno</span>}
            </span>
            <span style={{ display: "block", fontSize: 12, color: colors.mutedSoft }}>{memberLine(o)}</span>
          </span>
        </button>
        {selectable(o) && !active && (
          <Button variant="ghost" onClick={props.onChoose}>
            Usar
          </Button>
        )}
        {canManage && (
          <Button variant="ghost" onClick={props.onToggleManage}>
            {managing ? "Fechar" : "Gerenciar"}
          </Button>
        )}
      </div>

      {canManage && managing && (
        <div className="mt-3 flex flex-wrap items-center gap-2" data-testid="member-manage">
          <button
            type="button"
            aria-pressed={o.isOwner}
            onClick={() =>
              props.onUpdate(
                o.isOwner
                  ? { isOwner: false, role: "seller", permissions: defaultPermissions("seller"), commissionPct: o.commissionPct }
                  : { isOwner: true, commissionPct: null },
              )
            }
            className="inline-flex items-center gap-1 rounded-full px-3 py-1.5 text-xs font-semibold"
            style={{
              border: `1px solid ${o.isOwner ? colors.brass : colors.border}`,
              color: o.isOwner ? colors.brass : colors.muted,
              background: o.isOwner ? tint(colors.brass, 12) : "transparent",
            }}
          >
            <Crown size={13} />
            Admin
          </button>
          {!o.isOwner && (
            <>
              <Select
                aria-label="Perfil"
                style={{ width: "auto" }}
                value={o.role || "seller"}
                onChange={(e) => props.onUpdate({ role: e.target.value, isOwner: false, permissions: defaultPermissions(e.target.value) })}
              >
                {offeredRoles.map((r) => (
                  <option key={r.id} value={r.id}>
                    {r.label}
                  </option>
                ))}
              </Select>
              <span className="inline-flex items-center gap-1" style={{ fontSize: 12, color: colors.muted }}>
                <CommissionInput
                  key={String(o.commissionPct)}
                  value={o.commissionPct ?? null}
                  onCommit={(commissionPct) => props.onUpdate({ commissionPct })}
                />
                % comissão
              </span>
              <Button variant="ghost" onClick={props.onToggleGrid}>
                Permissões
              </Button>
            </>
          )}
          <Button variant="ghost" onClick={() => props.onEdit(!editing)}>
            <SlidersHorizontal size={14} />
            Detalhes
          </Button>
          <Button variant="ghost" onClick={() => props.onUpdate({ active: !selectable(o) })}>
            <Power size={14} />
            {selectable(o) ? "Desativar" : "Ativar"}
          </Button>
          <Button variant="danger" onClick={props.onDelete}>
            <Trash2 size={14} />
            Excluir
          </Button>
        </div>
      )}

      {figures && (
        <div className="mt-2" style={{ fontSize: 12, color: colors.mutedSoft }}>
          <div className="flex flex-wrap justify-between gap-2">
            <span>
              <Shown figure={figures.sales}>{(own) => `${salesCount(own.sales)} · ${formatCurrency(own.revenue)}`}</Shown>
              {o.salesTarget != null && ` · meta ${formatCurrency(o.salesTarget)}`}
            </span>
            <span>{o.lastAccessAt ? `Último acesso: ${formatDateTime(o.lastAccessAt)}` : "Ainda não acessou"}</span>
          </div>
          {figures.lastAction && <div className="truncate">Última ação: {figures.lastAction}</div>}
        </div>
      )}

      {canManage && gridOpen && !o.isOwner && (
        <div className="mt-3 grid gap-2 sm:grid-cols-2" data-testid="member-permissions">
          {permissionList.map((p) => {
            const on = held.includes(p.id);
            return (
              <button
                key={p.id}
                type="button"
                aria-pressed={on}
                onClick={() => props.onUpdate({ permissions: toggledPermissions(o, p.id) })}
                className="rounded-xl px-3 py-2 text-left text-sm"
                style={{
                  color: on ? colors.cream : colors.muted,
                  background: on ? tint(colors.brass, 12) : "transparent",
                  border: `1px solid ${on ? colors.brass : colors.border}`,
                }}
              >
                {on ? `✓ ${p.label}` : p.label}
              </button>
            );
          })}
        </div>
      )}

      {canManage && editing && (
        <MemberDetailsEditor operator={o} onSave={props.onUpdate} onCancel={() => props.onEdit(false)} />
      )}
    </div>
  );
}

/** The commission beside the role: written when the field is left, unless it cannot be read. */
function CommissionInput({ value, onCommit }: { value: number | null; onCommit: (value: number | null) => void }) {
  const [text, setText] = useState(() => (value == null ? "" : typedText(value, "quantity")));
  return (
    <NumberInput
      kind="quantity"
      optional
      placeholder="0"
      title="Comissão sobre vendas"
      style={{ width: 72, padding: "6px 8px" }}
      value={text}
      onChange={(e) => setText(e.target.value)}
      onBlur={() => {
        const read = readNumber(text, "quantity");
        if (read === null && text.trim() !== "") return;
        if (read !== value) onCommit(read);
      }}
    />
  );
}
