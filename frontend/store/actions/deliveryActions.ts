// The shop's own delivery orders: status changes with their stock, the demo
// order, and the storefront settings.
import { addProductQty, readProductQty } from "../../data/catalog";
import type { Db } from "../../data/db";
import { nowIso } from "../../domain/convert";
import { insertDeliveryOrder, loadDeliverySettings, readDeliveryOrder, updateDeliveryOrderStatus, upsertDeliverySettings } from "../../data/delivery";
import { type DeliveryOrder, type DeliveryOrderItem, type DeliverySettings } from "../../domain/delivery";
import { updateIfoodOrderStatus } from "../../data/ifood";
import { newId } from "../../domain/ids";
import { alignLotsToQuantity, consumeLots, restoreLotAllocations } from "../../data/lots";
import { LOT_TOLERANCE } from "../../domain/constants";
import type { IfoodOrder } from "../../domain/records";
import type { DeliverySaveExtras } from "../../domain/deliverySave";
import { sendIfoodConfirmation } from "../../host/ifoodClient";
import { itemUnits, unitsByProduct } from "../../domain/orderUnits";
import { freePublicCode } from "../../domain/publicCode";
import { errorText } from "../../host/errors";
import { hashPin, isPlainPin } from "../../domain/pin";
import type { ActionRoot } from "./actionRoot";
import { commitOrFail, commitOrRefuse, Refusal, REFUSED } from "./commit";
import { productLabel } from "../../domain/stockTexts";
import { createGuard } from "./guard";
import { openLotsAfter, StockRead, stockAfter, stockPatch, type StoredStock } from "./storedStock";

export const FINANCIAL_PIN_REFUSAL = "A senha do financeiro deve ter de 4 a 6 dígitos.";
export const DELIVERY_CANCEL_NOTE = "Devolução de pedido do delivery cancelado";
const STOCK_TOLERANCE = 1e-9;

/** Why an order of this stored status takes no more changes; null while it is in the flow. */
function closedOrderRefusal(status: string): string | null {
  if (status === "cancelado") return "Esse pedido já foi cancelado.";
  if (status === "entregue") return "Esse pedido já foi entregue.";
  return null;
}

/** The first item the stored products or their open lots cannot cover, as the refusal to show. */
async function reservationRefusal(order: DeliveryOrder, tx: Db): Promise<string | null> {
  const units = unitsByProduct(order);
  const read = await StockRead.of(units.keys(), tx);
  const stock = new Map<string, StoredStock>([...units.keys()].map((productId) => [productId, read.stored(productId)]));
  for (const item of order.items) {
    if (stock.get(item.productId)!.qty + STOCK_TOLERANCE < units.get(item.productId)!) return `Estoque insuficiente para ${item.name}`;
  }
  for (const item of order.items) {
    if (stock.get(item.productId)!.inLots + LOT_TOLERANCE < units.get(item.productId)!) {
      return `Os lotes de ${item.name} precisam ser conferidos no inventário antes de confirmar este pedido.`;
    }
  }
  return null;
}

export function deliveryActions(root: ActionRoot) {
  const guard = createGuard();

  /** One change per order at a time; a second call meanwhile is ignored. */
  async function changeDeliveryStatus(order: DeliveryOrder, status: string): Promise<void> {
    if (!order || !status) return;
    await guard.run(`order:${order.id}`, undefined, () => changeOnce(order.id, status));
  }

  async function changeOnce(orderId: string, status: string): Promise<void> {
    if (!root.requirePermission("sales")) return;
    await root.ctx.secondBatch();
    const state = root.store.get();
    const order = state.deliveryOrders.find((o) => o.id === orderId);
    if (!order) return;
    const products = new Map(state.products.map((p) => [p.id, p]));

    const quantities = new Map<string, number>();
    const read: { order: DeliveryOrder | null; stock: Awaited<ReturnType<typeof stockAfter>> | null } = { order: null, stock: null };
    const written = await commitOrRefuse(root, async (tx) => {
      // Whether its stock is reserved, and what it took, as stored: another window may have changed it.
      const current = (read.order = await readDeliveryOrder(order.id, tx)) ?? order;
      // A delivered or cancelled order moves no more: its stock was given out or back already.
      const closed = closedOrderRefusal(current.status);
      if (closed) {
        read.stock = await stockAfter(unitsByProduct(current).keys(), tx);
        throw new Refusal(closed);
      }
      const reserving = status === "confirmado" && !current.stockReserved;
      const returning = status === "cancelado" && current.stockReserved;
      // The items as stored after the change: with their lots once reserved, without them once given back.
      let items: DeliveryOrderItem[] | null = null;
      if (reserving) {
        const refusal = await reservationRefusal(current, tx);
        if (refusal) throw new Refusal(refusal);
        items = [];
        for (const item of current.items) {
          const lotAllocations = await consumeLots(item.productId, itemUnits(item), tx);
          items.push({ ...item, lotAllocations });
        }
        for (const [productId, units] of unitsByProduct(current)) await addProductQty(productId, -units, tx);
      } else if (returning) {
        for (const item of current.items) await restoreLotAllocations(item.lotAllocations, tx);
        for (const [productId, units] of unitsByProduct(current)) {
          const qty = await addProductQty(productId, units, tx);
          if (qty === null) continue;
          const product = products.get(productId);
          // Also mends an order reserved before its lots were recorded.
          await alignLotsToQuantity(productId, qty, { cost: product?.cost ?? 0, supplier: product?.supplier ?? null, note: DELIVERY_CANCEL_NOTE }, tx);
        }
        items = current.items.map(({ lotAllocations: _taken, ...item }) => item);
      }
      const stockReserved = reserving ? true : returning ? false : current.stockReserved;
      const updatedAt = await updateDeliveryOrderStatus(order.id, status, reserving || returning ? stockReserved : null, items, tx);
      // Memory takes the order's products as stored, moved or not.
      for (const productId of unitsByProduct(current).keys()) {
        const qty = await readProductQty(productId, tx);
        if (qty !== null) quantities.set(productId, qty);
      }
      return { updatedAt, stockReserved, items: items ?? current.items, lots: await openLotsAfter(quantities.keys(), tx) };
    });
    if (written === REFUSED) {
      const { order: stored, stock } = read;
      root.store.set((s) => ({
        ...(stock ? stockPatch(s, stock.quantities, stock.lots) : {}),
        ...(stored ? { deliveryOrders: s.deliveryOrders.map((o) => (o.id === stored.id ? stored : o)) } : {}),
      }));
      return;
    }

    const { updatedAt, stockReserved, items, lots } = written;
    root.store.set((s) => ({
      ...stockPatch(s, quantities, lots),
      deliveryOrders: s.deliveryOrders.map((o) => (o.id === order.id ? { ...o, status, stockReserved, updatedAt, items } : o)),
    }));
    root.notify("Pedido atualizado");
  }

  async function simulateDeliveryOrder(): Promise<void> {
    if (!root.requirePermission("sales")) return;
    await guard.run("simulate", undefined, async () => {
      await root.ctx.secondBatch();
      const state = root.store.get();
      const product = state.products.find((p) => Number(p.qty) >= 1) ?? state.products[0];
      if (!product) {
        root.notify("Cadastre um produto antes de simular", "error");
        return;
      }
      const fee = Number(state.deliverySettings.deliveryFee) || 0;
      const price = Number(product.price) || 0;
      const now = nowIso();
      const order: DeliveryOrder = {
        id: newId(),
        publicCode: freePublicCode(state.deliveryOrders.map((o) => o.publicCode)),
        source: "local",
        status: "novo",
        customerName: "Cliente demonstração",
        customerPhone: state.storePhone || "11999999999",
        fulfillment: "delivery",
        address: { street: "Rua Exemplo", number: "123", neighborhood: "Centro" },
        paymentMethod: "Pix",
        changeFor: null,
        notes: null,
        subtotal: price,
        deliveryFee: fee,
        discount: 0,
        total: price + fee,
        items: [{ productId: product.id, name: productLabel(product), quantity: 1, unitsPerPresentation: 1, unitPrice: price, total: price }],
        stockReserved: false,
        receivedAt: now,
        updatedAt: now,
        scheduledFor: null,
        couponCode: null,
        cancellationReason: null,
      };
      await commitOrFail(root, (tx) => insertDeliveryOrder(order, tx));
      root.store.set((s) => ({ deliveryOrders: [order, ...s.deliveryOrders] }));
      root.notify("Novo pedido recebido no Orvane!");
    });
  }

  /**
   * Refused until the stored settings have loaded, so a default form never overwrites them.
   * A financial PIN typed in is stored as its hash; without one the stored hash stays,
   * whatever the form holds. Answers whether the settings were stored.
   */
  async function saveDeliverySettings(settings: DeliverySettings, extras: DeliverySaveExtras = {}): Promise<boolean> {
    if (!root.requirePermission("sales")) return false;
    return guard.run("settings", false, async () => {
      await root.ctx.secondBatch();
      const state = root.store.get();
      if (!state.deliverySettingsLoaded) return false;
      const pin = extras.financialPin ?? "";
      if (pin && !isPlainPin(pin)) {
        root.notify(FINANCIAL_PIN_REFUSAL, "error");
        return false;
      }
      const financialPin = pin ? await hashPin(pin) : state.deliverySettings.operation?.financialPin;
      const { financialPin: _fromForm, ...operation } = settings.operation ?? {};
      const record: DeliverySettings = { ...settings, operation: financialPin ? { ...operation, financialPin } : operation };
      await commitOrFail(root, (tx) => upsertDeliverySettings(record, tx));
      root.store.set({ deliverySettings: record });
      root.notify("Configurações do delivery salvas");
      return true;
    });
  }

  /** "Tentar novamente" of the settings pages after a failed start-up load. */
  async function reloadDeliverySettings(): Promise<void> {
    await guard.run("reload", undefined, async () => {
      root.store.set({ deliverySettingsFailed: false });
      try {
        const settings = await loadDeliverySettings();
        root.store.set({ deliverySettings: settings, deliverySettingsLoaded: true, deliverySettingsFailed: false });
      } catch (failure) {
        root.ctx.log.error("Falha ao carregar as configurações do delivery", failure);
        root.store.set({ deliverySettingsFailed: true });
      }
    });
  }

  /** One confirmation at a time across all orders; another press meanwhile is ignored. */
  async function confirmIfoodOrder(order: IfoodOrder): Promise<void> {
    if (!order || root.store.get().ifoodConfirmingId !== null) return;
    if (!root.requirePermission("sales")) return;
    await guard.run("ifood-confirm", undefined, async () => {
      root.store.set({ ifoodConfirmingId: order.id });
      try {
        await root.ctx.secondBatch();
        await sendIfoodConfirmation(order.ifoodOrderId);
        await updateIfoodOrderStatus(order.id, "confirmado");
        root.store.set((s) => ({ ifoodOrders: s.ifoodOrders.map((o) => (o.id === order.id ? { ...o, status: "confirmado" } : o)) }));
        root.notify("Pedido do iFood confirmado!");
      } catch (failure) {
        root.ctx.log.error("Falha ao confirmar pedido do iFood", failure);
        root.notify(errorText(failure, "Não foi possível confirmar o pedido no iFood"), "error");
      } finally {
        root.store.set({ ifoodConfirmingId: null });
      }
    });
  }

  return { changeDeliveryStatus, simulateDeliveryOrder, saveDeliverySettings, reloadDeliverySettings, confirmIfoodOrder };
}
