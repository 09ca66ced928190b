import { Banknote, CreditCard, PieChart, Smartphone } from "lucide-react";
import { useMemo } from "react";
import { colors } from "../../../ui/colors";
import { formatCurrency } from "../../../domain/money";
import type { Sale } from "../../../domain/derived/salesHistory";
import { KpiCard } from "../../../ui/KpiCard";
import { Section } from "./cashScreenParts";
import { paymentDistribution } from "./paymentDistribution";

export function PaymentMethodsTab({ salesHistory }: { salesHistory: readonly Sale[] }) {
  const figures = useMemo(() => paymentDistribution(salesHistory), [salesHistory]);
  return (
    <div className="space-y-4" data-testid="cash-payments">
      <div className="grid grid-cols-2 gap-3 lg:grid-cols-4">
        <KpiCard icon={CreditCard} label="Total recebido" value={formatCurrency(figures.total)} />
        <KpiCard icon={Banknote} label="Dinheiro" value={formatCurrency(figures.cash)} sub={`${figures.cashShare}% do total`} />
        <KpiCard icon={Smartphone} label="Digital" value={formatCurrency(figures.digital)} />
        <KpiCard icon={PieChart} label="Mais usado" value={figures.mostUsed} />
      </div>
      <Section title="Distribuição por meio de pagamento">
        <ul className="space-y-3 text-sm">
          {figures.methods.map((method) => (
            <li key={method.id}>
              <div className="flex justify-between">
                <span>{method.label}</span>
                <span className="font-semibold">
                  {formatCurrency(method.value)} · {method.share}%
                </span>
              </div>
              <div className="mt-1 h-1.5 rounded-full" style={{ background: colors.panel2 }}>
                <div className="h-1.5 rounded-full" style={{ width: `${method.share}%`, background: colors.brass }} />
              </div>
            </li>
          ))}
          {figures.methods.length === 0 && <li style={{ color: colors.muted }}>Sem dados</li>}
        </ul>
      </Section>
    </div>
  );
}
