// Choosing products and packs, how many labels of each and a label model,
// then printing the sheet. The list is drawn a window at a time; what is
// typed lives here, so a row scrolled away and back shows it again. Rows
// redraw only when their own state changes.
import { Printer } from "lucide-react";
import { memo, useCallback, useMemo, useState } from "react";
import { colors } from "../../ui/colors";
import { fieldText, formatCurrency } from "../../domain/money";
import type { Product } from "../../domain/records";
import { Button } from "../../ui/Button";
import { Input } from "../../ui/Input";
import { Modal } from "../../ui/Modal";
import { Select } from "../../ui/Select";
import { labelPrice, type LabelModel } from "./labelPrices";
import { labelRowsOf, labelSheet, labelTotal, rowLabelCount, searchLabelRows, type LabelRow, type LabelSelection } from "./labelRows";
import { LabelSheet } from "./LabelSheet";
import { plural } from "../../domain/stockTexts";
import { NumberInput } from "../../ui/NumberInput";
import { VirtualList } from "../../ui/VirtualList";

export interface LabelPrintModalProps {
  products: readonly Product[];
  onClose: () => void;
  /** The web view's print dialog; tests replace it. */
  print?: () => void;
}

interface RowProps {
  row: LabelRow;
  count: number | undefined;
  /** The count's field as typed. */
  text: string;
  onTick: (key: string, ticked: boolean) => void;
  onCount: (key: string, value: string) => void;
}

const Row = memo(function Row({ row, count, text, onTick, onCount }: RowProps) {
  const ticked = count !== undefined;
  return (
    <div data-label-row={row.key} className="flex items-center gap-3 px-3 py-2" style={{ borderTop: `1px solid ${colors.borderSoft}` }}>
      <input type="checkbox" aria-label={`Selecionar ${row.title}`} checked={ticked} onChange={(e) => onTick(row.key, e.target.checked)} />
      <span className="flex-1" style={{ color: colors.cream }}>{row.title}</span>
      <span style={{ color: colors.mutedSoft, fontSize: 13 }}>{formatCurrency(labelPrice(row.product, row.pack, "preco").price)}</span>
      {ticked ? (
        // The refusal under the narrow field runs on to its left.
        <div className="flex w-20 shrink-0 flex-col items-end [&>span]:whitespace-nowrap">
          <NumberInput
            kind="whole"
            optional
            aria-label={`Etiquetas de ${row.title}`}
            value={text}
            onChange={(e) => onCount(row.key, e.target.value)}
          />
        </div>
      ) : null}
    </div>
  );
});

const labelRowKey = (row: LabelRow) => row.key;

export function LabelPrintModal({ products, onClose, print = () => window.print() }: LabelPrintModalProps) {
  const rows = useMemo(() => labelRowsOf(products), [products]);
  const rowByKey = useMemo(() => new Map(rows.map((r) => [r.key, r])), [rows]);
  const [query, setQuery] = useState("");
  const [model, setModel] = useState<LabelModel>("preco");
  const [bulkText, setBulkText] = useState("1");
  const [selection, setSelection] = useState<LabelSelection>(new Map());
  // The count fields as typed ("", "2" on the way to "25"); a count set from
  // outside (ticking, the bulk quantity) replaces what was typed.
  const [typed, setTyped] = useState<ReadonlyMap<string, string>>(new Map());
  const textOf = (key: string, count: number | undefined) => {
    const text = typed.get(key);
    return text !== undefined && count !== undefined && rowLabelCount(text) === count ? text : fieldText(count ?? 1, "whole");
  };
  const shown = useMemo(() => searchLabelRows(rows, query), [rows, query]);
  // 0 while the typed quantity is refused: the buttons that apply it then apply nothing.
  const bulk = rowLabelCount(bulkText);
  const [bulkChecked, setBulkChecked] = useState(false);
  /** Whether the bulk quantity may be applied; refused, its field names why. */
  const bulkReads = () => {
    if (bulk === 0) setBulkChecked(true);
    return bulk > 0;
  };

  const onTick = useCallback((key: string, ticked: boolean) => {
    setSelection((s) => {
      const next = new Map(s);
      if (ticked) next.set(key, 1);
      else next.delete(key);
      return next;
    });
  }, []);
  const onCount = useCallback((key: string, value: string) => {
    setTyped((t) => new Map(t).set(key, value));
    setSelection((s) => (s.has(key) ? new Map(s).set(key, rowLabelCount(value)) : s));
  }, []);

  const allShownTicked = shown.length > 0 && shown.every((r) => selection.has(r.key));
  const anyShownTicked = shown.some((r) => selection.has(r.key));
  const searching = query.trim() !== "";
  const toggleShown = () => {
    if (!allShownTicked && !bulkReads()) return;
    setSelection((s) => {
      const next = new Map(s);
      if (allShownTicked) for (const r of shown) next.delete(r.key);
      else for (const r of shown) if (!next.has(r.key)) next.set(r.key, bulk);
      return next;
    });
  };
  const applyBulk = () => {
    if (!bulkReads()) return;
    setSelection((s) => {
      const next = new Map(s);
      for (const r of shown) if (next.has(r.key)) next.set(r.key, bulk);
      return next;
    });
  };

  const total = labelTotal(selection);
  const sheet = useMemo(() => labelSheet(selection, rowByKey), [selection, rowByKey]);

  return (
    <Modal
      fullPage
      title="Imprimir etiquetas"
      icon={Printer}
      onClose={onClose}
      footer={
        <>
          <span className="mr-auto text-sm" style={{ color: colors.mutedSoft }} data-testid="label-total">
            {`${total} etiqueta${plural(total)} selecionada${plural(total)}`}
          </span>
          <Button variant="ghost" onClick={onClose}>Fechar</Button>
          <Button disabled={total === 0} onClick={print}>Imprimir etiquetas</Button>
        </>
      }
    >
      <p className="mb-3 text-sm" style={{ color: colors.mutedSoft }}>
        Selecione os produtos e quantas etiquetas de cada um você quer imprimir.
      </p>
      <div className="mb-3 flex flex-wrap items-center gap-3">
        <Input
          className="flex-1"
          style={{ minWidth: 240 }}
          placeholder="Buscar produto, marca, código ou apresentação..."
          value={query}
          onChange={(e) => setQuery(e.target.value)}
        />
        <label className="flex items-center gap-2 text-sm" style={{ color: colors.cream }}>
          Modelo:
          <Select value={model} onChange={(e) => setModel(e.target.value as LabelModel)} style={{ width: 170 }}>
            <option value="preco">Preço</option>
            <option value="oferta">Oferta</option>
            <option value="codigo">Somente código</option>
          </Select>
        </label>
      </div>
      <div className="mb-3 flex flex-wrap items-center gap-3">
        <Button variant="ghost" disabled={shown.length === 0} onClick={toggleShown}>
          {allShownTicked ? "Limpar resultados" : `Selecionar resultados${searching ? " da busca" : ""}`}
        </Button>
        <label className="flex items-center gap-2 text-sm" style={{ color: colors.cream }}>
          Quantidade por produto:
          <NumberInput
            kind="whole"
            optional
            checked={bulkChecked}
            style={{ width: 80 }}
            value={bulkText}
            onChange={(e) => {
              setBulkChecked(false);
              setBulkText(e.target.value);
            }}
          />
        </label>
        <Button variant="ghost" disabled={!anyShownTicked} onClick={applyBulk}>Aplicar aos selecionados</Button>
      </div>
      {shown.length === 0 ? (
        <p className="py-6 text-center text-sm" style={{ color: colors.mutedSoft }}>Nenhum produto encontrado.</p>
      ) : (
        <VirtualList
          as="ul"
          className="rounded-xl"
          style={{ border: `1px solid ${colors.border}` }}
          items={shown}
          itemKey={labelRowKey}
          estimateSize={45}
          renderItem={(row) => <Row row={row} count={selection.get(row.key)} text={textOf(row.key, selection.get(row.key))} onTick={onTick} onCount={onCount} />}
        />
      )}
      <LabelSheet labels={sheet} model={model} />
    </Modal>
  );
}
