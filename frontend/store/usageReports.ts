// When the root reports its use: at mount and every 24 hours; once the data
// is in memory, at once and every 5 minutes under the operator's name; and
// when the page goes away.
import type { ActivityEvent } from "../host/activity";
import type { Operator } from "../domain/records";

export const appOpenIntervalMs = 86_400_000;
export const presenceIntervalMs = 300_000;

export type ReportActivity = (event: ActivityEvent, operatorLabel?: string | null) => Promise<void>;

/** The 24-hour app-open timer; `reportNow` false re-arms it without a report (a remount). */
export function startAppOpenReports(report: ReportActivity, reportNow: boolean): () => void {
  if (reportNow) void report("app_open");
  const timer = setInterval(() => void report("app_open"), appOpenIntervalMs);
  return () => clearInterval(timer);
}

/** The label of a report: the active operator's name, or null without one or with an empty name. */
export function operatorLabel(operator: Pick<Operator, "name"> | null): string | null {
  return operator?.name ? operator.name : null;
}

/**
 * The presence report at once and every 5 minutes, with the label taken now,
 * and the closing report on "pagehide". Answers what removes both.
 */
export function startPresenceReports(report: ReportActivity, label: string | null, page: EventTarget | undefined): () => void {
  const presence = () => void (label !== null ? report("operator_active", label) : report("heartbeat", null));
  presence();
  const timer = setInterval(presence, presenceIntervalMs);
  const onHide = () => void report("app_close", label);
  page?.addEventListener("pagehide", onHide);
  return () => {
    clearInterval(timer);
    page?.removeEventListener("pagehide", onHide);
  };
}
