// The delivery rules that read the local clock, as one table run under each time zone.
import { describe, expect, it } from "vitest";
import { minutesWaiting } from "../deliveryFigures";
import { storeOpenState } from "../storeOpenState";

const at = (h: number, m: number) => new Date(2026, 11, 16, h, m);
const hours = (openTime: string, closeTime: string, extra: Record<string, unknown> = {}) => ({
  enabled: true,
  operation: { openTime, closeTime, ...extra },
});

export function clockCases(zone: string) {
  describe(`the store's open state (${zone})`, () => {
    it.each([
      [hours("09:00", "23:00"), at(22, 59), true, "Aberta até 23:00"],
      [hours("09:00", "23:00"), at(23, 0), false, "Abre às 09:00"],
      [hours("09:00", "23:00"), at(8, 59), false, "Abre às 09:00"],
      [hours("18:00", "02:00"), at(1, 30), true, "Aberta até 02:00"],
      [hours("18:00", "02:00"), at(2, 0), false, "Abre às 18:00"],
      [hours("18:00", "02:00"), at(18, 0), true, "Aberta até 02:00"],
      [hours("10:00", "10:00"), at(4, 0), true, "Aberta até 10:00"],
      [{ enabled: true, operation: {} }, at(12, 0), true, "Aberta até 23:00"],
      [{ enabled: false, operation: { openTime: "00:00", closeTime: "00:00" } }, at(12, 0), false, "Loja pausada"],
      [hours("09:00", "23:00", { emergencyClosed: true }), at(12, 0), false, "Fechada manualmente"],
    ])("%j at %s", (settings, now, open, reason) => {
      expect(storeOpenState(settings, now)).toMatchObject({ open, reason });
    });
  });

  it(`waits whole minutes, never negative (${zone})`, () => {
    const now = at(12, 0).getTime();
    expect(minutesWaiting({ receivedAt: new Date(now - 10 * 60_000 + 1).toISOString() }, now)).toBe(9);
    expect(minutesWaiting({ receivedAt: new Date(now - 10 * 60_000).toISOString() }, now)).toBe(10);
    expect(minutesWaiting({ receivedAt: new Date(now + 60_000).toISOString() }, now)).toBe(0);
  });
}
