// A quote on screen and, for the print dialog, in the receipt layout at 80 mm.
import { FileText, Printer } from "lucide-react";
import { colors } from "../../../ui/colors";
import { formatCurrency } from "../../../domain/money";
import { Button } from "../../../ui/Button";
import { Modal } from "../../../ui/Modal";
import { ReceiptPrintBlock } from "../receipt/ReceiptPrintBlock";
import { quotePrintContent, type QuotePrintContent, type QuotePrintSource } from "./quotePrintContent";

export interface QuotePrintModalProps extends QuotePrintSource {
  onClose: () => void;
  /** The web view's print dialog; tests replace it. */
  print?: () => void;
}

export function QuotePrintModal({ onClose, print = () => window.print(), ...source }: QuotePrintModalProps) {
  const q = quotePrintContent(source);
  return (
    <>
    <Modal title="Orçamento" icon={FileText} onClose={onClose}
      footer={<Button onClick={() => print()}><Printer size={15} /> Imprimir / Salvar como PDF</Button>}>
      <p className="mb-3 text-xs" style={{ color: colors.muted }}>{[q.screenDate, q.client].filter(Boolean).join(" · ")}</p>
      <ul className="flex flex-col gap-2">
        {q.lines.map((line) => (
          <li key={line.key} className="flex items-start justify-between gap-3 rounded-xl px-3 py-2" style={{ background: colors.panel2 }}>
            <div className="min-w-0">
              <div className="text-sm font-semibold" style={{ color: colors.cream }}>{line.name}</div>
              <div className="text-xs" style={{ color: colors.mutedSoft }}>{`${line.detail} × ${formatCurrency(line.price)}`}</div>
            </div>
            <div className="whitespace-nowrap text-sm font-semibold" style={{ color: colors.cream }}>{formatCurrency(line.value)}</div>
          </li>
        ))}
      </ul>
      <div className="mt-3 flex items-center justify-between border-t pt-3" style={{ borderColor: colors.borderSoft }}>
        <span className="text-sm font-semibold" style={{ color: colors.muted }}>Total</span>
        <span className="text-2xl font-bold" style={{ color: colors.brass }}>{formatCurrency(q.total)}</span>
      </div>
    </Modal>
    <QuotePrint q={q} />
    </>
  );
}

/** The printed quote, always on 80 mm paper. */
function QuotePrint({ q }: { q: QuotePrintContent }) {
  return (
    <ReceiptPrintBlock paper="80">
      <div className="receipt-print__title">{q.title}</div>
      {q.address ? <div className="receipt-print__small">{q.address}</div> : null}
      {q.contact ? <div className="receipt-print__small">{q.contact}</div> : null}
      <div className="receipt-print__small">Orçamento — sujeito à confirmação de estoque e preço</div>
      <hr className="receipt-print__rule" />
      <div className="receipt-print__row">
        <span>Orçamento</span>
        <span>{`${q.date} ${q.time}`}</span>
      </div>
      {q.client ? <div>{`Cliente: ${q.client}`}</div> : null}
      {q.phone ? <div>{`Telefone: ${q.phone}`}</div> : null}
      <hr className="receipt-print__rule" />
      {q.lines.map((line) => (
        <div key={line.key} className="receipt-print__item">
          <div className="receipt-print__row">
            <span>{line.name}</span>
            <span>{formatCurrency(line.value)}</span>
          </div>
          <div className="receipt-print__detail">{`${line.detail} × ${formatCurrency(line.price)}`}</div>
        </div>
      ))}
      <hr className="receipt-print__rule" />
      <div className="receipt-print__row receipt-print__total">
        <span>Total</span>
        <span>{formatCurrency(q.total)}</span>
      </div>
      {q.notes ? <div className="receipt-print__detail">{`Obs: ${q.notes}`}</div> : null}
      {q.validUntil ? <div className="receipt-print__detail">{`Válido até ${q.validUntil}`}</div> : null}
      <hr className="receipt-print__rule" />
      <div className="receipt-print__footer">Aguardamos seu retorno!</div>
    </ReceiptPrintBlock>
  );
}
