import { describe, expect, it } from "vitest";
import { MemoryStorage } from "../testing/memoryStorage";
import { defaultPrinterSettings, readPreferences, writePreferences } from "./preferences";

const march = new Date(2026, 2, 15, 12);

describe("reading the preferences", () => {
  it.each([
    [{}, { pointsPerReal: 1, pointValue: 0.05, profitGoal: 0 }],
    [{ "quintavo-points-per-real": "0", "quintavo-point-value": "0" }, { pointsPerReal: 1, pointValue: 0.05 }],
    [{ "quintavo-points-per-real": "abc", "quintavo-point-value": "" }, { pointsPerReal: 1, pointValue: 0.05 }],
    [{ "quintavo-points-per-real": "2.5", "quintavo-point-value": "0.1" }, { pointsPerReal: 2.5, pointValue: 0.1 }],
    [{ "quintavo-profit-goal-2026-03": "5000", "quintavo-profit-goal-2026-02": "9" }, { profitGoal: 5000 }],
    [{ "quintavo-profit-goal-2026-03": "x" }, { profitGoal: 0 }],
  ])("reads %j", (stored, expected) => {
    expect(readPreferences(new MemoryStorage(stored), march)).toMatchObject(expected);
  });

  it("gives the texts their defaults", () => {
    expect(readPreferences(new MemoryStorage(), march)).toMatchObject({
      cloudBackupFolder: "",
      activeOperatorId: "",
      theme: "light",
      storeName: "",
      stockViewMode: "cards",
      customersViewMode: "cards",
      printerSettings: defaultPrinterSettings,
    });
  });

  it.each([
    ['{"paperWidth":"58"}', { ...defaultPrinterSettings, paperWidth: "58" }],
    ['{"autoPrint":true,"cutPaper":true}', { ...defaultPrinterSettings, autoPrint: true, cutPaper: true }],
    ["{", defaultPrinterSettings],
    ['"80"', defaultPrinterSettings],
  ])("lays the stored printer record %s over the defaults", (stored, expected) => {
    expect(readPreferences(new MemoryStorage({ "quintavo-thermal-printer": stored }), march).printerSettings).toEqual(expected);
  });
});

describe("writing the preferences", () => {
  it("writes every key at the first render, removing empty folder and operator keys", () => {
    const storage = new MemoryStorage({ "quintavo-cloud-backup-folder": "", "quintavo-thermal-printer": '{"extra":1}' });
    const attributes: Record<string, string> = {};
    writePreferences(storage, readPreferences(storage, march), null, march, { setAttribute: (n, v) => (attributes[n] = v) });
    expect(storage.entries()).toEqual({
      "quintavo-points-per-real": "1",
      "quintavo-point-value": "0.05",
      "quintavo-theme": "light",
      "quintavo-store-name": "",
      "quintavo-store-address": "",
      "quintavo-store-cnpj": "",
      "quintavo-store-phone": "",
      "quintavo-thermal-printer": '{"paperWidth":"80","autoPrint":false,"printerName":"","footerMessage":"Obrigado pela preferência!","extra":1}',
      "quintavo-estoque-view": "cards",
      "quintavo-clientes-view": "cards",
      "quintavo-profit-goal-2026-03": "0",
    });
    expect(attributes).toEqual({ "data-theme": "light" });
  });

  it("writes what changed: a negative goal as 0, an emptied folder removed, the theme on the document", () => {
    const storage = new MemoryStorage({ "quintavo-cloud-backup-folder": "/nuvem" });
    const attributes: string[] = [];
    const root = { setAttribute: (_: string, v: string) => void attributes.push(v) };
    const first = readPreferences(storage, march);
    let written = writePreferences(storage, first, null, march, root);
    written = writePreferences(storage, { ...first, profitGoal: -10, cloudBackupFolder: "", theme: "dark" }, written, march, root);
    expect(storage.getItem("quintavo-profit-goal-2026-03")).toBe("0");
    expect(storage.getItem("quintavo-cloud-backup-folder")).toBeNull();
    expect(storage.getItem("quintavo-theme")).toBe("dark");
    expect(attributes).toEqual(["light", "dark"]);
    writePreferences(storage, { ...written.prefs, profitGoal: 1200 }, written, new Date(2026, 3, 1), root);
    expect(storage.getItem("quintavo-profit-goal-2026-04")).toBe("1200");
    expect(storage.getItem("quintavo-profit-goal-2026-03")).toBe("0");
    expect(attributes).toEqual(["light", "dark"]);
  });
});
