// Screens that hold money say so here, and whatever would close them asks
// first: a payment being charged on a terminal keeps its screen open, approved
// payments not yet registered are discarded only after a confirmation.

export type LeaveGuardState = "idle" | "charging" | "unsavedPayments";

export const discardPaymentsQuestion =
  "Há pagamentos aprovados que ainda não foram registrados. Descartar esta venda?";

const weight: Record<LeaveGuardState, number> = { idle: 0, unsavedPayments: 1, charging: 2 };

/** The strongest of the callers' states: `charging` over `unsavedPayments` over `idle`. */
export function combineLeaveGuards(states: Iterable<LeaveGuardState>): LeaveGuardState {
  let strongest: LeaveGuardState = "idle";
  for (const state of states) if (weight[state] > weight[strongest]) strongest = state;
  return strongest;
}

/** Whether a screen in `state` may close; asks `confirm` only for unsaved payments. */
export function mayLeave(state: LeaveGuardState, confirm: (question: string) => boolean): boolean {
  if (state === "charging") return false;
  if (state === "unsavedPayments") return confirm(discardPaymentsQuestion);
  return true;
}

export interface LeaveGuards {
  set(caller: object, state: LeaveGuardState): void;
  remove(caller: object): void;
  state(): LeaveGuardState;
  /**
   * Whether the guarded screens may close now. One key press reaches several
   * listeners (the window's Escape and each dialog's own), so the answer is
   * kept until the current event is over and the question is asked once.
   */
  mayLeave(): boolean;
}

export function createLeaveGuards(
  confirm: (question: string) => boolean,
  afterEvent: (done: () => void) => void = (done) => setTimeout(done, 0),
): LeaveGuards {
  const callers = new Map<object, LeaveGuardState>();
  let answer: boolean | undefined;
  return {
    set: (caller, state) => void callers.set(caller, state),
    remove: (caller) => void callers.delete(caller),
    state: () => combineLeaveGuards(callers.values()),
    mayLeave() {
      if (answer !== undefined) return answer;
      answer = mayLeave(combineLeaveGuards(callers.values()), confirm);
      afterEvent(() => (answer = undefined));
      return answer;
    },
  };
}
