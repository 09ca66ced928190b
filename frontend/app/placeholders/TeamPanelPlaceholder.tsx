import { Crown, KeyRound } from "lucide-react";
import { useState } from "react";
import { colors, tint } from "../../data/colors";
import type { Operator } from "../../data/records";
import { Button } from "../../shell/Button";
import { Field } from "../../shell/Field";
import { IconBadge } from "../../shell/IconBadge";
import { Input } from "../../shell/Input";
import { Modal } from "../../shell/Modal";
import { pinMatches } from "../../shell/pin";
import { cardShadow } from "../../shell/kitStyles";

export interface TeamPanelPlaceholderProps {
  operators: Operator[];
  activeOperatorId: string;
  onSwitch(id: string): void;
  onClose(): void;
  /** Nobody signed in while an owner is registered: only the list and the PIN step. */
  locked?: boolean;
}

/**
 * The operator panel until the team issue builds it: the operators, and the
 * switch to one of them through its PIN. Signing in never skips the PIN.
 */
export function TeamPanelPlaceholder({ operators, activeOperatorId, onSwitch, onClose, locked = false }: TeamPanelPlaceholderProps) {
  const [chosen, setChosen] = useState<Operator | null>(null);
  const [pin, setPin] = useState("");
  const [error, setError] = useState("");
  const [checking, setChecking] = useState(false);
  const list = [...operators.filter((o) => o.isOwner), ...operators.filter((o) => !o.isOwner)];

  const choose = (operator: Operator) => {
    setChosen(operator);
    setPin("");
    setError("");
  };
  const enter = async () => {
    if (!chosen || checking) return;
    setChecking(true);
    try {
      if (await pinMatches(chosen.pin, pin)) {
        onSwitch(chosen.id);
        onClose();
        setChosen(null);
      } else {
        setError("PIN incorreto");
      }
    } finally {
      setChecking(false);
    }
  };

  if (chosen) {
    return (
      <Modal title={`Entrar como ${chosen.name}`} icon={KeyRound} onClose={() => (setChosen(null), onClose())}>
        <form
          onSubmit={(event) => {
            event.preventDefault();
            void enter();
          }}
        >
          <Field label="PIN">
            <Input
              type="password"
              inputMode="numeric"
              autoFocus
              maxLength={6}
              placeholder="****"
              value={pin}
              onChange={(event) => setPin(event.target.value.replace(/\D/g, "").slice(0, 6))}
            />
          </Field>
          {error && (
            <p role="alert" style={{ color: colors.red, fontSize: 13, marginBottom: 12 }}>
              {error}
            </p>
          )}
          <div className="flex justify-end gap-2">
            <Button type="button" variant="ghost" onClick={() => setChosen(null)}>
              Voltar
            </Button>
            <Button type="submit" disabled={pin === "" || checking}>
              Entrar
            </Button>
          </div>
        </form>
      </Modal>
    );
  }

  return (
    <div
      data-testid="team-panel"
      data-locked={locked ? "true" : "false"}
      className="fixed inset-0 overflow-y-auto"
      style={{ zIndex: 90, background: colors.bg, color: colors.cream }}
    >
      <header
        className="sticky top-0 flex items-center gap-3 px-6 py-4"
        style={{ background: colors.panel, borderBottom: `1px solid ${colors.border}`, boxShadow: cardShadow }}
      >
        <IconBadge icon={KeyRound} color={colors.brass} size={40} />
        <div className="flex-1">
          <div style={{ fontSize: 10, fontWeight: 800, letterSpacing: "0.17em", color: colors.brass }}>EQUIPE E ACESSOS</div>
          <h2 style={{ fontSize: 20, fontWeight: 700 }}>Operadores</h2>
        </div>
        {!locked && (
          <Button variant="ghost" onClick={onClose}>
            Fechar
          </Button>
        )}
      </header>
      <div className="mx-auto flex max-w-xl flex-col gap-2 px-6 py-6">
        {locked && (
          <p style={{ fontSize: 14, color: colors.muted }}>Escolha quem está no caixa e digite o PIN para continuar.</p>
        )}
        {!locked && activeOperatorId && (
          <div className="flex items-center justify-between" style={{ fontSize: 14 }}>
            <span>Operador ativo agora</span>
            <Button variant="danger" onClick={() => onSwitch("")}>
              Sair
            </Button>
          </div>
        )}
        {list.length === 0 && <p style={{ fontSize: 14, color: colors.mutedSoft }}>Nenhum operador cadastrado</p>}
        {list.map((operator) => {
          const active = operator.id === activeOperatorId;
          const selectable = operator.active !== false;
          return (
            <button
              key={operator.id}
              type="button"
              disabled={!selectable}
              onClick={() => choose(operator)}
              data-operator={operator.id}
              className="flex items-center gap-3 rounded-2xl px-4 py-3 text-left disabled:opacity-50"
              style={{
                background: active ? tint(colors.brass, 10) : colors.panel,
                border: `1px solid ${active ? colors.brass : colors.border}`,
              }}
            >
              <IconBadge icon={operator.isOwner ? Crown : KeyRound} color={colors.brass} size={28} />
              <span className="flex-1" style={{ fontWeight: 600 }}>
                {operator.name}
              </span>
              <span style={{ fontSize: 12, color: colors.mutedSoft }}>{selectable ? "Usar" : "Inativo"}</span>
            </button>
          );
        })}
      </div>
    </div>
  );
}
