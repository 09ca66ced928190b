// Asks the reason for cancelling a sale; the stock comes back once the root confirms.
import { Ban } from "lucide-react";
import { useState } from "react";
import { colors } from "../../../ui/colors";
import { formatCurrency } from "../../../domain/money";
import type { Sale } from "../../../domain/derived/salesHistory";
import { Button } from "../../../ui/Button";
import { Field } from "../../../ui/Field";
import { Input } from "../../../ui/Input";
import { Modal } from "../../../ui/Modal";
import { Select } from "../../../ui/Select";

export const cancelReasons = ["Cliente desistiu", "Erro no lançamento", "Produto sem estoque", "Pedido duplicado", "Preço ou condição", "Outro"] as const;
const OTHER = "Outro";

export interface CancelSaleModalProps {
  sale: Sale;
  onClose: () => void;
  /** Resolves false when the cancellation was refused or not confirmed. */
  onConfirm: (reason: string) => Promise<boolean> | boolean;
}

export function CancelSaleModal({ sale, onClose, onConfirm }: CancelSaleModalProps) {
  const [reason, setReason] = useState<string>(cancelReasons[0]);
  const [other, setOther] = useState("");
  const [running, setRunning] = useState(false);
  const text = reason === OTHER ? other.trim() : reason;

  const confirm = async () => {
    if (running || !text) return;
    setRunning(true);
    let done = false;
    try {
      done = (await onConfirm(text)) !== false;
    } catch (e) {
      console.error("cancelamento de venda:", e);
    }
    if (done) onClose();
    else setRunning(false);
  };

  return (
    <Modal title="Cancelar venda" subtitle="Informe o motivo para manter o relatório de perdas atualizado." icon={Ban} iconColor={colors.red} onClose={onClose}
      footer={
        <>
          <Button variant="ghost" onClick={onClose}>Voltar</Button>
          <Button variant="danger" disabled={running || !text} onClick={confirm}>{running ? "Cancelando..." : "Confirmar cancelamento"}</Button>
        </>
      }>
      <div className="mb-3 flex items-center justify-between rounded-xl px-3 py-2" style={{ background: colors.panel2 }}>
        <span className="text-xs uppercase" style={{ color: colors.mutedSoft }}>Valor que será cancelado</span>
        <span className="font-bold" style={{ color: colors.red }}>{formatCurrency(sale.total)}</span>
      </div>
      <Field label="Motivo do cancelamento">
        <Select value={reason} onChange={(e) => setReason(e.target.value)}>
          {cancelReasons.map((r) => <option key={r} value={r}>{r}</option>)}
        </Select>
      </Field>
      {reason === OTHER ? (
        <Field label="Descreva o motivo">
          <Input autoFocus placeholder="Ex.: pagamento não aprovado" value={other} onChange={(e) => setOther(e.target.value)} />
        </Field>
      ) : null}
      <div className="text-xs" style={{ color: colors.mutedSoft }}>O estoque será devolvido. Uma confirmação final será solicitada antes de concluir.</div>
    </Modal>
  );
}
