// An ABC class as a small round badge: "soft" for a customer's class and the
// sales rows, "outlined" (a ring, a muted C) in the stock's product lists.
import { colors, tint } from "./colors";

export const abcClassColors: Readonly<Record<string, string>> = { A: colors.sage, B: colors.brass, C: colors.mutedSoft };

export function AbcBadge({ abcClass, variant = "soft" }: { abcClass: string | null | undefined; variant?: "soft" | "outlined" }) {
  const color = abcClass ? abcClassColors[abcClass] : undefined;
  if (!abcClass || !color) return null;
  const outlined = variant === "outlined";
  return (
    <span
      title={`Curva ABC: classe ${abcClass}`}
      className={`inline-flex h-5 w-5 ${outlined ? "shrink-0 " : ""}items-center justify-center rounded-full text-[10px] font-bold`}
      style={
        outlined
          ? { background: tint(color, 18), color: abcClass === "C" ? colors.muted : color, border: `1px solid ${tint(color, 50)}` }
          : { color, background: tint(color, 20) }
      }
    >
      {abcClass}
    </span>
  );
}
