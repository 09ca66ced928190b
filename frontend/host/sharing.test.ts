import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { useHost } from "./transport";
import { startHost, type RunningHost } from "../testing/host";
import { normalizeWhatsAppPhone, openMailto, openWhatsApp } from "./sharing";

describe("normalizeWhatsAppPhone", () => {
  it.each<[string | null | undefined, string | null]>([
    ["(11) 98765-4321", "5511987654321"],
    ["+55 (11) 98765-4321", "5511987654321"],
    ["55 11 98765 4321", "5511987654321"],
    ["(11) 3456-7890", "551134567890"],
    ["011 98765-4321", "5511987654321"],
    ["(55) 99876-5432", "5555998765432"],
    ["(55) 3456-7890", "555534567890"],
    ["+55 (55) 99876-5432", "5555998765432"],
    ["+351 912 345 678", "55351912345678"],
    ["98765-4321", "55987654321"],
    ["", null],
    ["sem telefone", null],
    ["000", null],
    [null, null],
    [undefined, null],
  ])("%j → %j", (phone, number) => {
    expect(normalizeWhatsAppPhone(phone)).toBe(number);
  });
});

describe("links through the opener", () => {
  let host: RunningHost;
  let scratch: string;
  let log: string;
  const opened = () => (existsSync(log) ? readFileSync(log, "utf8").split("\n").filter(Boolean) : []);

  beforeAll(async () => {
    scratch = mkdtempSync(join(tmpdir(), "quintavo-sharing-"));
    log = join(scratch, "opened.txt");
    host = await startHost({ QUINTAVO_OPENER_LOG: log, QUINTAVO_DATA_DIR: join(scratch, "dados") });
    useHost(host.url);
  });
  afterAll(async () => {
    useHost(null);
    await host?.stop();
    rmSync(scratch, { recursive: true, force: true });
  });
  beforeEach(() => writeFileSync(log, ""));

  const message = "Olá, João!\nSeu pedido: 2× Cachaça 51\nTotal: R$ 10,00";
  const encoded = "Ol%C3%A1%2C%20Jo%C3%A3o!%0ASeu%20pedido%3A%202%C3%97%20Cacha%C3%A7a%2051%0ATotal%3A%20R%24%2010%2C00";

  it.each<[string, string | null | undefined, string]>([
    ["a chat with the number", "(11) 98765-4321", `https://wa.me/5511987654321?text=${encoded}`],
    ["the share page without a number", null, `https://api.whatsapp.com/send?text=${encoded}`],
    ["the share page for a number without digits", "—", `https://api.whatsapp.com/send?text=${encoded}`],
  ])("openWhatsApp: %s", async (_, phone, url) => {
    await openWhatsApp(message, phone);
    expect(opened()).toEqual([url]);
    expect(decodeURIComponent(new URL(url).searchParams.get("text") ?? "")).toBe(message);
  });

  it("keeps characters that mean something in a query inside the text", async () => {
    await openWhatsApp("a&b=c?d#e+f 100%", "11987654321");
    const [url] = opened();
    expect(url).toBe("https://wa.me/5511987654321?text=a%26b%3Dc%3Fd%23e%2Bf%20100%25");
    expect(new URL(url).searchParams.get("text")).toBe("a&b=c?d#e+f 100%");
  });

  it("openMailto: subject and body as URI components, no recipient", async () => {
    await openMailto("Orçamento nº 12 & cia", "Linha 1\nLinha 2");
    expect(opened()).toEqual(["mailto:?subject=Or%C3%A7amento%20n%C2%BA%2012%20%26%20cia&body=Linha%201%0ALinha%202"]);
  });

  it("rejects with the shell's text when the shell cannot take the link", async () => {
    // A folder where the opener's log file should be: the shell refuses every link.
    rmSync(log);
    mkdirSync(log);
    try {
      const refusal = { command: "shell:opener.open", message: "Não foi possível registrar o endereço" };
      await expect(openWhatsApp("oi", null)).rejects.toMatchObject(refusal);
      await expect(openMailto("a", "b")).rejects.toMatchObject(refusal);
    } finally {
      rmSync(log, { recursive: true });
    }
  });
});
