// The payment section's "Maquininhas" tab: the Mercado Pago Point and the
// PagBank PlugPag terminals.
import { CircleCheck, LoaderCircle, QrCode } from "lucide-react";
import { mpProductionTokenPrefix } from "../../domain/paymentIntegrations";
import { filled, pointToken } from "../../domain/paymentReadiness";
import { Button } from "../../ui/Button";
import { colors, tint } from "../../ui/colors";
import { Field } from "../../ui/Field";
import { Input } from "../../ui/Input";
import { Select } from "../../ui/Select";
import { FileRow, PaymentCard, Small, TextButton, Title, ToggleCard, text } from "./paymentParts";
import type { PaymentSettings as Section } from "./usePaymentSettings";

const terminalModels: [string, string][] = [
  ["", "Selecione a maquininha"],
  ["minizinha", "Minizinha"],
  ["moderninha_plus", "Moderninha Plus"],
  ["moderninha_wifi", "Moderninha Wi-Fi"],
  ["moderninha_pro", "Moderninha Pro"],
];

function StepTile({ n, label, done }: { n: number; label: string; done: boolean }) {
  return (
    <div className="flex-1 rounded-lg p-2 text-center text-xs" style={{ border: `1px solid ${done ? colors.sage : colors.borderSoft}`, color: done ? colors.sage : colors.mutedSoft }}>
      <div className="font-bold">{done ? "✓" : n}</div>
      <div>{label}</div>
    </div>
  );
}

export function TerminalsTab({ section }: { section: Section }) {
  const s = section.settings;
  const set = section.setField;
  const token = pointToken(s);
  const terminalId = text(s.mpTerminalId);
  const listed = section.pointTerminals.some((t) => t.id === terminalId);
  const pdvDone = section.pointTerminals.some((t) => t.id === terminalId && t.operatingMode === "PDV");
  return (
    <>
      <PaymentCard>
        <Title>Cobrança na maquininha</Title>
        <Small>Envie o valor da venda direto para uma Point ou Moderninha. A conta da maquininha pode ser diferente da conta Pix.</Small>
        <div className="mt-2 grid grid-cols-2 gap-2 text-xs">
          <div className="rounded-lg p-2" style={{ border: `1px solid ${colors.borderSoft}` }}>
            <div className="font-bold" style={{ color: colors.cream }}>Point</div>
            <div style={{ color: colors.mutedSoft }}>Token + modo PDV</div>
          </div>
          <div className="rounded-lg p-2" style={{ border: `1px solid ${colors.borderSoft}` }}>
            <div className="font-bold" style={{ color: colors.cream }}>PlugPag</div>
            <div style={{ color: colors.mutedSoft }}>Bluetooth + biblioteca</div>
          </div>
        </div>
      </PaymentCard>
      <div className="mb-3 grid grid-cols-1 gap-2 md:grid-cols-2">
        <ToggleCard checked={!!s.mpPointEnabled} onChange={(v) => set("mpPointEnabled", v)} title="Mercado Pago Point" subtitle="Cobrança direta na Point" />
        <ToggleCard checked={!!s.pbPlugpagEnabled} onChange={(v) => set("pbPlugpagEnabled", v)} title="PagBank PlugPag" subtitle="Cobrança direta na Moderninha" />
      </div>
      {s.mpPointEnabled && (
        <>
          <Field label="Conta da maquininha Point">
            <div className="rounded-lg p-2 text-xs" style={{ border: `1px solid ${colors.borderSoft}`, color: colors.mutedSoft }}>
              {filled(s.mpAccessToken) && !filled(s.mpPointAccessToken)
                ? "Usando a mesma conta conectada no Pix"
                : "Use a conexão do Pix ou informe uma conta diferente no modo avançado."}
            </div>
          </Field>
          <TextButton onClick={section.toggleAdvanced}>{section.advancedOpen ? "Ocultar conta separada" : "Usar outra conta na Point"}</TextButton>
          {section.advancedOpen && (
            <Field label="Access Token da Point">
              <Input
                type="password"
                value={text(s.mpPointAccessToken)}
                placeholder={s.provider === "mercadopago" ? "Deixe vazio para usar a mesma conta do Pix" : `${mpProductionTokenPrefix}...`}
                onChange={(e) => set("mpPointAccessToken", e.target.value)}
              />
            </Field>
          )}
          <PaymentCard>
            <div className="mb-2 flex items-center justify-between gap-2">
              <div>
                <Title>Maquininha Mercado Pago Point</Title>
                <Small>O valor da venda aparece direto na maquininha.</Small>
              </div>
              <Button variant="ghost" disabled={section.pointBusy || !token} onClick={() => void section.searchPointTerminals()}>
                {section.pointBusy ? <LoaderCircle size={15} className="animate-spin" /> : <QrCode size={15} />} Buscar
              </Button>
            </div>
            <div className="mb-2 flex gap-2">
              <StepTile n={1} label="Token" done={token !== null} />
              <StepTile n={2} label="Encontrar" done={section.pointTerminals.length > 0} />
              <StepTile n={3} label="Modo PDV" done={pdvDone} />
            </div>
            <Small>Use o Access Token de produção da mesma conta em que a Point aparece. O token fica protegido neste computador.</Small>
          </PaymentCard>
          {(section.pointTerminals.length > 0 || terminalId !== "") && (
            <Field label="Maquininha desta loja">
              <Select value={terminalId} onChange={(e) => set("mpTerminalId", e.target.value)}>
                <option value="">Selecione uma Point</option>
                {section.pointTerminals.map((t) => (
                  <option key={t.id} value={t.id}>
                    {`${t.externalPosId || t.id} · ${t.operatingMode || "modo indefinido"}`}
                  </option>
                ))}
                {terminalId !== "" && !listed && <option value={terminalId}>{terminalId}</option>}
              </Select>
            </Field>
          )}
          {terminalId !== "" && (
            <PaymentCard>
              <Small>Point selecionada</Small>
              <div className="mb-2 break-all text-sm font-semibold" style={{ color: colors.cream }}>{terminalId}</div>
              <Button variant="ghost" disabled={section.pointBusy} onClick={() => void section.activatePointPdvMode()}>
                Ativar modo integrado (PDV)
              </Button>
            </PaymentCard>
          )}
          {section.pointStatus && <div className="mb-3 text-xs" data-testid="point-status" style={{ color: colors.mutedSoft }}>{section.pointStatus}</div>}
        </>
      )}
      {s.pbPlugpagEnabled && (
        <>
          <PaymentCard>
            <Title>Maquininha PagBank · PlugPag</Title>
            <div className="mb-3">
              <Small>Integração Bluetooth oficial para Windows. Pareie a maquininha antes de configurar.</Small>
            </div>
            <Field label="Modelo compatível">
              <Select value={text(s.pbTerminalModel)} onChange={(e) => set("pbTerminalModel", e.target.value)}>
                {terminalModels.map(([value, label]) => (
                  <option key={value} value={value}>
                    {label}
                  </option>
                ))}
              </Select>
            </Field>
            <Field label="Porta Bluetooth no Windows">
              <Input value={text(s.pbComPort)} maxLength={8} placeholder="Ex.: COM11" onChange={(e) => set("pbComPort", e.target.value.toUpperCase().slice(0, 8))} />
            </Field>
            <Field group label="Biblioteca oficial PPPagSeguro.dll">
              <FileRow path={text(s.pbDllPath)} empty="Nenhuma biblioteca selecionada" onPick={() => void section.choosePlugpagLibrary()} />
            </Field>
            <Button
              variant="ghost"
              className="w-full justify-center"
              disabled={section.plugpagTesting || !filled(s.pbComPort) || !filled(s.pbDllPath)}
              onClick={() => void section.testPlugpag()}
            >
              {section.plugpagTesting ? <LoaderCircle size={15} className="animate-spin" /> : <CircleCheck size={15} />} Testar PlugPag
            </Button>
            {section.plugpagStatus && (
              <div className="mt-2 text-xs" data-testid="plugpag-status" style={{ color: section.plugpagStatus.includes("pronto") ? colors.sage : colors.red }}>
                {section.plugpagStatus}
              </div>
            )}
          </PaymentCard>
          <div className="mb-3 rounded-lg p-2 text-xs" style={{ background: tint(colors.brass, 12), color: colors.cream }}>
            A DLL deve vir do pacote oficial do PagBank e a BTSerial.dll precisa ficar na mesma pasta. Não existe ambiente de teste: as validações usam uma maquininha real.
          </div>
        </>
      )}
    </>
  );
}
