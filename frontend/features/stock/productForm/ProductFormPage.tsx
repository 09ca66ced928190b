// The product page: the whole window while one product is created or edited,
// with the progress strip, the quick or complete form, a live preview and the
// price history.
import { Check, Copy, ImageIcon, Save, Sparkles, Zap } from "lucide-react";
import { useEffect, useRef, type ReactNode } from "react";
import { colors, tint } from "../../../ui/colors";
import { formatDateOnly } from "../../../domain/dates";
import { formatCurrency, formatQuantity } from "../../../domain/money";
import type { Category, PackagePriceHistoryRow, Product, Supplier } from "../../../domain/records";
import type { ProductInput } from "../../../store/actions/productActions";
import { categoryDisplayName } from "../../../domain/pricing";
import { BackButton } from "../../../ui/BackButton";
import { Button } from "../../../ui/Button";
import { Layer } from "../../../ui/useLayer";
import { filled, numberIfFilled } from "./formFigures";
import type { FormProduct } from "./formState";
import { PriceHistoryPanel } from "./PriceHistoryPanel";
import { ProductFormFields } from "./ProductFormFields";
import { progressSteps, saleLines, saveHint, stockMoney, stockSimulation, withoutPackBarcodes } from "./pageFigures";
import { QuickProductFields } from "./QuickProductFields";
import { usePriceHistory, type ReadPriceHistory } from "./usePriceHistory";
import { useProductForm, type ProductForm } from "./useProductForm";

/** `T`: what the page is opened on; its copy goes back to `onDuplicate` as the same kind. */
export interface ProductFormPageProps<T extends FormProduct = FormProduct> {
  initial?: T | null;
  categories?: readonly Category[];
  products?: readonly Product[];
  suppliers?: readonly Supplier[];
  onClose: () => void;
  onSave: (product: ProductInput) => unknown;
  onDuplicate?: (product: T) => void;
  prefillName?: string;
  /** The stored price changes the page shows (the store's reads). */
  readPriceHistory?: ReadPriceHistory;
  readPackagePriceHistory?: (packageId: string) => Promise<PackagePriceHistoryRow[]>;
}

export const offerNotice =
  "Produto próximo da validade: revise o preço de venda e divulgue a oferta antes da data de vencimento.";

function ProgressStrip({ f }: { f: ProductForm }) {
  return (
    <ol className="mb-4 flex flex-wrap gap-2" data-testid="progress-strip">
      {progressSteps(f.form, f.valid).map((step, index) => (
        <li
          key={step.label}
          data-done={step.done}
          className="flex items-center gap-2 rounded-full px-3 py-1.5 text-xs font-semibold"
          style={{
            background: step.done ? tint(colors.sage, 14) : colors.panel,
            border: `1px solid ${step.done ? tint(colors.sage, 40) : colors.border}`,
            color: step.done ? colors.sage : colors.muted,
          }}
        >
          <span
            className="flex h-5 w-5 items-center justify-center rounded-full text-[11px]"
            style={{ background: step.done ? colors.sage : colors.panel2, color: step.done ? colors.panel : colors.muted }}
          >
            {step.done ? <Check size={12} /> : index + 1}
          </span>
          {step.label}
        </li>
      ))}
    </ol>
  );
}

function SideCard({ title, children, testId }: { title: string; children?: ReactNode; testId?: string }) {
  return (
    <section className="rounded-2xl p-4" style={{ background: colors.panel, border: `1px solid ${colors.border}` }} data-testid={testId}>
      <h3 className="mb-3 text-xs font-bold uppercase tracking-wide" style={{ color: colors.mutedSoft }}>{title}</h3>
      {children}
    </section>
  );
}

const money = (value: number | null) => (value === null ? "—" : formatCurrency(value));

function SideColumn({ f }: { f: ProductForm }) {
  const form = f.form;
  const category = f.categories.find((c) => c.id === form.categoryId);
  const price = numberIfFilled(form.price, "amount");
  const sums = stockMoney(form, f);
  const simulation = stockSimulation(f.qtyNum, form.packages);
  return (
    <aside className="flex flex-col gap-4" data-testid="product-preview">
      <SideCard title="Como vai aparecer no estoque">
        <div className="flex items-center gap-3">
          <div
            className="flex shrink-0 items-center justify-center overflow-hidden rounded-xl"
            style={{ width: 56, height: 56, background: colors.panel2 }}
          >
            {form.photo ? (
              <img src={form.photo} alt="" style={{ width: 56, height: 56, objectFit: "cover" }} />
            ) : (
              <ImageIcon size={22} color={colors.mutedSoft} />
            )}
          </div>
          <div className="min-w-0">
            <div className="truncate text-sm font-bold" style={{ color: colors.cream }}>
              {`${form.brand.trim() || "Marca"} ${form.name.trim() || "Nome do produto"}`}
            </div>
            <div className="text-xs" style={{ color: colors.mutedSoft }}>{category ? categoryDisplayName(category) : "Sem categoria"}</div>
          </div>
        </div>
        <div className="mt-3 flex items-baseline justify-between">
          <span className="text-xl font-bold" style={{ color: colors.cream }}>{price === null ? "R$ —" : formatCurrency(price)}</span>
          {f.margin !== null && (
            <span className="text-sm font-semibold" style={{ color: f.marginTone }}>{`${Math.round(f.margin)}%`}</span>
          )}
        </div>
        <div className="mt-1 text-xs" style={{ color: colors.muted }}>{`${formatQuantity(f.qtyNum)} ${form.unit.trim() || "un"} em estoque`}</div>
        {filled(form.expiryDate) && (
          <div className="text-xs" style={{ color: colors.muted }}>{`Validade: ${formatDateOnly(String(form.expiryDate))}`}</div>
        )}
      </SideCard>
      <SideCard title="Resumo financeiro" testId="financial-summary">
        <dl className="flex flex-col gap-1.5 text-sm">
          <div className="flex justify-between"><dt style={{ color: colors.muted }}>Investido no estoque</dt><dd style={{ color: colors.cream }}>{money(sums.invested)}</dd></div>
          <div className="flex justify-between"><dt style={{ color: colors.muted }}>Se vender tudo</dt><dd style={{ color: colors.cream }}>{money(sums.revenue)}</dd></div>
          <div className="flex justify-between">
            <dt style={{ color: colors.muted }}>Lucro potencial</dt>
            <dd style={{ color: sums.profit === null ? colors.cream : sums.profit >= 0 ? colors.sage : colors.red }}>{money(sums.profit)}</dd>
          </div>
        </dl>
      </SideCard>
      <SideCard title="Simulação do estoque">
        {simulation.length === 0 ? (
          <p className="text-xs" style={{ color: colors.mutedSoft }}>Ative um fardo para visualizar a equivalência.</p>
        ) : (
          <ul className="flex flex-col gap-1 text-xs" style={{ color: colors.cream }}>
            {simulation.map((line, i) => <li key={i}>{line}</li>)}
          </ul>
        )}
      </SideCard>
      <SideCard title="Como aparecerá na venda" testId="sale-lines">
        <ul className="flex flex-col gap-1.5 text-xs font-semibold" style={{ color: colors.cream }}>
          {saleLines(form).map((line, i) => (
            <li key={i} className="rounded-lg px-2.5 py-1.5" style={{ background: colors.panel2 }}>{line}</li>
          ))}
        </ul>
      </SideCard>
    </aside>
  );
}

export function ProductFormPage<T extends FormProduct>({
  initial = null,
  categories = [],
  products = [],
  suppliers = [],
  onClose,
  onSave,
  onDuplicate,
  prefillName = "",
  readPriceHistory,
  readPackagePriceHistory,
}: ProductFormPageProps<T>) {
  const f = useProductForm({ initial, categories, prefillName, onSave, products, readPackageHistory: readPackagePriceHistory });
  const storedId = initial?.id || undefined;
  const history = usePriceHistory(storedId, readPriceHistory);
  const quick = !f.editing && f.form.quickMode;

  // Ctrl+S (Cmd+S) saves in place of the web view's own action; Esc closes the page as a layer.
  const keys = useRef({ save: f.handleSave });
  keys.current = { save: f.handleSave };
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if ((e.ctrlKey || e.metaKey) && e.key.toLowerCase() === "s") {
        e.preventDefault();
        void keys.current.save();
      }
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, []);

  const page = (
    <div className="mx-auto flex max-w-6xl flex-col" data-testid="product-form-page">
      <header className="mb-4 flex flex-wrap items-center gap-3">
        <BackButton title="Voltar ao estoque" label="Voltar ao estoque" onClick={onClose} />
        <div className="min-w-0 flex-1">
          <div className="text-xs font-semibold uppercase tracking-widest" style={{ color: colors.brass }}>Estoque</div>
          <h1 className="text-2xl font-bold" style={{ color: colors.cream }}>{f.editing ? "Editar produto" : "Novo produto"}</h1>
        </div>
        <div className="flex flex-wrap items-center gap-2">
          {!f.editing && (
            <>
              <Button variant="ghost" onClick={() => f.set("quickMode", !f.form.quickMode)}>
                <Zap size={15} />
                {f.form.quickMode ? "Cadastro completo" : "Cadastro rápido"}
              </Button>
              <Button variant="ghost" onClick={f.clearDraft}>Limpar rascunho</Button>
            </>
          )}
          {storedId && initial && onDuplicate && (
            <Button variant="ghost" onClick={() => onDuplicate(withoutPackBarcodes(initial))}>
              <Copy size={15} />
              Duplicar produto
            </Button>
          )}
          <Button variant="ghost" onClick={onClose}>Cancelar</Button>
          <Button onClick={() => void f.handleSave()} disabled={!f.valid || f.saving}>
            <Save size={15} />
            {f.saving ? "Salvando..." : "Salvar produto"}
          </Button>
        </div>
      </header>

      <ProgressStrip f={f} />
      {!f.valid && (
        <p className="mb-3 text-sm" style={{ color: colors.mutedSoft }} data-testid="save-hint">{saveHint(quick)}</p>
      )}
      {f.form.promotionSuggested && (
        <div className="mb-4 flex items-center gap-2 rounded-2xl px-4 py-3 text-sm" style={{ background: tint(colors.accent, 14), color: colors.accent }}>
          <Sparkles size={16} />
          {offerNotice}
        </div>
      )}

      <div className="grid items-start gap-5 lg:grid-cols-[minmax(0,1fr)_320px]">
        <div className="min-w-0">
          {quick ? <QuickProductFields form={f} /> : <ProductFormFields form={f} suppliers={suppliers} advancedToggle />}
        </div>
        <div className="flex flex-col gap-4">
          <SideColumn f={f} />
          {storedId && <PriceHistoryPanel rows={history} />}
        </div>
      </div>
    </div>
  );
  return <Layer onEscape={onClose}>{page}</Layer>;
}
