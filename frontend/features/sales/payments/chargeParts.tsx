// Pieces the three charge dialogs share: the amount, the result badge, the loader.
import { AlertCircle, Check, Loader2 } from "lucide-react";
import type { ReactNode } from "react";
import { colors, tint } from "../../../ui/colors";
import { formatCurrency } from "../../../domain/money";

/** The charged amount in the display font. */
export function ChargeAmount({ value, size }: { value: number; size: 28 | 32 }) {
  return (
    <div className="font-display t-num" data-testid="charge-amount" style={{ fontSize: size, lineHeight: 1.1, color: colors.cream, letterSpacing: 0.5 }}>
      {formatCurrency(value)}
    </div>
  );
}

/** The round badge of a final view: a check in the success colour, or an alert in red. */
export function ResultBadge({ ok }: { ok: boolean }) {
  const color = ok ? colors.sage : colors.red;
  const Icon = ok ? Check : AlertCircle;
  return (
    <div className="mx-auto flex items-center justify-center" style={{ width: 64, height: 64, borderRadius: 999, background: tint(color, 16) }}>
      <Icon size={32} color={color} />
    </div>
  );
}

export function Spinner({ size = 18 }: { size?: number }) {
  return <Loader2 size={size} className="animate-spin" color={colors.brass} aria-hidden="true" />;
}

/** A view's centred column. */
export function ChargeBody({ children }: { children: ReactNode }) {
  return <div className="flex flex-col items-center gap-3 py-2 text-center">{children}</div>;
}

export function ErrorText({ children }: { children: ReactNode }) {
  return (
    <p className="text-sm" role="alert" style={{ color: colors.red }}>
      {children}
    </p>
  );
}
