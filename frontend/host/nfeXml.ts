// The NF-e reader: an electronic invoice's XML file as the supplier, number,
// access key, authorisation and items (with what each cost the shop, and its
// lots) the import review shows.
import { dateRefusal } from "../domain/bounds";
import { openDialog } from "./dialogs";
import { invoke } from "./invoke";

/** A lot of an item (its `rastro` group). */
export interface NfeLot {
  /** nLote, trimmed. */
  number: string;
  /** qLote in the item's commercial unit; null when missing or unreadable. */
  qty: number | null;
  /** dVal as "YYYY-MM-DD"; null when missing or not a real day. */
  expiryDate: string | null;
}

export interface NfeItem {
  /** The supplier's own product code (cProd). */
  code: string;
  /** cEAN; empty when missing or "SEM GTIN". */
  barcode: string;
  /** cEANTrib, the barcode of the unit the item is taxed in; empty as above. */
  taxBarcode: string;
  name: string;
  /** Lower case; "un" when missing. */
  unit: string;
  /** qCom. */
  qty: number;
  /** What the shop paid for one commercial unit: `total` ÷ qty; 0 on a free line. */
  unitCost: number;
  /** uTrib lower-cased, "un" when missing, and qTrib: the same goods counted in the taxed unit. */
  taxUnit: string;
  taxQty: number;
  /** What the shop paid for the line: vProd − vDesc + vFrete + vSeg + vOutro + ICMS ST (vICMSST + vFCPST) + vIPI. */
  total: number;
  /** A line at a unit value of 0, or under a bonus CFOP (5910, 6910): its units come at no cost. */
  free: boolean;
  lots: NfeLot[];
}

export interface NfeInvoice {
  supplier: { name: string; cnpj: string };
  invoiceNumber: string;
  /** dhEmi, else dEmi; empty when missing. */
  emissionDate: string;
  /** The 44 digits that identify the invoice nationwide, or empty. */
  accessKey: string;
  /** No authorisation protocol for this invoice, or issued in the test environment (tpAmb 2). */
  unconfirmed: boolean;
  items: NfeItem[];
}

export const invalidXmlText = "Arquivo XML inválido ou corrompido";
export const notAnNfeText = "Esse XML não parece ser uma Nota Fiscal eletrônica (NF-e)";
export const noItemsText = "Nenhum produto encontrado nessa nota";
export const tooManyItemsText = "Esta NF-e tem mais de 990 itens e não pode ser importada.";
export const invalidAccessKeyText = "A chave de acesso desta NF-e é inválida (dígito verificador).";
export const notAuthorisedText = "Esta NF-e foi cancelada ou não foi autorizada e não pode dar entrada no estoque.";
export const unconfirmedText = "NF-e sem protocolo de autorização (ou de homologação): confira antes de dar entrada.";

/** The most items an NF-e holds. */
export const maxNfeItems = 990;

const XML_FILTER = { name: "Nota Fiscal (XML)", extensions: ["xml"] };
const DECIMAL = /^(?:\d+(?:\.\d*)?|\.\d+)$/;
const ACCESS_KEY = /^\d{44}$/;

/** The first element of that local name under `root` (any prefix or namespace), or null. */
function first(root: Document | Element | null, name: string): Element | null {
  return root ? (root.getElementsByTagNameNS("*", name)[0] ?? null) : null;
}

function textOf(root: Document | Element | null, name: string): string {
  return (first(root, name)?.textContent ?? "").trim();
}

/** A decimal with a point; unreadable or negative → 0. */
function quantityOf(text: string): number {
  return DECIMAL.test(text) ? Number(text) : 0;
}

/**
 * Whether the 44 digits end in their check digit: the first 43 weighted 2 to 9
 * from the right, over again after 9; the digit is 11 less the sum's remainder
 * by 11, and 0 where that remainder is 0 or 1.
 */
export function accessKeyCheckDigitValid(key: string): boolean {
  if (!ACCESS_KEY.test(key)) return false;
  let sum = 0;
  for (let i = 42, weight = 2; i >= 0; i--, weight = weight === 9 ? 2 : weight + 1) sum += Number(key[i]) * weight;
  const rest = sum % 11;
  return Number(key[43]) === (rest < 2 ? 0 : 11 - rest);
}

/** The key of the invoice's Id (its "NFe" prefix in any case), else of the protocol; empty when neither has one. */
function accessKeyOf(doc: Document, invoice: Element): string {
  const fromId = (invoice.getAttribute("Id") ?? "").trim().replace(/^nfe/i, "");
  const fromProtocol = textOf(first(first(doc, "protNFe"), "infProt"), "chNFe");
  const key = ACCESS_KEY.test(fromId) ? fromId : ACCESS_KEY.test(fromProtocol) ? fromProtocol : "";
  if (key !== "" && !accessKeyCheckDigitValid(key)) throw new Error(invalidAccessKeyText);
  return key;
}

/** What one unit cost of `qty` units bought for `total` reais; 0 without units. */
export function costPerUnit(total: number, qty: number): number {
  return qty > 0 ? Math.round(total * 100) / (qty * 100) : 0;
}

/** The CFOPs of goods sent as a bonus, inside the state and to another. */
const BONUS_CFOPS = new Set(["5910", "6910"]);
/** A protocol's statuses that authorise the use of the invoice (the second, past its deadline). */
const AUTHORISED = new Set(["100", "150"]);
/** The cancellation events (by the issuer, by a replacing invoice) and the statuses that register one. */
const CANCELLATIONS = new Set(["110111", "110112"]);
const REGISTERED_EVENT = new Set(["135", "136", "155"]);

function lotOf(rastro: Element): NfeLot {
  const expiry = textOf(rastro, "dVal");
  const qty = textOf(rastro, "qLote");
  return {
    number: textOf(rastro, "nLote"),
    qty: DECIMAL.test(qty) ? Number(qty) : null,
    expiryDate: /^\d{4}-\d{2}-\d{2}$/.test(expiry) && dateRefusal(expiry) === null ? expiry : null,
  };
}

/** The item's lots; a single one without its quantity holds the whole line. */
function lotsOf(prod: Element | null, qty: number): NfeLot[] {
  const lots = prod ? [...prod.getElementsByTagNameNS("*", "rastro")].map(lotOf) : [];
  return lots.length === 1 && lots[0].qty === null ? [{ ...lots[0], qty }] : lots;
}

const barcodeOf = (text: string) => (text.toUpperCase() === "SEM GTIN" ? "" : text);

function itemOf(det: Element): NfeItem {
  const prod = first(det, "prod");
  const tax = first(det, "imposto");
  const value = (root: Element | null, name: string) => quantityOf(textOf(root, name));
  const cents = (root: Element | null, name: string) => Math.round(value(root, name) * 100);
  const qty = value(prod, "qCom");
  const unitValue = value(prod, "vUnCom");
  const goods = textOf(prod, "vProd") === "" ? Math.round(qty * unitValue * 100) : cents(prod, "vProd");
  // Summed in cents, so the figures of the invoice add up exactly.
  const totalCents =
    goods - cents(prod, "vDesc") + cents(prod, "vFrete") + cents(prod, "vSeg") + cents(prod, "vOutro") +
    cents(tax, "vICMSST") + cents(tax, "vFCPST") + cents(tax, "vIPI");
  const free = unitValue === 0 || BONUS_CFOPS.has(textOf(prod, "CFOP"));
  const total = free ? 0 : Math.max(0, totalCents) / 100;
  return {
    code: textOf(prod, "cProd"),
    barcode: barcodeOf(textOf(prod, "cEAN")),
    taxBarcode: barcodeOf(textOf(prod, "cEANTrib")),
    name: textOf(prod, "xProd"),
    unit: textOf(prod, "uCom").toLowerCase() || "un",
    qty,
    unitCost: costPerUnit(total, qty),
    taxUnit: textOf(prod, "uTrib").toLowerCase() || "un",
    taxQty: value(prod, "qTrib"),
    total,
    free,
    lots: lotsOf(prod, qty),
  };
}

/**
 * Whether the invoice may enter without a word: throws `notAuthorisedText` for
 * a protocol that does not authorise it or a registered cancellation in the
 * file; true when it has no protocol of its own or was issued for tests.
 */
function unconfirmedOf(doc: Document, ide: Element | null, accessKey: string): boolean {
  for (const event of doc.getElementsByTagNameNS("*", "retEvento")) {
    const info = first(event, "infEvento");
    if (CANCELLATIONS.has(textOf(info, "tpEvento")) && REGISTERED_EVENT.has(textOf(info, "cStat"))) {
      throw new Error(notAuthorisedText);
    }
  }
  // The cancellation files of the first invoice versions.
  if (textOf(first(first(doc, "retCancNFe"), "infCanc"), "cStat") === "101") throw new Error(notAuthorisedText);
  const protocol = first(first(doc, "protNFe"), "infProt");
  const status = textOf(protocol, "cStat");
  // A protocol without a status authorises nothing, and refuses nothing.
  if (status === "") return true;
  if (!AUTHORISED.has(status)) throw new Error(notAuthorisedText);
  const protocolKey = textOf(protocol, "chNFe");
  if (accessKey !== "" && ACCESS_KEY.test(protocolKey) && protocolKey !== accessKey) return true;
  return textOf(ide, "tpAmb") === "2" || textOf(protocol, "tpAmb") === "2";
}

/** Reads the invoice; throws an Error with one of the texts above. */
export function parseNfeXml(text: string): NfeInvoice {
  // An invoice carries no document type; one could only bring entity tricks.
  if (/<!DOCTYPE/i.test(text)) throw new Error(invalidXmlText);
  let doc: Document;
  try {
    doc = new DOMParser().parseFromString(text, "application/xml");
  } catch {
    throw new Error(invalidXmlText);
  }
  if (doc.doctype || first(doc, "parsererror") || !doc.documentElement) throw new Error(invalidXmlText);
  const invoice = first(doc, "infNFe");
  if (!invoice) throw new Error(notAnNfeText);
  const emit = first(invoice, "emit");
  const ide = first(invoice, "ide");
  // Counted before any item is read, so an oversized file is refused at once.
  const found = invoice.getElementsByTagNameNS("*", "det");
  if (found.length === 0) throw new Error(noItemsText);
  if (found.length > maxNfeItems) throw new Error(tooManyItemsText);
  const dets = [...found];
  const accessKey = accessKeyOf(doc, invoice);
  return {
    supplier: { name: textOf(emit, "xNome"), cnpj: textOf(emit, "CNPJ") },
    invoiceNumber: textOf(ide, "nNF"),
    emissionDate: textOf(ide, "dhEmi") || textOf(ide, "dEmi"),
    accessKey,
    unconfirmed: unconfirmedOf(doc, ide, accessKey),
    items: dets.map(itemOf),
  };
}

/** The open dialog for one XML file, then its text; null when cancelled. */
export async function pickNfeXmlFile(): Promise<string | null> {
  const src = await openDialog({ multiple: false, filters: [XML_FILTER] });
  if (typeof src !== "string" || src === "") return null;
  return invoke("import_text_file", { src });
}
