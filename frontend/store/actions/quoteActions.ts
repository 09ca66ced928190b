// Quotes: saving and editing them, their follow-up mark, and turning one into a sale.
import { blankToNull, nowIso } from "../../domain/convert";
import type { Db } from "../../data/db";
import { newId } from "../../domain/ids";
import { deleteQuote, insertQuote, readQuote, updateQuote, updateQuoteFollowUp, updateQuoteStatus } from "../../data/quotes";
import type { Quote, QuoteItem } from "../../domain/records";
import { DAY_MS } from "../../domain/derived/saleLines";
import type { AppState } from "../state";
import type { ActionRoot } from "./actionRoot";
import { commitOrFail, commitOrRefuse, Refusal, REFUSED } from "./commit";
import { createGuard } from "./guard";
import type { SalePaymentGiven } from "../../domain/cart";
import { recordSale } from "./saleRecording";

const DEFAULT_VALIDITY_DAYS = 7;

export const quoteConvertedText = "Esse orçamento já foi convertido.";
export const quoteCancelledText = "Esse orçamento foi cancelado.";
export const quoteGoneText = "Esse orçamento foi excluído.";

/** Why a stored quote no longer converts or cancels; null while it is open. */
function closedQuoteRefusal(stored: Quote | null): string | null {
  if (!stored) return quoteGoneText;
  if (stored.status === "aberto") return null;
  return stored.status === "cancelado" ? quoteCancelledText : quoteConvertedText;
}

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

  /** Memory takes the quote as the transaction read it: its stored status, or gone. */
  function patchStored(quoteId: string, stored: Quote | null) {
    root.store.set((s) => ({
      quotes: stored ? s.quotes.map((q) => (q.id === quoteId ? stored : q)) : s.quotes.filter((q) => q.id !== quoteId),
    }));
  }

  /**
   * The sale and the quote's new status commit together, only while the stored
   * quote is open; one conversion per quote at a time.
   */
  function convertQuote(quote: Quote, payments: readonly SalePaymentGiven[]): Promise<void> {
    return guard.run(`quote:${quote.id}`, undefined, async () => {
      if (!(await allowed())) return;
      // A quote memory already holds as converted or cancelled (a dialog pressed again) stays as it is.
      const shown = root.store.get().quotes.find((q) => q.id === quote.id);
      if (!shown || shown.status !== "aberto") return;
      const read: { quote: Quote | null; refused: boolean } = { quote: shown, refused: false };
      const saleId = await recordSale(
        root,
        {
          cart: shown.items.map((item) => ({ productId: item.productId, qty: item.qty, price: item.price })),
          payments,
          customerId: shown.customerId,
        },
        {
          // Another window may have converted, cancelled or removed it.
          check: async (tx) => {
            const stored = (read.quote = await readQuote(quote.id, tx));
            const refusal = closedQuoteRefusal(stored);
            read.refused = refusal !== null;
            if (refusal) throw new Refusal(refusal);
          },
          write: async (tx) => {
            if ((await updateQuoteStatus(quote.id, "convertido", tx, "aberto")) !== 1) throw new Refusal(quoteConvertedText);
          },
          patch: (s: AppState) => ({
            quotes: s.quotes.map((q) => (q.id === quote.id ? { ...q, status: "convertido" } : q)),
          }),
          after: () => root.frame.closeDialog("quoteConversion"),
        },
      );
      if (saleId === undefined && read.refused) patchStored(quote.id, read.quote);
    });
  }

  async function cancelQuote(quoteId: string): Promise<void> {
    if (!(await allowed())) return;
    const read: { quote: Quote | null } = { quote: null };
    const written = await commitOrRefuse(root, async (tx) => {
      const refusal = closedQuoteRefusal((read.quote = await readQuote(quoteId, tx)));
      if (refusal) throw new Refusal(refusal);
      await updateQuoteStatus(quoteId, "cancelado", tx, "aberto");
    });
    if (written === REFUSED) {
      patchStored(quoteId, read.quote);
      return;
    }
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
