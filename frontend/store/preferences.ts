// The per-machine preferences kept in the web view's local storage: read once
// when the root mounts, written back after the first render and every change.
import { monthKey } from "../domain/dates";
import { readJson, readText, removeItem, writeText } from "../host/storage";

export const preferenceKeys = {
  pointsPerReal: "quintavo-points-per-real",
  pointValue: "quintavo-point-value",
  cloudBackupFolder: "quintavo-cloud-backup-folder",
  activeOperatorId: "quintavo-active-operator",
  theme: "quintavo-theme",
  storeName: "quintavo-store-name",
  storeAddress: "quintavo-store-address",
  storeCnpj: "quintavo-store-cnpj",
  storePhone: "quintavo-store-phone",
  printerSettings: "quintavo-thermal-printer",
  stockViewMode: "quintavo-estoque-view",
  customersViewMode: "quintavo-clientes-view",
} as const;

export const tourDoneKey = "quintavo-tour-done";
const profitGoalPrefix = "quintavo-profit-goal-";

/** The key of a month's profit goal ("quintavo-profit-goal-2026-03"). */
export function profitGoalKey(month: string): string {
  return profitGoalPrefix + month;
}

export interface PrinterSettings {
  paperWidth: string;
  autoPrint: boolean;
  printerName: string;
  footerMessage: string;
  /** Fields of other names stored with the record are kept and written back. */
  [field: string]: unknown;
}

export const defaultPrinterSettings: PrinterSettings = {
  paperWidth: "80",
  autoPrint: false,
  printerName: "",
  footerMessage: "Obrigado pela preferência!",
};

export interface Preferences {
  pointsPerReal: number;
  pointValue: number;
  cloudBackupFolder: string;
  profitGoal: number;
  activeOperatorId: string;
  theme: string;
  storeName: string;
  storeAddress: string;
  storeCnpj: string;
  storePhone: string;
  printerSettings: PrinterSettings;
  stockViewMode: string;
  customersViewMode: string;
}

/** A value of null removes the key. */
function writeItem(storage: Storage, key: string, value: string | null): void {
  if (value === null) removeItem(storage, key);
  else writeText(storage, key, value);
}

/** The stored number, else the fallback when missing, 0 or not a number. */
function nonZeroNumber(text: string | null, fallback: number): number {
  const n = Number(text ?? "");
  return Number.isFinite(n) && n !== 0 ? n : fallback;
}

/** The stored settings over the defaults; the defaults alone for anything but an object. */
function readPrinterSettings(stored: unknown): PrinterSettings {
  if (stored && typeof stored === "object" && !Array.isArray(stored)) return { ...defaultPrinterSettings, ...stored };
  return { ...defaultPrinterSettings };
}

export function readPreferences(storage: Storage, now: Date = new Date()): Preferences {
  const text = (key: string, fallback: string) => readText(storage, key) ?? fallback;
  return {
    pointsPerReal: nonZeroNumber(readText(storage, preferenceKeys.pointsPerReal), 1),
    pointValue: nonZeroNumber(readText(storage, preferenceKeys.pointValue), 0.05),
    cloudBackupFolder: text(preferenceKeys.cloudBackupFolder, ""),
    profitGoal: nonZeroNumber(readText(storage, profitGoalKey(monthKey(now))), 0),
    activeOperatorId: text(preferenceKeys.activeOperatorId, ""),
    theme: text(preferenceKeys.theme, "light"),
    storeName: text(preferenceKeys.storeName, ""),
    storeAddress: text(preferenceKeys.storeAddress, ""),
    storeCnpj: text(preferenceKeys.storeCnpj, ""),
    storePhone: text(preferenceKeys.storePhone, ""),
    printerSettings: readPrinterSettings(readJson<unknown>(storage, preferenceKeys.printerSettings, null)),
    stockViewMode: text(preferenceKeys.stockViewMode, "cards"),
    customersViewMode: text(preferenceKeys.customersViewMode, "cards"),
  };
}

/** A profit goal as stored: the greater of 0 and the value as a number (0 when not a number). */
export function storedProfitGoal(value: unknown): string {
  const n = Number(value);
  return String(Number.isFinite(n) ? Math.max(0, n) : 0);
}

/** What each preference stores; null removes the key. */
function storedValues(p: Preferences): Record<keyof typeof preferenceKeys, string | null> {
  return {
    pointsPerReal: String(p.pointsPerReal),
    pointValue: String(p.pointValue),
    cloudBackupFolder: p.cloudBackupFolder === "" ? null : p.cloudBackupFolder,
    activeOperatorId: p.activeOperatorId === "" ? null : p.activeOperatorId,
    theme: p.theme,
    storeName: p.storeName,
    storeAddress: p.storeAddress,
    storeCnpj: p.storeCnpj,
    storePhone: p.storePhone,
    printerSettings: JSON.stringify(p.printerSettings),
    stockViewMode: p.stockViewMode,
    customersViewMode: p.customersViewMode,
  };
}

/** The attribute the stylesheet's palettes follow. */
export function applyTheme(theme: string, root: { setAttribute(name: string, value: string): void } | undefined): void {
  root?.setAttribute("data-theme", theme);
}

/**
 * Writes the preferences that differ from `previous` (every one when there is
 * none): the first render writes them all, later renders what changed. The
 * profit goal goes under the key of the month current now, and is written
 * again when the month changes.
 */
export function writePreferences(
  storage: Storage,
  next: Preferences,
  previous: { prefs: Preferences; month: string } | null,
  now: Date = new Date(),
  root: { setAttribute(name: string, value: string): void } | undefined = globalThis.document?.documentElement,
): { prefs: Preferences; month: string } {
  const month = monthKey(now);
  const values = storedValues(next);
  const before = previous ? storedValues(previous.prefs) : null;
  for (const field of Object.keys(values) as (keyof typeof preferenceKeys)[]) {
    if (before && before[field] === values[field]) continue;
    writeItem(storage, preferenceKeys[field], values[field]);
    if (field === "theme") applyTheme(next.theme, root);
  }
  if (!previous || previous.month !== month || storedProfitGoal(previous.prefs.profitGoal) !== storedProfitGoal(next.profitGoal))
    writeItem(storage, profitGoalKey(month), storedProfitGoal(next.profitGoal));
  return { prefs: next, month };
}
