// The pieces every dashboard block and panel draws with.
import type { ReactNode } from "react";
import { colors } from "../../../ui/colors";
import { Card } from "../../../ui/Card";
import type { Product } from "../../../domain/records";
import { productLabel } from "../../../domain/stockTexts";
import { formatPercent } from "../../../domain/money";

/** A block's card; the top right is left free for the block's toolbar. */
export function BlockCard({ title, subtitle, children }: { title: ReactNode; subtitle?: ReactNode; children?: ReactNode }) {
  return (
    <Card className="flex flex-col gap-4 p-4 pt-3">
      <div className="pr-44">
        <div className="text-sm font-bold" style={{ color: colors.cream }}>{title}</div>
        {subtitle ? <div className="text-xs" style={{ color: colors.mutedSoft }}>{subtitle}</div> : null}
      </div>
      {children}
    </Card>
  );
}

export function PanelTitle({ children, link }: { children: ReactNode; link?: ReactNode }) {
  return (
    <div className="mb-2 flex items-center justify-between gap-2">
      <div className="text-xs font-semibold uppercase tracking-wide" style={{ color: colors.muted }}>{children}</div>
      {link}
    </div>
  );
}

export function LinkButton({ children, onClick, color = colors.brass }: { children: ReactNode; onClick(): void; color?: string }) {
  return (
    <button type="button" onClick={onClick} className="text-xs font-semibold hover:underline" style={{ color }}>
      {children}
    </button>
  );
}

export function EmptyLine({ children }: { children: ReactNode }) {
  return <div className="py-3 text-center text-xs" style={{ color: colors.mutedSoft }}>{children}</div>;
}

/** "<brand> <name>", or "Produto removido" when the product is gone. */
export function productName(product: Pick<Product, "brand" | "name"> | null | undefined): string {
  return product ? productLabel(product) : "Produto removido";
}

export const wholePercent = (n: number) => formatPercent(n, 0);
