// The sale's totals and the confirm button.
import { CheckCircle2 } from "lucide-react";
import { colors } from "../../../ui/colors";
import { formatCurrency } from "../../../domain/money";
import { Button } from "../../../ui/Button";
import type { SaleTotals } from "./saleTotals";

function Row({ label, value, color = colors.cream }: { label: string; value: string; color?: string }) {
  return (
    <div className="flex items-center justify-between text-sm">
      <span style={{ color: colors.mutedSoft }}>{label}</span>
      <span className="font-semibold tabular-nums" style={{ color }}>
        {value}
      </span>
    </div>
  );
}

export function SaleTotalsPanel({ totals, allowed, buttonText, onConfirm }: { totals: SaleTotals; allowed: boolean; buttonText: string; onConfirm: () => void }) {
  const adjusted = totals.discountTotal > 0 || totals.addition > 0;
  return (
    <div className="space-y-1.5 pt-3" style={{ borderTop: `1px solid ${colors.borderSoft}` }}>
      {adjusted ? <Row label="Subtotal" value={formatCurrency(totals.subtotal)} /> : null}
      {totals.discountTotal > 0 ? <Row label="Desconto" value={`−${formatCurrency(totals.discountTotal)}`} color={colors.sage} /> : null}
      {totals.addition > 0 ? <Row label="Acréscimo" value={`+${formatCurrency(totals.addition)}`} color={colors.brass} /> : null}
      <div className="flex items-end justify-between pt-1">
        <span className="text-sm font-semibold" style={{ color: colors.cream }}>
          Total da venda
        </span>
        <span className="text-2xl font-bold tabular-nums" style={{ color: colors.cream }} data-testid="sale-total">
          {formatCurrency(totals.total)}
        </span>
      </div>
      <Button className="mt-2 w-full justify-center py-3 text-base" disabled={!allowed} onClick={onConfirm}>
        <CheckCircle2 size={18} /> {buttonText}
      </Button>
    </div>
  );
}
