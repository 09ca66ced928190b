// The requests tab: what customers asked for, pending first, then attended.
import { ClipboardList, Plus } from "lucide-react";
import type { ComponentType } from "react";
import { colors } from "../../ui/colors";
import type { IfoodOrder, Request } from "../../domain/records";
import { Button } from "../../ui/Button";
import { Card } from "../../ui/Card";
import { RequestCard, type RequestCardProps } from "./RequestCard";

/** The panel of iFood orders shown above the requests. */
export interface OrdersPanelProps {
  orders: readonly IfoodOrder[];
  confirming: string | null;
  onConfirm: (order: IfoodOrder) => unknown;
}

export interface RequestsScreenProps {
  requests: readonly Request[];
  onNew: () => void;
  onMarkStatus: RequestCardProps["onMarkStatus"];
  onDelete: RequestCardProps["onDelete"];
  onAddToStock: RequestCardProps["onAddToStock"];
  /** The iFood orders taken in, listed above the requests. */
  ifoodOrders?: readonly IfoodOrder[];
  ifoodConfirming?: string | null;
  onConfirmIfoodOrder?: (order: IfoodOrder) => unknown;
  /** The delivery screens' panel for those orders (app/ fills it). */
  ordersPanel?: ComponentType<OrdersPanelProps>;
}

export function RequestsScreen(props: RequestsScreenProps) {
  const { requests, onNew, onMarkStatus, onDelete, onAddToStock, ifoodOrders = [], ifoodConfirming = null, onConfirmIfoodOrder, ordersPanel: OrdersPanel } = props;
  const pending = requests.filter((r) => r.status === "pendente");
  const attended = requests.filter((r) => r.status === "atendido");
  const card = (r: Request, muted: boolean) => (
    <RequestCard key={r.id} request={r} muted={muted} onMarkStatus={onMarkStatus} onDelete={onDelete} onAddToStock={onAddToStock} />
  );
  const tile = (label: string, value: number, color: string) => (
    <Card className="p-4">
      <div className="text-xs font-semibold uppercase" style={{ color: colors.mutedSoft }}>{label}</div>
      <div className="mt-1 text-2xl font-bold" style={{ color }}>{value}</div>
    </Card>
  );
  return (
    <div className="flex flex-col gap-5 p-6" data-testid="requests-screen">
      <div className="premium-page-header flex items-center justify-between gap-3">
        <div>
          <h2 style={{ color: colors.cream }}>Pedidos</h2>
          <div className="text-sm" style={{ color: colors.mutedSoft }}>
            Anote aqui o que os clientes pedem e você ainda não tem no estoque — quando for comprar, já sabe exatamente o que procurar.
          </div>
        </div>
        <Button onClick={onNew}><Plus size={16} />Novo pedido</Button>
      </div>
      <div className="grid grid-cols-2 gap-3">
        {tile("Pendentes", pending.length, colors.brass)}
        {tile("Atendidos", attended.length, colors.sage)}
      </div>
      {onConfirmIfoodOrder && OrdersPanel ? <OrdersPanel orders={ifoodOrders} confirming={ifoodConfirming} onConfirm={onConfirmIfoodOrder} /> : null}
      {requests.length === 0 ? (
        <Card className="flex flex-col items-center gap-2 px-6 py-14 text-center">
          <ClipboardList size={28} color={colors.mutedSoft} />
          <div className="font-semibold" style={{ color: colors.cream }}>Nenhum pedido anotado ainda</div>
          <div className="text-xs" style={{ color: colors.mutedSoft }}>Toda vez que um cliente pedir algo que não tem, anote aqui</div>
        </Card>
      ) : (
        <>
          <div className="grid gap-3 md:grid-cols-2">{pending.map((r) => card(r, false))}</div>
          {attended.length > 0 && (
            <>
              <div className="text-sm font-semibold uppercase" style={{ color: colors.mutedSoft }}>Já atendidos</div>
              <div className="grid gap-3 md:grid-cols-2">{attended.map((r) => card(r, true))}</div>
            </>
          )}
        </>
      )}
    </div>
  );
}
