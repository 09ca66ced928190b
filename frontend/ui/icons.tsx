// Icon names stored in rows (categories) or listed with payment methods, and their components.
import type { ComponentProps } from "react";
import {
  Banknote,
  Beer,
  Candy,
  Cigarette,
  CreditCard,
  CupSoda,
  Droplet,
  Flame,
  HandCoins,
  Martini,
  Package,
  QrCode,
  Sparkles,
  Wine,
  type LucideIcon,
} from "lucide-react";
import type { PaymentIconName } from "../domain/constants";

export const paymentIcons: Record<PaymentIconName, LucideIcon> = { Banknote, CreditCard, QrCode, HandCoins };

/** The ten icons a category can take, in the order the category form offers them. */
export const categoryIcons: Record<string, LucideIcon> = {
  Beer,
  Wine,
  Martini,
  Cigarette,
  Flame,
  CupSoda,
  Package,
  Sparkles,
  Candy,
  Droplet,
};

export type CategoryIconProps = { name: string | null | undefined } & Omit<ComponentProps<LucideIcon>, "name">;

/** The icon a category names; `Package` for a name outside `categoryIcons`. */
export function CategoryIcon({ name, ...rest }: CategoryIconProps) {
  const Icon = (name && Object.hasOwn(categoryIcons, name) ? categoryIcons[name] : undefined) ?? Package;
  return <Icon {...rest} />;
}
