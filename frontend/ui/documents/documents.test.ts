import { readFileSync } from "node:fs";
import { afterEach, describe, expect, it } from "vitest";
import { arrayBufferToBase64 } from "./base64";
import { csvCell, csvMoney, csvOneDecimal, csvRow } from "../../domain/csv";
import { loadLogoDataUrl, setLogoFetch } from "./logo";
import { hexToRgb, pdfPalette } from "./pdfPalette";
import { formatPdfCurrency, storeContactLine } from "./pdfFormat";
import { pdfText } from "./pdfText";

const logoBytes = readFileSync(new URL("../assets/logo.png", import.meta.url));

describe("csvCell", () => {
  it.each([
    ['a"b;c', '"a""b;c"'],
    ["x\ry", "x\ry"],
    ["linha\nquebrada", '"linha\nquebrada"'],
    ["1,5", '"1,5"'],
    [null, ""],
    [undefined, ""],
    [12.5, "12.5"],
    [0.1 + 0.2, "0.30000000000000004"],
    [-3, "-3"],
    ["=1+2", "'=1+2"],
    ["@SKOL", "'@SKOL"],
    ["+55 11 9999", "'+55 11 9999"],
    ["-x", "'-x"],
    ["\tabc", "'\tabc"],
    ["\rabc", "'\rabc"],
    ["=A1;B1", `"'=A1;B1"`],
    ["-12.50", "-12.50"],
    ["+7", "+7"],
    ["Água", "Água"],
  ])("%j → %j", (value, expected) => expect(csvCell(value)).toBe(expected));

  it("joins a row with ';' and ends it with CR LF", () => {
    expect(csvRow(["a", 1, null, 'x"y'])).toBe('a;1;;"x""y"\r\n');
  });

  it.each([
    [8.575, "8.58"],
    [1.005, "1.01"],
    [null, "0.00"],
    ["abc", "0.00"],
    [19.9, "19.90"],
  ])("money %j → %s", (value, expected) => expect(csvMoney(value)).toBe(expected));

  it.each([
    [37.25, "37.3"],
    [0, "0.0"],
    [-12.34, "-12.3"],
    [33.333333, "33.3"],
  ])("one decimal %j → %s", (value, expected) => expect(csvOneDecimal(value)).toBe(expected));
});

describe("pdfText", () => {
  it.each([
    ["CERVEJA – “PREMIUM” 🍺", 'CERVEJA - "PREMIUM" '],
    ["D’Ávila — ‘reserva’…", "D'Ávila - 'reserva'..."],
    ["a • b", "a · b"],
    ["Ação · São João ÿ", "Ação · São João ÿ"],
    ["Ł ő ș", " o s"],
    ["ﬁ ①", "fi 1"],
    ["中文x", "x"],
    ["R$\u00a01,00 \u202f", "R$\u00a01,00  "],
    ["linha\nnova", "linha\nnova"],
    [null, ""],
  ])("%j → %j", (text, expected) => expect(pdfText(text)).toBe(expected));
});

describe("the PDF frame's helpers", () => {
  it("turns every palette colour into RGB", () => {
    expect(hexToRgb(pdfPalette.blue)).toEqual([29, 78, 216]);
    expect(hexToRgb(pdfPalette.line)).toEqual([216, 226, 242]);
    expect(pdfPalette.brass).toBe(pdfPalette.blue);
    expect(pdfPalette.wine).toBe(pdfPalette.blueDark);
  });

  it.each([
    [1234.56, "R$\u00a01.234,56"],
    [8.575, "R$\u00a08,58"],
    [0, "R$\u00a00,00"],
    [null, "R$\u00a00,00"],
    ["", "R$\u00a00,00"],
  ])("formats %j as %j", (value, expected) => expect(formatPdfCurrency(value)).toBe(expected));

  it.each([
    [" 12.345/0001-00 ", " (11) 9999 ", "CNPJ 12.345/0001-00  |  (11) 9999"],
    ["", "(11) 9999", "(11) 9999"],
    ["12", "  ", "CNPJ 12"],
    [null, undefined, ""],
  ])("contact line of %j and %j", (cnpj, phone, expected) => expect(storeContactLine(cnpj, phone)).toBe(expected));

  it("encodes base64 in slices like the whole buffer at once", () => {
    const bytes = new Uint8Array(100_003).map((_, i) => (i * 7) % 256);
    expect(arrayBufferToBase64(bytes.buffer)).toBe(Buffer.from(bytes).toString("base64"));
    expect(arrayBufferToBase64(new Uint8Array(0))).toBe("");
  });
});

describe("loadLogoDataUrl", () => {
  afterEach(() => setLogoFetch(null));

  it("fetches the logo once and keeps it; a failed fetch is not kept", async () => {
    let calls = 0;
    let fail = true;
    setLogoFetch(async () => {
      calls += 1;
      if (fail) return new Response("x", { status: 404 });
      return new Response(logoBytes, { headers: { "content-type": "" } });
    });
    await expect(loadLogoDataUrl()).rejects.toThrow();
    fail = false;
    const url = await loadLogoDataUrl();
    expect(url).toBe(`data:image/png;base64,${logoBytes.toString("base64")}`);
    expect(await loadLogoDataUrl()).toBe(url);
    expect(calls).toBe(2);
  });
});
