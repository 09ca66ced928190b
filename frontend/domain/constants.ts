// Fixed lists the screens offer: payment methods, expense categories, category colours.

/** Quantities closer than this (a millionth of a unit) are equal. */
export const LOT_TOLERANCE = 0.000001;

/** Alert quantity of a product without its own minimum (a stored 0 stays 0). */
export const defaultMinStock = 5;

export type PaymentIconName = "Banknote" | "CreditCard" | "QrCode" | "HandCoins";

export type PaymentMethodId = "dinheiro" | "credito" | "debito" | "voucher" | "cartao" | "pix" | "fiado";

export interface PaymentMethod {
  id: PaymentMethodId;
  label: string;
  icon: PaymentIconName;
}

/** In the order the screens list them; `cartao` is the legacy card method. */
export const paymentMethods: readonly PaymentMethod[] = [
  { id: "dinheiro", label: "Dinheiro", icon: "Banknote" },
  { id: "credito", label: "Crédito", icon: "CreditCard" },
  { id: "debito", label: "Débito", icon: "CreditCard" },
  { id: "voucher", label: "Voucher", icon: "CreditCard" },
  { id: "cartao", label: "Cartão (legado)", icon: "CreditCard" },
  { id: "pix", label: "PIX", icon: "QrCode" },
  { id: "fiado", label: "Fiado", icon: "HandCoins" },
];

export function paymentMethodById(id: string | null | undefined): PaymentMethod | null {
  return paymentMethods.find((m) => m.id === id) ?? null;
}

export const expenseCategories: readonly string[] = [
  "Aluguel",
  "Energia",
  "Água",
  "Internet/Telefone",
  "Funcionários",
  "Fornecedores",
  "Marketing",
  "Manutenção",
  "Limpeza",
  "Contador/Impostos",
  "Transporte/Frete",
  "Embalagens",
  "Equipamentos",
  "Seguro",
  "Assinaturas/Software",
  "Outros",
];

export const categoryColors: readonly string[] = [
  "#C9A15A",
  "#8A2B3D",
  "#8FA582",
  "#5C7A99",
  "#9C5B4A",
  "#8B5A7A",
  "#4F8A8B",
  "#B5484F",
  "#6B7280",
  "#A6813F",
];
