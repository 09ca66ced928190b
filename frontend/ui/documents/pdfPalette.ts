// The colours of the A4 documents.

export const pdfPalette = {
  blue: "#1D4ED8",
  blueDark: "#102F8A",
  blueSoft: "#EEF4FF",
  ink: "#101828",
  muted: "#5D6B82",
  brass: "#1D4ED8",
  wine: "#102F8A",
  panel2: "#EEF4FF",
  sage: "#25324A",
  line: "#D8E2F2",
} as const;

export type PdfColor = keyof typeof pdfPalette;

/** "#1D4ED8" → [29, 78, 216]. */
export function hexToRgb(hex: string): [number, number, number] {
  const digits = hex.replace(/^#/, "");
  return [0, 2, 4].map((at) => parseInt(digits.slice(at, at + 2), 16) || 0) as [number, number, number];
}
