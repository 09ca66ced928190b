import { invoke } from "./invoke";

export type ActivityEvent = "app_open" | "heartbeat" | "operator_active" | "app_close";

/** One usage report; fire-and-forget: it never rejects and reports nothing of its own failure. */
export async function reportActivity(event: ActivityEvent, operatorLabel: string | null = null): Promise<void> {
  try {
    await invoke("report_app_activity", { event, operatorLabel });
  } catch {
    // reports are never retried, shown or logged
  }
}
