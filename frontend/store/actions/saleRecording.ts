// One sale from a cart and its payments: the checks on memory, the lines'
// values, and every row written in one transaction, then memory patched.
import { amountsRefusal, datesRefusal } from "../../domain/bounds";
import { loyaltyRedemptionInsert } from "../../data/customers";
import { productQtyShift } from "../../data/catalog";
import type { Db } from "../../data/db";
import { commitUnconfirmed } from "../../host/errors";
import type { SqlStatement } from "../../host/sql";
import { newId } from "../../domain/ids";
import { lotDrawUpdate, LOTS_UNDER_REVIEW } from "../../data/lots";
import { formatCurrency, round2 } from "../../domain/money";
import { movementInsert, salePaymentInsert } from "../../data/movements";
import { emptyMovement, type LoyaltyRedemption, type Movement, type Product, type SalePayment } from "../../domain/records";
import { saleTotalChangedText, type CartItem, type SalePaymentGiven, type SaleRequest } from "../../domain/cart";
import { discountLimitRefusal, doseGiveAway } from "../../domain/discountLimit";
import { cartItemStockUnits, cartLinePrice, priceCart } from "../../domain/pricing";
import { customerDebt } from "../../domain/derived/customerStats";
import { olderFiado } from "../../domain/derived/olderSums";
import { productById as indexProducts } from "../../domain/derived/lookups";
import { activeOperatorOf, type AppState } from "../state";
import { saveFailedText, type ActionRoot } from "./actionRoot";
import { commitOrRefuse, Refusal, REFUSED } from "./commit";
import { productLabel } from "../../domain/stockTexts";
import { StockRead, stockAfter, stockPatch } from "./storedStock";

/** What a caller adds to the sale's transaction and to the patches after its commit. */
export interface SaleExtras {
  /** Runs first in the sale's transaction: a `Refusal` it throws refuses the sale before the stock is read. */
  check?(tx: Db): Promise<void>;
  write?(tx: Db): Promise<void>;
  patch?(state: AppState): Partial<AppState>;
  /** Runs after the sale's own notice and receipt. */
  after?(): void;
}

/** The sale as the receipt shows it. */
export interface RecordedSale {
  id: string;
  date: string;
  items: Movement[];
  total: number;
  payments: SalePayment[];
}

/** A sale whose commit answer was lost: it may be stored, so it is looked up before it is sold again. */
export const saleUnconfirmedText = "Não foi possível confirmar se a venda foi gravada. Confira em Vendas antes de registrar de novo.";
export const FIADO_CUSTOMER_REQUIRED = "Selecione o cliente antes de registrar uma venda no fiado.";
const TOLERANCE = 1e-9;

export interface PricedLine {
  line: CartItem;
  product: Product;
  units: number;
  baseValue: number;
  value: number;
  discountAmount: number;
  additionAmount: number;
}

export interface SalePlan {
  subtotal: number;
  ratio: number;
  lines: PricedLine[];
  total: number;
}

/** A line that is written: a product in memory and a quantity above 0. */
function writable(line: CartItem, products: ReadonlyMap<string, Product>): boolean {
  return products.has(line.productId) && Number(line.qty) > 0;
}

/** Index of the last line holding the largest of `values`. */
function lastLargest(values: readonly number[]): number {
  let at = values.length - 1;
  for (let i = values.length - 1; i >= 0; i--) if (values[i] > values[at]) at = i;
  return at;
}

/**
 * Prices the cart at `now`: each written line's base, value and shares of the
 * discount and the addition, rounded to cents. The cents the rounding loses or adds go
 * to the last line of largest value, so the lines add up to the amount charged.
 */
export function planSale(
  cart: readonly CartItem[],
  products: ReadonlyMap<string, Product>,
  discount = 0,
  addition = 0,
  now: number = Date.now(),
): SalePlan {
  const counted = cart.filter((line) => Number(line.qty) > 0);
  const { subtotal } = priceCart(counted, products, now);
  const ratio = subtotal > 0 ? Math.max(0, subtotal - discount + addition) / subtotal : 1;
  const share = (amount: number, base: number) => (subtotal > 0 ? round2((amount * base) / subtotal) : 0);
  let raw = 0;
  const lines = counted
    .filter((line) => writable(line, products))
    .map((line): PricedLine => {
      const product = products.get(line.productId)!;
      const exact = cartLinePrice(line, product, now) * Number(line.qty);
      raw += exact;
      const baseValue = round2(exact);
      return {
        line,
        product,
        units: cartItemStockUnits(line),
        baseValue,
        value: round2(baseValue * ratio),
        discountAmount: share(discount, baseValue),
        additionAmount: share(addition, baseValue),
      };
    });
  if (lines.length > 0) {
    const target = lines[lastLargest(lines.map((l) => l.value))];
    const settle = (key: "value" | "discountAmount" | "additionAmount", wanted: number) => {
      const sum = lines.reduce((acc, l) => acc + l[key], 0);
      target[key] = round2(target[key] + round2(wanted - sum));
    };
    // Every line written: the amount charged itself, not its product with the ratio.
    settle("value", round2(raw === subtotal ? Math.max(0, subtotal - discount + addition) : ratio * raw));
    settle("discountAmount", subtotal > 0 ? round2((discount * raw) / subtotal) : 0);
    settle("additionAmount", subtotal > 0 ? round2((addition * raw) / subtotal) : 0);
  }
  return { subtotal, ratio, lines, total: round2(lines.reduce((sum, l) => sum + l.value, 0)) };
}

/** Shows the refusal and throws it: the point of sale shows the thrown message in its own line. */
function refuse(root: ActionRoot, text: string): never {
  root.notify(text, "error");
  throw new Error(text);
}

function creditRefusal(state: AppState, customerId: string | null | undefined, fiado: number): string | null {
  const customer = customerId ? state.customers.find((c) => c.id === customerId) : undefined;
  if (!customer) return FIADO_CUSTOMER_REQUIRED;
  const raw = customer.creditLimit as unknown;
  if (raw === "" || raw === null || raw === undefined || !Number.isFinite(Number(raw))) return null;
  const limit = Number(raw);
  const debt = Math.max(0, customerDebt(customer.id, state.movements, state.salePayments, state.customerPayments) + olderFiado(state.olderSums, customer.id));
  if (debt + fiado <= limit + TOLERANCE) return null;
  return `Limite de fiado de ${customer.name} excedido. Disponível: ${formatCurrency(Math.max(0, limit - debt))}.`;
}

/** Stock units per product over the lines of a quantity above 0, in the order of each product's first line. */
function unitsByProduct(cart: readonly CartItem[]): Map<string, number> {
  const units = new Map<string, number>();
  for (const line of cart) {
    if (!(Number(line.qty) > 0)) continue;
    units.set(line.productId, (units.get(line.productId) ?? 0) + cartItemStockUnits(line));
  }
  return units;
}

/** The stock or lot refusal of the first product the cart takes more of than the database holds. */
function stockRefusal(stock: StockRead, units: ReadonlyMap<string, number>, products: ReadonlyMap<string, Product>): string | null {
  for (const [productId, wanted] of units) {
    const product = products.get(productId);
    const stored = stock.stored(productId);
    if (wanted > stored.qty + TOLERANCE) {
      return `Estoque insuficiente para ${product?.brand || "o produto"} ${product?.name ?? ""}`.trimEnd();
    }
    if (wanted > stored.inLots + TOLERANCE) {
      return `Os lotes de ${productLabel(product ?? {})} precisam ser conferidos no inventário antes desta venda.`;
    }
  }
  return null;
}

function paymentRow(p: SalePaymentGiven, saleId: string, date: string): SalePayment {
  const value = Number(p.value);
  const feeValue = p.feeValue ?? null;
  return {
    id: newId(),
    saleId,
    date,
    method: p.method,
    value,
    provider: p.provider || p.terminal || null,
    cardBrand: p.cardBrand || p.brand || null,
    nsu: p.nsu || null,
    transactionCode: p.transactionCode || p.transactionId || p.idempotencyKey || null,
    installments: p.installments ?? null,
    grossValue: p.grossValue ?? value,
    feeRate: p.feeRate ?? null,
    feeValue,
    // A fee given without a net value comes off the gross, as the data layer stores it.
    netValue: p.netValue ?? (feeValue == null ? value : value - Number(feeValue)),
    expectedSettlementAt: p.expectedSettlementAt || null,
    settledAt: null,
    reconciliationStatus: p.reconciliationStatus || "pending",
    reconciliationNotes: null,
    dueDate: p.dueDate || null,
  };
}

/**
 * Registers a sale: the store-credit and discount refusals decided on memory,
 * then in one transaction the stock and lot refusals on what it reads and
 * every row (lines, lot draws, quantities moved by the units sold, payments,
 * loyalty redemption and the caller's extras), then memory, notice, receipt
 * and the caller's `after` together, then the audit entry. Answers the sale id, or nothing when refused without an error (or
 * when no line is written); the store-credit and discount-limit refusals
 * throw, and so does a failed write, after its one error notice.
 */
export async function recordSale(root: ActionRoot, request: SaleRequest, extras: SaleExtras = {}): Promise<string | undefined> {
  const { cart, payments } = request;
  if (!cart || cart.length === 0 || !payments || payments.length === 0) return undefined;
  if (!root.requirePermission("sales")) return undefined;
  // The store-credit debt reads the customers' payments, and the redemption joins its list.
  await root.ctx.secondBatch();
  const givenDiscount = Number(request.discount) || 0;
  const addition = Number(request.addition) || 0;
  const points = Number(request.points) || 0;
  const discountForLimit = request.discountForLimit == null ? givenDiscount : Number(request.discountForLimit) || 0;
  const customerId = request.customerId || null;
  const fiado = round2(payments.filter((p) => p.method === "fiado").reduce((sum, p) => sum + Number(p.value || 0), 0));
  // A customer's debt is summed over the whole history: the older rows' summaries stand in for those rows until they are in.
  if (fiado > 0 && !root.store.get().olderSums) await root.ctx.history();
  const state = root.store.get();

  // The lines are priced when written: at the sale's instant, taken after the last wait.
  const now = Date.now();
  const products = indexProducts(state.products);
  const givenPromo = Number(request.quantityPromo) || 0;
  const promo = request.quantityPromo == null ? givenPromo : priceCart(cart, products, now).quantityPromo;
  const discount = promo === givenPromo ? givenDiscount : round2(givenDiscount - givenPromo + promo);
  const plan = planSale(cart, products, discount, addition, now);
  const typed =
    amountsRefusal([discount, addition, ...payments.map((p) => p.value), ...plan.lines.map((l) => l.baseValue)]) ??
    datesRefusal(payments.map((p) => p.dueDate));
  if (typed) refuse(root, typed);

  if (fiado > 0) {
    const refusal = creditRefusal(state, customerId, fiado);
    if (refusal) refuse(root, refusal);
  }
  const operator = activeOperatorOf(state);
  const limitRefusal = discountLimitRefusal({
    limit: operator?.discountLimitPct,
    subtotal: plan.subtotal,
    discountForLimit,
    giveAway: doseGiveAway(cart, products, now),
  });
  if (limitRefusal) refuse(root, limitRefusal);
  // Payments taken for another total never cover these lines exactly.
  if (request.total != null && plan.total !== round2(Number(request.total))) refuse(root, saleTotalChangedText);

  const saleId = newId();
  const date = new Date(now).toISOString();
  const operatorName = operator?.name || null;
  const movements: Movement[] = [];
  const drawn = new Set<string>();
  const salePayments = payments.filter((p) => p.method && Number(p.value) > 0).map((p) => paymentRow(p, saleId, date));
  const redemption: LoyaltyRedemption | null =
    customerId && points > 0
      ? {
          id: newId(),
          customerId,
          points,
          value: round2(points * state.pointValue),
          date,
          notes: "Usado como desconto na venda",
        }
      : null;

  // One read of the cart's stock, one batch of every row, one read back: the
  // round trips do not grow with the lines.
  const written = await commitOrRefuse(
    root,
    async (tx) => {
      await extras.check?.(tx);
      const wanted = unitsByProduct(cart);
      const stock = await StockRead.of(wanted.keys(), tx);
      const refusal = stockRefusal(stock, wanted, products);
      if (refusal) throw new Refusal(refusal);
      if (plan.lines.length === 0) return null;
      const statements: SqlStatement[] = [];
      const draws: number[] = [];
      for (const priced of plan.lines) {
        const { line, product, units } = priced;
        const allocations = stock.draw(product.id, units);
        if (allocations === null) throw new Error(LOTS_UNDER_REVIEW);
        for (const draw of allocations) {
          draws.push(statements.length);
          statements.push(lotDrawUpdate(draw));
        }
        const { statement, movement } = movementInsert(
          emptyMovement({
            id: newId(),
            type: "saida",
            productId: product.id,
            qty: units,
            value: priced.value,
            date,
            saleId,
            customerId,
            operatorName,
            comboId: line.comboId || null,
            presentationId: line.presentationId || null,
            presentationName: line.presentationName || null,
            unitsPerPresentation: Number(line.unitsPerPresentation) || 1,
            presentationQty: Number(line.qty),
            baseValue: priced.baseValue,
            discountAmount: priced.discountAmount,
            additionAmount: priced.additionAmount,
            lotAllocations: allocations,
          }),
        );
        statements.push(statement);
        movements.push(movement);
        for (const a of allocations) drawn.add(a.lotId);
        statements.push(productQtyShift(product.id, -units));
      }
      for (const payment of salePayments) statements.push(salePaymentInsert(payment));
      if (redemption) statements.push(loyaltyRedemptionInsert(redemption));
      const results = await tx.batch(statements);
      // Another writer cannot lower a lot under the write lock; a lot that no longer holds its draw is one to review.
      if (draws.some((at) => results[at].rowsAffected !== 1)) throw new Error(LOTS_UNDER_REVIEW);
      await extras.write?.(tx);
      return stockAfter(plan.lines.map((l) => l.product.id), tx);
    },
    (failure) =>
      failure instanceof Error && failure.message === LOTS_UNDER_REVIEW
        ? LOTS_UNDER_REVIEW
        : commitUnconfirmed(failure)
          ? saleUnconfirmedText
          : saveFailedText,
  );
  if (written === REFUSED || written === null) return undefined;

  // `concat` copies the long lists in one go; spreading them walks every record.
  root.store.set((s) => ({
    movements: movements.concat(s.movements),
    salePayments: salePayments.concat(s.salePayments),
    // A lot the sale emptied stays in the list, at 0, until the next load.
    ...stockPatch(s, written.quantities, written.lots, drawn),
    ...(redemption ? { loyaltyRedemptions: [redemption, ...s.loyaltyRedemptions] } : {}),
    ...extras.patch?.(s),
  }));
  const total = round2(movements.reduce((sum, m) => sum + m.value, 0));
  const methods = payments.map((p) => p.method).join(", ");
  // The notice and the receipt go with the patch into one render; the audit entry follows.
  root.notify(`Venda registrada: ${formatCurrency(total)}`, "success");
  const sale: RecordedSale = { id: saleId, date, items: movements, total, payments: salePayments };
  root.frame.openDialog("saleReceipt", sale);
  extras.after?.();
  await root.audit("venda_registrada", `Venda ${saleId.slice(-6).toUpperCase()} registrada em ${methods} (${formatCurrency(total)})`);
  return saleId;
}
