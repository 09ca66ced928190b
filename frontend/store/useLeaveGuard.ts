import { createContext, useContext, useLayoutEffect, useRef } from "react";
import { createLeaveGuards, type LeaveGuards, type LeaveGuardState } from "./leaveGuard";

export const LeaveGuardContext = createContext<LeaveGuards>(
  createLeaveGuards((question) => globalThis.confirm?.(question) ?? false),
);

/**
 * Declares what the calling screen holds: while `charging`, navigation,
 * Escape and its dialog slot's closing leave it open; with `unsavedPayments`
 * they ask before discarding. Several callers combine.
 */
export function useLeaveGuard(state: LeaveGuardState): void {
  const guards = useContext(LeaveGuardContext);
  const caller = useRef({}).current;
  // Layout effects: the state holds before the next key press is handled.
  useLayoutEffect(() => {
    guards.set(caller, state);
  }, [guards, caller, state]);
  useLayoutEffect(() => () => guards.remove(caller), [guards, caller]);
}
