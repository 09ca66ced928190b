// The payment section's "Pix" tab: the provider and its credentials, or the
// Mercado Pago connection.
import { CircleCheck, LoaderCircle, ShieldCheck } from "lucide-react";
import { mpProductionTokenPrefix } from "../../domain/paymentIntegrations";
import { filled } from "../../domain/paymentReadiness";
import { Button } from "../../ui/Button";
import { colors } from "../../ui/colors";
import { Field } from "../../ui/Field";
import { Input } from "../../ui/Input";
import { Select } from "../../ui/Select";
import { Checkbox, FileRow, PaymentCard, Small, TextButton, Title, text } from "./paymentParts";
import type { PaymentSettings as Section } from "./usePaymentSettings";

const providers: [string, string][] = [
  ["none", "Nenhum (Pix desativado)"],
  ["efi", "Efí (Gerencianet)"],
  ["mercadopago", "Mercado Pago"],
  ["pagbank", "PagBank (PagSeguro)"],
  ["inter", "Banco Inter"],
  ["infinitepay", "InfinitePay"],
];

export function PixTab({ section }: { section: Section }) {
  const s = section.settings;
  const set = section.setField;
  const connected = filled(s.mpAccessToken);
  return (
    <>
      <PaymentCard>
        <div className="flex items-start justify-between gap-2">
          <div>
            <Title>Recebimento por Pix</Title>
            <Small>O QR Code é criado no caixa e o pagamento entra diretamente na conta escolhida.</Small>
          </div>
          <span
            className="shrink-0 rounded-full px-2 py-0.5 text-xs font-semibold"
            style={{ color: s.provider !== "none" ? colors.sage : colors.mutedSoft, border: `1px solid ${colors.borderSoft}` }}
          >
            {s.provider !== "none" ? "Configurando" : "Desativado"}
          </span>
        </div>
      </PaymentCard>
      <Field label="Provedor do Pix">
        <Select value={s.provider} onChange={(e) => set("provider", e.target.value)}>
          {providers.map(([value, label]) => (
            <option key={value} value={value}>
              {label}
            </option>
          ))}
        </Select>
      </Field>
      {s.provider === "efi" && (
        <>
          <Field label="Client ID">
            <Input value={text(s.efiClientId)} placeholder="Client_Id..." onChange={(e) => set("efiClientId", e.target.value)} />
          </Field>
          <Field label="Client Secret">
            <Input type="password" value={text(s.efiClientSecret)} placeholder="Client_Secret..." onChange={(e) => set("efiClientSecret", e.target.value)} />
          </Field>
          <Field group label="Certificado (.p12/.pem)">
            <FileRow path={text(s.efiCertPath)} empty="Nenhum arquivo selecionado" onPick={() => void section.chooseCertificate("efiCertPath")} disabled={section.pickingCertificate} />
          </Field>
          <Checkbox checked={!!s.efiSandbox} onChange={(v) => set("efiSandbox", v)} label="Ambiente de testes (sandbox)" />
        </>
      )}
      {s.provider === "mercadopago" && (
        <>
          <PaymentCard border={connected ? colors.sage : colors.borderSoft}>
            <div className="mb-2 flex items-start justify-between gap-2">
              <div>
                <Title>{connected ? "Mercado Pago conectado" : "Conectar conta Mercado Pago"}</Title>
                <Small>{connected ? "A autorização está protegida neste computador." : "O titular entra na própria conta e autoriza o Pix com segurança."}</Small>
              </div>
              {connected && <CircleCheck size={18} color={colors.sage} />}
            </div>
            <Button className="w-full justify-center" disabled={section.connecting} onClick={() => void section.connectMercadoPago()}>
              {section.connecting ? (
                <>
                  <LoaderCircle size={15} className="animate-spin" /> Aguardando autorização...
                </>
              ) : (
                <>
                  <ShieldCheck size={15} /> {connected ? "Reconectar conta" : "Conectar Mercado Pago"}
                </>
              )}
            </Button>
            {section.connectionStatus && (
              <div className="mt-2 text-xs" data-testid="connection-status" style={{ color: section.connectionStatus.includes("sucesso") ? colors.sage : colors.mutedSoft }}>
                {section.connectionStatus}
              </div>
            )}
          </PaymentCard>
          <TextButton onClick={section.toggleAdvanced}>
            {section.advancedOpen ? "Ocultar configuração manual" : "Configuração manual avançada"}
          </TextButton>
          {section.advancedOpen && (
            <Field label="Access Token (alternativa manual)">
              <Input type="password" value={text(s.mpAccessToken)} placeholder={`${mpProductionTokenPrefix}...`} onChange={(e) => section.setManualToken(e.target.value)} />
            </Field>
          )}
        </>
      )}
      {s.provider === "pagbank" && (
        <Field label="Token PagBank para Pix">
          <Input type="password" value={text(s.pbToken)} placeholder="Não é usado pela maquininha PlugPag" onChange={(e) => set("pbToken", e.target.value)} />
        </Field>
      )}
      {s.provider === "inter" && (
        <>
          <Field label="Client ID">
            <Input value={text(s.interClientId)} placeholder="Client ID da API Inter" onChange={(e) => set("interClientId", e.target.value)} />
          </Field>
          <Field label="Client Secret">
            <Input type="password" value={text(s.interClientSecret)} placeholder="Client Secret da API Inter" onChange={(e) => set("interClientSecret", e.target.value)} />
          </Field>
          <Field label="Conta corrente">
            <Input value={text(s.interAccountNumber)} placeholder="Número da conta PJ no Inter" onChange={(e) => set("interAccountNumber", e.target.value)} />
          </Field>
          <Field group label="Certificado (.crt/.key/.p12)">
            <FileRow path={text(s.interCertPath)} empty="Nenhum arquivo selecionado" onPick={() => void section.chooseCertificate("interCertPath")} disabled={section.pickingCertificate} />
          </Field>
          <Checkbox checked={!!s.interSandbox} onChange={(v) => set("interSandbox", v)} label="Ambiente de testes (sandbox)" />
        </>
      )}
      {s.provider === "infinitepay" && (
        <>
          <div className="mb-3 text-xs" style={{ color: colors.mutedSoft }}>
            Não precisa de chave de API — só o seu identificador (@) na InfinitePay. Se ainda não tem conta, é possível abrir uma gratuitamente no site da InfinitePay.
          </div>
          <Field label="Handle (seu @ na InfinitePay)">
            <Input value={text(s.infiniteHandle)} placeholder="seu_handle (sem o $)" onChange={(e) => set("infiniteHandle", e.target.value)} />
          </Field>
          <Small>
            Disponível pelo Checkout Integrado (Pix ou cartão). A InfinitePay não oferece API pública para mandar o valor diretamente à maquininha física.
          </Small>
        </>
      )}
    </>
  );
}
