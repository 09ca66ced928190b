// The iFood orders taken in, above the requests list, each with its confirmation.
import { Bike } from "lucide-react";
import { colors, tint } from "../../ui/colors";
import { formatDateTime } from "../../domain/dates";
import { formatCurrency } from "../../domain/money";
import type { IfoodOrder } from "../../domain/records";
import { Button } from "../../ui/Button";
import { Card } from "../../ui/Card";
import { ifoodOrderSummary, ifoodOrdersNewestFirst } from "./ifoodOrderSummary";

export interface IfoodOrdersPanelProps {
  orders: readonly IfoodOrder[];
  confirming: string | null;
  onConfirm: (order: IfoodOrder) => unknown;
}

/** The stored status as the badge reads it; anything unknown reads as pending. */
function shownStatus(status: string): "pendente" | "confirmado" | "cancelado" {
  return status === "confirmado" || status === "cancelado" ? status : "pendente";
}

export function IfoodOrdersPanel({ orders, confirming, onConfirm }: IfoodOrdersPanelProps) {
  if (orders.length === 0) return null;
  return (
    <section aria-label="Pedidos do iFood">
      <Card className="flex flex-col gap-3 p-4">
        <div className="flex items-center gap-2 font-semibold" style={{ color: colors.cream }}>
          <Bike size={16} color={colors.red} /> Pedidos do iFood
        </div>
        {ifoodOrdersNewestFirst(orders).map((order) => {
          const s = ifoodOrderSummary(order.raw, order.ifoodOrderId);
          const status = shownStatus(order.status);
          const pending = status === "pendente";
          const tone = pending ? colors.brass : status === "cancelado" ? colors.red : colors.sage;
          return (
            <div key={order.id} data-ifood-order={order.id} className="flex flex-wrap items-center gap-3 rounded-xl px-3 py-2" style={{ background: colors.panel2 }}>
              <div className="min-w-0 flex-1">
                <div className="flex items-center gap-2 font-semibold" style={{ color: colors.cream }}>
                  {`#${s.code} · ${s.customer}`}
                  <span className="rounded-full px-2 text-[10px] font-bold" style={{ color: tone, background: tint(tone, 18) }}>
                    {status}
                  </span>
                </div>
                <div className="text-xs" style={{ color: colors.mutedSoft }}>
                  {s.lines.map((line, i) => (
                    <span key={i}>
                      {i > 0 ? " · " : ""}
                      {line.label}
                      {line.options.length > 0 ? ` (${line.options.join(", ")})` : ""}
                      {line.observations ? <span style={{ color: colors.cream }}>{` — Obs.: ${line.observations}`}</span> : null}
                    </span>
                  ))}
                </div>
                {s.observations ? <div className="text-xs" style={{ color: colors.cream }}>{`Obs. do pedido: ${s.observations}`}</div> : null}
                {s.changeFor !== null ? <div className="text-xs font-semibold" style={{ color: colors.brass }}>{`Troco para ${formatCurrency(s.changeFor)}`}</div> : null}
                <div className="text-xs" style={{ color: colors.mutedSoft }}>{formatDateTime(order.receivedAt)}</div>
              </div>
              {s.total !== null ? <span className="font-bold" style={{ color: colors.cream }}>{formatCurrency(s.total)}</span> : null}
              {pending ? (
                <Button disabled={confirming !== null} onClick={() => onConfirm(order)}>
                  {confirming === order.id ? "Confirmando…" : "Confirmar no iFood"}
                </Button>
              ) : null}
            </div>
          );
        })}
      </Card>
    </section>
  );
}
