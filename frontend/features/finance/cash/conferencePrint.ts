// The printed conference: one HTML page written into a window of its own.
import { formatDateTime } from "../../../domain/dates";
import { formatCurrency } from "../../../domain/money";
import type { CashSession } from "../../../domain/records";
import type { CashExpectation } from "../../../domain/derived/cashRegister";
import { noOperatorText, type ConferenceFigures } from "./cashConference";
import { signedCurrency } from "./cashSigned";

export const printWindowFeatures = "width=760,height=820";

export function escapeHtml(text: string): string {
  return text.replace(/[&<>"']/g, (c) => ({ "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;", "'": "&#39;" })[c]!);
}

const style =
  "body{font-family:Arial,sans-serif;padding:34px;color:#172033}" +
  "h1{font-size:22px}" +
  "table{width:100%;border-collapse:collapse;margin:20px 0}" +
  "td{padding:9px;border-bottom:1px solid #dbe2ee}" +
  "td:last-child{text-align:right;font-weight:bold}" +
  ".assinatura{margin-top:70px;border-top:1px solid #172033;width:280px;padding-top:8px}";

export function conferencePrintHtml(session: CashSession, expectation: CashExpectation, figures: ConferenceFigures): string {
  const rows: [string, string][] = [
    ["Saldo esperado", formatCurrency(expectation.expected)],
    ["Saldo contado", formatCurrency(session.countedAmount ?? 0)],
    ["Diferença", signedCurrency(figures.difference)],
    ["Vendas", formatCurrency(figures.paymentsTotal)],
    ["Sangrias", formatCurrency(expectation.sangrias)],
    ["Suprimentos", formatCurrency(expectation.suprimentos)],
  ];
  const closing = session.closedAt ? formatDateTime(session.closedAt) : "";
  return (
    `<!doctype html><html lang="pt-BR"><head><meta charset="utf-8"><title>Conferência de caixa</title><style>${style}</style></head>` +
    `<body><h1>Conferência de caixa</h1>` +
    `<p>${escapeHtml(formatDateTime(session.openedAt))} → ${escapeHtml(closing)}<br>Responsável: ${escapeHtml(session.operator || noOperatorText)}</p>` +
    `<table>${rows.map(([label, value]) => `<tr><td>${label}</td><td>${escapeHtml(value)}</td></tr>`).join("")}</table>` +
    `<div class="assinatura">Assinatura do responsável</div></body></html>`
  );
}

/** Opens the 760 × 820 window, writes the page and prints it; a refused window prints nothing. */
export function printConference(html: string, open: typeof window.open = window.open.bind(window)): boolean {
  const target = open("", "_blank", printWindowFeatures);
  if (!target) return false;
  target.document.open();
  target.document.write(html);
  target.document.close();
  target.focus();
  target.print();
  return true;
}
