import { invoke } from "./invoke";

/** Opens an http, https, mailto or tel address with the system's handler. */
export function openUrl(url: string): Promise<void> {
  return invoke<void>("shell:opener.open", { url });
}
