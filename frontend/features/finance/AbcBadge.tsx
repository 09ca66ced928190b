// A customer's ABC class as a small round badge.
import { colors, tint } from "../../ui/colors";

export const abcClassColors: Record<string, string> = { A: colors.sage, B: colors.brass, C: colors.mutedSoft };

export function AbcBadge({ abcClass }: { abcClass: string | null | undefined }) {
  if (!abcClass || !abcClassColors[abcClass]) return null;
  const color = abcClassColors[abcClass];
  return (
    <span title={`Curva ABC: classe ${abcClass}`} className="inline-flex h-5 w-5 items-center justify-center rounded-full text-[10px] font-bold"
      style={{ color, background: tint(color, 20) }}>
      {abcClass}
    </span>
  );
}
