import { invoke } from "./invoke";

/** Opens an http, https, mailto or tel address with the system's handler. */
export async function openUrl(url: string): Promise<void> {
  await invoke("shell:opener.open", { url });
}
