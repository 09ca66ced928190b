// The complete product form: identification, packs, price, stock, and the
// advanced parts (supplier, the unit and the quantity promotions).
import { Camera, ChevronDown, ChevronUp, ImageIcon, Search } from "lucide-react";
import { useId, useRef, useState } from "react";
import { colors, tint } from "../../../ui/colors";
import { formatCurrency, oneDecimal } from "../../../domain/money";
import type { Supplier } from "../../../domain/records";
import { categoryDisplayName } from "../../../domain/pricing";
import { Button } from "../../../ui/Button";
import { Field } from "../../../ui/Field";
import { Input } from "../../../ui/Input";
import { Select } from "../../../ui/Select";
import { lookupIdleText } from "../barcodeLookup";
import { CameraBarcodeScanner } from "../CameraBarcodeScanner";
import { productLabel } from "../../../domain/stockTexts";
import { FormSection, Note, Warning } from "../../../ui/FormSection";
import { numberIfFilled } from "./formFigures";
import { InitialCount } from "./InitialCount";
import { MarginChips } from "./MarginChips";
import { PackEditor } from "./PackEditor";
import { offerEnd } from "./packFigures";
import { startsAdvanced } from "./pageFigures";
import type { ProductForm } from "./useProductForm";
import { FormInput, MoneyInput, shown } from "./FormInput";

export interface ProductFormFieldsProps {
  form: ProductForm;
  suppliers?: readonly Supplier[];
  /** The page's "Mostrar opções avançadas"; the dialog shows every part. */
  advancedToggle?: boolean;
}

function PhotoPicker({ f }: { f: ProductForm }) {
  const picker = useRef<HTMLInputElement>(null);
  const photo = f.form.photo;
  return (
    <div className="mb-3">
      <span className="mb-1 block text-xs uppercase tracking-wide" style={{ color: colors.mutedSoft }}>Foto (opcional)</span>
      <div className="flex items-center gap-3">
        <div
          className="flex shrink-0 items-center justify-center overflow-hidden rounded-xl"
          style={{ width: 68, height: 68, background: colors.panel2, border: `1px solid ${colors.border}` }}
        >
          {photo ? (
            <img src={photo} alt="Foto do produto" style={{ width: 68, height: 68, objectFit: "cover" }} />
          ) : (
            <ImageIcon size={24} color={colors.mutedSoft} />
          )}
        </div>
        <input ref={picker} type="file" accept="image/*" hidden onChange={f.handlePhotoPick} data-testid="photo-input" />
        <Button variant="ghost" onClick={() => picker.current?.click()}>{photo ? "Trocar foto" : "Escolher foto"}</Button>
        {photo && (
          <Button variant="danger" onClick={f.removePhoto}>Remover</Button>
        )}
      </div>
      {f.photoError && <Note tone={colors.red}>{f.photoError}</Note>}
    </div>
  );
}

function BarcodeField({ f }: { f: ProductForm }) {
  const [camera, setCamera] = useState(false);
  const blank = shown(f.form.barcode).trim() === "";
  const line = f.barcodeLookup.message || lookupIdleText;
  return (
    <div className="mb-3">
      <Field label="Código de barras (opcional)" className="!mb-1">
        <div className="flex gap-2">
          <Input
            value={shown(f.form.barcode)}
            placeholder="Escaneie ou digite o código"
            onChange={(e) => f.set("barcode", e.target.value)}
          />
          <Button variant="ghost" title="Ler pela câmera" aria-label="Ler pela câmera" onClick={() => setCamera(true)}>
            <Camera size={16} />
          </Button>
          <Button
            variant="ghost"
            title="Buscar dados do produto"
            aria-label="Buscar dados do produto"
            disabled={blank || f.barcodeLookup.loading}
            onClick={() => void f.lookupBarcode()}
          >
            <Search size={16} />
          </Button>
        </div>
      </Field>
      <p className="text-xs" style={{ color: f.barcodeLookup.error ? colors.red : colors.mutedSoft }} data-testid="lookup-line">
        {line}
      </p>
      {camera && (
        <CameraBarcodeScanner
          onDetected={(code: string) => f.set("barcode", code)}
          onClose={() => setCamera(false)}
        />
      )}
    </div>
  );
}

/** "Possível produto duplicado. Já existe: …" under the identification. */
export function DuplicatesNote({ f, lead, withBarcode }: { f: ProductForm; lead: string; withBarcode: boolean }) {
  if (f.possibleDuplicates.length === 0) return null;
  const names = f.possibleDuplicates
    .map((p) => `${productLabel(p)}${withBarcode && p.barcode ? ` · ${p.barcode}` : ""}`)
    .join("; ");
  return (
    <div
      role="status"
      className="mb-3 rounded-xl px-3 py-2 text-xs"
      style={{ background: tint(colors.accent, 14), color: colors.accent }}
      data-testid="duplicates"
    >
      <strong>Possível produto duplicado.</strong>
      {`${lead}${names}${withBarcode ? ". Confira antes de salvar." : "."}`}
    </div>
  );
}

export function CategorySelect({ f }: { f: ProductForm }) {
  return (
    <Field label="Categoria">
      <Select value={f.form.categoryId} onChange={(e) => f.set("categoryId", e.target.value)}>
        {f.categories.map((c) => (
          <option key={c.id} value={c.id}>{categoryDisplayName(c)}</option>
        ))}
      </Select>
    </Field>
  );
}

export function ProductFormFields({ form: f, suppliers = [], advancedToggle = false }: ProductFormFieldsProps) {
  const [advanced, setAdvanced] = useState(() => !advancedToggle || startsAdvanced(f.form, f.editing));
  const supplierList = useId();
  const activeSuppliers = suppliers.filter((s) => s.active !== false);
  const promo = numberIfFilled(f.form.promoPrice, "amount");
  const bundleQty = numberIfFilled(f.form.quantityPromoQty, "whole");
  const bundlePrice = numberIfFilled(f.form.quantityPromoPrice, "amount");

  return (
    <div className="flex flex-col gap-4" data-testid="product-form-fields">
      <FormSection mark="1" title="Identificação" hint="Foto, marca, nome e categoria">
        <PhotoPicker f={f} />
        <div className="grid gap-x-3 sm:grid-cols-2">
          <FormInput label="Marca" value={f.form.brand} placeholder="EX.: YPIÓCA" onValue={(typed) => f.set("brand", typed)} />
          <FormInput
            label="Produto"
            value={f.form.name}
            placeholder="EX.: OURO 700ML"
            onValue={(typed) => f.set("name", typed)}
          />
        </div>
        <BarcodeField f={f} />
        <CategorySelect f={f} />
        <DuplicatesNote f={f} lead=" Já existe: " withBarcode />
      </FormSection>

      {advanced && (
        <FormSection
          mark="+"
          title="Opção de venda em fardo/pack (opcional)"
          hint="Crie uma forma adicional de vender este mesmo produto no PDV."
        >
          <PackEditor form={f} />
        </FormSection>
      )}

      <FormSection mark="2" title="Preço e margem" hint="Defina custo, venda e rentabilidade">
        <div className="grid gap-x-3 sm:grid-cols-3">
          <MoneyInput label="Preço de custo (R$)" value={f.form.cost} onValue={(typed) => f.set("cost", typed)} />
          <MoneyInput label="Preço de venda (R$)" value={f.form.price} onValue={(typed) => f.set("price", typed)} />
          <Field label="Margem">
            <div className="py-2.5 text-lg font-bold" style={{ color: f.marginTone }} data-testid="margin">
              {f.margin === null ? "—" : `${oneDecimal(f.margin)}%`}
            </div>
          </Field>
        </div>
        <MarginChips form={f} />
        {f.priceBelowCost ? (
          <Warning>O preço de venda está abaixo do custo. Ajuste antes de salvar.</Warning>
        ) : f.lowMargin && f.margin !== null ? (
          <Warning>{`A margem de ${oneDecimal(f.margin)}% está abaixo do recomendado de 25%.`}</Warning>
        ) : null}
      </FormSection>

      <FormSection mark="3" title="Estoque e validade" hint="Quantidade disponível e unidade de controle">
        <div className="grid gap-x-3 sm:grid-cols-3">
          <FormInput
            label="Quantidade em estoque"
            value={f.form.qty}
            kind="quantity"
            onValue={(typed) => f.set("qty", typed)}
          />
          <FormInput
            label="Unidade"
            value={f.form.unit}
            placeholder="garrafa, un, maço..."
            onValue={(typed) => f.set("unit", typed)}
          />
          <FormInput
            label="Validade do produto (opcional)"
            value={f.form.expiryDate}
            type="date"
            onValue={(typed) => f.set("expiryDate", typed)}
          />
        </div>
        <Note>Informe a data para receber alertas de produtos próximos do vencimento no Estoque e no Painel.</Note>
        {!f.editing && <InitialCount form={f} />}
      </FormSection>

      {advancedToggle && (
        <button
          type="button"
          onClick={() => setAdvanced((shown) => !shown)}
          className="flex items-center justify-center gap-2 rounded-2xl px-4 py-3 text-sm font-semibold"
          style={{ border: `1px dashed ${colors.border}`, color: colors.brass }}
          aria-expanded={advanced}
        >
          {advanced ? <ChevronUp size={16} /> : <ChevronDown size={16} />}
          {advanced ? "Ocultar opções avançadas" : "Mostrar opções avançadas"}
          <span className="text-xs font-normal" style={{ color: colors.mutedSoft }}>fardos, fornecedor e promoções</span>
        </button>
      )}

      {advanced && (
        <>
          <FormSection mark="4" title="Controle adicional" hint="Fornecedor, reposição e venda por dose em uma só linha">
            <div className="grid gap-x-3 sm:grid-cols-3">
              <Field label="Fornecedor (opcional)">
                <Input
                  list={supplierList}
                  value={shown(f.form.supplier)}
                  placeholder="Ex: Distribuidora X"
                  onChange={(e) => f.set("supplier", e.target.value)}
                />
                <datalist id={supplierList}>
                  {activeSuppliers.map((s) => (
                    <option key={s.id} value={s.name} />
                  ))}
                </datalist>
              </Field>
              <FormInput
                label="Alerta de estoque baixo (opcional)"
                value={f.form.minStock}
                kind="quantity"
                placeholder="Padrão: 5"
                onValue={(typed) => f.set("minStock", typed)}
              />
              <FormInput
                label="Volume para venda por dose (ml)"
                value={f.form.volumeMl}
                kind="quantity"
                placeholder="Ex.: 1000"
                onValue={(typed) => f.set("volumeMl", typed)}
              />
            </div>
            {activeSuppliers.length > 0 && (
              <Note>Escolha um fornecedor já cadastrado ou digite um novo para incluí-lo na central.</Note>
            )}
            <Note>
              Estoque baixo vazio usa o padrão de 5 unidades. O volume em ml só é necessário para produtos vendidos em dose.
            </Note>
          </FormSection>

          <FormSection
            title="Promoção da unidade"
            testId="unit-promotion"
            hint="O preço normal é preservado; a oferta vale apenas no período escolhido."
          >
            <div className="grid gap-x-3 sm:grid-cols-3">
              <MoneyInput
                label="Preço promocional (opcional)"
                value={f.form.promoPrice}
                placeholder="Ex.: 9,90"
                onValue={(typed) => f.set("promoPrice", typed)}
              />
              <FormInput
                label="Início da promoção"
                value={f.form.promoStartsAt}
                type="date"
                onValue={(typed) => f.set("promoStartsAt", typed)}
              />
              <FormInput
                label="Fim da promoção"
                value={f.form.promoEndsAt}
                type="date"
                onValue={(typed) => f.set("promoEndsAt", typed)}
              />
            </div>
            {promo !== null && promo > 0 && (
              <Note tone={colors.sage}>{`Oferta configurada: ${formatCurrency(promo)}${offerEnd(f.form.promoEndsAt)}`}</Note>
            )}
          </FormSection>

          <FormSection
            title="Promoção por quantidade"
            testId="quantity-promotion"
            hint="Ex.: leve 3 por R$ 20. Aplicada automaticamente no PDV para unidades avulsas."
          >
            <div className="grid gap-x-3 sm:grid-cols-3">
              <FormInput
                label="Quantidade mínima"
                value={f.form.quantityPromoQty}
                kind="whole"
                placeholder="Ex.: 3"
                onValue={(typed) => f.set("quantityPromoQty", typed)}
              />
              <MoneyInput
                label="Preço do conjunto"
                value={f.form.quantityPromoPrice}
                placeholder="Ex.: 20,00"
                onValue={(typed) => f.set("quantityPromoPrice", typed)}
              />
              <FormInput
                label="Fim da promoção"
                value={f.form.quantityPromoEndsAt}
                type="date"
                onValue={(typed) => f.set("quantityPromoEndsAt", typed)}
              />
            </div>
            {bundleQty !== null && bundleQty >= 2 && bundlePrice !== null && bundlePrice > 0 && (
              <Note tone={colors.sage}>{`Leve ${bundleQty} por ${formatCurrency(bundlePrice)}.`}</Note>
            )}
          </FormSection>
        </>
      )}
    </div>
  );
}
