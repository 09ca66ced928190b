// The product form's state hook, shared by the page and the dialog: the
// fields, the derived figures, the draft of a new product, the photo, the
// barcode lookup and the save steps. It writes nothing but the draft: the
// finished product goes to `onSave`.
import { useCallback, useEffect, useMemo, useRef, useState, type ChangeEvent } from "react";
import type { Category, PackagePriceHistoryRow, Product } from "../../../domain/records";
import { downscaleImage } from "../../../ui/downscaleImage";
import { readText, removeItem, writeJson } from "../../../host/storage";
import { cleanBarcode, lookupBarcode as lookUp, lookupSearchingText, type LookupAnswer } from "../barcodeLookup";
import { formFigures } from "./formFigures";
import {
  defaultFormState,
  draftKey,
  formFromProduct,
  formWithDraft,
  newPackEntry,
  type FormProduct,
  type PackEntry,
  type ProductFormState,
} from "./formState";
import { formValid } from "./formValidity";
import { formAfterLookup } from "./lookupFill";
import { barcodeOwner, possibleDuplicates as findDuplicates } from "./possibleDuplicates";
import { savedProduct } from "./savedProduct";
import type { ProductInput } from "../../../store/actions/productActions";
import { saveSteps } from "./saveSteps";

export const draftDelayMs = 250;

export const photoErrorText = "Não foi possível carregar essa imagem.";

/** The web view's own dialogs, or a test's answers. */
export interface FormQuestions {
  alert(text: string): void;
  confirm(text: string): boolean;
}

export interface ProductFormOptions {
  initial?: FormProduct | null;
  categories: readonly Category[];
  prefillName?: string;
  /** Answers the stored product (or true) when it was saved; anything else keeps the form and its draft. */
  onSave: (product: ProductInput) => unknown;
  products?: readonly Product[];
  storage?: Storage;
  questions?: FormQuestions;
  lookup?: (typed: string, categories: readonly Category[]) => Promise<LookupAnswer>;
  downscale?: (file: Blob) => Promise<string>;
  /** A stored pack's price changes; without it a pack shows none. */
  readPackageHistory?: (packageId: string) => Promise<PackagePriceHistoryRow[]>;
}

export interface BarcodeLookupState {
  loading: boolean;
  message: string;
  error: boolean;
}

const browserQuestions: FormQuestions = {
  alert: (text) => window.alert(text),
  confirm: (text) => window.confirm(text),
};

/** Whether `onSave` answered a stored product. */
const stored = (answer: unknown) => answer === true || (answer !== null && typeof answer === "object");

export function useProductForm({
  initial = null,
  categories,
  prefillName = "",
  onSave,
  products = [],
  storage = globalThis.localStorage,
  questions = browserQuestions,
  lookup = lookUp,
  downscale = downscaleImage,
  readPackageHistory,
}: ProductFormOptions) {
  // Opened on a product (a copy included): its own state, and no draft.
  const editing = initial != null;
  const usesDraft = !editing;
  const productId = initial?.id || undefined;

  const [form, setForm] = useState<ProductFormState>(() =>
    editing ? formFromProduct(initial) : formWithDraft(defaultFormState(categories, prefillName), readText(storage, draftKey)),
  );
  const [photoError, setPhotoError] = useState("");
  const [barcodeLookup, setBarcodeLookup] = useState<BarcodeLookupState>({ loading: false, message: "", error: false });
  const [packageHistory, setPackageHistory] = useState<Record<string, PackagePriceHistoryRow[]>>({});
  const [saving, setSaving] = useState(false);

  // The draft: written `draftDelayMs` after the last change; a change still
  // waiting is written when the form closes, unless the product was saved.
  const changed = useRef(false);
  const pending = useRef(false);
  const saved = useRef(false);
  const busy = useRef(false);
  const latest = useRef(form);
  latest.current = form;

  const writeDraft = useCallback(
    (state: ProductFormState) => {
      pending.current = false;
      writeJson(storage, draftKey, state);
    },
    [storage],
  );

  useEffect(() => {
    if (!usesDraft || !changed.current || saved.current) return;
    pending.current = true;
    const timer = setTimeout(() => writeDraft(form), draftDelayMs);
    return () => clearTimeout(timer);
  }, [form, usesDraft, writeDraft]);

  useEffect(
    () => () => {
      if (usesDraft && pending.current && !saved.current) writeDraft(latest.current);
    },
    [usesDraft, writeDraft],
  );

  const update = useCallback((change: (state: ProductFormState) => ProductFormState) => {
    changed.current = true;
    setForm(change);
  }, []);

  const set = useCallback(
    (field: keyof ProductFormState & string, value: unknown) => {
      const text = (field === "name" || field === "brand") && typeof value === "string" ? value.toLocaleUpperCase("pt-BR") : value;
      update((state) => ({ ...state, [field]: text }));
    },
    [update],
  );

  const setPack = useCallback(
    (id: string, patch: Partial<PackEntry>) =>
      update((state) => ({ ...state, packages: state.packages.map((p) => (p.id === id ? { ...p, ...patch } : p)) })),
    [update],
  );
  const addPack = useCallback(
    (units: number | null) => update((state) => ({ ...state, packages: [...state.packages, newPackEntry(units)] })),
    [update],
  );
  const removePack = useCallback(
    (id: string) => update((state) => ({ ...state, packages: state.packages.filter((p) => p.id !== id) })),
    [update],
  );

  const clearDraft = useCallback(() => {
    removeItem(storage, draftKey);
    changed.current = false;
    pending.current = false;
    setForm(defaultFormState(categories, prefillName));
    setBarcodeLookup({ loading: false, message: "", error: false });
    setPhotoError("");
  }, [storage, categories, prefillName]);

  const figures = useMemo(() => formFigures(form, !editing), [form, editing]);
  const valid = useMemo(() => formValid(form), [form]);
  const possibleDuplicates = useMemo(
    () => findDuplicates(form, products, productId),
    [form.name, form.brand, form.barcode, products, productId], // eslint-disable-line react-hooks/exhaustive-deps
  );

  const handlePhotoPick = useCallback(
    (event: ChangeEvent<HTMLInputElement>) => {
      const input = event.target;
      const file = input.files?.[0];
      // Cleared so that the same file can be picked again.
      input.value = "";
      if (!file) return;
      downscale(file).then(
        (photo) => {
          setPhotoError("");
          update((state) => ({ ...state, photo }));
        },
        (failure) => {
          console.error("foto do produto não lida:", failure);
          setPhotoError(photoErrorText);
        },
      );
    },
    [downscale, update],
  );

  const lookingUp = useRef(false);
  const lookupBarcode = useCallback(async () => {
    const typed = String(latest.current.barcode ?? "");
    if (lookingUp.current || cleanBarcode(typed) === "") return;
    lookingUp.current = true;
    setBarcodeLookup({ loading: true, message: lookupSearchingText, error: false });
    try {
      const answer = await lookup(typed, categories);
      if (answer.found) update((state) => formAfterLookup(state, answer, categories));
      setBarcodeLookup({ loading: false, message: answer.message, error: answer.error });
    } finally {
      lookingUp.current = false;
    }
  }, [lookup, categories, update]);

  const loadPackageHistory = useCallback(async (packageId: string) => {
    let rows: PackagePriceHistoryRow[] = [];
    try {
      if (readPackageHistory) rows = await readPackageHistory(packageId);
    } catch (failure) {
      console.error("histórico de preços da apresentação não lido:", failure);
    }
    setPackageHistory((history) => ({ ...history, [packageId]: rows }));
  }, [readPackageHistory]);

  // The save reads the values of the moment it runs (Ctrl+S calls it from a listener).
  const current = useRef({ valid, figures, products, onSave });
  current.current = { valid, figures, products, onSave };

  const handleSave = useCallback(async (): Promise<void> => {
    if (busy.current || saved.current) return;
    const { valid: ok, figures: now, products: list, onSave: save } = current.current;
    const state = latest.current;
    if (!ok) return;
    const product = savedProduct(state, productId, now.qtyNum);
    const steps = saveSteps(product, list, barcodeOwner(state, list, productId), findDuplicates(state, list, productId));
    for (const step of steps) {
      if (step.kind === "alert") {
        questions.alert(step.text);
        return;
      }
      if (!questions.confirm(step.text)) return;
    }
    busy.current = true;
    setSaving(true);
    try {
      const answer = await save(product);
      if (stored(answer)) {
        saved.current = true;
        pending.current = false;
        if (usesDraft) removeItem(storage, draftKey);
      }
    } catch (failure) {
      // The action has told the operator; the form and its draft stay for another try.
      console.error("produto não salvo:", failure);
    } finally {
      busy.current = false;
      setSaving(false);
    }
  }, [productId, questions, storage, usesDraft]);

  return {
    form,
    set,
    setPack,
    addPack,
    removePack,
    valid,
    initial,
    editing,
    photoError,
    handlePhotoPick,
    removePhoto: () => update((state) => ({ ...state, photo: null })),
    handleSave,
    saving,
    clearDraft,
    margin: figures.margin,
    profit: figures.profit,
    marginTone: figures.marginTone,
    priceBelowCost: figures.priceBelowCost,
    lowMargin: figures.lowMargin,
    qtyNum: figures.qtyNum,
    packageHistory,
    setPackageHistory,
    loadPackageHistory,
    possibleDuplicates,
    lookupBarcode,
    barcodeLookup,
    categories,
  };
}

export type ProductForm = ReturnType<typeof useProductForm>;

