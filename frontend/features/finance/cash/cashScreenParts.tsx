// Small pieces shared by the cash screen's tabs and its report.
import type { ReactNode } from "react";
import { colors } from "../../../ui/colors";
import type { Category } from "../../../domain/records";
import { formatCurrency } from "../../../domain/money";
import { paymentMethodById, paymentMethods } from "../../../domain/constants";
import { Card } from "../../../ui/Card";
import type { CategoryShare } from "./shiftFigures";

export function Line({ label, value, strong, color }: { label: ReactNode; value: ReactNode; strong?: boolean; color?: string }) {
  return (
    <div className="flex justify-between gap-4">
      <dt style={{ color: colors.muted }}>{label}</dt>
      <dd className={strong ? "font-bold" : "font-semibold"} style={color ? { color } : undefined}>
        {value}
      </dd>
    </div>
  );
}

export function Section({ title, children, testId }: { title: ReactNode; children: ReactNode; testId?: string }) {
  return (
    <Card className="p-4">
      <h3 className="mb-3 font-semibold">{title}</h3>
      <div data-testid={testId}>{children}</div>
    </Card>
  );
}

/** The five categories' bars; a category gone reads "Outros" in the muted colour. */
export function CategoryBars({ shares, categoryById }: { shares: readonly CategoryShare[]; categoryById: ReadonlyMap<string, Category> }) {
  return (
    <ul className="space-y-2 text-sm">
      {shares.map((share) => {
        const category = categoryById.get(share.id);
        const color = category?.color ?? colors.mutedSoft;
        return (
          <li key={share.id}>
            <div className="flex justify-between">
              <span style={{ color: category ? undefined : colors.muted }}>{category?.name ?? "Outros"}</span>
              <span className="font-semibold">{formatCurrency(share.value)}</span>
            </div>
            <div className="mt-1 h-1.5 rounded-full" style={{ background: colors.panel2 }}>
              <div className="h-1.5 rounded-full" style={{ width: `${share.share}%`, background: color }} />
            </div>
          </li>
        );
      })}
    </ul>
  );
}


/** The amounts per method in the methods' order; ids outside the list read "Não informado". */
export function PaymentMethodLines({ byMethod }: { byMethod: ReadonlyMap<string, number> }) {
  return (
    <dl className="space-y-2 text-sm">
      {paymentMethods
        .filter((m) => (byMethod.get(m.id) ?? 0) !== 0)
        .map((m) => (
          <Line key={m.id} label={m.label} value={formatCurrency(byMethod.get(m.id) ?? 0)} />
        ))}
      {[...byMethod]
        .filter(([id, value]) => !paymentMethodById(id) && value !== 0)
        .map(([id, value]) => (
          <Line key={id} label="Não informado" value={formatCurrency(value)} />
        ))}
    </dl>
  );
}
