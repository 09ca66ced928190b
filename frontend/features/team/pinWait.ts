// The wait after wrong PINs: once PIN_FREE_TRIES PINs in a row were wrong,
// each further try waits PIN_WAIT_MS after the last wrong one; a right PIN
// clears the count. The count lives in the page's session storage, so a
// reload of the page keeps it and a restart of the program clears it.

export const PIN_FREE_TRIES = 5;
export const PIN_WAIT_MS = 30_000;

export interface PinTries {
  /** Wrong PINs in a row. */
  readonly wrong: number;
  /** When the last of them was typed (the clock's milliseconds). */
  readonly lastWrongAt: number;
}

export const noPinTries: PinTries = { wrong: 0, lastWrongAt: 0 };

/** Milliseconds before the next PIN may be checked: 0 when it may be now, never more than one wait (a clock set back waits no longer). */
export function pinWaitLeft(tries: PinTries, now: number): number {
  if (tries.wrong < PIN_FREE_TRIES) return 0;
  return Math.min(PIN_WAIT_MS, Math.max(0, tries.lastWrongAt + PIN_WAIT_MS - now));
}

/** The count after a PIN was checked. */
export function afterPinTry(tries: PinTries, right: boolean, now: number): PinTries {
  return right ? noPinTries : { wrong: tries.wrong + 1, lastWrongAt: now };
}

/** "Muitas tentativas. Aguarde 30 s.", the seconds counted up. */
export const pinWaitText = (leftMs: number) => `Muitas tentativas. Aguarde ${Math.ceil(leftMs / 1000)} s.`;

type Keep = Pick<Storage, "getItem" | "setItem">;

const KEY = "quintavo-pin-tries";

function read(keep: Keep | null): PinTries {
  try {
    const value: unknown = JSON.parse(keep?.getItem(KEY) ?? "null");
    if (typeof value === "object" && value !== null) {
      const { wrong, lastWrongAt } = value as Record<string, unknown>;
      if (Number.isSafeInteger(wrong) && (wrong as number) >= 0 && Number.isFinite(lastWrongAt))
        return { wrong: wrong as number, lastWrongAt: lastWrongAt as number };
    }
  } catch {
    // An unreadable count is a fresh one.
  }
  return noPinTries;
}

/** The count of one page, on a clock and a store given to it. */
export interface PinGate {
  /** Milliseconds to wait before a PIN may be checked. */
  waitLeft(): number;
  /** Notes a PIN checked, right or wrong. */
  tried(right: boolean): void;
}

export function pinGate(clock: () => number, keep: Keep | null): PinGate {
  let tries = read(keep);
  return {
    waitLeft: () => pinWaitLeft(tries, clock()),
    tried(right) {
      tries = afterPinTry(tries, right, clock());
      try {
        keep?.setItem(KEY, JSON.stringify(tries));
      } catch {
        // Kept in memory for this page when the store refuses it.
      }
    },
  };
}

function sessionKeep(): Keep | null {
  try {
    return typeof sessionStorage === "undefined" ? null : sessionStorage;
  } catch {
    return null;
  }
}

/** The page's own count, shared by every PIN step. */
export const pagePinGate = pinGate(() => Date.now(), sessionKeep());
