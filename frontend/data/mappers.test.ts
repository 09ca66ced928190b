import { describe, expect, it } from "vitest";
import {
  mapBill,
  mapCancelledSale,
  mapLot,
  mapMovement,
  mapOperator,
  mapPackage,
  mapProduct,
  mapRequest,
  mapSalePayment,
  mapSupplier,
} from "./mappers";

// Each case: mapper, the row's columns that matter, the keys expected.
describe("mapper defaults for empty columns", () => {
  it.each([
    ["movement without presentation", mapMovement, { units_per_presentation: null }, { unitsPerPresentation: 1, lotAllocations: [] }],
    ["movement with presentation 0", mapMovement, { units_per_presentation: 0, lot_allocations_json: "" }, { unitsPerPresentation: 1, lotAllocations: [] }],
    ["movement with allocations", mapMovement, { units_per_presentation: 6, lot_allocations_json: '[{"lotId":"l1","qty":2,"expiryDate":null}]' }, { unitsPerPresentation: 6, lotAllocations: [{ lotId: "l1", qty: 2, expiryDate: null }] }],
    ["movement with unparsable allocations", mapMovement, { lot_allocations_json: "[{" }, { lotAllocations: [] }],
    ["movement with allocations that are no list", mapMovement, { lot_allocations_json: '{"lotId":"l1"}' }, { lotAllocations: [] }],
    ["payment with NULL gross and net", mapSalePayment, { value: 50, gross_value: null, net_value: null, reconciliation_status: "", installments: null }, { value: 50, grossValue: 50, netValue: 50, reconciliationStatus: "pending", installments: null, feeRate: null, feeValue: null }],
    ["payment with NULL value", mapSalePayment, { value: null, gross_value: null, net_value: 12 }, { value: 0, grossValue: 0, netValue: 12 }],
    ["payment with empty texts", mapSalePayment, { value: 10, provider: "", card_brand: "", nsu: "", due_date: "", installments: 3, fee_rate: 2.5, fee_value: 0 }, { provider: null, cardBrand: null, nsu: null, dueDate: null, installments: 3, feeRate: 2.5, feeValue: 0 }],
    ["bill with NULL reminder and instalments", mapBill, { reminder_days: null, installments: null, total_installments: 0, recurring: null }, { reminderDays: 3, installments: 1, totalInstallments: 1, recurring: false }],
    ["bill with reminder 0", mapBill, { reminder_days: 0, installments: 2, total_installments: 5, recurring: 1 }, { reminderDays: 0, installments: 2, totalInstallments: 5, recurring: true }],
    ["owner stored as seller", mapOperator, { is_owner: 1, role: "seller", permissions_json: "[]", active: null }, { isOwner: true, role: "admin", permissions: [], active: true }],
    ["operator with empty role", mapOperator, { is_owner: 0, role: "", permissions_json: "nope", active: 0, phone: null, notes: null, default_shift: "", last_access_at: "" }, { isOwner: false, role: "seller", permissions: [], active: false, phone: "", notes: "", defaultShift: "", lastAccessAt: null }],
    ["operator with permissions", mapOperator, { is_owner: 0, role: "cashier", permissions_json: '["cash","sales"]', active: 1 }, { role: "cashier", permissions: ["cash", "sales"], active: true }],
    ["inactive supplier", mapSupplier, { active: 0, contact_name: null, phone: "", email: null, document: null, address: null, payment_terms: null, notes: null }, { active: false, contactName: "", phone: "", email: "", document: "", address: "", paymentTerms: "", notes: "" }],
    ["supplier with NULL active", mapSupplier, { active: null }, { active: true }],
    ["supplier with active 2", mapSupplier, { active: 2 }, { active: true }],
    ["lot with empty columns", mapLot, { qty_received: null, qty_remaining: "", cost: null, expiry_date: "", supplier: "", note: "" }, { qtyReceived: 0, qtyRemaining: 0, cost: 0, expiryDate: null, supplier: null, note: null }],
    ["product not archived", mapProduct, { archived: 0, archived_at: "" }, { archived: false, archivedAt: null, photo: null, minStock: null }],
    ["product archived", mapProduct, { archived: 1, archived_at: "2026-01-02T03:04:05.000Z", min_stock: 0 }, { archived: true, archivedAt: "2026-01-02T03:04:05.000Z", minStock: 0 }],
    ["inactive pack", mapPackage, { active: 0, units_per_pack: 12 }, { active: false, unitsPerPresentation: 12 }],
    ["request without priority", mapRequest, { priority: "" }, { priority: "normal" }],
    ["cancelled sale without reason", mapCancelledSale, { reason: "", item_count: 3 }, { reason: null, itemCount: 3 }],
  ] as const)("%s", (_label, mapper, row, expected) => {
    expect((mapper as (r: object) => object)(row)).toMatchObject(expected);
  });
});
