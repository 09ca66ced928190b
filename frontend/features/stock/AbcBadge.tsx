import type { AbcClass } from "../../domain/derived/abc";
import { colors, tint } from "../../ui/colors";
import { abcColors } from "./stockProductView";

/** The ABC class as a small round badge. */
export function AbcBadge({ abc }: { abc: AbcClass | undefined }) {
  if (!abc) return null;
  const color = abcColors[abc];
  return (
    <span
      title={`Curva ABC: classe ${abc}`}
      className="inline-flex h-5 w-5 shrink-0 items-center justify-center rounded-full text-[10px] font-bold"
      style={{ background: tint(color, 18), color: abc === "C" ? colors.muted : color, border: `1px solid ${tint(color, 50)}` }}
    >
      {abc}
    </span>
  );
}
