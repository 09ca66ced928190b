// The shop's own delivery orders: status changes with their stock, the demo
// order, and the storefront settings.
import { setProductQty } from "../../data/catalog";
import { nowIso } from "../../data/convert";
import {
  insertDeliveryOrder,
  loadDeliverySettings,
  updateDeliveryOrderStatus,
  upsertDeliverySettings,
  type DeliveryOrder,
  type DeliveryOrderItem,
  type DeliverySettings,
} from "../../data/delivery";
import { updateIfoodOrderStatus } from "../../data/ifood";
import { newId } from "../../data/ids";
import { alignLotsToQuantity, consumeLots, LOT_TOLERANCE, restoreLotAllocations } from "../../data/lots";
import type { IfoodOrder, Lot, Product } from "../../data/records";
import type { DeliverySaveExtras } from "../../delivery/deliverySave";
import { sendIfoodConfirmation } from "../../delivery/ifoodClient";
import { itemUnits, unitsByProduct } from "../../delivery/orderUnits";
import { freePublicCode } from "../../delivery/publicCode";
import { hashPin, isPlainPin } from "../../shell/pin";
import { lotsByProduct } from "../derived/lookups";
import type { ActionRoot } from "./actionRoot";
import { commitOrFail, productLabel } from "./commit";
import { createGuard } from "./guard";

export const FINANCIAL_PIN_REFUSAL = "A senha do financeiro deve ter de 4 a 6 dígitos.";
export const DELIVERY_CANCEL_NOTE = "Devolução de pedido do delivery cancelado";
const STOCK_TOLERANCE = 1e-9;

/** The first item the products or their open lots cannot cover, as the refusal to show. */
function reservationRefusal(order: DeliveryOrder, products: ReadonlyMap<string, Product>, lots: ReadonlyMap<string, readonly Lot[]>): string | null {
  const units = unitsByProduct(order);
  for (const item of order.items) {
    const product = products.get(item.productId);
    const wanted = units.get(item.productId) ?? 0;
    if (!product || Number(product.qty) + STOCK_TOLERANCE < wanted) return `Estoque insuficiente para ${item.name}`;
  }
  for (const item of order.items) {
    const inLots = (lots.get(item.productId) ?? []).reduce((sum, lot) => sum + lot.qtyRemaining, 0);
    if (inLots + LOT_TOLERANCE < (units.get(item.productId) ?? 0)) {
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
    const reserving = status === "confirmado" && !order.stockReserved;
    const returning = status === "cancelado" && order.stockReserved;
    const products = new Map(state.products.map((p) => [p.id, p]));
    if (reserving) {
      const refusal = reservationRefusal(order, products, lotsByProduct(state.lots));
      if (refusal) {
        root.notify(refusal, "error");
        return;
      }
    }

    const quantities = new Map<string, number>();
    const lotsAfter = new Map<string, Lot[]>();
    // The items as stored after the change: with their lots once reserved, without them once given back.
    const written: { items: DeliveryOrderItem[] | null } = { items: null };
    const updatedAt = await commitOrFail(root, async (tx) => {
      if (reserving) {
        const items: DeliveryOrderItem[] = [];
        for (const item of order.items) {
          const lotAllocations = await consumeLots(item.productId, itemUnits(item), tx);
          items.push({ ...item, lotAllocations });
        }
        written.items = items;
        for (const [productId, units] of unitsByProduct(order)) {
          const qty = Number(products.get(productId)!.qty) - units;
          await setProductQty(productId, qty, tx);
          quantities.set(productId, qty);
        }
      } else if (returning) {
        for (const item of order.items) await restoreLotAllocations(item.lotAllocations, tx);
        for (const [productId, units] of unitsByProduct(order)) {
          const product = products.get(productId);
          if (!product) continue;
          const qty = Number(product.qty) + units;
          await setProductQty(productId, qty, tx);
          // Also mends an order reserved before its lots were recorded.
          const open = await alignLotsToQuantity(productId, qty, { cost: product.cost ?? 0, supplier: product.supplier ?? null, note: DELIVERY_CANCEL_NOTE }, tx);
          quantities.set(productId, qty);
          lotsAfter.set(productId, open);
        }
        written.items = order.items.map(({ lotAllocations: _taken, ...item }) => item);
      }
      const reserved = reserving ? true : returning ? false : null;
      return updateDeliveryOrderStatus(order.id, status, reserved, written.items, tx);
    });

    const { items } = written;
    const drawn = new Map<string, number>();
    if (reserving) for (const item of items ?? []) for (const a of item.lotAllocations ?? []) drawn.set(a.lotId, (drawn.get(a.lotId) ?? 0) + a.qty);
    root.store.set((s) => ({
      products: s.products.map((p) => (quantities.has(p.id) ? { ...p, qty: quantities.get(p.id)! } : p)),
      lots: [
        ...s.lots
          .filter((lot) => !lotsAfter.has(lot.productId))
          .map((lot) => (drawn.has(lot.id) ? { ...lot, qtyRemaining: Math.max(0, lot.qtyRemaining - drawn.get(lot.id)!) } : lot)),
        ...[...lotsAfter.values()].flat(),
      ],
      deliveryOrders: s.deliveryOrders.map((o) =>
        o.id === order.id
          ? { ...o, status, stockReserved: reserving ? true : returning ? false : o.stockReserved, updatedAt, ...(items ? { items } : {}) }
          : o,
      ),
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
        root.notify(typeof failure === "string" && failure ? failure : "Não foi possível confirmar o pedido no iFood", "error");
      } finally {
        root.store.set({ ifoodConfirmingId: null });
      }
    });
  }

  return { changeDeliveryStatus, simulateDeliveryOrder, saveDeliverySettings, reloadDeliverySettings, confirmIfoodOrder };
}
