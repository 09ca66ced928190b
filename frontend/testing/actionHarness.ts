// The domain actions on a test root: confirm answers and the restart are
// injected, and the frame's calls are recorded instead of drawn.
import { createActionRoot, type ActionRootOptions, type FramePort } from "../store/actions/actionRoot";
import { createActions, type Actions } from "../store/actions";
import type { TestRoot } from "./rootHarness";

export interface ActionHarness {
  actions: Actions;
  /** Every question asked, in order. */
  questions: string[];
  /** The answer the next questions get (true unless set). */
  answer(value: boolean): void;
  /** How many times the actions asked for a restart. */
  restarts(): number;
  /** Every call the actions made on the frame, as [operation, ...arguments]. */
  frameCalls: unknown[][];
}

export function actionsFor(root: TestRoot, options: ActionRootOptions = {}): ActionHarness {
  const questions: string[] = [];
  let answer = true;
  let restarts = 0;
  const frameCalls: unknown[][] = [];
  const record =
    (name: string) =>
    (...args: unknown[]) => {
      frameCalls.push([name, ...args]);
      return true;
    };
  const frame = {
    openDialog: record("openDialog"),
    closeDialog: record("closeDialog"),
    openProductForm: record("openProductForm"),
    closeProductForm: record("closeProductForm"),
    navigate: record("navigate"),
  } as unknown as FramePort;
  const actionRoot = createActionRoot(root, frame, {
    confirm: (question) => {
      questions.push(question);
      return answer;
    },
    restartApp: async () => void (restarts += 1),
    ...options,
  });
  return {
    actions: createActions(actionRoot),
    questions,
    answer: (value) => void (answer = value),
    restarts: () => restarts,
    frameCalls,
  };
}
