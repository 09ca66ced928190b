// The command map against the real host: every key reaches a command or shell
// operation the host has, so the map and the host's tables cannot drift.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { send, useHost } from "./transport";
import { startHost, type RunningHost } from "../testing/host";
import type { HostCommand } from "./commands";
import { HostError } from "./errors";

// The compiler holds this list to the map's keys, no more and no fewer.
const everyKey = Object.keys({
  auto_backup: true,
  get_app_info: true,
  export_backup: true,
  import_backup: true,
  export_text_file: true,
  import_text_file: true,
  export_binary_file: true,
  auto_backup_if_due: true,
  backup_to_cloud_folder: true,
  get_pix_integration: true,
  save_pix_integration: true,
  create_pix_charge: true,
  check_pix_charge: true,
  check_plugpag: true,
  create_plugpag_payment: true,
  list_mp_point_terminals: true,
  setup_mp_point_terminal: true,
  create_mp_point_order: true,
  check_mp_point_order: true,
  cancel_mp_point_order: true,
  report_app_activity: true,
  get_ifood_integration: true,
  save_ifood_integration: true,
  poll_ifood_events: true,
  confirm_ifood_order: true,
  get_ifood_order_details: true,
  acknowledge_ifood_events: true,
  "shell:app.version": true,
  "shell:app.name": true,
  "shell:app.relay_base": true,
  "shell:app.lookup_base": true,
  "shell:opener.open": true,
  "shell:process.restart": true,
  "shell:dialog.open": true,
  "shell:dialog.save": true,
  "shell:dialog.message": true,
  "shell:sql.load": true,
  "shell:sql.execute": true,
  "shell:sql.select": true,
  "shell:sql.batch": true,
  "shell:sql.begin": true,
  "shell:sql.commit": true,
  "shell:sql.rollback": true,
  "shell:sql.close": true,
  "shell:updater.check": true,
  "shell:updater.downloadAndInstall": true,
} satisfies Record<HostCommand, true>) as HostCommand[];

/** The host's texts for a name it does not have (src/shell/bridge.cpp). */
const unknownName = /^(Comando não encontrado|Operação não permitida|Operação indisponível nesta versão): /;

// A host of this file's own, with no database, no settings, no dialog answers
// (each dialog answers "cancelled") and an update endpoint nobody listens on.
// Called with no arguments, a command that takes some refuses the missing
// one, and the others find nothing to act on: none does anything lasting.
let host: RunningHost;
beforeAll(async () => {
  host = await startHost();
  useHost(host.url);
});
afterAll(async () => {
  useHost(null);
  await host?.stop();
});

/** The answer or the refusal of one call with no arguments. */
async function called(cmd: HostCommand): Promise<{ answered: unknown } | { refused: string }> {
  try {
    return { answered: await send(cmd, {}) };
  } catch (failure) {
    expect(failure).toBeInstanceOf(HostError);
    expect(failure).toMatchObject({ command: cmd });
    return { refused: (failure as HostError).message };
  }
}

describe("the host command map", () => {
  // The restart goes last: the host answers it, then starts again.
  it.each(everyKey.filter((k) => k !== "shell:process.restart"))("%s is a name the host knows", async (cmd) => {
    const outcome = await called(cmd);
    if ("refused" in outcome) expect(outcome.refused).not.toMatch(unknownName);
  });

  it("shell:process.restart is a name the host knows", async () => {
    expect(await called("shell:process.restart")).toEqual({ answered: null });
    // Stopped only once the new run answers.
    let back = false;
    for (let attempt = 0; attempt < 100 && !back; attempt++) {
      await new Promise((ok) => setTimeout(ok, 100));
      back = await send("shell:app.version", {}).then(() => true, () => false);
    }
    expect(back).toBe(true);
  });
});
