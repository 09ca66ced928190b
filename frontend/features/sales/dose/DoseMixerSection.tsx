// Section 02: the optional mixer, whole or by the ml, and the folded second mixer.
import { colors, tint } from "../../../ui/colors";
import { FormSection, Warning } from "../../../ui/FormSection";
import { Field } from "../../../ui/Field";
import { ProductPicker } from "../../../ui/ProductPicker";
import { Select } from "../../../ui/Select";
import { AmountChips } from "./AmountChips";
import { ToggleButton } from "../../../ui/ToggleButton";
import { mixerPresetsMl } from "./doseConstants";
import { mlFromField } from "./doseForm";
import type { DoseBuilderState } from "./useDoseBuilder";
import { HeldNumberInput } from "../../../ui/NumberInput";
import { productLabel } from "../../../domain/stockTexts";

function WholeMixerNote({ name, enough }: { name: string; enough: boolean }) {
  const tone = enough ? colors.sage : colors.red;
  return (
    <div className="rounded-xl px-3 py-2.5" style={{ background: tint(tone, 12), border: `1px solid ${tint(tone, 35)}` }} data-testid="whole-mixer">
      <div className="text-sm font-bold" style={{ color: tone }}>{enough ? "1 embalagem inteira" : "Sem estoque disponível"}</div>
      <div className="text-xs" style={{ color: colors.muted }}>
        {enough ? `${name} será baixado como uma unidade.` : "Cadastre uma entrada antes de vender essa dose."}
      </div>
    </div>
  );
}

function SecondMixer({ b }: { b: DoseBuilderState }) {
  const second = b.check.secondMixer;
  return (
    <details className="mt-4 rounded-xl px-3 py-2" style={{ border: `1px dashed ${colors.border}` }} data-testid="second-mixer">
      <summary className="cursor-pointer text-sm font-semibold" style={{ color: colors.brass }}>
        Adicionar um segundo energético (opcional)
      </summary>
      <div className="mt-3">
        <Field label="Segundo energético">
          <Select value={b.form.secondMixerId ?? ""} onChange={(e) => b.choose("secondMixerId", e.target.value || null)}>
            <option value="">Não adicionar</option>
            {b.secondMixers.map((p) => (
              <option key={p.id} value={p.id}>{productLabel(p)}</option>
            ))}
          </Select>
        </Field>
        {second?.byMl && (
          <Field label={<>Quantidade<span className="normal-case">{` · ${second.wholeMlAvailable}ml disponíveis`}</span></>}>
            <HeldNumberInput
              kind="quantity"
              aria-label="Quantidade do segundo energético"
              value={b.form.secondMixerMl}
              onText={(text) => b.set("secondMixerMl", mlFromField(text))}
            />
          </Field>
        )}
        {second && !second.enough && <Warning testId="second-mixer-short">Estoque insuficiente para o segundo energético.</Warning>}
      </div>
    </details>
  );
}

export function DoseMixerSection({ b }: { b: DoseBuilderState }) {
  const mixer = b.check.mixer;
  return (
    <FormSection mark="02" title="Adicione um energético" hint="Opcional. A busca mostra energéticos e misturas cadastradas." testId="dose-mixer">
      <div className="flex items-end gap-2">
        <Field label="Energético ou mistura" className="min-w-0 flex-1">
          <ProductPicker large products={b.firstMixers} value={b.form.mixerId} onChange={(id) => b.choose("mixerId", id)} />
        </Field>
        <div className="mb-3 shrink-0" style={{ minHeight: 58, display: "flex" }}>
          <ToggleButton variant="choice" active={b.form.mixerId === null} onClick={() => b.choose("mixerId", null)}>
            Sem mistura
          </ToggleButton>
        </div>
      </div>
      {mixer?.byMl && (
        <>
          <Field label={<>Quantidade do energético<span className="normal-case">{` · ${mixer.wholeMlAvailable}ml disponíveis`}</span></>}>
            <HeldNumberInput kind="quantity" value={b.form.mixerMl} onText={(text) => b.set("mixerMl", mlFromField(text))} />
          </Field>
          <AmountChips presets={mixerPresetsMl} value={b.form.mixerMl} onPick={(ml) => b.set("mixerMl", ml)} />
          {!mixer.enough && <Warning testId="mixer-short">Estoque insuficiente para essa mistura.</Warning>}
        </>
      )}
      {mixer && !mixer.byMl && <WholeMixerNote name={productLabel(mixer.product)} enough={mixer.enough} />}
      {mixer && <SecondMixer b={b} />}
    </FormSection>
  );
}
