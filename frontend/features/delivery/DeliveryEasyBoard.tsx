// "Modo fácil": five columns from new to out for delivery, one big button per order.
import { ChevronRight } from "lucide-react";
import { colors, tint } from "../../ui/colors";
import type { DeliveryOrder } from "../../domain/delivery";
import { formatCurrency } from "../../domain/money";
import { Button } from "../../ui/Button";
import { Card } from "../../ui/Card";
import { fire } from "../../ui/fire";
import { alertMinutes, minutesWaiting } from "./deliveryFigures";
import { nextDeliveryStatus } from "./deliveryStatus";
import { itemLabel } from "../../domain/orderUnits";

const columns = [
  { status: "novo", title: "Novos pedidos", hint: "1. Confirme", button: "CONFIRMAR PEDIDO" },
  { status: "confirmado", title: "Confirmados", hint: "2. Comece a separar", button: "COMEÇAR SEPARAÇÃO" },
  { status: "separando", title: "Separando", hint: "3. Deixe pronto", button: "MARCAR COMO PRONTO" },
  { status: "pronto", title: "Prontos", hint: "4. Envie", button: "SAIU PARA ENTREGA" },
  { status: "em_entrega", title: "Em entrega", hint: "5. Finalize", button: "FINALIZAR ENTREGA" },
] as const;

export interface DeliveryEasyBoardProps {
  orders: readonly DeliveryOrder[];
  operation: Record<string, unknown> | null | undefined;
  onStatus: (order: DeliveryOrder, status: string) => unknown;
  now?: number;
}

export function DeliveryEasyBoard({ orders, operation, onStatus, now = Date.now() }: DeliveryEasyBoardProps) {
  const limit = alertMinutes(operation);
  return (
    <div className="flex flex-col gap-4" data-testid="delivery-easy-board">
      <Card className="p-4">
        <div className="font-semibold" style={{ color: colors.cream }}>Modo fácil</div>
        <div className="text-sm" style={{ color: colors.mutedSoft }}>Siga as colunas da esquerda para a direita.</div>
        <ol className="mt-2 flex flex-wrap gap-3 text-xs" style={{ color: colors.muted }}>
          {columns.map((c, i) => <li key={c.status}>{`${i + 1}. ${c.title}`}</li>)}
        </ol>
      </Card>
      <div className="grid gap-3" style={{ gridTemplateColumns: "repeat(5, minmax(13rem, 1fr))", overflowX: "auto" }}>
        {columns.map((c) => {
          const list = orders.filter((o) => o.status === c.status);
          const next = nextDeliveryStatus(c.status)!;
          return (
            <div key={c.status} className="flex flex-col gap-2" aria-label={c.title}>
              <div>
                <div className="flex items-center justify-between font-semibold" style={{ color: colors.cream }}>
                  <span>{c.title}</span>
                  <span>{list.length}</span>
                </div>
                <div className="text-xs" style={{ color: colors.mutedSoft }}>{c.hint}</div>
              </div>
              {list.length === 0 ? <div className="text-sm" style={{ color: colors.mutedSoft }}>Nenhum pedido aqui</div> : null}
              {list.map((order) => {
                const minutes = minutesWaiting(order, now);
                const late = minutes >= limit;
                return (
                  <Card key={order.id} className="flex flex-col gap-2 p-3" style={late ? { border: `2px solid ${colors.red}`, background: tint(colors.red, 8) } : {}}>
                    <div data-easy-order={order.id} data-late={late ? "1" : "0"} className="flex items-center justify-between">
                      <strong style={{ color: colors.cream }}>{`#${order.publicCode}`}</strong>
                      <span className="text-xs" style={{ color: late ? colors.red : colors.mutedSoft }}>{`${minutes} min`}</span>
                    </div>
                    <div className="font-semibold" style={{ color: colors.cream }}>{order.customerName}</div>
                    <div className="text-xs" style={{ color: colors.muted }}>{order.items.map((i) => `${i.quantity}x ${itemLabel(i)}`).join(" · ")}</div>
                    <strong style={{ color: colors.cream }}>{formatCurrency(order.total)}</strong>
                    {late ? <div className="text-xs font-semibold" style={{ color: colors.red }}>{`Atenção: pedido aguardando há mais de ${limit} min`}</div> : null}
                    <Button onClick={() => fire(onStatus(order, next))}>{c.button} <ChevronRight size={14} /></Button>
                  </Card>
                );
              })}
            </div>
          );
        })}
      </div>
    </div>
  );
}
