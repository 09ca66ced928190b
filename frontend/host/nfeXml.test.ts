// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import {
  accessKeyCheckDigitValid,
  invalidAccessKeyText,
  invalidXmlText,
  noItemsText,
  notAnNfeText,
  notAuthorisedText,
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

/** An item's fields where the invoice gives nothing of them. */
const plain = {
  code: "", barcode: "", taxBarcode: "", name: "", unit: "un", qty: 0, unitCost: 0, taxUnit: "un", taxQty: 0, total: 0, free: false, lots: [],
};

describe("parseNfeXml", () => {
  it("reads a wrapped, namespaced invoice by local names", () => {
    expect(parseNfeXml(wrapped)).toEqual({
      supplier: { name: "Distribuidora Boa Sede LTDA", cnpj: "12345678000199" },
      invoiceNumber: "123",
      emissionDate: "2024-06-10T09:15:00-03:00",
      accessKey: KEY,
      unconfirmed: true,
      items: [
        { ...plain, code: "A1", barcode: "7891234567895", name: "CERVEJA SKOL LATA 350ML", unit: "un", qty: 12, unitCost: 3.25, total: 39 },
        { ...plain, code: "B2", name: "GELO 5KG", unit: "pct", free: true },
        { ...plain, name: "SEM UNIDADE", free: true },
      ],
    });
  });

  it("reads prefixed elements, dEmi, and the key from the protocol when the Id holds none", () => {
    const invoice = parseNfeXml(prefixed);
    expect(invoice).toMatchObject({ supplier: { name: "Outro", cnpj: "" }, invoiceNumber: "", emissionDate: "2010-01-02", accessKey: "" });
    expect(invoice.items).toEqual([{ ...plain, name: "AGUA", qty: 6, unitCost: 1.5, total: 9 }]);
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

/** An authorised invoice of one item, `prod` and `tax` inside it, `after` beside its protocol. */
const invoiceOf = (prod: string, { tax = "", protocol = PROTOCOL_100, after = "", ide = "" } = {}) =>
  `<nfeProc xmlns="http://www.portalfiscal.inf.br/nfe"><NFe><infNFe Id="NFe${KEY}"><ide><nNF>5</nNF>${ide}</ide><emit><xNome>D</xNome></emit>
    <det nItem="1"><prod><cProd>1</cProd>${prod}</prod><imposto>${tax}</imposto></det></infNFe></NFe>${protocol}${after}</nfeProc>`;
const protocolOf = (cStat: string, key = KEY, tpAmb = "1") =>
  `<protNFe><infProt><tpAmb>${tpAmb}</tpAmb><chNFe>${key}</chNFe><cStat>${cStat}</cStat></infProt></protNFe>`;
const PROTOCOL_100 = protocolOf("100");
const eventOf = (type: string, cStat: string) =>
  `<procEventoNFe><evento><infEvento><tpEvento>${type}</tpEvento></infEvento></evento><retEvento><infEvento><tpEvento>${type}</tpEvento><cStat>${cStat}</cStat></infEvento></retEvento></procEventoNFe>`;
const GOODS = "<xProd>X</xProd><qCom>2</qCom><vUnCom>5</vUnCom><vProd>10.00</vProd>";

describe("an invoice's authorisation", () => {
  it.each([
    ["an authorised protocol", {}, false],
    ["authorised past its deadline (150)", { protocol: protocolOf("150") }, false],
    ["no protocol", { protocol: "" }, true],
    ["issued for tests (tpAmb 2 in ide)", { ide: "<tpAmb>2</tpAmb>" }, true],
    ["issued for tests (tpAmb 2 in the protocol)", { protocol: protocolOf("100", KEY, "2") }, true],
    ["a protocol of another invoice", { protocol: protocolOf("100", "35240612345678000199550010000001231000001250") }, true],
    ["a correction letter (110110)", { after: eventOf("110110", "135") }, false],
    ["a cancellation the authority rejected", { after: eventOf("110111", "573") }, false],
    ["denied use (302)", { protocol: protocolOf("302") }, notAuthorisedText],
    ["denied use (110)", { protocol: protocolOf("110") }, notAuthorisedText],
    ["a rejection (204)", { protocol: protocolOf("204") }, notAuthorisedText],
    ["a cancellation event (110111, 135)", { after: eventOf("110111", "135") }, notAuthorisedText],
    ["a cancellation past its deadline (155)", { after: eventOf("110111", "155") }, notAuthorisedText],
    ["a cancellation by a replacing invoice (110112)", { after: eventOf("110112", "135") }, notAuthorisedText],
    ["a cancellation of the first versions (101)", { after: "<retCancNFe><infCanc><cStat>101</cStat></infCanc></retCancNFe>" }, notAuthorisedText],
  ] as const)("%s", (_name, parts, outcome) => {
    const text = invoiceOf(GOODS, parts);
    if (outcome === notAuthorisedText) expect(() => parseNfeXml(text)).toThrow(notAuthorisedText);
    else expect(parseNfeXml(text).unconfirmed).toBe(outcome);
  });
});

describe("what an item cost the shop", () => {
  const icms = (fields: string) => `<ICMS><ICMS10><orig>0</orig><CST>10</CST><vICMS>1.00</vICMS>${fields}</ICMS10></ICMS>`;
  const ipi = (value: string) => `<IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vIPI>${value}</vIPI></IPITrib></IPI>`;
  it.each([
    ["vProd alone", "<qCom>4</qCom><vUnCom>2.5</vUnCom><vProd>10.00</vProd>", "", 10, 2.5],
    ["less vDesc, with vFrete, vSeg and vOutro", "<qCom>4</qCom><vUnCom>2.5</vUnCom><vProd>10.00</vProd><vFrete>1.20</vFrete><vSeg>0.30</vSeg><vDesc>2.00</vDesc><vOutro>0.50</vOutro>", "", 10, 2.5],
    ["with ICMS ST and its poverty fund", "<qCom>10</qCom><vUnCom>30</vUnCom><vProd>300.00</vProd><vDesc>12.00</vDesc>", icms("<vICMSST>45.60</vICMSST><vFCPST>3.40</vFCPST>"), 337, 33.7],
    ["with IPI", "<qCom>3</qCom><vUnCom>10</vUnCom><vProd>30.00</vProd>", ipi("1.50"), 31.5, 10.5],
    ["ST retained before is not paid again", "<qCom>2</qCom><vUnCom>5</vUnCom><vProd>10.00</vProd>", "<ICMS><ICMS60><vICMSSTRet>2.00</vICMSSTRet></ICMS60></ICMS>", 10, 5],
    ["no vProd: qCom × vUnCom", "<qCom>3</qCom><vUnCom>1.1</vUnCom>", "", 3.3, 1.1],
    ["a discount above the goods", "<qCom>1</qCom><vUnCom>5</vUnCom><vProd>5.00</vProd><vDesc>9.00</vDesc>", "", 0, 0],
  ])("%s", (_name, prod, tax, total, unitCost) => {
    const [item] = parseNfeXml(invoiceOf(`<xProd>X</xProd>${prod}`, { tax })).items;
    expect([item.total, item.unitCost, item.free]).toEqual([total, unitCost, false]);
  });

  it.each([
    ["a unit value of 0", "<CFOP>5102</CFOP><qCom>2</qCom><vUnCom>0.00</vUnCom><vProd>0.00</vProd>"],
    ["a bonus inside the state (5910)", "<CFOP>5910</CFOP><qCom>2</qCom><vUnCom>3.50</vUnCom><vProd>7.00</vProd>"],
    ["a bonus to another state (6910)", "<CFOP>6910</CFOP><qCom>2</qCom><vUnCom>3.50</vUnCom><vProd>7.00</vProd>"],
  ])("%s is free", (_name, prod) => {
    const [item] = parseNfeXml(invoiceOf(`<xProd>X</xProd>${prod}`)).items;
    expect([item.qty, item.total, item.unitCost, item.free]).toEqual([2, 0, 0, true]);
  });

  it("reads the taxed unit's barcode, unit and quantity", () => {
    const prod = "<xProd>X</xProd><cEAN>17891149103109</cEAN><uCom>CX</uCom><qCom>3</qCom><vUnCom>48</vUnCom><vProd>144.00</vProd><cEANTrib>7891149103102</cEANTrib><uTrib>UN</uTrib><qTrib>36</qTrib><vUnTrib>4</vUnTrib>";
    expect(parseNfeXml(invoiceOf(prod)).items[0]).toMatchObject({
      barcode: "17891149103109", taxBarcode: "7891149103102", unit: "cx", qty: 3, taxUnit: "un", taxQty: 36, unitCost: 48, total: 144,
    });
    expect(parseNfeXml(invoiceOf(`${GOODS}<cEANTrib>SEM GTIN</cEANTrib>`)).items[0].taxBarcode).toBe("");
  });
});

describe("an item's lots", () => {
  const rastro = (fields: string) => `<rastro>${fields}</rastro>`;
  it.each([
    ["none", "", []],
    ["one with its quantity", rastro("<nLote> L2026-01 </nLote><qLote>2</qLote><dFab>2026-01-10</dFab><dVal>2026-09-30</dVal>"), [{ number: "L2026-01", qty: 2, expiryDate: "2026-09-30" }]],
    ["one without a quantity holds the line", rastro("<nLote>L1</nLote><dVal>2026-09-30</dVal>"), [{ number: "L1", qty: 2, expiryDate: "2026-09-30" }]],
    [
      "two, one of them without a real expiry day",
      rastro("<nLote>A</nLote><qLote>1.5</qLote><dVal>2026-02-30</dVal>") + rastro("<nLote>B</nLote><qLote>0.5</qLote><dVal>2026-03-31</dVal>"),
      [{ number: "A", qty: 1.5, expiryDate: null }, { number: "B", qty: 0.5, expiryDate: "2026-03-31" }],
    ],
    ["two without quantities", rastro("<nLote>A</nLote>") + rastro("<nLote>B</nLote><dVal>31/03/2026</dVal>"), [{ number: "A", qty: null, expiryDate: null }, { number: "B", qty: null, expiryDate: null }]],
  ])("%s", (_name, lots, expected) => {
    expect(parseNfeXml(invoiceOf(GOODS + lots)).items[0].lots).toEqual(expected);
  });
});
