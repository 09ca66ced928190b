// "Ajustes": the storefront's look, its public link and its service terms.
import { Copy, ImagePlus, Store, Trash2 } from "lucide-react";
import type { ChangeEvent } from "react";
import { colors } from "../../ui/colors";
import type { DeliverySettings } from "../../domain/delivery";
import { Button } from "../../ui/Button";
import { Card } from "../../ui/Card";
import { Field } from "../../ui/Field";
import { Input } from "../../ui/Input";
import type { DeliverySave } from "../../domain/deliverySave";
import { DeliverySectionTitle } from "./DeliveryParts";
import { DeliverySwitch } from "./DeliverySwitch";
import { readStoreImage } from "./readStoreImage";
import { storeLink } from "./storefront";
import { storeFields } from "./storeSettingsFields";
import { NumberInput } from "../../ui/NumberInput";

export interface DeliveryStoreSettingsProps {
  form: DeliverySettings;
  set: <K extends keyof DeliverySettings>(key: K, value: DeliverySettings[K]) => void;
  onSave: DeliverySave;
}

const imageTypes = "image/png,image/jpeg,image/webp";

const switches: readonly [string, "enabled" | "acceptDelivery" | "acceptPickup" | "allowScheduling"][] = [
  ["Loja online", "enabled"],
  ["Entrega", "acceptDelivery"],
  ["Retirada", "acceptPickup"],
  ["Agendamento", "allowScheduling"],
];

function UploadTile({ label, hint, onLoaded }: { label: string; hint: string; onLoaded: (dataUrl: string) => void }) {
  function picked(e: ChangeEvent<HTMLInputElement>) {
    readStoreImage(e.target.files?.[0], onLoaded);
    // The same file picked again is read again.
    e.target.value = "";
  }
  return (
    <label className="flex cursor-pointer flex-col items-center gap-1 rounded-xl p-4 text-center text-sm" style={{ border: `1px dashed ${colors.border}`, background: colors.panel2 }}>
      <ImagePlus size={22} color={colors.accent} aria-hidden="true" />
      <span className="font-semibold" style={{ color: colors.cream }}>{label}</span>
      <span className="text-xs" style={{ color: colors.mutedSoft }}>{hint}</span>
      <input type="file" accept={imageTypes} aria-label={label} className="sr-only" onChange={picked} />
    </label>
  );
}

export function DeliveryStoreSettings({ form, set, onSave }: DeliveryStoreSettingsProps) {
  const link = storeLink(form.storeSlug);
  const cover = form.coverDataUrl
    ? { backgroundImage: `linear-gradient(to right, rgba(7,17,46,.25), rgba(23,71,232,.08)), url("${form.coverDataUrl}")`, backgroundSize: "cover", backgroundPosition: "center" }
    : { background: colors.panel2 };
  const edit = (field: keyof DeliverySettings, value: unknown) => set(field, value as never);

  return (
    <div className="flex flex-col gap-4" data-testid="delivery-store-settings">
      <Card className="p-5">
        <DeliverySectionTitle title="Identidade visual da loja" />
        <div className="grid gap-4 lg:grid-cols-2">
          <div className="overflow-hidden rounded-2xl" style={{ border: `1px solid ${colors.border}` }}>
            <div className="h-32" style={cover} data-testid="store-cover" />
            <div className="flex items-center gap-3 p-4">
              {form.logoDataUrl ? (
                <img src={form.logoDataUrl} alt="Logo da loja" className="-mt-10 h-16 w-16 rounded-2xl object-cover" style={{ border: `3px solid ${colors.panel}` }} />
              ) : (
                <span className="-mt-10 flex h-16 w-16 items-center justify-center rounded-2xl" style={{ background: colors.panel, border: `3px solid ${colors.panel}` }}>
                  <Store size={28} color={colors.accent} aria-hidden="true" />
                </span>
              )}
              <div className="min-w-0">
                <div className="truncate font-bold" style={{ color: colors.cream }}>{form.storeName || "Nome da sua vinarel"}</div>
                <div className="truncate text-sm" style={{ color: colors.mutedSoft }}>{form.storeDescription || "Sua descrição aparecerá aqui"}</div>
              </div>
            </div>
          </div>
          <div>
            <Field label="Nome da loja">
              <Input value={form.storeName ?? ""} onChange={(e) => set("storeName", e.target.value)} />
            </Field>
            <Field label="Descrição curta">
              <Input value={form.storeDescription ?? ""} onChange={(e) => set("storeDescription", e.target.value)} />
            </Field>
            <div className="grid gap-3 sm:grid-cols-2">
              <UploadTile label="Escolher logo" hint="Quadrada · PNG, JPG ou WebP · até 3 MB" onLoaded={(url) => set("logoDataUrl", url)} />
              <UploadTile label="Escolher capa" hint="Recomendado 1600 × 500 · até 3 MB" onLoaded={(url) => set("coverDataUrl", url)} />
            </div>
            {form.logoDataUrl || form.coverDataUrl ? (
              <Button
                variant="danger"
                className="mt-3"
                onClick={() => {
                  set("logoDataUrl", "");
                  set("coverDataUrl", "");
                }}
              >
                <Trash2 size={15} aria-hidden="true" /> Remover imagens
              </Button>
            ) : null}
          </div>
        </div>
      </Card>

      <Card className="p-5">
        <DeliverySectionTitle title="Loja e atendimento" />
        <div className="grid gap-x-3 sm:grid-cols-2 xl:grid-cols-3">
          {storeFields.map(({ label, field, kind, shown, clean }) => (
            <Field key={field} label={label}>
              {kind ? (
                <NumberInput kind={kind} optional value={shown(form[field])} onChange={(e) => edit(field, e.target.value)} />
              ) : (
                <Input value={shown(form[field])} onChange={(e) => edit(field, clean ? clean(e.target.value) : e.target.value)} />
              )}
            </Field>
          ))}
        </div>
        <div className="mt-1 flex flex-wrap items-center gap-3 rounded-xl p-3" style={{ background: colors.panel2 }}>
          <div className="min-w-0 flex-1">
            <div className="text-xs font-bold" style={{ color: colors.mutedSoft }}>LINK DA LOJA</div>
            <div className="break-all font-semibold" style={{ color: colors.cream }} data-testid="store-link">{link}</div>
          </div>
          <Button variant="ghost" onClick={() => void navigator.clipboard?.writeText(link).catch(() => {})}>
            <Copy size={15} aria-hidden="true" /> Copiar
          </Button>
        </div>
        <div className="mt-3 grid gap-2 sm:grid-cols-2 xl:grid-cols-4">
          {switches.map(([label, field]) => (
            <DeliverySwitch key={field} label={label} on={form[field] === true} onChange={(on) => set(field, on)} />
          ))}
        </div>
      </Card>

      <div className="flex justify-end">
        <Button onClick={() => void Promise.resolve(onSave()).catch(() => {})}>Salvar configurações</Button>
      </div>
    </div>
  );
}
