// The PDFs' built-in font holds Latin-1 only and garbles a whole string that
// has anything else; every drawn text passes through here first.

const REPLACEMENTS: Readonly<Record<string, string>> = {
  "\u2018": "'",
  "\u2019": "'",
  "\u201C": '"',
  "\u201D": '"',
  "\u2013": "-",
  "\u2014": "-",
  "\u2026": "...",
  "\u2022": "\u00B7",
};

/** Printable in the built-in font: U+0020–U+007E, U+00A0–U+00FF, and the line break. */
const fits = (ch: string) => {
  const code = ch.codePointAt(0)!;
  return code === 0x0a || (code >= 0x20 && code <= 0x7e) || (code >= 0xa0 && code <= 0xff);
};

/** The text with every character the font lacks mapped to a close one, or dropped. */
export function pdfText(value: unknown): string {
  const text = value === null || value === undefined ? "" : String(value);
  let out = "";
  for (const ch of text) {
    if (fits(ch)) out += ch;
    else if (ch in REPLACEMENTS) out += REPLACEMENTS[ch];
    else {
      const plain = ch.normalize("NFKD").replace(/[\u0300-\u036f]/g, "");
      if (plain !== "" && [...plain].every(fits)) out += plain;
    }
  }
  return out;
}
