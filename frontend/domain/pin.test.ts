import { describe, expect, it } from "vitest";
import { hashPin, isPlainPin, pinMatches } from "./pin";

describe("isPlainPin", () => {
  it.each([
    ["0000", true],
    ["012345", true],
    ["123", false],
    ["1234567", false],
    ["12a4", false],
    [" 1234", false],
    ["", false],
    [null, false],
  ])("%s → %s", (value, plain) => {
    expect(isPlainPin(value)).toBe(plain);
  });
});

describe("hashPin and pinMatches", () => {
  it("stores a salted hash that carries its parameters and never reads as digits", async () => {
    const a = await hashPin("0123");
    const b = await hashPin("0123");
    expect(a).not.toBe(b);
    for (const stored of [a, b]) {
      expect(stored).toMatch(/^pbkdf2-sha256\$\d+\$[A-Za-z0-9+/=]+\$[A-Za-z0-9+/=]+$/);
      expect(stored).not.toMatch(/^\d{4,6}$/);
      expect(isPlainPin(stored)).toBe(false);
      expect(stored).not.toContain("0123");
    }
  });

  it("matches the typed PIN with its leading zero, and nothing else", async () => {
    const stored = await hashPin("0123");
    const cases: Array<[string, boolean]> = [
      ["0123", true],
      ["123", false],
      ["01234", false],
      ["0124", false],
      ["", false],
      [stored, false],
    ];
    for (const [typed, ok] of cases) expect(await pinMatches(stored, typed), typed).toBe(ok);
  });

  it("accepts a plain stored PIN by equality", async () => {
    expect(await pinMatches("0042", "0042")).toBe(true);
    expect(await pinMatches("0042", "42")).toBe(false);
    expect(await pinMatches("123456", "123456")).toBe(true);
  });

  it("an unreadable or tampered stored text matches nothing", async () => {
    const stored = await hashPin("4321");
    const [scheme, rounds, salt, hash] = stored.split("$");
    const flipped = (hash[0] === "A" ? "B" : "A") + hash.slice(1);
    const cases = [
      "",
      "abc",
      "1234567",
      `${scheme}$${rounds}$${salt}$${flipped}`,
      `${scheme}$${Number(rounds) + 1}$${salt}$${hash}`,
      `${scheme}$99999999$${salt}$${hash}`,
      `${scheme}$0$${salt}$${hash}`,
      `${scheme}$${rounds}$$${hash}`,
      `${scheme}$${rounds}$${salt}$not*base64`,
      `pbkdf2-sha1$${rounds}$${salt}$${hash}`,
      `${stored}$extra`,
    ];
    for (const bad of cases) expect(await pinMatches(bad, "4321"), bad).toBe(false);
    expect(await pinMatches(null, "4321")).toBe(false);
  });

  it("refuses to hash anything but 4 to 6 digits", async () => {
    for (const pin of ["", "123", "1234567", "12a4"]) await expect(hashPin(pin)).rejects.toThrow("O PIN deve ter de 4 a 6 dígitos.");
  });
});
