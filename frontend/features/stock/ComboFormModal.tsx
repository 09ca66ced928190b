// Creating or editing a combo: its items picked from the products, its price and figures.
import { Gift, Trash2 } from "lucide-react";
import { useMemo, useRef, useState } from "react";
import { colors, tint } from "../../ui/colors";
import { fieldText, formatCurrency, oneDecimal, readField, readNumber } from "../../domain/money";
import type { Combo, ComboItem, Product } from "../../domain/records";
import { errorText } from "../../host/errors";
import { Button } from "../../ui/Button";
import { Field } from "../../ui/Field";
import { Input } from "../../ui/Input";
import { Modal } from "../../ui/Modal";
import { ProductPicker } from "../../ui/ProductPicker";
import { comboCost, comboDiscountPct, comboMarginPct, comboRegularPrice } from "../../domain/comboFigures";
import { productLabel, unitOf } from "../../domain/stockTexts";
import { NumberInput } from "../../ui/NumberInput";

export interface ComboFormModalProps {
  initial: Combo | null;
  products: readonly Product[];
  onClose: () => void;
  onSave: (combo: { id?: string; name: string; price: number; items: ComboItem[] }) => Promise<unknown> | unknown;
}

const saveFailedText = "Não foi possível salvar o combo. Tente novamente.";

export function ComboFormModal({ initial, products, onClose, onSave }: ComboFormModalProps) {
  const [name, setName] = useState(initial?.name ?? "");
  const [priceText, setPriceText] = useState(initial ? fieldText(initial.price, "amount") : "");
  const [items, setItems] = useState<ComboItem[]>(() => (initial?.items ?? []).map((i) => ({ ...i })));
  const [picked, setPicked] = useState<string | null>(null);
  const [qtyText, setQtyText] = useState("1");
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState("");
  const busy = useRef(false);

  const byId = useMemo(() => new Map(products.map((p) => [p.id, p])), [products]);
  const price = readField(priceText, "amount", initial?.price) ?? NaN;
  const priceTyped = Number.isFinite(price);
  const draft = { price: priceTyped ? price : 0, items };
  const regular = comboRegularPrice(draft, byId);
  const cost = comboCost(draft, byId);
  const discount = priceTyped ? comboDiscountPct(regular, price) : 0;
  const margin = comboMarginPct(draft.price, cost);
  // A product missing from the list holds 0 units, so its item is short; it gives no name.
  const short = items.filter((item) => (Number(byId.get(item.productId)?.qty) || 0) < item.qty);
  const shortNames = short.flatMap((item) => {
    const product = byId.get(item.productId);
    return product ? [productLabel(product)] : [];
  });
  const qty = readNumber(qtyText, "quantity") ?? NaN;
  const canAdd = picked !== null && byId.has(picked) && qty > 0;
  const canSave = name.trim() !== "" && items.length > 0 && priceTyped && price > 0;

  const add = () => {
    if (!canAdd || picked === null) return;
    setItems((list) =>
      list.some((i) => i.productId === picked)
        ? list.map((i) => (i.productId === picked ? { ...i, qty: i.qty + qty } : i))
        : [...list, { productId: picked, qty }],
    );
    setPicked(null);
    setQtyText("1");
  };

  const save = async () => {
    if (!canSave || busy.current) return;
    busy.current = true;
    setSaving(true);
    setError("");
    try {
      await onSave({ ...(initial?.id ? { id: initial.id } : {}), name: name.trim(), price, items });
    } catch (failure) {
      setError(errorText(failure, saveFailedText, { hideSqlRefusal: true }));
    } finally {
      busy.current = false;
      setSaving(false);
    }
  };

  return (
    <Modal
      title={initial ? "Editar combo" : "Novo combo"}
      icon={Gift}
      fullPage
      onClose={onClose}
      footer={
        <div className="flex justify-end gap-2">
          <Button variant="ghost" onClick={onClose}>Cancelar</Button>
          <Button onClick={save} disabled={!canSave || saving}>{saving ? "Salvando..." : "Salvar combo"}</Button>
        </div>
      }
    >
      <Field label="Nome do combo">
        <Input placeholder="Ex: Kit Churrasco" value={name} onChange={(e) => setName(e.target.value)} />
      </Field>
      <div className="flex flex-wrap items-end gap-3">
        <div className="min-w-0 flex-1">
          <div className="mb-3">
            <span className="mb-1 block text-xs uppercase tracking-wide" style={{ color: colors.mutedSoft }}>Produto</span>
            <ProductPicker products={products} value={picked} onChange={setPicked} />
          </div>
        </div>
        <Field label="Quantidade">
          <NumberInput kind="quantity" value={qtyText} onChange={(e) => setQtyText(e.target.value)} style={{ width: 110 }} />
        </Field>
        <div className="mb-3">
          <Button onClick={add} disabled={!canAdd}>Adicionar</Button>
        </div>
      </div>

      <ul className="mb-3 flex flex-col gap-2" data-testid="combo-items">
        {items.map((item) => {
          const product = byId.get(item.productId);
          if (!product) return null;
          const unitPrice = Number(product.price) || 0;
          return (
            <li key={item.productId} className="flex items-center gap-3 rounded-xl px-3 py-2" style={{ background: colors.panel2 }}>
              <div className="min-w-0 flex-1">
                <div className="truncate text-sm font-semibold" style={{ color: colors.cream }}>{productLabel(product)}</div>
                <div className="text-xs" style={{ color: colors.mutedSoft }}>{`${item.qty} ${unitOf(product)} × ${formatCurrency(unitPrice)}`}</div>
              </div>
              <div className="text-sm font-semibold" style={{ color: colors.cream }}>{formatCurrency(unitPrice * item.qty)}</div>
              <button
                type="button"
                aria-label="Remover item"
                title="Remover item"
                onClick={() => setItems((list) => list.filter((i) => i.productId !== item.productId))}
              >
                <Trash2 size={15} color={colors.red} />
              </button>
            </li>
          );
        })}
      </ul>

      {short.length > 0 && (
        <div className="mb-3 rounded-xl px-3 py-2 text-sm" style={{ background: tint(colors.red, 14), color: colors.red }}>
          {`Estoque insuficiente para ${shortNames.join(", ")}.`}
        </div>
      )}

      <div className="mb-3 flex items-center justify-between text-sm" style={{ color: colors.muted }}>
        <span>Preço normal (soma dos itens)</span>
        <strong style={{ color: colors.cream }} data-testid="combo-regular">{formatCurrency(regular)}</strong>
      </div>
      <Field label="Preço do combo (R$)">
        <NumberInput kind="amount" value={priceText} onChange={(e) => setPriceText(e.target.value)} />
      </Field>
      {items.length > 0 && (
        <div className="mb-3 grid grid-cols-2 gap-3">
          <div className="rounded-xl px-3 py-2" style={{ background: colors.panel2 }}>
            <div className="text-xs uppercase" style={{ color: colors.mutedSoft }}>Custo dos itens</div>
            <div className="font-semibold" style={{ color: colors.cream }}>{formatCurrency(cost)}</div>
          </div>
          <div className="rounded-xl px-3 py-2" style={{ background: colors.panel2 }}>
            <div className="text-xs uppercase" style={{ color: colors.mutedSoft }}>Margem estimada</div>
            <div className="font-semibold" style={{ color: margin >= 25 ? colors.sage : colors.red }}>{`${oneDecimal(margin)}%`}</div>
          </div>
        </div>
      )}
      {discount > 0 && (
        <div className="mb-3 text-sm" style={{ color: colors.sage }}>{`Desconto de ${oneDecimal(discount)}% sobre o preço normal`}</div>
      )}
      {discount < 0 && <div className="mb-3 text-sm" style={{ color: colors.red }}>Preço do combo está acima da soma dos itens</div>}
      {error && (
        <div role="alert" className="rounded-xl px-3 py-2 text-sm" style={{ background: tint(colors.red, 14), color: colors.red }}>
          {error}
        </div>
      )}
    </Modal>
  );
}
