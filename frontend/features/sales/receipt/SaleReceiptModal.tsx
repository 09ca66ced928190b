// One sale's receipt: the sale on screen, and the non-fiscal receipt block
// that is all the page prints, on 58 or 80 mm paper. With automatic printing
// set, the print dialog opens 350 ms after the receipt does, once.
import { Printer, Receipt } from "lucide-react";
import { useEffect, useLayoutEffect, useRef } from "react";
import { colors } from "../../../ui/colors";
import { formatDateTime } from "../../../domain/dates";
import { formatCurrency } from "../../../domain/money";
import { Button } from "../../../ui/Button";
import { Modal } from "../../../ui/Modal";
import { receiptContent, type ReceiptContent, type ReceiptSource } from "./receiptContent";
import { ReceiptPrintBlock } from "./ReceiptPrintBlock";

export const autoPrintDelayMs = 350;

export interface SaleReceiptModalProps extends ReceiptSource {
  onClose: () => void;
  /** The web view's print dialog; tests replace it. */
  print?: () => void;
}

export function SaleReceiptModal({ onClose, print = () => window.print(), ...source }: SaleReceiptModalProps) {
  const receipt = receiptContent(source);
  const autoPrint = source.printerSettings.autoPrint === true;
  const printNow = useRef(print);
  useLayoutEffect(() => {
    printNow.current = print;
  });

  // Once per opening: a receipt closed before the delay never prints.
  const printedSale = useRef<string | null>(null);
  const saleId = source.sale.id;
  useEffect(() => {
    if (!autoPrint || printedSale.current === saleId) return;
    const timer = setTimeout(() => {
      printedSale.current = saleId;
      printNow.current();
    }, autoPrintDelayMs);
    return () => clearTimeout(timer);
  }, [autoPrint, saleId]);

  const header = [`Venda #${receipt.number}`, formatDateTime(source.sale.date), receipt.customer, receipt.operator].filter(Boolean).join(" · ");
  return (
    <>
      <Modal
        title="Recibo da venda"
        icon={Receipt}
        onClose={onClose}
        footer={
          <div className="flex items-center justify-between gap-3">
            <span className="text-xs" style={{ color: colors.mutedSoft }}>
              {`Perfil: ${receipt.paper} mm${receipt.printerName ? ` · ${receipt.printerName}` : ""}`}
            </span>
            <Button onClick={() => printNow.current()}>
              <Printer size={15} /> Imprimir / Salvar como PDF
            </Button>
          </div>
        }
      >
        <p className="mb-3 text-xs" style={{ color: colors.muted }}>{header}</p>
        <ul className="flex flex-col gap-2">
          {receipt.lines.map((line) => (
            <li key={line.key} className="flex items-start justify-between gap-3 rounded-xl px-3 py-2" style={{ background: colors.panel2 }}>
              <div className="min-w-0">
                <div className="text-sm font-semibold" style={{ color: colors.cream }}>{line.name}</div>
                <div className="text-xs" style={{ color: colors.mutedSoft }}>{line.screenDetail}</div>
              </div>
              <div className="t-num whitespace-nowrap text-sm font-semibold" style={{ color: colors.cream }}>{formatCurrency(line.value)}</div>
            </li>
          ))}
        </ul>
        <div className="mt-3 flex items-center justify-between border-t pt-3" style={{ borderColor: colors.borderSoft }}>
          <span className="text-sm font-semibold" style={{ color: colors.muted }}>Total</span>
          <span className="font-display t-num" style={{ fontSize: 26, color: colors.brass }}>{formatCurrency(receipt.total)}</span>
        </div>
      </Modal>
      <SaleReceiptPrint receipt={receipt} />
    </>
  );
}

/** The printed receipt's rows. */
function SaleReceiptPrint({ receipt }: { receipt: ReceiptContent }) {
  return (
    <ReceiptPrintBlock paper={receipt.paper}>
      <div className="receipt-print__title">{receipt.title}</div>
      {receipt.address ? <div className="receipt-print__small">{receipt.address}</div> : null}
      {receipt.contact ? <div className="receipt-print__small">{receipt.contact}</div> : null}
      <div className="receipt-print__small">Comprovante de venda — não é documento fiscal</div>
      <hr className="receipt-print__rule" />
      <div className="receipt-print__row">
        <span>{`Venda #${receipt.number}`}</span>
        <span>{`${receipt.date} ${receipt.time}`}</span>
      </div>
      {receipt.customer ? <div>{`Cliente: ${receipt.customer}`}</div> : null}
      {receipt.operator ? <div>{`Operador: ${receipt.operator}`}</div> : null}
      <hr className="receipt-print__rule" />
      {receipt.lines.map((line) => (
        <div key={line.key} className="receipt-print__item">
          <div className="receipt-print__row">
            <span>{line.name}</span>
            <span>{formatCurrency(line.value)}</span>
          </div>
          <div className="receipt-print__detail">{line.printDetail}</div>
        </div>
      ))}
      <hr className="receipt-print__rule" />
      <div className="receipt-print__row receipt-print__total">
        <span>Total</span>
        <span>{formatCurrency(receipt.total)}</span>
      </div>
      {receipt.payments.map((payment, i) => (
        <div key={i} className="receipt-print__row">
          <span>{payment.label}</span>
          <span>{formatCurrency(payment.value)}</span>
        </div>
      ))}
      <hr className="receipt-print__rule" />
      <div className="receipt-print__footer">{receipt.footer}</div>
    </ReceiptPrintBlock>
  );
}
