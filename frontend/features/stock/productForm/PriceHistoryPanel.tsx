// "Histórico de preços" of a stored product: its latest cost and price changes.
import { ChevronDown, ChevronUp } from "lucide-react";
import { useState } from "react";
import { colors } from "../../../ui/colors";
import { formatCurrency } from "../../../domain/money";
import type { PriceHistoryRow } from "../../../domain/records";
import { lowMarginLimit } from "./formFigures";

export const shownChanges = 5;

export function PriceHistoryPanel({ rows }: { rows: readonly PriceHistoryRow[] }) {
  const [open, setOpen] = useState(false);
  const count = rows.length === 0 ? "Sem alterações ainda" : `${rows.length} ${rows.length === 1 ? "alteração" : "alterações"}`;
  return (
    <section className="rounded-2xl p-4" style={{ background: colors.panel, border: `1px solid ${colors.border}` }} data-testid="price-history">
      <button type="button" className="flex w-full items-center gap-2 text-left" onClick={() => setOpen((o) => !o)} aria-expanded={open}>
        <span className="flex-1 text-sm font-bold" style={{ color: colors.cream }}>Histórico de preços</span>
        <span className="text-xs" style={{ color: colors.mutedSoft }}>{count}</span>
        {open ? <ChevronUp size={16} color={colors.mutedSoft} /> : <ChevronDown size={16} color={colors.mutedSoft} />}
      </button>
      {open &&
        (rows.length === 0 ? (
          <p className="mt-3 text-xs" style={{ color: colors.mutedSoft }}>As próximas alterações de custo ou venda aparecerão aqui.</p>
        ) : (
          <ul className="mt-3 flex flex-col gap-2">
            {rows.slice(0, shownChanges).map((row) => (
              <li key={row.id} className="rounded-xl px-3 py-2 text-xs" style={{ background: colors.panel2, color: colors.muted }}>
                <div className="flex justify-between gap-2">
                  <span>{new Date(row.changed_at).toLocaleDateString("pt-BR")}</span>
                  <span>{row.source || "alteração"}</span>
                </div>
                <div className="mt-1 flex justify-between gap-2" style={{ color: colors.cream }}>
                  <span>{`Custo ${formatCurrency(row.cost)}`}</span>
                  <span>{`Venda ${formatCurrency(row.price)}`}</span>
                  <span style={{ color: row.margin < lowMarginLimit ? colors.red : colors.sage }}>{`${Math.round(row.margin)}%`}</span>
                </div>
              </li>
            ))}
          </ul>
        ))}
    </section>
  );
}
