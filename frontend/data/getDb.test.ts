import { mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterEach, describe, expect, it, vi } from "vitest";
import { startHost, type RunningHost } from "../testing/host";
import { countCalls } from "./testing/freshDb";

const hosts: RunningHost[] = [];
const folders: string[] = [];

afterEach(async () => {
  for (const host of hosts.splice(0)) await host.stop();
  for (const folder of folders.splice(0)) rmSync(folder, { recursive: true, force: true });
});

function dataFolder(): string {
  const folder = mkdtempSync(join(tmpdir(), "quintavo-getdb-"));
  folders.push(folder);
  return folder;
}

async function hostOn(folder?: string): Promise<RunningHost> {
  const host = await startHost(folder ? { QUINTAVO_DATA_DIR: folder } : {});
  hosts.push(host);
  return host;
}

/** A data layer as a page has it when it loads: no handle yet, talking to `host`. */
async function freshPage(host: RunningHost) {
  vi.resetModules();
  (await import("../host/transport")).useHost(host.url);
  return import("./db");
}

describe("getDb", () => {
  it("loads once: calls made while the load is pending share it, later calls keep the handle", async () => {
    const { getDb } = await freshPage(await hostOn());
    const { calls, value } = await countCalls("shell:sql.load", async () => {
      const [a, b] = await Promise.all([getDb(), getDb()]);
      const c = await getDb();
      return [a, b, c];
    });
    expect(calls).toBe(1);
    expect(value![0]).toBe(value![1]);
    expect(value![0]).toBe(value![2]);
    expect(value![0].tx).toBeNull();
    const [{ n }] = await value![0].select<{ n: number }>("SELECT COUNT(*) AS n FROM categories");
    expect(n).toBe(5);
  });

  it("loads again after a passing failure, and then migrates", async () => {
    const folder = dataFolder();
    // A folder where the database file belongs: the file cannot be opened.
    mkdirSync(join(folder, "quintavo.db"));
    const { getDb } = await freshPage(await hostOn(folder));
    const first = await countCalls("shell:sql.load", () => Promise.allSettled([getDb(), getDb()]));
    expect(first.calls).toBe(1);
    const [a, b] = first.value!;
    expect(a.status).toBe("rejected");
    expect(b.status).toBe("rejected");
    const reason = (a as PromiseRejectedResult).reason;
    // The page's modules are fresh ones here: the error is told by its name.
    expect(reason).toMatchObject({ name: "HostError", command: "shell:sql.load" });
    expect((b as PromiseRejectedResult).reason).toBe(reason);

    rmSync(join(folder, "quintavo.db"), { recursive: true });
    const db = await getDb();
    const [{ n }] = await db.select<{ n: number }>("SELECT COUNT(*) AS n FROM applied_migrations WHERE success");
    expect(n).toBe(55);
  });

  it("refuses a database that records an unknown migration, on every try", async () => {
    const folder = dataFolder();
    {
      const { getDb } = await freshPage(await hostOn(folder));
      const db = await getDb();
      await db.execute(
        "INSERT INTO applied_migrations (version, description, success, checksum, execution_time) VALUES ($1, $2, 1, X'00', 0)",
        [56, "from_a_newer_version"],
      );
      await hosts.pop()!.stop();
    }
    const { getDb } = await freshPage(await hostOn(folder));
    const refusal = "A migração 56 já foi aplicada, mas não existe nesta versão do Quintavo";
    await expect(getDb()).rejects.toMatchObject({ command: "shell:sql.load", message: refusal });
    await expect(getDb()).rejects.toMatchObject({ command: "shell:sql.load", message: refusal });
  });
});
