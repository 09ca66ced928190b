// A whole operator record for tests, every field at its plain default.
import type { Operator } from "../../domain/records";

export function operatorRecord(over: Partial<Operator> = {}): Operator {
  return {
    id: "o",
    name: "Alguém",
    pin: "",
    createdAt: "2026-01-01T00:00:00.000Z",
    commissionPct: null,
    isOwner: false,
    password: null,
    role: "seller",
    permissions: [],
    phone: "",
    active: true,
    discountLimitPct: null,
    salesTarget: null,
    defaultShift: "",
    notes: "",
    lastAccessAt: null,
    ...over,
  };
}
