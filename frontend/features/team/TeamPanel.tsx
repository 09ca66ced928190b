import { KeyRound } from "lucide-react";
import { useState } from "react";
import { colors, tint } from "../../ui/colors";
import type { AuditLog, Operator } from "../../domain/records";
import { Button } from "../../ui/Button";
import { Field } from "../../ui/Field";
import { IconBadge } from "../../ui/IconBadge";
import { cardShadow } from "../../ui/kitStyles";
import { Select } from "../../ui/Select";
import { MemberCard } from "./MemberCard";
import { NewOperatorForm } from "./NewOperatorForm";
import { PinStep } from "./PinStep";
import { memberFigures, selectLabel, selectable, teamHeading, teamOrder } from "./teamView";
import type { Figure } from "../../domain/figure";
import type { OperatorSales } from "../../domain/derived/operatorSales";
import { fire } from "../../ui/fire";

export interface TeamPanelProps {
  operators: Operator[];
  activeOperatorId: string;
  onSwitch(id: string, newStoredPin?: string): unknown;
  onSave?(fields: Partial<Operator>): unknown;
  onUpdate?(id: string, changes: Partial<Operator>): unknown;
  onDelete?(id: string): unknown;
  onClose(): void;
  canManage?: boolean;
  /** Each operator's sales by name, over the whole history. */
  operatorSales: Figure<ReadonlyMap<string, OperatorSales>>;
  auditLogs?: AuditLog[];
  /** Nobody signed in while someone can manage: the list and the PIN step only. */
  locked?: boolean;
}

const eyebrow = { fontSize: 10, fontWeight: 800, letterSpacing: "0.17em", color: colors.brass } as const;
const badge = (on: boolean) => ({
  fontSize: 12,
  fontWeight: 700,
  padding: "3px 10px",
  borderRadius: 999,
  color: on ? colors.sage : colors.muted,
  background: tint(on ? colors.sage : colors.muted, 12),
});

/** Operators switched by PIN and, for those who may, created and managed. */
export function TeamPanel({
  operators,
  activeOperatorId,
  onSwitch,
  onSave,
  onUpdate,
  onDelete,
  onClose,
  canManage: mayManage = true,
  operatorSales,
  auditLogs = [],
  locked = false,
}: TeamPanelProps) {
  const [choosing, setChoosing] = useState<Operator | null>(null);
  const [managingId, setManagingId] = useState<string | null>(null);
  const [gridId, setGridId] = useState<string | null>(null);
  const [editingId, setEditingId] = useState<string | null>(null);
  const canManage = mayManage && !locked;
  const list = teamOrder(operators);
  const choosable = list.filter(selectable);
  const activeOne = operators.find((o) => o.id === activeOperatorId && activeOperatorId !== "") ?? null;

  if (choosing) {
    const back = () => setChoosing(null);
    return (
      <PinStep
        operator={choosing}
        onBack={back}
        onDismiss={locked ? back : onClose}
        onEnter={async (newStoredPin) => {
          const switched = onSwitch(choosing.id, newStoredPin);
          if (locked) {
            // The locked page opens once the switch is stored; until then the step stays, and after a failure too.
            const ok = await Promise.resolve(switched).then(() => true, () => false);
            if (!ok) return;
          } else {
            fire(switched);
          }
          setChoosing(null);
          onClose();
        }}
      />
    );
  }

  const choose = (operator: Operator) => {
    if (selectable(operator)) setChoosing(operator);
  };
  const update = (id: string) => (changes: Partial<Operator>) => fire(onUpdate?.(id, changes));
  const remove = (operator: Operator) => {
    if (window.confirm(`Excluir o operador ${operator.name}?`)) fire(onDelete?.(operator.id));
  };

  return (
    <div
      data-testid="team-panel"
      data-locked={locked ? "true" : "false"}
      className="fixed inset-0 overflow-y-auto"
      style={{ zIndex: 90, background: colors.bg, color: colors.cream }}
    >
      <header
        className="sticky top-0 z-10 flex items-center gap-3 px-6 py-4"
        style={{ background: colors.panel, borderBottom: `1px solid ${colors.border}`, boxShadow: cardShadow }}
      >
        <IconBadge icon={KeyRound} color={colors.brass} size={40} />
        <div className="flex-1">
          <div style={eyebrow}>EQUIPE E ACESSOS</div>
          <h2 style={{ fontSize: 20, fontWeight: 700 }}>Operadores</h2>
          <p style={{ fontSize: 13, color: colors.mutedSoft }}>Perfis, permissões, metas e desempenho da equipe.</p>
        </div>
        {!locked && (
          <Button variant="ghost" onClick={onClose}>
            Fechar
          </Button>
        )}
      </header>

      <div className="mx-auto flex max-w-6xl flex-col gap-5 px-6 py-6">
        {locked ? (
          <p style={{ fontSize: 14, color: colors.muted }}>Escolha quem está no caixa e digite o PIN para continuar.</p>
        ) : (
          <section
            className="flex flex-col gap-2 p-5"
            style={{ background: colors.panel, border: `1px solid ${colors.border}`, borderRadius: 20, boxShadow: cardShadow }}
          >
            <div style={eyebrow}>GESTÃO DA EQUIPE</div>
            <h3 style={{ fontSize: 18, fontWeight: 700 }}>{teamHeading(operators.length)}</h3>
            <p style={{ fontSize: 13, color: colors.mutedSoft }}>Selecione quem está no turno e mantenha cada perfil organizado.</p>
            <div className="flex flex-wrap gap-2">
              <span style={badge(activeOne !== null)}>{activeOne ? "● Operador em uso" : "○ Sem operador no turno"}</span>
              <span style={badge(false)}>{operators.filter(selectable).length} ativos</span>
            </div>
          </section>
        )}

        <div className={`grid gap-5 ${canManage ? "lg:grid-cols-[0.9fr_1.1fr]" : ""}`}>
          <section className="flex flex-col gap-3">
            {!locked && activeOne && (
              <div className="flex items-center justify-between" style={{ fontSize: 14 }}>
                <span>Operador ativo agora</span>
                <Button variant="danger" onClick={() => fire(onSwitch(""))}>
                  Sair
                </Button>
              </div>
            )}
            {!locked && (
              <div className="flex flex-col gap-2 rounded-2xl p-4" style={{ background: colors.panel, border: `1px solid ${colors.border}` }}>
                <Field label="Operador em uso">
                  <Select
                    disabled={choosable.length === 0}
                    value={activeOne && selectable(activeOne) ? activeOne.id : ""}
                    onChange={(e) => {
                      const id = e.target.value;
                      if (id === "") fire(onSwitch(""));
                      else if (id !== activeOperatorId) {
                        const picked = choosable.find((o) => o.id === id);
                        if (picked) choose(picked);
                      }
                    }}
                  >
                    <option value="">Nenhum operador selecionado</option>
                    {choosable.map((o) => (
                      <option key={o.id} value={o.id}>
                        {selectLabel(o)}
                      </option>
                    ))}
                  </Select>
                </Field>
                <p style={{ fontSize: 12, color: colors.mutedSoft }}>Selecione quem está atendendo agora. O PIN protege a troca de operador.</p>
                <span style={{ ...badge(activeOne !== null), alignSelf: "flex-start" }}>
                  {activeOne ? "● Operador identificado" : "○ Sem operador ativo"}
                </span>
              </div>
            )}
            {list.length === 0 ? (
              <div className="rounded-2xl p-5 text-center" style={{ border: `1px dashed ${colors.border}` }}>
                <div style={{ fontWeight: 700 }}>Nenhum operador cadastrado</div>
                <p style={{ fontSize: 13, color: colors.mutedSoft }}>
                  Cadastre quem usa vendas e caixa para acompanhar permissões, comissão e desempenho.
                </p>
              </div>
            ) : (
              list.map((o) => (
                <MemberCard
                  key={o.id}
                  operator={o}
                  active={o.id === activeOperatorId}
                  figures={locked ? null : memberFigures(o.name, operatorSales, auditLogs)}
                  canManage={canManage}
                  managing={managingId === o.id}
                  gridOpen={gridId === o.id}
                  editing={editingId === o.id}
                  onChoose={() => choose(o)}
                  onToggleManage={() => setManagingId((id) => (id === o.id ? null : o.id))}
                  onToggleGrid={() => setGridId((id) => (id === o.id ? null : o.id))}
                  onEdit={(open) => setEditingId(open ? o.id : null)}
                  onUpdate={update(o.id)}
                  onDelete={() => remove(o)}
                />
              ))
            )}
          </section>
          {canManage && onSave && <NewOperatorForm onSave={(fields) => fire(onSave(fields))} />}
        </div>
        {!canManage && !locked && (
          <p style={{ fontSize: 13, color: colors.mutedSoft }}>
            Você pode trocar de operador, mas somente administradores podem alterar equipe e permissões.
          </p>
        )}
      </div>
    </div>
  );
}
