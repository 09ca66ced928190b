// One customer request: who asked, for when, and what to do with it.
import { Check, MessageCircle, PackagePlus, RotateCcw, Trash2 } from "lucide-react";
import { colors, tint } from "../../ui/colors";
import { formatDateOnly, formatDateTime } from "../../domain/dates";
import type { Request } from "../../domain/records";
import { openWhatsApp } from "../../host/sharing";
import { Button } from "../../ui/Button";
import { Card } from "../../ui/Card";
import { requestNoticeText } from "./requestNotice";

export interface RequestCardProps {
  request: Request;
  onMarkStatus: (requestId: string, status: "pendente" | "atendido") => void;
  onDelete: (requestId: string) => void;
  onAddToStock: (productName: string) => void;
  muted?: boolean;
}

const priorityColor = (priority: string) => (priority === "alta" ? colors.red : priority === "baixa" ? colors.brass : colors.muted);

export function RequestCard({ request, onMarkStatus, onDelete, onAddToStock, muted = false }: RequestCardProps) {
  const attended = request.status === "atendido";
  const priority = request.priority || "normal";
  const notify = () => {
    openWhatsApp(requestNoticeText(request), request.phone).catch((failure) => console.error("Falha ao abrir o WhatsApp", failure));
  };
  return (
    <Card className="flex flex-col gap-2 p-4" style={muted ? { opacity: 0.6 } : undefined}>
      <div className="flex items-start justify-between gap-2" data-testid="request-card">
        <div>
          <div className="font-semibold" style={{ color: colors.cream, textDecoration: attended ? "line-through" : "none" }}>
            {request.productName}
          </div>
          <div className="text-xs" style={{ color: colors.mutedSoft }}>{formatDateTime(request.createdAt)}</div>
        </div>
        <button type="button" title="Excluir" aria-label="Excluir" onClick={() => onDelete(request.id)}>
          <Trash2 size={15} color={colors.red} />
        </button>
      </div>
      {(request.customerName || request.phone) && (
        <div className="text-sm" style={{ color: colors.muted }}>
          {request.customerName || "Cliente sem nome"}
          {request.phone ? ` · ${request.phone}` : ""}
        </div>
      )}
      <div className="flex flex-wrap gap-3 text-xs">
        {request.promisedDate && <span style={{ color: colors.muted }}>{`Até ${formatDateOnly(request.promisedDate)}`}</span>}
        {priority !== "normal" && <span style={{ color: priorityColor(priority) }}>{`Prioridade ${priority}`}</span>}
        {request.assignedTo && <span style={{ color: colors.muted }}>{request.assignedTo}</span>}
      </div>
      {request.notes && (
        <div className="rounded-lg px-3 py-2 text-sm" style={{ background: tint(colors.brass, 10), color: colors.muted }}>{request.notes}</div>
      )}
      <div className="flex flex-wrap gap-2">
        {attended ? (
          <Button variant="ghost" onClick={() => onMarkStatus(request.id, "pendente")}><RotateCcw size={14} />Reabrir</Button>
        ) : (
          <Button variant="ghost" onClick={() => onMarkStatus(request.id, "atendido")}><Check size={14} />Marcar atendido</Button>
        )}
        <Button variant="ghost" onClick={() => onAddToStock(request.productName)}><PackagePlus size={14} />Cadastrar no estoque</Button>
        {request.phone && <Button variant="ghost" onClick={notify}><MessageCircle size={14} />Avisar cliente</Button>}
      </div>
    </Card>
  );
}
