// The dose as it stands: summary, price, estimated cost and the main button.
import { GlassWater } from "lucide-react";
import { colors, tint } from "../../../ui/colors";
import { formatCurrency } from "../../../domain/money";
import { Button } from "../../../ui/Button";
import { addDoseText } from "./doseAdding";
import type { DoseBuilderState } from "./useDoseBuilder";
import { NumberInput } from "../../../ui/NumberInput";

export function DoseSummaryCard({ b, onClose }: { b: DoseBuilderState; onClose: () => void }) {
  return (
    <aside
      className="flex flex-col gap-3 rounded-2xl p-5 lg:sticky lg:top-4"
      style={{ background: colors.panel, border: `1px solid ${tint(colors.brass, 40)}`, boxShadow: "0 22px 42px -28px rgba(0,0,0,.55)" }}
      data-testid="dose-summary"
    >
      <div className="flex items-center gap-2 text-xs font-bold uppercase tracking-widest" style={{ color: colors.brass }}>
        <GlassWater size={14} /> RESUMO DA DOSE
      </div>
      <div>
        <div className="font-display text-3xl" style={{ color: colors.cream, letterSpacing: 0.5 }}>Seu copão</div>
        <p className="mt-1 text-sm" style={{ color: colors.muted }} data-testid="dose-summary-text">{b.summary}</p>
      </div>
      <label className="block">
        <span className="mb-1 block text-xs uppercase tracking-wide" style={{ color: colors.mutedSoft }}>Preço de venda</span>
        <span className="relative block">
          <span className="pointer-events-none absolute left-3 top-1/2 -translate-y-1/2 text-sm font-bold" style={{ color: colors.mutedSoft }}>R$</span>
          <NumberInput
            kind="amount"
            placeholder="0,00"
            className="pl-10 text-lg font-bold"
            value={b.form.priceText}
            onChange={(e) => b.set("priceText", e.target.value)}
          />
        </span>
      </label>
      <div className="text-xs" style={{ color: colors.mutedSoft }} data-testid="dose-cost">
        {"Custo estimado: "}
        <span className="font-semibold" style={{ color: colors.muted }}>{formatCurrency(b.check.estimatedCost)}</span>
      </div>
      <div className="flex items-baseline justify-between rounded-xl px-3 py-3" style={{ background: tint(colors.sage, 12) }}>
        <span className="text-sm font-semibold" style={{ color: colors.sage }}>Cliente vai pagar</span>
        <span className="font-display t-num text-2xl" style={{ color: colors.sage }} data-testid="dose-pays">{formatCurrency(b.price)}</span>
      </div>
      <Button className="w-full justify-center py-3 text-base" disabled={b.blocker !== null} onClick={b.add}>
        {b.blocker ?? addDoseText}
      </Button>
      <Button variant="ghost" className="w-full justify-center" onClick={onClose}>
        Cancelar e voltar à venda
      </Button>
    </aside>
  );
}
