// "Dados do estabelecimento": what the receipts print about the shop.
import { Store } from "lucide-react";
import { Field } from "../../ui/Field";
import { Input } from "../../ui/Input";
import { SettingsSection } from "../../ui/SettingsSection";
import type { SettingsScreenProps } from "./SettingsScreen";

type Props = Pick<
  SettingsScreenProps,
  "storeName" | "setStoreName" | "storeAddress" | "setStoreAddress" | "storeCnpj" | "setStoreCnpj" | "storePhone" | "setStorePhone"
>;

export function StoreSection(props: Props) {
  return (
    <SettingsSection id="cfg-loja" icon={Store} title="Dados do estabelecimento" subtitle="Informações usadas nos comprovantes">
      <Field label="Nome do estabelecimento">
        <Input value={props.storeName ?? ""} placeholder="Ex: Adega do Bairro" onChange={(e) => props.setStoreName?.(e.target.value)} />
      </Field>
      <Field label="Endereço">
        <Input value={props.storeAddress ?? ""} placeholder="Ex: Rua das Flores, 123 — Centro" onChange={(e) => props.setStoreAddress?.(e.target.value)} />
      </Field>
      <div className="grid grid-cols-2 gap-3">
        <Field label="CNPJ (opcional)">
          <Input value={props.storeCnpj ?? ""} placeholder="00.000.000/0001-00" onChange={(e) => props.setStoreCnpj?.(e.target.value)} />
        </Field>
        <Field label="Telefone (opcional)">
          <Input value={props.storePhone ?? ""} placeholder="(00) 00000-0000" onChange={(e) => props.setStorePhone?.(e.target.value)} />
        </Field>
      </div>
    </SettingsSection>
  );
}
