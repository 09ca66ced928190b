// The quick registration on the page: only what a sale needs today.
import { colors } from "../../../ui/colors";
import { FormSection, Note } from "../../../ui/FormSection";
import { CategorySelect, DuplicatesNote } from "./ProductFormFields";
import type { ProductForm } from "./useProductForm";
import { FormInput, MoneyInput } from "./FormInput";
import { oneDecimal } from "../../../domain/money";

export function QuickProductFields({ form: f }: { form: ProductForm }) {
  const tone = f.priceBelowCost || f.lowMargin ? colors.red : f.marginTone;
  return (
    <div data-testid="quick-product-fields">
      <FormSection
        mark="R"
        title="Cadastro rápido"
        hint="Somente o essencial. Foto, marca, validade e fornecedor podem ser completados depois."
      >
        <FormInput
          label="Produto"
          value={f.form.name}
          autoFocus
          placeholder="EX.: CORONA 335ML"
          onValue={(typed) => f.set("name", typed)}
        />
        <CategorySelect f={f} />
        <div className="grid gap-x-3 sm:grid-cols-3">
          <MoneyInput label="Preço de custo (R$)" value={f.form.cost} onValue={(typed) => f.set("cost", typed)} />
          <MoneyInput
            label="Preço de venda (R$)"
            value={f.form.price}
            placeholder="0,00"
            onValue={(typed) => f.set("price", typed)}
          />
          <FormInput
            label="Quantidade em estoque"
            value={f.form.qty}
            kind="quantity"
            placeholder="0"
            onValue={(typed) => f.set("qty", typed)}
          />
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
