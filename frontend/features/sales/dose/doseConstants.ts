// The fixed amounts and categories of the dose builder.

/** One-click amounts of spirit, in ml. */
export const dosePresetsMl = [30, 50, 60, 100, 120, 150] as const;

/** One-click amounts of a mixer sold by the millilitre. */
export const mixerPresetsMl = [150, 200, 250, 350] as const;

/** Categories whose products are offered as the spirit. */
export const doseSpiritCategoryIds = ["whisky", "gin", "vodka", "rum", "tequila", "cachaca"] as const;

/** The largest amount of spirit in one dose, in ml. */
export const largestDoseMl = 150;

/** A mixer bottle of at least this volume is sold by the millilitre; a smaller one whole. */
export const bulkMixerMl = 2000;

/** Stock comparisons, in bottles, allow this much floating-point slack. */
export const stockSlack = 1e-9;
