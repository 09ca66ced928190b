// The small pieces the payment tabs share: the card, the title and small text,
// the link-like button, the file row and the two kinds of checkbox.
import type { ReactNode } from "react";
import { Button } from "../../ui/Button";
import { Card } from "../../ui/Card";
import { colors, tint } from "../../ui/colors";

export const text = (value: string | null | undefined) => value ?? "";

/** The kit's card, flat and on the panel's second shade, as the payment tabs draw it. */
export function PaymentCard({ children, border = colors.borderSoft, background = colors.panel2 }: { children: ReactNode; border?: string; background?: string }) {
  return (
    <Card className="mb-3 p-3" style={{ border: `1px solid ${border}`, background, borderRadius: "0.75rem", boxShadow: "none", transition: "none" }}>
      {children}
    </Card>
  );
}

export function Title({ children }: { children: ReactNode }) {
  return <div className="text-sm font-bold" style={{ color: colors.cream }}>{children}</div>;
}

export function Small({ children, color = colors.mutedSoft }: { children: ReactNode; color?: string }) {
  return <div className="text-xs" style={{ color }}>{children}</div>;
}

/** A button drawn as an underlined link. */
export function TextButton({ onClick, children }: { onClick(): void; children: ReactNode }) {
  return (
    <button type="button" className="mb-2 text-xs font-semibold underline" style={{ color: colors.brass }} onClick={onClick}>
      {children}
    </button>
  );
}

/** A chosen file's path, or `empty`, with the button that picks it. */
export function FileRow({ path, empty, onPick, disabled }: { path: string; empty: string; onPick(): void; disabled?: boolean }) {
  return (
    <div className="flex items-center gap-2">
      <span className="min-w-0 flex-1 break-all text-xs" style={{ color: path ? colors.cream : colors.mutedSoft }}>
        {path || empty}
      </span>
      <Button variant="ghost" onClick={onPick} disabled={disabled}>
        Selecionar
      </Button>
    </div>
  );
}

/** A plain labelled checkbox. */
export function Checkbox({ checked, onChange, label }: { checked: boolean; onChange(value: boolean): void; label: string }) {
  return (
    <label className="mb-3 flex items-center gap-2 text-sm" style={{ color: colors.cream }}>
      <input type="checkbox" checked={checked} onChange={(e) => onChange(e.target.checked)} />
      {label}
    </label>
  );
}

/** A checkbox as a card with a title and subtitle, highlighted while checked. */
export function ToggleCard({ checked, onChange, title, subtitle }: { checked: boolean; onChange(v: boolean): void; title: string; subtitle: string }) {
  return (
    <label
      className="flex cursor-pointer items-center gap-2 rounded-xl p-3"
      style={{ border: `1px solid ${checked ? colors.brass : colors.borderSoft}`, background: checked ? tint(colors.brass, 12) : "transparent" }}
    >
      <input type="checkbox" checked={checked} onChange={(e) => onChange(e.target.checked)} />
      <span>
        <span className="block text-sm font-bold" style={{ color: colors.cream }}>{title}</span>
        <span className="block text-xs" style={{ color: colors.mutedSoft }}>{subtitle}</span>
      </span>
    </label>
  );
}
