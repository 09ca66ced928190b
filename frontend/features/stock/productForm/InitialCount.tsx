// How the first quantity of a new product is counted.
import { colors, tint } from "../../../ui/colors";
import { initialCountChoices, initialCountHint, initialCountLines, initialCountQuestion } from "./initialCount";
import type { ProductForm } from "./useProductForm";

export function InitialCount({ form: f }: { form: ProductForm }) {
  const lines = initialCountLines(f.form.qty, f.form.stockEntryUnits);
  return (
    <fieldset className="mb-3 rounded-xl p-3" style={{ background: colors.panel2 }} data-testid="initial-count">
      <legend className="px-1 text-xs font-semibold" style={{ color: colors.cream }}>{initialCountQuestion}</legend>
      <div className="grid gap-1.5 sm:grid-cols-2">
        {initialCountChoices.map((choice) => {
          const chosen = f.form.stockEntryUnits === choice.units;
          return (
            <label
              key={choice.units}
              className="flex cursor-pointer items-center gap-2 rounded-lg px-2 py-1.5 text-xs"
              style={{ background: chosen ? tint(colors.brass, 14) : "transparent", color: colors.cream }}
            >
              <input
                type="radio"
                name="stock-entry-units"
                checked={chosen}
                onChange={() => f.set("stockEntryUnits", choice.units)}
              />
              {choice.label}
            </label>
          );
        })}
      </div>
      <p className="mt-2 text-xs" style={{ color: colors.mutedSoft }}>{initialCountHint}</p>
      {lines && (
        <p className="mt-2 text-xs font-semibold" style={{ color: colors.brass }} data-testid="initial-count-lines">
          {lines[0]}
          <br />
          {lines[1]}
        </p>
      )}
    </fieldset>
  );
}
