// Which view fills the window, and what is drawn over it.

export type ShellView = "databaseError" | "loading" | "productForm" | "delivery" | "shell";

export interface ViewInputs {
  dbError: string;
  ready: boolean;
  productFormTarget: unknown;
  activeTab: string;
}

/** The first rule that applies decides. */
export function chooseView({ dbError, ready, productFormTarget, activeTab }: ViewInputs): ShellView {
  if (dbError !== "") return "databaseError";
  if (!ready) return "loading";
  if (productFormTarget != null) return "productForm";
  if (activeTab === "delivery") return "delivery";
  return "shell";
}

export interface ViewLayers {
  toast: boolean;
  tour: boolean;
  /** The dialog host and the release notes. */
  dialogs: boolean;
}

/** The toast and the tour lie over the three views of the loaded program; the dialogs only over the shell. */
export function viewLayers(view: ShellView): ViewLayers {
  const loaded = view === "productForm" || view === "delivery" || view === "shell";
  return { toast: loaded, tour: loaded, dialogs: view === "shell" };
}

/** The dashboard and the sales tab fill the window unless the user opened the sidebar there. */
export function isWideView(activeTab: string, menuOnWideView: boolean): boolean {
  return (activeTab === "dashboard" || activeTab === "vendas") && !menuOnWideView;
}
