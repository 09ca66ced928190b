// The quick registration on the page: only what a sale needs today.
import { useEffect, useRef } from "react";
import { colors } from "../../data/colors";
import { Field } from "../../shell/Field";
import { Input } from "../../shell/Input";
import { oneDecimal } from "../stockTexts";
import { FormSection, Note } from "./FormSection";
import { CategorySelect, DuplicatesNote } from "./ProductFormFields";
import type { ProductForm } from "./useProductForm";

const text = (value: unknown) => (value == null ? "" : String(value));

export function QuickProductFields({ form: f }: { form: ProductForm }) {
  const name = useRef<HTMLInputElement>(null);
  useEffect(() => name.current?.focus(), []);
  const tone = f.priceBelowCost || f.lowMargin ? colors.red : f.marginTone;
  return (
    <div data-testid="quick-product-fields">
      <FormSection
        mark="R"
        title="Cadastro rápido"
        hint="Somente o essencial. Foto, marca, validade e fornecedor podem ser completados depois."
      >
        <Field label="Produto">
          <Input ref={name} value={f.form.name} placeholder="EX.: CORONA 335ML" onChange={(e) => f.set("name", e.target.value)} />
        </Field>
        <CategorySelect f={f} />
        <div className="grid gap-x-3 sm:grid-cols-3">
          <Field label="Preço de custo (R$)">
            <Input type="number" step="0.01" min={0} value={text(f.form.cost)} onChange={(e) => f.set("cost", e.target.value)} />
          </Field>
          <Field label="Preço de venda (R$)">
            <Input
              type="number"
              step="0.01"
              min={0}
              value={text(f.form.price)}
              placeholder="0,00"
              onChange={(e) => f.set("price", e.target.value)}
            />
          </Field>
          <Field label="Quantidade em estoque">
            <Input type="number" min={0} value={text(f.form.qty)} placeholder="0" onChange={(e) => f.set("qty", e.target.value)} />
          </Field>
        </div>
        {f.margin !== null && (
          <Note tone={tone} testId="quick-margin">
            {f.priceBelowCost ? "O preço de venda está abaixo do custo." : `Margem estimada: ${oneDecimal(f.margin)}%.`}
          </Note>
        )}
        <DuplicatesNote f={f} lead=" Confira: " withBarcode={false} />
      </FormSection>
    </div>
  );
}
