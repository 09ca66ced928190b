// Section 01: the spirit, its amount and the ice.
import { colors } from "../../../ui/colors";
import { FormSection, Warning } from "../../../ui/FormSection";
import { Field } from "../../../ui/Field";
import { ProductPicker } from "../../../ui/ProductPicker";
import { AmountChips } from "./AmountChips";
import { ToggleButton } from "../../../ui/ToggleButton";
import { dosePresetsMl } from "./doseConstants";
import { spiritMlFromField } from "./doseForm";
import type { IceType } from "./doseRequest";
import type { DoseBuilderState } from "./useDoseBuilder";
import { HeldNumberInput } from "../../../ui/NumberInput";

const iceChoices: ReadonlyArray<[IceType, string]> = [
  ["coco", "Coco"],
  ["comum", "Comum"],
  ["sem", "Sem gelo"],
];

export function DoseSpiritSection({ b }: { b: DoseBuilderState }) {
  const spirit = b.check.spirit;
  return (
    <FormSection mark="01" title="Escolha a bebida" hint="Busque pelo nome, marca ou tipo de destilado." testId="dose-spirit">
      <Field label="Bebida base">
        <ProductPicker large products={b.candidates.spiritChoices} value={b.form.spiritId} onChange={(id) => b.choose("spiritId", id)} />
      </Field>
      <Field
        label={
          <>
            Quantidade
            {spirit && <span className="normal-case" style={{ color: colors.sage }}>{` · ${spirit.wholeMlAvailable}ml disponíveis`}</span>}
          </>
        }
      >
        <HeldNumberInput kind="quantity" value={b.form.spiritMl} onText={(text) => b.set("spiritMl", spiritMlFromField(text))} />
      </Field>
      <AmountChips presets={dosePresetsMl} value={b.form.spiritMl} onPick={(ml) => b.set("spiritMl", ml)} />
      {spirit && !spirit.enough && <Warning testId="spirit-short">Estoque insuficiente para essa quantidade.</Warning>}
      <div className="mb-1 text-xs uppercase tracking-wide" style={{ color: colors.mutedSoft }}>Gelo</div>
      <div className="flex gap-2" role="group" aria-label="Gelo">
        {iceChoices.map(([ice, label]) => (
          <ToggleButton key={ice} variant="choice" active={b.form.iceType === ice} onClick={() => b.set("iceType", ice)}>
            {label}
          </ToggleButton>
        ))}
      </div>
    </FormSection>
  );
}
