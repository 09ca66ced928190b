// Reviewing an NF-e's items before entering them: which to include, the
// category and price of new products, the pack a matched product is entered in.
import { Check, FileText } from "lucide-react";
import { useMemo, useState } from "react";
import { colors } from "../../ui/colors";
import { formatCount, formatCurrency, formatQuantity } from "../../domain/money";
import type { Category, Product } from "../../domain/records";
import { Button } from "../../ui/Button";
import { Modal } from "../../ui/Modal";
import { Select } from "../../ui/Select";
import { initialNfeRows, nfeReviewSummary, rowsToEnter, withMatch, type NfeReviewRow } from "./nfeReviewRows";
import { unconfirmedText, type NfeInvoice } from "../../host/nfeXml";
import { productLabel } from "../../domain/stockTexts";
import { plural } from "../../domain/stockTexts";
import { usePendingAction } from "../../ui/usePendingAction";
import { NumberInput } from "../../ui/NumberInput";

export interface NfeImportModalProps {
  xmlData: NfeInvoice;
  products: readonly Product[];
  categories: readonly Category[];
  onConfirm: (rows: NfeReviewRow[], invoiceNumber: string, accessKey: string) => unknown;
  onClose: () => void;
}

export const newRowsWarning = "Produtos novos precisam de categoria antes de confirmar.";
export const freeLineText = "bonificação";

function subtitleOf(invoice: NfeInvoice): string {
  const name = invoice.supplier?.name?.trim();
  if (!name) return "Confira os itens antes de dar entrada";
  return invoice.invoiceNumber ? `${name} · NF ${invoice.invoiceNumber}` : name;
}

export function NfeImportModal({ xmlData, products, categories, onConfirm, onClose }: NfeImportModalProps) {
  const [rows, setRows] = useState(() => initialNfeRows(xmlData, products, categories));
  const [pending, run] = usePendingAction();
  const summary = nfeReviewSummary(rows);
  const byId = useMemo(() => new Map(products.map((p) => [p.id, p])), [products]);
  const patch = (index: number, fields: Partial<NfeReviewRow>) =>
    setRows((list) => list.map((row, i) => (i === index ? { ...row, ...fields } : row)));

  const confirm = () => {
    if (!summary.canConfirm) return;
    run(() => onConfirm(rowsToEnter(rows), xmlData.invoiceNumber, xmlData.accessKey ?? ""));
  };

  return (
    <Modal
      fullPage
      xwide
      title="Importar NF-e"
      subtitle={subtitleOf(xmlData)}
      icon={FileText}
      onClose={onClose}
      footer={
        <>
          <span className="mr-auto text-sm" style={{ color: colors.mutedSoft }} data-testid="nfe-counts">
            {`${formatCount(summary.existing)} produto${plural(summary.existing)} existente${plural(summary.existing)} · ${formatCount(summary.created)} novo${plural(summary.created)} cadastro${plural(summary.created)}`}
          </span>
          <Button variant="ghost" onClick={onClose}>Cancelar</Button>
          <Button disabled={!summary.canConfirm || pending} onClick={confirm}>
            {`Dar entrada em ${formatCount(summary.included)} produto${plural(summary.included)}`}
          </Button>
        </>
      }
    >
      {xmlData.unconfirmed ? (
        <div role="note" data-testid="nfe-unconfirmed" className="mb-3 rounded-xl px-3 py-2 text-sm" style={{ background: colors.panel2, color: colors.brass, border: `1px solid ${colors.brass}` }}>
          {unconfirmedText}
        </div>
      ) : null}
      {summary.needsCategory ? (
        <div role="alert" className="mb-3 rounded-xl px-3 py-2 text-sm" style={{ background: colors.panel2, color: colors.red, border: `1px solid ${colors.red}` }}>
          {newRowsWarning}
        </div>
      ) : null}
      <div style={{ maxHeight: 420, overflow: "auto" }}>
        <table className="w-full text-sm">
          <thead>
            <tr style={{ color: colors.mutedSoft, textAlign: "left" }}>
              <th className="px-2 py-2" />
              <th className="px-2 py-2">Produto</th>
              <th className="px-2 py-2">Categoria</th>
              <th className="px-2 py-2">Entrada</th>
              <th className="px-2 py-2">Qtd</th>
              <th className="px-2 py-2">Custo un.</th>
              <th className="px-2 py-2">Venda</th>
            </tr>
          </thead>
          <tbody>
            {rows.map((row, i) => {
              const match = row.matchedProductId ? byId.get(row.matchedProductId) : undefined;
              const packs = (match?.packages ?? []).filter((p) => p.active);
              return (
                <tr key={i} data-nfe-row={i} style={{ borderTop: `1px solid ${colors.borderSoft}`, opacity: row.include ? 1 : 0.45 }}>
                  <td className="px-2 py-2">
                    <input
                      type="checkbox"
                      aria-label={`Incluir ${row.name}`}
                      checked={row.include}
                      disabled={row.qty <= 0}
                      onChange={(e) => patch(i, { include: e.target.checked })}
                    />
                  </td>
                  <td className="px-2 py-2">
                    <div style={{ color: colors.cream, fontWeight: 600 }}>{row.name || "—"}</div>
                    <div style={{ fontSize: 12 }}>
                      {row.matchedProductId ? (
                        <span style={{ color: colors.sage }}><Check size={12} className="inline" /> produto existente</span>
                      ) : (
                        <span style={{ color: colors.brass }}>cadastro novo</span>
                      )}
                      {row.barcode ? <span style={{ color: colors.mutedSoft }}>{` · ${row.barcode}`}</span> : null}
                    </div>
                    {row.nameMatches.length > 0 ? (
                      <Select
                        aria-label={`Produto do estoque para ${row.name}`}
                        className="mt-1"
                        style={{ minWidth: 180 }}
                        value={row.matchedProductId ?? ""}
                        onChange={(e) => setRows((list) => list.map((r, at) => (at === i ? withMatch(r, byId.get(e.target.value) ?? null, categories) : r)))}
                      >
                        {row.nameMatches.map((id) => (
                          <option key={id} value={id}>{productLabel(byId.get(id) ?? {})}</option>
                        ))}
                        <option value="">Cadastro novo</option>
                      </Select>
                    ) : null}
                  </td>
                  <td className="px-2 py-2">
                    {row.matchedProductId ? (
                      <span style={{ color: colors.mutedSoft }}>{row.matchedCategoryName ?? "—"}</span>
                    ) : (
                      <Select aria-label="Categoria" style={{ minWidth: 130 }} value={row.categoryId} onChange={(e) => patch(i, { categoryId: e.target.value })}>
                        <option value="">—</option>
                        {categories.map((c) => (
                          <option key={c.id} value={c.id}>{c.name}</option>
                        ))}
                      </Select>
                    )}
                  </td>
                  <td className="px-2 py-2">
                    {packs.length > 0 ? (
                      <Select aria-label="Entrada" style={{ minWidth: 130 }} value={row.presentationId} onChange={(e) => patch(i, { presentationId: e.target.value })}>
                        <option value="">Unidades físicas</option>
                        {packs.map((p) => (
                          <option key={p.id} value={p.id}>{`${p.name} (${p.unitsPerPresentation} un)`}</option>
                        ))}
                      </Select>
                    ) : (
                      <span style={{ color: colors.mutedSoft }}>Unidades físicas</span>
                    )}
                  </td>
                  <td className="whitespace-nowrap px-2 py-2" style={{ color: colors.cream }}>{`${formatQuantity(row.qty)} ${row.unit}`}</td>
                  <td className="whitespace-nowrap px-2 py-2" style={{ color: row.free ? colors.brass : colors.cream }}>
                    {row.free ? freeLineText : formatCurrency(row.unitCost)}
                  </td>
                  <td className="px-2 py-2" style={{ width: 120 }}>
                    <NumberInput
                      kind="amount"
                      optional
                      aria-label="Venda"
                      value={row.price}
                      onChange={(e) => patch(i, { price: e.target.value })}
                    />
                  </td>
                </tr>
              );
            })}
          </tbody>
        </table>
      </div>
    </Modal>
  );
}
