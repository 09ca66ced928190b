// What the operation and storefront pages hand the screen's save: the form goes
// whole; a financial PIN typed in travels beside it, never inside it.
export interface DeliverySaveExtras {
  /** The clear PIN typed in "Senha do financeiro"; empty keeps the stored hash. */
  financialPin?: string;
}

/** Saves the form; answers true once stored (false when refused; a failure rejects after its notice). */
export type DeliverySave = (extras?: DeliverySaveExtras) => Promise<boolean> | unknown;
