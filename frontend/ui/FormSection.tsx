// One numbered part of the product form: its mark, title and hint over its fields.
import type { ReactNode } from "react";
import { colors, tint } from "./colors";

export function FormSection({
  mark,
  title,
  hint,
  children,
  testId,
}: {
  mark?: string;
  title: string;
  hint: string;
  children?: ReactNode;
  testId?: string;
}) {
  return (
    <section
      className="rounded-2xl p-4"
      style={{ background: colors.panel, border: `1px solid ${colors.border}` }}
      data-testid={testId}
    >
      <header className="mb-3 flex items-center gap-3">
        {mark && (
          <span
            className="flex h-8 w-8 shrink-0 items-center justify-center rounded-full text-sm font-bold"
            style={{ background: tint(colors.brass, 16), color: colors.brass }}
          >
            {mark}
          </span>
        )}
        <div className="min-w-0">
          <h3 className="text-sm font-bold" style={{ color: colors.cream }}>{title}</h3>
          <p className="text-xs" style={{ color: colors.mutedSoft }}>{hint}</p>
        </div>
      </header>
      {children}
    </section>
  );
}

/** A small line under a field: a note, or a warning in red. */
export function Note({ children, tone, testId }: { children?: ReactNode; tone?: string; testId?: string }) {
  return (
    <p className="mb-3 text-xs" style={{ color: tone ?? colors.mutedSoft }} data-testid={testId}>
      {children}
    </p>
  );
}

/** A red box for what the operator should fix before saving. */
export function Warning({ children, testId }: { children?: ReactNode; testId?: string }) {
  return (
    <div
      role="alert"
      className="mb-3 rounded-xl px-3 py-2 text-sm"
      style={{ background: tint(colors.red, 12), color: colors.red }}
      data-testid={testId}
    >
      {children}
    </div>
  );
}
