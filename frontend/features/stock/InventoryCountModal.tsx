// The physical count: counted quantities typed per product, kept as a draft
// until confirmed; only the divergences, each with its reason, are sent.
import { ClipboardCheck } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { colors } from "../../ui/colors";
import type { Product } from "../../domain/records";
import { Button } from "../../ui/Button";
import { Input } from "../../ui/Input";
import { Modal } from "../../ui/Modal";
import { productStockText } from "../../domain/pricing";
import { readInventoryDraft, removeInventoryDraft, writeInventoryDraft, type InventoryEntries } from "./inventoryDraft";
import {
  countDifference,
  countFromPacks,
  countingPack,
  countsToSave,
  countSummary,
  differenceText,
  draftAfterConfirm,
  inventoryRows,
  shownBefore,
  type InventoryCount,
} from "./inventoryCount";
import { SearchBox } from "../../ui/SearchBox";
import { plural, productLabel } from "../../domain/stockTexts";
import { NumberInput } from "../../ui/NumberInput";
import { formatPanelQty, isMeasureUnit } from "../../domain/money";

export interface InventoryCountModalProps {
  products: readonly Product[];
  onClose: () => void;
  /** The divergences by product id; awaited, a rejection or an answer of false keeps the draft. */
  onSave: (counts: Record<string, InventoryCount>) => Promise<unknown> | unknown;
}

interface PackInput {
  packs: string;
  loose: string;
}

/** A whole-number input beside its caption. */
function WholeInput({ caption, label, value, onChange }: { caption: string; label: string; value: string; onChange: (text: string) => void }) {
  return (
    <label className="flex items-center gap-1">
      {caption}
      <NumberInput style={{ width: 76 }} kind="whole" optional aria-label={label} value={value} onChange={(e) => onChange(e.target.value)} />
    </label>
  );
}

export function InventoryCountModal({ products, onClose, onSave }: InventoryCountModalProps) {
  const [entries, setEntries] = useState<InventoryEntries>(() => readInventoryDraft(localStorage));
  const [packInputs, setPackInputs] = useState<Record<string, PackInput>>({});
  const [query, setQuery] = useState("");
  const [pendingOnly, setPendingOnly] = useState(false);
  const [saving, setSaving] = useState(false);
  const savingRef = useRef(false);
  const searchRef = useRef<HTMLDivElement>(null);

  // Written once on opening and after every change of a count or a reason.
  const change = (next: InventoryEntries) => {
    setEntries(next);
    writeInventoryDraft(localStorage, next);
  };
  useEffect(() => {
    writeInventoryDraft(localStorage, entries);
    searchRef.current?.querySelector("input")?.focus();
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  // A count is typed against the quantity its row shows now.
  const setCount = (product: Product, text: string) =>
    change({
      ...entries,
      counts: { ...entries.counts, [product.id]: text },
      shown: { ...entries.shown, [product.id]: Number(product.qty) || 0 },
    });
  const setReason = (id: string, text: string) => change({ ...entries, reasons: { ...entries.reasons, [id]: text } });
  const setPacks = (product: Product, units: number, field: keyof PackInput, text: string) => {
    const input = { ...(packInputs[product.id] ?? { packs: "", loose: "" }), [field]: text };
    setPackInputs({ ...packInputs, [product.id]: input });
    setCount(product, countFromPacks(input.packs, input.loose, units));
  };

  const clearDraft = () => {
    if (!window.confirm("Limpar o rascunho desta conferência?")) return;
    setEntries({ counts: {}, reasons: {}, shown: {} });
    setPackInputs({});
    removeInventoryDraft(localStorage);
  };

  const summary = countSummary(products, entries);
  const rows = inventoryRows(products, entries.counts, query, pendingOnly);
  const canConfirm = summary.divergences > 0 && !summary.missingReason && !saving;

  const confirm = async () => {
    if (savingRef.current || !canConfirm) return;
    savingRef.current = true;
    setSaving(true);
    try {
      // A refusal answers false: the count was not stored.
      if ((await onSave(countsToSave(products, entries))) === false) return;
    } catch (failure) {
      console.error("inventário não confirmado:", failure);
      return;
    } finally {
      savingRef.current = false;
      setSaving(false);
    }
    const left = draftAfterConfirm(products, entries);
    if (left) writeInventoryDraft(localStorage, left);
    else removeInventoryDraft(localStorage);
    setEntries(left ?? { counts: {}, reasons: {}, shown: {} });
    setPackInputs({});
  };

  return (
    <Modal
      fullPage
      icon={ClipboardCheck}
      title="Inventário físico"
      subtitle="Conte os produtos e confirme somente as divergências"
      onClose={onClose}
      footer={
        <div className="flex w-full flex-wrap items-center justify-between gap-3">
          {summary.missingReason ? (
            <span role="status" className="text-sm font-semibold" style={{ color: colors.red }}>
              Informe o motivo de cada ajuste antes de confirmar.
            </span>
          ) : (
            <span role="status" className="text-sm" style={{ color: colors.muted }}>
              {summary.divergences} divergência{plural(summary.divergences)} encontrada{plural(summary.divergences)}
            </span>
          )}
          <Button disabled={!canConfirm} onClick={() => void confirm()}>
            {saving ? "Salvando..." : "Confirmar inventário"}
          </Button>
        </div>
      }
    >
      <div className="space-y-3">
        <div ref={searchRef} className="flex flex-wrap items-center gap-2">
          <SearchBox placeholder="Buscar produto ou código de barras" value={query} onChange={setQuery} />
          <Button variant="ghost" aria-pressed={pendingOnly} onClick={() => setPendingOnly(!pendingOnly)}>
            {pendingOnly ? "Mostrando pendentes" : "Mostrar somente pendentes"}
          </Button>
        </div>
        <div className="flex flex-wrap items-center justify-between gap-2 text-xs" style={{ color: colors.muted }}>
          <span>
            {summary.counted} produto{plural(summary.counted)} contado{plural(summary.counted)}
          </span>
          <Button variant="ghost" onClick={clearDraft}>
            Limpar rascunho
          </Button>
        </div>
        <ul className="space-y-1.5" aria-label="Produtos da conferência">
          {rows.map((product) => {
            const label = productLabel(product);
            const pack = countingPack(product);
            const text = entries.counts[product.id] ?? "";
            const difference = countDifference(product, text);
            const was = shownBefore(product, entries);
            const input = packInputs[product.id] ?? { packs: "", loose: "" };
            return (
              <li key={product.id} className="grid items-center gap-2 rounded-xl px-3 py-2 md:grid-cols-[minmax(180px,1fr)_auto_auto]" style={{ background: colors.panel2 }}>
                <span className="min-w-0 text-sm">
                  <span className="block font-semibold" style={{ color: colors.cream }}>
                    {label}
                  </span>
                  {was === null ? (
                    <span className="text-xs" style={{ color: colors.mutedSoft }}>
                      Sistema: {productStockText(product)}
                    </span>
                  ) : (
                    <span className="text-xs font-semibold" style={{ color: colors.red }}>
                      {`Sistema agora: ${productStockText(product)} (era ${productStockText({ qty: was, unit: product.unit })})`}
                    </span>
                  )}
                </span>
                {pack ? (
                  <span className="flex shrink-0 items-center gap-1.5 text-xs" style={{ color: colors.mutedSoft }}>
                    <WholeInput caption="Fardos" label={`Fardos fechados de ${label}`} value={input.packs} onChange={(t) => setPacks(product, pack.units, "packs", t)} />
                    <WholeInput caption="Avulsas" label={`Unidades avulsas de ${label}`} value={input.loose} onChange={(t) => setPacks(product, pack.units, "loose", t)} />
                    {text.trim() !== "" ? <span className="t-num whitespace-nowrap">= {text} un</span> : null}
                  </span>
                ) : (
                  <NumberInput
                    style={{ width: 120 }}
                    kind={isMeasureUnit(product.unit) ? "quantity" : "whole"}
                    optional
                    placeholder={formatPanelQty(Number(product.qty) || 0, product.unit)}
                    aria-label={`Quantidade contada de ${label}`}
                    value={text}
                    onChange={(e) => setCount(product, e.target.value)}
                  />
                )}
                {difference === null ? (
                  <span className="self-center text-sm" style={{ color: colors.mutedSoft }}>
                    —
                  </span>
                ) : (
                  <span className="flex shrink-0 items-center gap-2">
                    <span className="t-num text-sm font-bold" style={{ color: difference > 0 ? colors.sage : colors.red }}>
                      {differenceText(difference, product.unit)}
                    </span>
                    <Input
                      style={{ width: 200 }}
                      placeholder="Motivo do ajuste (obrigatório)"
                      aria-label={`Motivo do ajuste de ${label}`}
                      value={entries.reasons[product.id] ?? ""}
                      onChange={(e) => setReason(product.id, e.target.value)}
                    />
                  </span>
                )}
              </li>
            );
          })}
        </ul>
      </div>
    </Modal>
  );
}
