// The NF-e reader: an electronic invoice's XML file as the supplier, number,
// access key and items the import review shows.
import { openDialog } from "../shell/dialogs";
import { invoke } from "../shell/invoke";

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

function accessKeyOf(doc: Document, invoice: Element): string {
  const fromId = (invoice.getAttribute("Id") ?? "").trim().replace(/^NFe/, "");
  if (ACCESS_KEY.test(fromId)) return fromId;
  const fromProtocol = textOf(first(first(doc, "protNFe"), "infProt"), "chNFe");
  return ACCESS_KEY.test(fromProtocol) ? fromProtocol : "";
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

/** Reads the invoice; throws an Error with one of the three texts above. */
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
  const dets = [...invoice.getElementsByTagNameNS("*", "det")];
  if (dets.length === 0) throw new Error(noItemsText);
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
  return invoke<string>("import_text_file", { src });
}
