// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import {
  accessKeyCheckDigitValid,
  invalidAccessKeyText,
  invalidXmlText,
  noItemsText,
  notAnNfeText,
  parseNfeXml,
  tooManyItemsText,
} from "./nfeXml";

const KEY = "35240612345678000199550010000001231000001234";

const det = (n: number, prod: string) => `<det nItem="${n}"><prod>${prod}</prod><imposto/></det>`;

const wrapped = `<?xml version="1.0" encoding="UTF-8"?>
<nfeProc xmlns="http://www.portalfiscal.inf.br/nfe" versao="4.00">
  <NFe><infNFe Id="NFe${KEY}" versao="4.00">
    <ide><nNF>123</nNF><dhEmi>2024-06-10T09:15:00-03:00</dhEmi></ide>
    <emit><CNPJ>12345678000199</CNPJ><xNome> Distribuidora Boa Sede LTDA </xNome><enderEmit><xNome>não este</xNome></enderEmit></emit>
    <dest><xNome>Adega</xNome></dest>
    ${det(1, "<cProd>A1</cProd><cEAN>7891234567895</cEAN><xProd>CERVEJA SKOL LATA 350ML</xProd><uCom>UN</uCom><qCom>12.0000</qCom><vUnCom>3.2500000000</vUnCom>")}
    ${det(2, "<cProd>B2</cProd><cEAN>sem gtin</cEAN><xProd>GELO 5KG</xProd><uCom>PCT</uCom><qCom>-2</qCom><vUnCom>abc</vUnCom>")}
    ${det(3, "<cProd/><xProd>SEM UNIDADE</xProd><uCom> </uCom><qCom>1,5</qCom><vUnCom>-1.00</vUnCom>")}
  </infNFe></NFe>
  <protNFe><infProt><chNFe>99999999999999999999999999999999999999999999</chNFe></infProt></protNFe>
</nfeProc>`;

const prefixed = `<nfe:NFe xmlns:nfe="http://www.portalfiscal.inf.br/nfe"><nfe:infNFe Id="123">
  <nfe:ide><nfe:dEmi>2010-01-02</nfe:dEmi></nfe:ide>
  <nfe:emit><nfe:xNome>Outro</nfe:xNome></nfe:emit>
  ${det(1, "<nfe:xProd>AGUA</nfe:xProd><nfe:qCom>6</nfe:qCom><nfe:vUnCom>1.5</nfe:vUnCom>")}
</nfe:infNFe></nfe:NFe>`.replace(/<det /g, "<nfe:det ").replace(/<\/det>/g, "</nfe:det>").replace(/<prod>/g, "<nfe:prod>").replace(/<\/prod>/g, "</nfe:prod>");

describe("parseNfeXml", () => {
  it("reads a wrapped, namespaced invoice by local names", () => {
    expect(parseNfeXml(wrapped)).toEqual({
      supplier: { name: "Distribuidora Boa Sede LTDA", cnpj: "12345678000199" },
      invoiceNumber: "123",
      emissionDate: "2024-06-10T09:15:00-03:00",
      accessKey: KEY,
      items: [
        { code: "A1", barcode: "7891234567895", name: "CERVEJA SKOL LATA 350ML", unit: "un", qty: 12, unitCost: 3.25 },
        { code: "B2", barcode: "", name: "GELO 5KG", unit: "pct", qty: 0, unitCost: 0 },
        { code: "", barcode: "", name: "SEM UNIDADE", unit: "un", qty: 0, unitCost: 0 },
      ],
    });
  });

  it("reads prefixed elements, dEmi, and the key from the protocol when the Id holds none", () => {
    const invoice = parseNfeXml(prefixed);
    expect(invoice).toMatchObject({ supplier: { name: "Outro", cnpj: "" }, invoiceNumber: "", emissionDate: "2010-01-02", accessKey: "" });
    expect(invoice.items).toEqual([{ code: "", barcode: "", name: "AGUA", unit: "un", qty: 6, unitCost: 1.5 }]);
    const withProtocol = wrapped.replace(`Id="NFe${KEY}"`, 'Id="NFe123"').replace(/9{44}/, KEY);
    expect(parseNfeXml(withProtocol).accessKey).toBe(KEY);
    expect(parseNfeXml(wrapped.replace(`Id="NFe${KEY}"`, "").replace(/9{44}/, `${KEY}0`)).accessKey).toBe("");
  });

  it.each([
    ["text that is not XML", "isto não é xml", invalidXmlText],
    ["an unclosed element", "<nfeProc><NFe>", invalidXmlText],
    ["a document type", `<!DOCTYPE x [<!ENTITY e "boom">]><nfeProc>${wrapped.split("<nfeProc")[1].split(">").slice(1).join(">")}`, invalidXmlText],
    ["a plain document type", wrapped.replace("<nfeProc", "<!DOCTYPE nfeProc><nfeProc"), invalidXmlText],
    ["no infNFe", "<pedido><det/></pedido>", notAnNfeText],
    ["no det", "<NFe><infNFe><ide><nNF>1</nNF></ide></infNFe></NFe>", noItemsText],
  ])("refuses %s", (_name, text, message) => expect(() => parseNfeXml(text)).toThrow(message));

  /** The invoice with `count` items like its first. */
  const withItems = (count: number) =>
    wrapped.replace(/<det nItem="1">[\s\S]*<\/infNFe>/, () => {
      const one = det(1, "<cProd>A1</cProd><xProd>AGUA</xProd><qCom>1</qCom><vUnCom>1</vUnCom>");
      return `${one.repeat(count)}</infNFe>`;
    });

  it.each([
    [990, null],
    [991, tooManyItemsText],
  ])("an invoice of %i items", (count, refusal) => {
    if (refusal) expect(() => parseNfeXml(withItems(count))).toThrow(refusal);
    else expect(parseNfeXml(withItems(count)).items).toHaveLength(count);
  });

  const wrongDigit = `${KEY.slice(0, 43)}5`;
  it.each([
    ["a valid key", `Id="NFe${KEY}"`, KEY],
    ["the prefix in lower case", `Id="nfe${KEY}"`, KEY],
    ["the prefix in mixed case", `Id="nFe${KEY}"`, KEY],
    ["a wrong check digit", `Id="NFe${wrongDigit}"`, invalidAccessKeyText],
  ])("%s", (_name, id, outcome) => {
    const text = wrapped.replace(`Id="NFe${KEY}"`, id);
    if (outcome === invalidAccessKeyText) expect(() => parseNfeXml(text)).toThrow(invalidAccessKeyText);
    else expect(parseNfeXml(text).accessKey).toBe(outcome);
  });

  it("refuses a protocol key with a wrong check digit when the Id has none", () => {
    const text = wrapped.replace(`Id="NFe${KEY}"`, 'Id="NFe123"').replace(/9{44}/, wrongDigit);
    expect(() => parseNfeXml(text)).toThrow(invalidAccessKeyText);
  });
});

describe("accessKeyCheckDigitValid", () => {
  it.each([
    [KEY, true],
    // Remainders 0 and 1 both give the digit 0.
    ["35240612345678000199550010000001231000001250", true],
    ["35240612345678000199550010000001231000001200", true],
    ["35240612345678000199550010000001231000001251", false],
    [`${KEY.slice(0, 43)}0`, false],
    [KEY.slice(0, 43), false],
    [`${KEY}1`, false],
    ["3524061234567800019955001000000123100000123X", false],
  ])("%s → %s", (key, valid) => expect(accessKeyCheckDigitValid(key)).toBe(valid));
});
