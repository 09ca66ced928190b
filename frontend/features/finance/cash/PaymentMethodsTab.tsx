import { Banknote, CreditCard, PieChart, Smartphone } from "lucide-react";
import { colors } from "../../../ui/colors";
import { formatCurrency } from "../../../domain/money";
import type { Figure } from "../../../domain/figure";
import type { PaymentDistribution } from "../../../domain/derived/cashShifts";
import { Shown } from "../../../ui/HistoryPending";
import { KpiCard } from "../../../ui/KpiCard";
import { Section } from "./cashScreenParts";

export function PaymentMethodsTab({ figures }: { figures: Figure<PaymentDistribution> }) {
  const money = (pick: (d: PaymentDistribution) => number) => <Shown figure={figures}>{(d) => formatCurrency(pick(d))}</Shown>;
  return (
    <div className="space-y-4" data-testid="cash-payments">
      <div className="grid grid-cols-2 gap-3 lg:grid-cols-4">
        <KpiCard icon={CreditCard} label="Total recebido" value={money((d) => d.total)} />
        <KpiCard
          icon={Banknote}
          label="Dinheiro"
          value={money((d) => d.cash)}
          sub={<Shown figure={figures} pending={null}>{(d) => `${d.cashShare}% do total`}</Shown>}
        />
        <KpiCard icon={Smartphone} label="Digital" value={money((d) => d.digital)} />
        <KpiCard icon={PieChart} label="Mais usado" value={<Shown figure={figures}>{(d) => d.mostUsed}</Shown>} />
      </div>
      <Section title="Distribuição por meio de pagamento">
        <Shown figure={figures}>
          {(d) => (
            <ul className="space-y-3 text-sm">
              {d.methods.map((method) => (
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
              {d.methods.length === 0 && <li style={{ color: colors.muted }}>Sem dados</li>}
            </ul>
          )}
        </Shown>
      </Section>
    </div>
  );
}
