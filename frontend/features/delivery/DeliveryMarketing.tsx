// "Promoções": the promotion kinds and the suggested free-delivery threshold.
import { Gift, Megaphone, Sparkles, Truck } from "lucide-react";
import { colors, tint } from "../../ui/colors";
import { formatCurrency } from "../../domain/money";
import { Button } from "../../ui/Button";
import { Card } from "../../ui/Card";
import { DeliveryFeatureCard } from "./DeliveryFeatureCard";
import { freeDeliverySuggestion } from "./deliveryReports";

export function DeliveryMarketing({ ticket }: { ticket: number }) {
  return (
    <div className="flex flex-col gap-4" data-testid="delivery-marketing">
      <div className="grid gap-3 md:grid-cols-3">
        <DeliveryFeatureCard icon={Gift} title="Cupom de desconto" text="Valor fixo ou percentual, com pedido mínimo." />
        <DeliveryFeatureCard icon={Truck} title="Frete grátis" text="Por valor, região, dia ou horário." />
        <DeliveryFeatureCard icon={Megaphone} title="Campanha relâmpago" text="Destaque produtos e packs por tempo limitado." />
      </div>
      <Card className="flex flex-wrap items-center gap-4 p-5" style={{ background: tint(colors.wine, 10) }}>
        <Sparkles size={32} color={colors.wine} aria-hidden="true" />
        <div className="min-w-0 flex-1">
          <div className="text-xs font-bold" style={{ color: colors.wine }}>Campanha sugerida pela inteligência</div>
          <h3 className="text-xl font-bold" style={{ color: colors.cream }}>{`Frete grátis acima de ${formatCurrency(freeDeliverySuggestion(ticket))}`}</h3>
          <p className="text-sm" style={{ color: colors.mutedSoft }}>Use esta faixa para incentivar pedidos maiores sem reduzir diretamente o preço dos produtos.</p>
        </div>
        <Button>Criar campanha</Button>
      </Card>
    </div>
  );
}
