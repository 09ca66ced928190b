// The NF-e reader: an electronic invoice's XML file as the supplier, number,
// access key and items the import review shows.
import { openDialog } from "./dialogs";
import { invoke } from "./invoke";

export interface NfeItem {
  /** The supplier's own product code (cProd). */
  code: string;
  /** Empty when missing or "SEM GTIN". */
  barcode: string;
  name: string;
  /** Lower case; "un" when missing. */
  unit: string;
  qty: number;
  unitCost: number;
}

export interface NfeInvoice {
  supplier: { name: string; cnpj: string };
  invoiceNumber: string;
  /** dhEmi, else dEmi; empty when missing. */
  emissionDate: string;
  /** The 44 digits that identify the invoice nationwide, or empty. */
  accessKey: string;
  items: NfeItem[];
}

export const invalidXmlText = "Arquivo XML inválido ou corrompido";
export const notAnNfeText = "Esse XML não parece ser uma Nota Fiscal eletrônica (NF-e)";
export const noItemsText = "Nenhum produto encontrado nessa nota";
export const tooManyItemsText = "Esta NF-e tem mais de 990 itens e não pode ser importada.";
export const invalidAccessKeyText = "A chave de acesso desta NF-e é inválida (dígito verificador).";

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

function itemOf(det: Element): NfeItem {
  const prod = first(det, "prod");
  const barcode = textOf(prod, "cEAN");
  return {
    code: textOf(prod, "cProd"),
    barcode: barcode.toUpperCase() === "SEM GTIN" ? "" : barcode,
    name: textOf(prod, "xProd"),
    unit: textOf(prod, "uCom").toLowerCase() || "un",
    qty: quantityOf(textOf(prod, "qCom")),
    unitCost: quantityOf(textOf(prod, "vUnCom")),
  };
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
  return {
    supplier: { name: textOf(emit, "xNome"), cnpj: textOf(emit, "CNPJ") },
    invoiceNumber: textOf(ide, "nNF"),
    emissionDate: textOf(ide, "dhEmi") || textOf(ide, "dEmi"),
    accessKey: accessKeyOf(doc, invoice),
    items: dets.map(itemOf),
  };
}

/** The open dialog for one XML file, then its text; null when cancelled. */
export async function pickNfeXmlFile(): Promise<string | null> {
  const src = await openDialog({ multiple: false, filters: [XML_FILTER] });
  if (typeof src !== "string" || src === "") return null;
  return invoke("import_text_file", { src });
}
