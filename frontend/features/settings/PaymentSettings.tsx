// The "Pagamentos integrados" section: PIX provider and credentials, the
// Mercado Pago connection, the Point and PlugPag terminals, and the tutorial.
import { Check, CircleCheck, Info, LoaderCircle, QrCode, ShieldCheck, Store } from "lucide-react";
import type { ReactNode } from "react";
import { colors, tint } from "../../ui/colors";
import { mpProductionTokenPrefix, type PixIntegrationConfig } from "../../domain/paymentIntegrations";
import { Button } from "../../ui/Button";
import { Field } from "../../ui/Field";
import { Input } from "../../ui/Input";
import { Select } from "../../ui/Select";
import { canSave, filled, pointToken } from "../../domain/paymentReadiness";
import type { PaymentSettings as Section, PaymentTab } from "./usePaymentSettings";

const tabs: { id: PaymentTab; label: string; icon: typeof QrCode }[] = [
  { id: "pix", label: "Pix", icon: QrCode },
  { id: "terminals", label: "Maquininhas", icon: Store },
  { id: "help", label: "Ajuda", icon: Info },
];

const providers: [string, string][] = [
  ["none", "Nenhum (Pix desativado)"],
  ["efi", "Efí (Gerencianet)"],
  ["mercadopago", "Mercado Pago"],
  ["pagbank", "PagBank (PagSeguro)"],
  ["inter", "Banco Inter"],
  ["infinitepay", "InfinitePay"],
];

const terminalModels: [string, string][] = [
  ["", "Selecione a maquininha"],
  ["minizinha", "Minizinha"],
  ["moderninha_plus", "Moderninha Plus"],
  ["moderninha_wifi", "Moderninha Wi-Fi"],
  ["moderninha_pro", "Moderninha Pro"],
];

const tutorial: [string, string][] = [
  ["Conecte o Mercado Pago", "Na aba Pix, escolha Mercado Pago e clique em Conectar conta. O titular entra no Mercado Pago e autoriza o Quintavo."],
  ["Ative a Point", "Na aba Maquininhas, marque Mercado Pago Point. Se for a mesma conta do Pix, deixe o token da Point vazio."],
  ["Encontre a maquininha", "Clique em Buscar, selecione a Point encontrada e ative o modo integrado PDV."],
  ["Salve e reinicie", "Salve as credenciais e reinicie a Point para aplicar o modo PDV."],
  ["Teste as duas formas", "No caixa, teste Pix para gerar o QR Code e Cartão/Point para enviar o valor à maquininha."],
];

const text = (value: string | null | undefined) => value ?? "";

function Card({ children, border = colors.borderSoft, background = colors.panel2 }: { children: ReactNode; border?: string; background?: string }) {
  return (
    <div className="mb-3 rounded-xl p-3" style={{ border: `1px solid ${border}`, background }}>
      {children}
    </div>
  );
}

function Title({ children }: { children: ReactNode }) {
  return <div className="text-sm font-bold" style={{ color: colors.cream }}>{children}</div>;
}

function Small({ children, color = colors.mutedSoft }: { children: ReactNode; color?: string }) {
  return <div className="text-xs" style={{ color }}>{children}</div>;
}

function TextButton({ onClick, children }: { onClick(): void; children: ReactNode }) {
  return (
    <button type="button" className="mb-2 text-xs font-semibold underline" style={{ color: colors.brass }} onClick={onClick}>
      {children}
    </button>
  );
}

function FileRow({ path, empty, onPick, disabled }: { path: string; empty: string; onPick(): void; disabled?: boolean }) {
  return (
    <div className="flex items-center gap-2">
      <span className="min-w-0 flex-1 break-all text-xs" style={{ color: path ? colors.cream : colors.mutedSoft }}>
        {path || empty}
      </span>
      <Button variant="ghost" onClick={onPick} disabled={disabled}>
        Selecionar
      </Button>
    </div>
  );
}

function Checkbox({ checked, onChange, label }: { checked: boolean; onChange(value: boolean): void; label: string }) {
  return (
    <label className="mb-3 flex items-center gap-2 text-sm" style={{ color: colors.cream }}>
      <input type="checkbox" checked={checked} onChange={(e) => onChange(e.target.checked)} />
      {label}
    </label>
  );
}

function PixTab({ section }: { section: Section }) {
  const s = section.settings;
  const set = section.setField;
  const connected = filled(s.mpAccessToken);
  return (
    <>
      <Card>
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
      </Card>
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
          <Card border={connected ? colors.sage : colors.borderSoft}>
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
          </Card>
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

function StepTile({ n, label, done }: { n: number; label: string; done: boolean }) {
  return (
    <div className="flex-1 rounded-lg p-2 text-center text-xs" style={{ border: `1px solid ${done ? colors.sage : colors.borderSoft}`, color: done ? colors.sage : colors.mutedSoft }}>
      <div className="font-bold">{done ? "✓" : n}</div>
      <div>{label}</div>
    </div>
  );
}

function ToggleCard({ checked, onChange, title, subtitle }: { checked: boolean; onChange(v: boolean): void; title: string; subtitle: string }) {
  return (
    <label
      className="flex cursor-pointer items-center gap-2 rounded-xl p-3"
      style={{ border: `1px solid ${checked ? colors.brass : colors.borderSoft}`, background: checked ? tint(colors.brass, 12) : "transparent" }}
    >
      <input type="checkbox" checked={checked} onChange={(e) => onChange(e.target.checked)} />
      <span>
        <span className="block text-sm font-bold" style={{ color: colors.cream }}>{title}</span>
        <span className="block text-xs" style={{ color: colors.mutedSoft }}>{subtitle}</span>
      </span>
    </label>
  );
}

function TerminalsTab({ section }: { section: Section }) {
  const s = section.settings;
  const set = section.setField;
  const token = pointToken(s);
  const terminalId = text(s.mpTerminalId);
  const listed = section.pointTerminals.some((t) => t.id === terminalId);
  const pdvDone = section.pointTerminals.some((t) => t.id === terminalId && t.operatingMode === "PDV");
  return (
    <>
      <Card>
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
      </Card>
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
          <Card>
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
          </Card>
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
            <Card>
              <Small>Point selecionada</Small>
              <div className="mb-2 break-all text-sm font-semibold" style={{ color: colors.cream }}>{terminalId}</div>
              <Button variant="ghost" disabled={section.pointBusy} onClick={() => void section.activatePointPdvMode()}>
                Ativar modo integrado (PDV)
              </Button>
            </Card>
          )}
          {section.pointStatus && <div className="mb-3 text-xs" data-testid="point-status" style={{ color: colors.mutedSoft }}>{section.pointStatus}</div>}
        </>
      )}
      {s.pbPlugpagEnabled && (
        <>
          <Card>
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
          </Card>
          <div className="mb-3 rounded-lg p-2 text-xs" style={{ background: tint(colors.brass, 12), color: colors.cream }}>
            A DLL deve vir do pacote oficial do PagBank e a BTSerial.dll precisa ficar na mesma pasta. Não existe ambiente de teste: as validações usam uma maquininha real.
          </div>
        </>
      )}
    </>
  );
}

function HelpTab({ section }: { section: Section }) {
  return (
    <>
      <button
        type="button"
        className="mb-3 flex w-full items-center gap-3 rounded-xl p-3 text-left"
        style={{ border: `1px solid ${colors.borderSoft}`, background: colors.panel2 }}
        onClick={section.toggleTutorial}
      >
        <Info size={18} color={colors.brass} />
        <span className="flex-1">
          <span className="block text-sm font-bold" style={{ color: colors.cream }}>Tutorial de pagamentos</span>
          <span className="block text-xs" style={{ color: colors.mutedSoft }}>Pix, contas separadas e maquininha passo a passo</span>
        </span>
        <span style={{ color: colors.brass }}>{section.tutorialOpen ? "−" : "+"}</span>
      </button>
      {section.tutorialOpen && (
        <>
          {tutorial.map(([title, body], i) => (
            <Card key={title}>
              <div className="flex items-start gap-3">
                <span className="flex shrink-0 items-center justify-center rounded-full text-xs font-bold" style={{ width: 28, height: 28, background: tint(colors.brass, 20), color: colors.brass }}>
                  {i + 1}
                </span>
                <span>
                  <Title>{title}</Title>
                  <Small>{body}</Small>
                </span>
              </div>
            </Card>
          ))}
          <Small>Pix e Point na mesma conta usam a mesma conexão. Conecte outra conta somente quando a maquininha pertencer a um Mercado Pago diferente.</Small>
        </>
      )}
    </>
  );
}

export function PaymentSettings({ section }: { section: Section }) {
  const ready = canSave(section.settings as PixIntegrationConfig);
  return (
    <div data-testid="payment-settings">
      <div className="mb-2 rounded-lg p-2 text-xs" style={{ background: tint(colors.brass, 12), color: colors.cream }}>
        Conecte a conta da loja para gerar Pix ou enviar o valor da venda diretamente à maquininha compatível.
      </div>
      <div className="mb-3 flex items-start gap-1.5" style={{ fontSize: 11, color: colors.mutedSoft }}>
        <Info size={13} className="shrink-0" />
        Integrações em desenvolvimento. A disponibilidade pode variar conforme a conta, o modelo da maquininha e as liberações do provedor.
      </div>
      <div className="mb-3 grid grid-cols-3 gap-1 rounded-full p-1" role="tablist" style={{ border: `1px solid ${colors.borderSoft}` }}>
        {tabs.map(({ id, label, icon: Icon }) => (
          <button
            key={id}
            type="button"
            role="tab"
            aria-selected={section.tab === id}
            className="flex items-center justify-center gap-1.5 rounded-full px-2 py-1.5 text-xs font-semibold"
            style={section.tab === id ? { color: colors.cream, background: colors.brass } : { color: colors.mutedSoft }}
            onClick={() => section.setTab(id)}
          >
            <Icon size={13} /> {label}
          </button>
        ))}
      </div>
      {section.tab !== "help" && (
        <div className="mb-2 text-xs font-bold uppercase tracking-wide" style={{ color: colors.mutedSoft }}>
          CONFIGURAÇÃO
        </div>
      )}
      {section.tab === "pix" && <PixTab section={section} />}
      {section.tab === "terminals" && <TerminalsTab section={section} />}
      {section.tab === "help" && <HelpTab section={section} />}
      {section.tab !== "help" && (
        <Button className="mt-2 w-full justify-center" disabled={!ready} onClick={() => void section.save()}>
          {section.savedFlash ? (
            <>
              <Check size={15} /> Salvo!
            </>
          ) : (
            "Salvar credenciais"
          )}
        </Button>
      )}
    </div>
  );
}
