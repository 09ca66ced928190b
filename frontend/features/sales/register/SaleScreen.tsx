// The full-screen register "Registrar venda": products in on the left (scan,
// search, shortcut grids, the cart), the checkout on the right.
import { FlaskConical, PackagePlus } from "lucide-react";
import { useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { colors } from "../../../ui/colors";
import { formatCurrency } from "../../../domain/money";
import type { Product, ProductPackage } from "../../../domain/records";
import { Layer } from "../../../ui/useLayer";
import { useLeaveGuard } from "../../../store/useLeaveGuard";
import { PixChargeDialog } from "../payments/PixChargeDialog";
import { PlugpagChargeDialog } from "../payments/PlugpagChargeDialog";
import { PointChargeDialog } from "../payments/PointChargeDialog";
import { AdjustmentFields } from "./AdjustmentFields";
import { BarcodeField, type BarcodeFieldHandle } from "./BarcodeField";
import { CartPanel } from "./CartPanel";
import { DoseBuilderPage } from "../dose/DoseBuilderPage";
import { availableUnits, cartRows, packOptions, productsLeft, selectionLimit } from "./cartLines";
import { CustomerFields } from "./CustomerFields";
import { PaymentPanel } from "./PaymentPanel";
import { ProductChooser } from "./ProductChooser";
import { readQuickAccessOpen, writeQuickAccessOpen } from "./quickAccessFlag";
import { packGridEntries, quickAccessProducts } from "./saleGrids";
import { SaleHeader } from "./SaleHeader";
import { chargeAmount, confirmButtonText, saleGuardState, terminalButtons } from "./salePayments";
import type { SaleScreenProps } from "./saleScreenProps";
import { SaleTotalsPanel } from "./SaleTotalsPanel";
import { cashChange } from "./saleTotals";
import { ComboButtons, PackGrid, QuickAccessGrid } from "./ShortcutGrids";
import { usePaymentIntegration } from "./usePaymentIntegration";
import { useSaleKeys } from "./useSaleKeys";
import { useSaleRegister } from "./useSaleRegister";

export type { SaleScreenProps } from "./saleScreenProps";

/** After a confirmed sale the barcode field takes the focus this long after the reset. */
export const refocusDelayMs = 80;

const askRemoval = (question: string) => globalThis.confirm?.(question) ?? false;

function Step({ n, title, right }: { n: string; title: string; right?: ReactNode }) {
  return (
    <div className="flex items-center gap-3 px-5 py-4" style={{ borderBottom: `1px solid ${colors.borderSoft}` }}>
      <span className="app-inline-page-form__step">{n}</span>
      <span className="flex-1 text-[15px] font-bold" style={{ color: colors.cream }}>
        {title}
      </span>
      {right}
    </div>
  );
}

export function SaleScreen(props: SaleScreenProps) {
  const { products, customers = [], combos = [], categories = [], onClose, pointValue = 0, discountLimitPct = null, productForm: ProductForm } = props;
  const barcode = useRef<BarcodeFieldHandle>(null);
  const valueField = useRef<HTMLInputElement>(null);
  const refocus = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(() => () => void (refocus.current && clearTimeout(refocus.current)), []);

  const afterSale = useCallback(() => {
    barcode.current?.clear();
    if (refocus.current) clearTimeout(refocus.current);
    refocus.current = setTimeout(() => barcode.current?.focus(), refocusDelayMs);
  }, []);
  const sale = useSaleRegister(props, askRemoval, afterSale);
  const { cart, productById, totals, checkout, selection, overlays } = sale;
  const integration = usePaymentIntegration();
  useLeaveGuard(saleGuardState(checkout.payments));

  const [quickOpen, setQuickOpen] = useState(() => readQuickAccessOpen(window.localStorage));
  const toggleQuick = () => {
    setQuickOpen((open) => {
      writeQuickAccessOpen(window.localStorage, !open);
      return !open;
    });
  };

  const rows = useMemo(() => cartRows(cart, productById), [cart, productById]);
  const quick = useMemo(() => quickAccessProducts(products), [products]);
  const packEntries = useMemo(() => packGridEntries(products), [products]);
  const availableOf = (productId: string) => availableUnits(cart, productById, productId);
  const selected = selection.selectedId ? (productById.get(selection.selectedId) ?? null) : null;
  const limit = selectionLimit(cart, productById, { productId: selection.selectedId, packId: selection.packId });

  const buttons = terminalButtons({ method: checkout.method, valueText: checkout.valueText, remaining: totals.remaining, integration });
  const chargeValue = chargeAmount(checkout.valueText, totals.remaining);
  const buttonText = confirmButtonText({ busy: sale.busy, allowed: sale.allowed, waiting: sale.waiting, cartEmpty: cart.length === 0, remaining: totals.remaining });

  useSaleKeys({
    overlayOpen: sale.overlayOpen,
    canConfirm: sale.allowed,
    remaining: totals.remaining,
    focusBarcode: () => barcode.current?.focus(),
    focusValue: () => valueField.current?.focus(),
    confirm: () => void sale.confirmSale(),
    scanBarcode: () => barcode.current?.scan(),
    addPayment: sale.addPayment,
    typeInBarcode: (key) => barcode.current?.type(key),
  });

  const onEnterItem = (product: Product) => {
    if (availableOf(product.id) > 0) sale.addProduct(product.id, 1);
  };
  const addPack = (product: Product, pack: ProductPackage) => sale.addProduct(product.id, 1, packOptions(product, pack));

  // A layer: Escape closes it (and the shell's dialogs) only while nothing opened from it is open.
  const page = (
    <div className="fixed inset-0 z-50 flex flex-col gap-3 overflow-y-auto px-5 py-4" style={{ background: colors.bg }} role="dialog" aria-modal="true" aria-label="Registrar venda">
      <SaleHeader cartEmpty={cart.length === 0} paid={totals.remaining <= 0} onClose={onClose} />
      <div className="grid min-h-0 flex-1 items-start gap-4 lg:grid-cols-[minmax(0,1fr)_minmax(340px,420px)]">
        <div className="space-y-4">
          <section className="overflow-hidden rounded-[19px]" style={{ background: colors.panel, border: `1px solid ${colors.border}` }}>
            <Step
              n="1"
              title="Adicionar produtos"
              right={
                <span className="text-xs font-semibold" style={{ color: colors.mutedSoft }}>
                  {rows.length} no carrinho
                </span>
              }
            />
            <div className="space-y-4 px-5 py-4">
              <BarcodeField ref={barcode} onScan={sale.scan} />
              <ProductChooser
                products={products}
                product={selected}
                packId={selection.packId}
                quantityText={selection.quantityText}
                limit={limit}
                available={selected ? availableOf(selected.id) : 0}
                onSelect={sale.select}
                onEnterItem={onEnterItem}
                onChoosePack={sale.choosePack}
                onQuantity={sale.setQuantityText}
                onAdd={sale.addChosen}
              />
              <div className="flex flex-wrap gap-2">
                {props.onCreateProduct ? (
                  <button type="button" className="inline-flex items-center gap-1.5 text-xs font-semibold" style={{ color: colors.brass }} onClick={() => sale.setProductFormOpen(true)}>
                    <PackagePlus size={14} /> Produto não cadastrado? Cadastre agora
                  </button>
                ) : null}
                <button type="button" className="inline-flex items-center gap-1.5 text-xs font-semibold" style={{ color: colors.brass }} onClick={() => sale.setDoseOpen(true)}>
                  <FlaskConical size={14} /> Montar dose (ml)
                </button>
              </div>
            </div>
          </section>
          <CartPanel
            rows={rows}
            cart={cart}
            productById={productById}
            subtotal={totals.subtotal}
            onChangeLine={sale.changeLine}
            onRemoveLine={sale.removeCartLine}
            onRemoveDose={sale.removeDose}
          />
          <section className="space-y-4 rounded-[19px] px-5 py-4" style={{ background: colors.panel, border: `1px solid ${colors.border}` }}>
            <QuickAccessGrid open={quickOpen} onToggle={toggleQuick} products={quick} availableOf={availableOf} onAdd={(id) => sale.addProduct(id, 1)} />
            <PackGrid entries={packEntries} availableOf={availableOf} onAdd={addPack} />
            <ComboButtons combos={combos} onAdd={sale.addCombo} />
          </section>
        </div>

        <section className="overflow-hidden rounded-[19px] lg:sticky lg:top-0" style={{ background: colors.panel, border: `1px solid ${colors.border}` }}>
          <Step
            n="2"
            title="Finalizar venda"
            right={
              <span className="text-xs font-bold" style={{ color: totals.remaining > 0 ? colors.brass : colors.sage }}>
                {totals.remaining > 0 ? `Falta ${formatCurrency(totals.remaining)}` : "Pagamento completo"}
              </span>
            }
          />
          <div className="space-y-4 px-5 py-4">
            {cart.length > 0 ? (
              <AdjustmentFields
                totals={totals}
                discountMode={checkout.discountMode}
                discountText={checkout.discountText}
                additionText={checkout.additionText}
                checked={checkout.adjustmentsChecked}
                discountLimitPct={discountLimitPct}
                onDiscountMode={sale.setDiscountMode}
                onDiscount={sale.typeDiscount}
                onAddition={sale.typeAddition}
              />
            ) : null}
            <CustomerFields
              customers={customers}
              customer={sale.customer}
              debt={sale.debt}
              loyaltyBalance={sale.loyaltyBalance}
              pointValue={pointValue}
              pointsText={checkout.pointsText}
              checked={checkout.adjustmentsChecked}
              totals={totals}
              onCustomer={sale.setCustomerId}
              onPoints={sale.typePoints}
              onNewCustomer={props.onNewCustomer}
            />
            <PaymentPanel
              ref={valueField}
              remaining={totals.remaining}
              method={checkout.method}
              valueText={checkout.valueText}
              valueChecked={checkout.valueChecked}
              change={cashChange(checkout.valueText, totals.remaining)}
              dueDate={checkout.dueDate}
              message={checkout.paymentMessage}
              payments={checkout.payments}
              buttons={buttons}
              onMethod={sale.setMethod}
              onValue={sale.typeValue}
              onDueDate={sale.setDueDate}
              onAdd={sale.addPayment}
              onRemove={sale.removePayment}
              onPix={() => sale.setCharge({ kind: "pix", value: chargeValue })}
              onPoint={() => sale.setCharge({ kind: "point", value: chargeValue })}
              onPlugpag={() => sale.setCharge({ kind: "plugpag", value: chargeValue, defaultMethod: buttons.plugpag.defaultMethod })}
            />
            <SaleTotalsPanel totals={totals} allowed={sale.allowed} buttonText={buttonText} onConfirm={() => void sale.confirmSale()} />
          </div>
        </section>
      </div>

      {overlays.doseOpen ? <DoseBuilderPage products={productsLeft(products, cart)} onClose={() => sale.setDoseOpen(false)} onAdd={sale.addDoseToCart} /> : null}
      {overlays.charge?.kind === "pix" ? <PixChargeDialog value={overlays.charge.value} onApproved={sale.addTerminalPayment} onClose={() => sale.setCharge(null)} /> : null}
      {overlays.charge?.kind === "point" ? (
        <PointChargeDialog value={overlays.charge.value} onApproved={sale.addTerminalPayment} onClose={() => sale.setCharge(null)} />
      ) : null}
      {overlays.charge?.kind === "plugpag" ? (
        <PlugpagChargeDialog
          value={overlays.charge.value}
          defaultMethod={overlays.charge.defaultMethod}
          onApproved={sale.addTerminalPayment}
          onClose={() => sale.setCharge(null)}
        />
      ) : null}
      {overlays.productFormOpen && ProductForm ? (
        <ProductForm categories={[...categories]} products={[...products]} onClose={() => sale.setProductFormOpen(false)} onSave={sale.createProduct} />
      ) : null}
    </div>
  );
  return <Layer onEscape={onClose}>{page}</Layer>;
}
