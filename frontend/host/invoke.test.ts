import { describe, expect, it } from "vitest";
import { HostError } from "./errors";
import { getName, getVersion } from "./app";
import { openUrl } from "./opener";
import { parseHostUrl, send } from "./transport";

describe("host bridge over loopback", () => {
  it("answers the shell's version and name", async () => {
    expect(await getVersion()).toBe("1.1.81");
    expect(await getName()).toBe("Quintavo");
  });

  it.each([
    ["an unknown command", "no_such_command", "Comando não encontrado: no_such_command"],
    ["a command in the wrong case", "Auto_Backup", "Comando não encontrado: Auto_Backup"],
    ["an ungranted shell operation", "shell:process.exit", "Operação não permitida: shell:process.exit"],
  ])("rejects %s with the host's text and the name", async (_label, cmd, text) => {
    const failure = await send(cmd, {}).catch((e) => e);
    expect(failure).toBeInstanceOf(HostError);
    expect(failure).toMatchObject({ command: cmd, message: text });
  });

  it("refuses a file URL in the opener", async () => {
    const failure = await openUrl("file:///etc/passwd").catch((e) => e);
    expect(failure).toBeInstanceOf(HostError);
    expect(failure).toMatchObject({ command: "shell:opener.open", message: expect.stringContaining("file:///etc/passwd") });
  });

  it("reads the token from QUINTAVO_URL", () => {
    expect(parseHostUrl("http://127.0.0.1:4000/?token=abc")).toEqual({ origin: "http://127.0.0.1:4000", token: "abc" });
    expect(() => parseHostUrl("http://127.0.0.1:4000/")).toThrow();
  });
});
