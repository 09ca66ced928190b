// "Programa de fidelidade": points per real spent, each point's value, and an example.
import { Crown, Sparkles, Star } from "lucide-react";
import { formatCount, formatCurrency, type NumberKind, readNumberOrZero } from "../../domain/money";
import { colors } from "../../ui/colors";
import { Field } from "../../ui/Field";
import { IconBadge } from "../../ui/IconBadge";
import { HeldNumberInput } from "../../ui/NumberInput";
import { SettingsSection } from "../../ui/SettingsSection";
import type { SettingsScreenProps } from "./SettingsScreen";

/** The loyalty example for a purchase of R$ 100. */
export function loyaltyExample(pointsPerReal: number, pointValue: number): { points: number; discount: number } {
  const points = 100 * (Number(pointsPerReal) || 0);
  return { points, discount: points * (Number(pointValue) || 0) };
}

/** Calls `set` with the number the text reads as, 0 when empty; unreadable text changes nothing. */
const setTyped = (set: ((n: number) => void) | undefined, text: string, kind: NumberKind) => {
  const n = readNumberOrZero(text, kind);
  if (n !== null) set?.(n);
};

export function LoyaltySection(props: Pick<SettingsScreenProps, "pointsPerReal" | "setPointsPerReal" | "pointValue" | "setPointValue">) {
  const example = loyaltyExample(props.pointsPerReal ?? 0, props.pointValue ?? 0);
  return (
    <SettingsSection id="cfg-fidelidade" icon={Star} title="Programa de fidelidade" subtitle="Transforme compras recorrentes em benefícios">
      <div className="mb-3 flex items-center gap-3 rounded-xl p-3" style={{ border: `1px solid ${colors.borderSoft}` }}>
        <IconBadge icon={Crown} color={colors.brass} size={32} />
        <div>
          <div className="text-sm font-bold">Recompense quem sempre volta</div>
          <div className="text-xs" style={{ color: colors.mutedSoft }}>O saldo é calculado automaticamente e pode virar desconto direto no PDV.</div>
        </div>
      </div>
      <div className="grid grid-cols-1 gap-3 sm:grid-cols-2">
        <Field label="Pontos a cada R$ 1 gasto">
          <HeldNumberInput kind="quantity" optional value={props.pointsPerReal ?? 0} onText={(text) => setTyped(props.setPointsPerReal, text, "quantity")} />
        </Field>
        <Field label="Valor de cada ponto">
          <div className="relative">
            <span className="pointer-events-none absolute left-3 top-1/2 -translate-y-1/2 text-sm" style={{ color: colors.mutedSoft }}>R$</span>
            <HeldNumberInput kind="amount" optional style={{ paddingLeft: 36 }} value={props.pointValue ?? 0} onText={(text) => setTyped(props.setPointValue, text, "amount")} />
          </div>
        </Field>
      </div>
      <div className="mb-2 flex items-center justify-between gap-3 rounded-xl p-3" data-testid="loyalty-example" style={{ background: colors.panel2 }}>
        <div className="flex items-center gap-2">
          <Sparkles size={16} color={colors.sage} />
          <div>
            <div className="uppercase" style={{ fontSize: 11, color: colors.mutedSoft }}>Exemplo em uma compra de R$ 100</div>
            <div className="text-sm font-bold">{formatCount(example.points)} pontos acumulados</div>
          </div>
        </div>
        <div className="text-right">
          <div className="text-xs" style={{ color: colors.mutedSoft }}>desconto disponível</div>
          <div className="text-sm font-bold" style={{ color: colors.sage }}>{formatCurrency(example.discount)}</div>
        </div>
      </div>
      <div className="text-xs" style={{ color: colors.mutedSoft }}>
        O operador escolhe o cliente na venda e decide quando aplicar o saldo. Também é possível fazer o resgate manual no perfil do cliente.
      </div>
    </SettingsSection>
  );
}
