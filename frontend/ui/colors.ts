// Theme roles as CSS variables: inline styles follow the page's light or dark palette.
export const colors = {
  bg: "var(--c-bg)",
  panel: "var(--c-panel)",
  panel2: "var(--c-panel2)",
  border: "var(--c-border)",
  borderSoft: "var(--c-border-soft)",
  cream: "var(--c-cream)",
  muted: "var(--c-muted)",
  mutedSoft: "var(--c-muted-soft)",
  brass: "var(--c-brass)",
  onBrass: "var(--c-on-brass)",
  accent: "var(--c-accent)",
  wine: "var(--c-wine)",
  sage: "var(--c-sage)",
  red: "var(--c-red)",
} as const;

export type ColorRole = keyof typeof colors;
export type ColorValue = (typeof colors)[ColorRole];

/** `color` at `percent` % opacity over transparency. */
export function tint(color: string, percent: number): string {
  return `color-mix(in srgb, ${color} ${percent}%, transparent)`;
}

/** The colour of a margin percentage: good from 45 %, fair from 25 %. */
export function marginColor(percent: number): ColorValue {
  if (percent >= 45) return colors.sage;
  if (percent >= 25) return colors.brass;
  return colors.red;
}
