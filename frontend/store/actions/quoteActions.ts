// Quotes: saving and editing them, their follow-up mark, and turning one into a sale.
import { blankToNull, nowIso } from "../../domain/convert";
import type { Db } from "../../data/db";
import { newId } from "../../domain/ids";
import { deleteQuote, insertQuote, updateQuote, updateQuoteFollowUp, updateQuoteStatus } from "../../data/quotes";
import type { Quote, QuoteItem } from "../../domain/records";
import { DAY_MS } from "../../domain/derived/saleLines";
import type { AppState } from "../state";
import type { ActionRoot } from "./actionRoot";
import { commitOrFail } from "./commit";
import { createGuard } from "./guard";
import type { SalePaymentGiven } from "../../domain/cart";
import { recordSale } from "./saleRecording";

const DEFAULT_VALIDITY_DAYS = 7;

/** What the quote form hands over: items, customer, notes, prospect name and phone, validity in days. */
type QuoteForm = [
  items: readonly { productId: string; qty: number }[] | null | undefined,
  customerId: string | null | undefined,
  notes: string | null | undefined,
  prospectName: string | null | undefined,
  prospectPhone: string | null | undefined,
  validityDays: unknown,
];

type QuoteFields = Pick<Quote, "customerId" | "items" | "notes" | "prospectName" | "prospectPhone" | "expiryDate">;

/** The follow-up mark after `current`: none → "respondeu" → "sem_resposta" → none. */
export function nextFollowUp(current: string | null | undefined): string | null {
  if (current === "respondeu") return "sem_resposta";
  if (current === "sem_resposta") return null;
  return "respondeu";
}

export function quoteActions(root: ActionRoot) {
  const guard = createGuard();

  /** The fields a saved or edited quote stores: items at today's list price, a validity counted from now. */
  function fieldsOf(...[items, customerId, notes, prospectName, prospectPhone, validityDays]: QuoteForm): QuoteFields {
    const products = new Map(root.store.get().products.map((p) => [p.id, p]));
    const priced: QuoteItem[] = (items ?? []).map((item) => ({
      productId: item.productId,
      qty: item.qty,
      price: Number(products.get(item.productId)?.price ?? 0) || 0,
    }));
    const days = Number(validityDays) > 0 ? Number(validityDays) : DEFAULT_VALIDITY_DAYS;
    const customer = blankToNull(customerId);
    return {
      customerId: customer,
      items: priced,
      notes: blankToNull(notes),
      prospectName: customer ? null : blankToNull(prospectName),
      prospectPhone: customer ? null : blankToNull(prospectPhone),
      expiryDate: new Date(Date.now() + days * DAY_MS).toISOString(),
    };
  }

  const write = (work: (tx: Db) => Promise<void>) => commitOrFail(root, work);

  function patchQuote(id: string, change: Partial<Quote>) {
    root.store.set((s) => ({ quotes: s.quotes.map((q) => (q.id === id ? { ...q, ...change } : q)) }));
  }

  /** Permission, then the second batch, which holds the quotes. */
  async function allowed(): Promise<boolean> {
    if (!root.requirePermission("quotes")) return false;
    await root.ctx.secondBatch();
    return true;
  }

  async function saveQuote(...form: QuoteForm): Promise<void> {
    if (!(await allowed())) return;
    if (!form[0] || form[0].length === 0) return;
    const quote: Quote = {
      id: newId(),
      date: nowIso(),
      status: "aberto",
      followUp: null,
      ...fieldsOf(...form),
    };
    await write((tx) => insertQuote(quote, tx));
    root.store.set((s) => ({ quotes: [quote, ...s.quotes] }));
    root.notify("Orçamento salvo", "success");
    root.frame.closeDialog("quoteForm");
  }

  async function editQuote(quoteId: string, ...form: QuoteForm): Promise<void> {
    if (!(await allowed())) return;
    if (!form[0] || form[0].length === 0) return;
    const fields = fieldsOf(...form);
    await write((tx) => updateQuote(quoteId, fields, tx));
    patchQuote(quoteId, fields);
    root.notify("Orçamento atualizado", "success");
    root.frame.closeDialog("quoteForm");
  }

  async function toggleQuoteFollowUp(quoteId: string, current: string | null): Promise<void> {
    if (!(await allowed())) return;
    const followUp = nextFollowUp(current);
    await write((tx) => updateQuoteFollowUp(quoteId, followUp, tx));
    patchQuote(quoteId, { followUp });
  }

  /** The sale and the quote's new status commit together; one conversion per quote at a time. */
  function convertQuote(quote: Quote, payments: readonly SalePaymentGiven[]): Promise<void> {
    return guard.run(`quote:${quote.id}`, undefined, async () => {
      if (!(await allowed())) return;
      // A quote already converted or cancelled (a stale dialog pressed again) stays as it is.
      const stored = root.store.get().quotes.find((q) => q.id === quote.id);
      if (!stored || stored.status !== "aberto") return;
      await recordSale(
        root,
        {
          cart: stored.items.map((item) => ({ productId: item.productId, qty: item.qty, price: item.price })),
          payments,
          customerId: stored.customerId,
        },
        {
          write: (tx) => updateQuoteStatus(quote.id, "convertido", tx),
          patch: (s: AppState) => ({
            quotes: s.quotes.map((q) => (q.id === quote.id ? { ...q, status: "convertido" } : q)),
          }),
          after: () => root.frame.closeDialog("quoteConversion"),
        },
      );
    });
  }

  async function cancelQuote(quoteId: string): Promise<void> {
    if (!(await allowed())) return;
    await write((tx) => updateQuoteStatus(quoteId, "cancelado", tx));
    patchQuote(quoteId, { status: "cancelado" });
    root.notify("Orçamento cancelado", "success");
  }

  async function removeQuote(quoteId: string): Promise<void> {
    if (!(await allowed())) return;
    await write((tx) => deleteQuote(quoteId, tx));
    root.store.set((s) => ({ quotes: s.quotes.filter((q) => q.id !== quoteId) }));
  }

  return { saveQuote, editQuote, toggleQuoteFollowUp, convertQuote, cancelQuote, removeQuote };
}
