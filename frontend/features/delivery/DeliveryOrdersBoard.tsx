// The orders board: one column per status that still moves, searched by code, customer or phone.
import { Search } from "lucide-react";
import { useState } from "react";
import { colors } from "../../ui/colors";
import type { DeliveryOrder } from "../../domain/delivery";
import { Button } from "../../ui/Button";
import { Input } from "../../ui/Input";
import { matchesOrderSearch } from "./deliveryFigures";
import { activeDeliveryStatuses, deliveryStatusLabels } from "./deliveryStatus";
import { DeliveryOrderCard } from "./DeliveryOrderCard";

export function DeliveryOrdersBoard({ orders, onStatus }: { orders: readonly DeliveryOrder[]; onStatus: (order: DeliveryOrder, status: string) => unknown }) {
  const [search, setSearch] = useState("");
  return (
    <div className="flex flex-col gap-4">
      <div className="flex flex-wrap items-center gap-2">
        <Search size={16} color={colors.mutedSoft} />
        <div className="min-w-[14rem] flex-1">
          <Input placeholder="Buscar pedido, cliente ou telefone..." value={search} onChange={(e) => setSearch(e.target.value)} />
        </div>
        <Button variant="ghost">Hoje</Button>
        <Button variant="ghost">Todos os canais</Button>
      </div>
      <div className="grid gap-3" style={{ gridTemplateColumns: "repeat(5, minmax(14rem, 1fr))", overflowX: "auto" }}>
        {activeDeliveryStatuses.map((status) => {
          const all = orders.filter((o) => o.status === status);
          return (
            <div key={status} className="flex flex-col gap-2" aria-label={deliveryStatusLabels[status]}>
              <div className="flex items-center justify-between text-sm font-semibold" style={{ color: colors.cream }}>
                <span>{deliveryStatusLabels[status]}</span>
                <span>{all.length}</span>
              </div>
              {all.filter((o) => matchesOrderSearch(o, search)).map((o) => <DeliveryOrderCard key={o.id} order={o} onStatus={onStatus} />)}
            </div>
          );
        })}
      </div>
    </div>
  );
}
