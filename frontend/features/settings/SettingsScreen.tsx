// The settings tab: application information, shop data, printing, loyalty,
// appearance, sidebar, shortcuts, tour, updates, backup, payment
// integrations and the audit history. Preferences live in the root; the
// screen keeps only what it loads at mount and its busy flags.
import {
  CircleCheck,
  CloudDownload,
  Crown,
  FolderOpen,
  History,
  Info,
  Keyboard,
  LoaderCircle,
  Moon,
  Printer,
  QrCode,
  ShieldCheck,
  Sparkles,
  Star,
  Store,
  Sun,
  Upload,
  type LucideIcon,
} from "lucide-react";
import { useEffect, useState, type ReactNode } from "react";
import { colors, tint } from "../../ui/colors";
import { formatDateTime } from "../../domain/dates";
import { formatCount, formatCurrency, type NumberKind, readNumberOrZero } from "../../domain/money";
import type { AuditLog } from "../../domain/records";
import { getIfoodIntegration } from "../../host/ifoodClient";
import { Button } from "../../ui/Button";
import { Field } from "../../ui/Field";
import { IconBadge } from "../../ui/IconBadge";
import { InfoRow } from "../../ui/InfoRow";
import { Input } from "../../ui/Input";
import { Select } from "../../ui/Select";
import { SettingsSection } from "../../ui/SettingsSection";
import { getAppVersion, restartApp, type AvailableUpdate } from "../../host/updater";
import { getAppInfo, type AppInfo } from "../../host/files";
import { PaymentSettings } from "./PaymentSettings";
import { usePaymentSettings } from "./usePaymentSettings";
import { HeldNumberInput } from "../../ui/NumberInput";
import type { PrinterSettings } from "../../store/preferences";

export type { PrinterSettings };

export interface UpdateView {
  status: string;
  update?: AvailableUpdate;
  progress?: number;
  message?: string;
}

type Setter<T> = (value: T) => void;
type Async = () => Promise<unknown> | unknown;

export interface SettingsScreenProps {
  theme?: string;
  setTheme?: Setter<string>;
  notify?: (msg: string, type?: "success" | "error" | "info") => void;
  onShowShortcuts?: () => void;
  onBackup?: Async;
  onRestore?: Async;
  storeName?: string;
  setStoreName?: Setter<string>;
  storeAddress?: string;
  setStoreAddress?: Setter<string>;
  storeCnpj?: string;
  setStoreCnpj?: Setter<string>;
  storePhone?: string;
  setStorePhone?: Setter<string>;
  pointsPerReal?: number;
  setPointsPerReal?: Setter<number>;
  pointValue?: number;
  setPointValue?: Setter<number>;
  printerSettings?: PrinterSettings;
  setPrinterSettings?: Setter<PrinterSettings>;
  onReplayTour?: () => void;
  onShowReleaseNotes?: () => void;
  updateState?: UpdateView;
  onCheckUpdate?: () => unknown;
  onInstallUpdate?: (update: AvailableUpdate) => unknown;
  auditLogs?: AuditLog[];
  cloudBackupFolder?: string;
  onChooseCloudBackupFolder?: Async;
  onRunCloudBackup?: Async;
  onDisableCloudBackup?: () => void;
  /** The sidebar's menu editor, from the navigation screens (app/ fills it). */
  menuEditor?: ReactNode;
}

const defaultPrinter: PrinterSettings = { paperWidth: "80", printerName: "", footerMessage: "Obrigado pela preferência!", autoPrint: false };

/** "3 cópias automáticas guardadas"; singular for one. */
export function autoBackupCountText(count: number): string {
  const s = count === 1 ? "" : "s";
  return `${count} cópia${s} automática${s} guardada${s}`;
}

/** The loyalty example for a purchase of R$ 100. */
export function loyaltyExample(pointsPerReal: number, pointValue: number): { points: number; discount: number } {
  const points = 100 * (Number(pointsPerReal) || 0);
  return { points, discount: points * (Number(pointValue) || 0) };
}

/** Calls `set` with the number the text reads as, 0 when empty; unreadable text changes nothing. */
const setTyped = (set: ((n: number) => void) | undefined, text: string, kind: NumberKind) => {
  const n = readNumberOrZero(text, kind);
  if (n !== null) set?.(n);
};

const scrollTo = (anchor: string) => document.getElementById(anchor)?.scrollIntoView({ behavior: "smooth", block: "start" });

function Rule() {
  return <div className="my-3" style={{ borderTop: `1px solid ${colors.borderSoft}` }} />;
}

function WideButton({ onClick, children, right, style }: { onClick?: () => void; children: ReactNode; right?: ReactNode; style?: React.CSSProperties }) {
  return (
    <button
      type="button"
      className="flex w-full items-center gap-3 rounded-xl px-3 py-2.5 text-left text-sm"
      style={{ border: `1px solid ${colors.border}`, color: colors.cream, ...style }}
      onClick={onClick}
    >
      <span className="flex flex-1 items-center gap-2">{children}</span>
      {right !== undefined && (
        <span className="text-xs font-semibold" style={{ color: colors.brass }}>
          {right}
        </span>
      )}
    </button>
  );
}

function UpdatePanel({ state, onCheck, onInstall }: { state: UpdateView; onCheck?: () => unknown; onInstall?: (u: AvailableUpdate) => unknown }) {
  switch (state.status) {
    case "checking":
      return (
        <div className="flex items-center gap-2 text-sm" style={{ color: colors.mutedSoft }}>
          <LoaderCircle size={15} className="animate-spin" /> Procurando atualizações...
        </div>
      );
    case "none":
      return (
        <div className="flex items-center gap-2 text-sm" style={{ color: colors.sage }}>
          <CircleCheck size={15} /> Você já está na versão mais recente
        </div>
      );
    case "error":
      return (
        <div>
          <div className="mb-2 text-xs" style={{ color: colors.red }}>
            Não foi possível verificar: {state.message}
          </div>
          <Button variant="ghost" onClick={() => onCheck?.()}>
            Tentar de novo
          </Button>
        </div>
      );
    case "available":
      return (
        <div>
          <div className="text-sm" style={{ color: colors.cream }}>
            Nova versão disponível: <b style={{ color: colors.brass }}>{state.update?.version}</b>
          </div>
          {state.update?.body ? <div className="mt-1 whitespace-pre-line text-xs" style={{ color: colors.mutedSoft }}>{state.update.body}</div> : null}
          <Button className="mt-2" onClick={() => state.update && onInstall?.(state.update)}>
            <CloudDownload size={15} /> Baixar e instalar
          </Button>
        </div>
      );
    case "downloading": {
      const progress = state.progress ?? 0;
      return (
        <div>
          <div className="mb-1 text-sm" style={{ color: colors.cream }}>
            Baixando atualização... {progress}%
          </div>
          <div style={{ height: 6, borderRadius: 999, background: colors.panel2 }}>
            <div style={{ height: 6, borderRadius: 999, width: `${progress}%`, background: colors.brass }} />
          </div>
        </div>
      );
    }
    case "ready":
      return (
        <div>
          <div className="mb-2 flex items-center gap-2 text-sm" style={{ color: colors.sage }}>
            <CircleCheck size={15} /> Atualização baixada — reinicie pra aplicar
          </div>
          <Button onClick={() => void restartApp().catch(() => undefined)}>Reiniciar agora</Button>
        </div>
      );
    default:
      return <Button onClick={() => onCheck?.()}>Verificar atualizações</Button>;
  }
}

function useBusy(action: Async | undefined): [boolean, () => void] {
  const [busy, setBusy] = useState(false);
  return [
    busy,
    () => {
      if (busy || !action) return;
      setBusy(true);
      Promise.resolve()
        .then(action)
        .catch(() => undefined)
        .finally(() => setBusy(false));
    },
  ];
}

export function SettingsScreen(props: SettingsScreenProps) {
  const theme = props.theme ?? "dark";
  const printer = { ...defaultPrinter, ...props.printerSettings };
  const [appInfo, setAppInfo] = useState<AppInfo | null>(null);
  const [versionText, setVersionText] = useState("");
  const payment = usePaymentSettings(props.notify);
  const [exporting, exportBackup] = useBusy(props.onBackup);
  const [restoring, restoreBackup] = useBusy(props.onRestore);

  useEffect(() => {
    let live = true;
    getAppInfo().then(
      (info) => live && setAppInfo(info),
      () => live && setAppInfo(null),
    );
    getAppVersion().then(
      (v) => live && setVersionText(typeof v === "string" ? v : ""),
      () => live && setVersionText(""),
    );
    // Read and kept, never edited here.
    void getIfoodIntegration().catch(() => ({ enabled: false }));
    return () => {
      live = false;
    };
  }, []);

  const setPrinter = (patch: Partial<PrinterSettings>) => props.setPrinterSettings?.({ ...printer, ...patch });
  const example = loyaltyExample(props.pointsPerReal ?? 0, props.pointValue ?? 0);
  const audit = (props.auditLogs ?? []).slice(0, 12);
  const folder = props.cloudBackupFolder ?? "";
  const ThemeIcon: LucideIcon = theme === "dark" ? Sun : Moon;

  const quickNav: [string, LucideIcon, string][] = [
    ["Geral", Info, "cfg-geral"],
    ["Loja", Store, "cfg-loja"],
    ["Aparência", theme === "dark" ? Moon : Sun, "cfg-aparencia"],
    ["Dados e segurança", ShieldCheck, "cfg-seguranca"],
    ["Integrações", QrCode, "cfg-integracoes"],
  ];

  return (
    <section data-screen="SettingsScreen" style={{ color: colors.cream }}>
      <div className="config-minimal-header mb-4 flex flex-wrap items-end justify-between gap-3">
        <div>
          <h2 style={{ fontFamily: "Archivo", fontSize: 26, fontWeight: 800, color: colors.cream }}>Configurações</h2>
          <div style={{ fontSize: 12, color: colors.mutedSoft }}>Tudo organizado em um só lugar</div>
        </div>
        <nav className="config-quick-nav flex flex-wrap gap-1.5">
          {quickNav.map(([label, Icon, anchor]) => (
            <button
              key={anchor}
              type="button"
              className="flex items-center gap-1.5 rounded-full px-3 py-1.5 text-xs font-semibold"
              style={{ border: `1px solid ${colors.borderSoft}`, color: colors.cream }}
              onClick={() => scrollTo(anchor)}
            >
              <Icon size={13} /> {label}
            </button>
          ))}
        </nav>
      </div>

      <div className="grid grid-cols-1 items-start gap-4 lg:grid-cols-2">
        <SettingsSection id="cfg-geral" icon={Info} title="Informações do app">
          <InfoRow label="Versão" value={versionText || "..."} />
          {appInfo && (
            <>
              <Rule />
              <div className="flex items-center gap-1.5 text-xs" style={{ color: colors.mutedSoft }}>
                <FolderOpen size={13} /> Pasta de dados
              </div>
              <div className="break-all text-xs" data-testid="data-dir">{appInfo.dataDir}</div>
            </>
          )}
          <Rule />
          <div className="text-sm font-bold">Backup em pasta sincronizada</div>
          <div className="mb-2 text-xs" style={{ color: colors.mutedSoft }}>
            Use uma pasta do OneDrive, Google Drive ou Dropbox já instalada neste computador. O sistema cria cópias; não sincroniza o banco aberto entre máquinas.
          </div>
          {folder !== "" && (
            <div className="mb-2 break-all rounded-lg p-2" style={{ fontSize: 11, border: `1px solid ${colors.borderSoft}` }}>
              {folder}
            </div>
          )}
          <div className="flex flex-wrap gap-2">
            <Button variant="ghost" onClick={() => void props.onChooseCloudBackupFolder?.()}>
              Escolher pasta
            </Button>
            {folder !== "" && (
              <>
                <Button onClick={() => void props.onRunCloudBackup?.()}>Enviar cópia agora</Button>
                <Button variant="ghost" onClick={() => props.onDisableCloudBackup?.()}>
                  Desativar
                </Button>
              </>
            )}
          </div>
        </SettingsSection>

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

        <SettingsSection id="cfg-impressao" icon={Printer} title="Impressão térmica" subtitle="Prepare o comprovante para impressoras de 58 mm ou 80 mm">
          <div className="grid grid-cols-1 gap-3 sm:grid-cols-2">
            <Field label="Largura do papel">
              <Select value={printer.paperWidth || "80"} onChange={(e) => setPrinter({ paperWidth: e.target.value })}>
                <option value="58">58 mm</option>
                <option value="80">80 mm</option>
              </Select>
            </Field>
            <Field label="Nome da impressora (opcional)">
              <Input value={printer.printerName ?? ""} placeholder="Ex: Bematech MP-4200" onChange={(e) => setPrinter({ printerName: e.target.value })} />
            </Field>
          </div>
          <Field label="Mensagem no rodapé">
            <Input value={printer.footerMessage ?? ""} placeholder="Obrigado pela preferência!" onChange={(e) => setPrinter({ footerMessage: e.target.value })} />
          </Field>
          <button
            type="button"
            className="mb-2 flex w-full items-center gap-3 rounded-xl px-3 py-2.5 text-left"
            style={{ border: `1px solid ${printer.autoPrint ? colors.brass : colors.border}` }}
            onClick={() => setPrinter({ autoPrint: !printer.autoPrint })}
          >
            <span className="flex-1">
              <span className="block text-sm font-bold" style={{ color: colors.cream }}>Abrir impressão ao concluir uma venda</span>
              <span className="block text-xs" style={{ color: colors.mutedSoft }}>O Windows permite escolher a impressora configurada ou salvar em PDF.</span>
            </span>
            <span className="text-xs font-bold" style={{ color: printer.autoPrint ? colors.brass : colors.mutedSoft }}>
              {printer.autoPrint ? "ATIVO" : "DESATIVADO"}
            </span>
          </button>
          <div className="text-xs" style={{ color: colors.mutedSoft }}>
            A seleção física de porta/impressora é feita pelo Windows; esta configuração mantém o tamanho do cupom e o perfil da sua loja.
          </div>
        </SettingsSection>

        <SettingsSection id="cfg-fidelidade" icon={Star} title="Programa de fidelidade" subtitle="Transforme compras recorrentes em benefícios">
          <div className="mb-3 flex items-center gap-3 rounded-xl p-3" style={{ border: `1px solid ${colors.borderSoft}` }}>
            <IconBadge icon={Crown} color={colors.brass} size={32} />
            <div>
              <div className="text-sm font-bold">Recompense quem sempre volta</div>
              <div className="text-xs" style={{ color: colors.mutedSoft }}>O saldo é calculado automaticamente e pode virar desconto direto no PDV.</div>
            </div>
          </div>
          <div className="grid grid-cols-1 gap-3 sm:grid-cols-2">
            <Field label="Pontos a cada R$ 1 gasto">
              <HeldNumberInput kind="quantity" optional value={props.pointsPerReal ?? 0} onText={(text) => setTyped(props.setPointsPerReal, text, "quantity")} />
            </Field>
            <Field label="Valor de cada ponto">
              <div className="relative">
                <span className="pointer-events-none absolute left-3 top-1/2 -translate-y-1/2 text-sm" style={{ color: colors.mutedSoft }}>R$</span>
                <HeldNumberInput kind="amount" optional style={{ paddingLeft: 36 }} value={props.pointValue ?? 0} onText={(text) => setTyped(props.setPointValue, text, "amount")} />
              </div>
            </Field>
          </div>
          <div className="mb-2 flex items-center justify-between gap-3 rounded-xl p-3" data-testid="loyalty-example" style={{ background: colors.panel2 }}>
            <div className="flex items-center gap-2">
              <Sparkles size={16} color={colors.sage} />
              <div>
                <div className="uppercase" style={{ fontSize: 11, color: colors.mutedSoft }}>Exemplo em uma compra de R$ 100</div>
                <div className="text-sm font-bold">{formatCount(example.points)} pontos acumulados</div>
              </div>
            </div>
            <div className="text-right">
              <div className="text-xs" style={{ color: colors.mutedSoft }}>desconto disponível</div>
              <div className="text-sm font-bold" style={{ color: colors.sage }}>{formatCurrency(example.discount)}</div>
            </div>
          </div>
          <div className="text-xs" style={{ color: colors.mutedSoft }}>
            O operador escolhe o cliente na venda e decide quando aplicar o saldo. Também é possível fazer o resgate manual no perfil do cliente.
          </div>
        </SettingsSection>

        <SettingsSection id="cfg-aparencia" icon={ThemeIcon} title="Aparência" subtitle="Tema de cores do app">
          <WideButton onClick={() => props.setTheme?.(theme === "dark" ? "light" : "dark")} right="trocar">
            <IconBadge icon={ThemeIcon} color={colors.brass} size={26} />
            {theme === "dark" ? "Modo escuro ativo" : "Modo claro ativo"}
          </WideButton>
        </SettingsSection>

        {props.menuEditor}

        <SettingsSection id="cfg-atalhos" icon={Keyboard} title="Atalhos de teclado" subtitle="Navegação rápida sem mouse">
          <WideButton onClick={props.onShowShortcuts} right="abrir">
            Ver e personalizar atalhos
          </WideButton>
        </SettingsSection>

        <SettingsSection id="cfg-tour" icon={Sparkles} title="Tour guiado" subtitle="Reveja a explicação de cada tela">
          <WideButton onClick={props.onReplayTour} right="iniciar">
            Ver tour novamente
          </WideButton>
        </SettingsSection>

        <SettingsSection
          id="cfg-atualizacoes"
          icon={CloudDownload}
          title="Atualizações"
          subtitle={versionText ? `Você está na versão ${versionText}` : undefined}
        >
          {props.onShowReleaseNotes && (
            <WideButton onClick={props.onShowReleaseNotes} right="abrir" style={{ background: tint(colors.brass, 10), marginBottom: 12 }}>
              <Sparkles size={15} color={colors.brass} /> Ver novidades desta versão
            </WideButton>
          )}
          <UpdatePanel state={props.updateState ?? { status: "idle" }} onCheck={props.onCheckUpdate} onInstall={props.onInstallUpdate} />
        </SettingsSection>

        <SettingsSection id="cfg-seguranca" icon={CloudDownload} title="Backup" subtitle="Proteção dos dados da loja">
          <Button className="w-full justify-center" disabled={exporting} onClick={exportBackup}>
            <CloudDownload size={15} /> {exporting ? "Exportando..." : "Exportar backup manual"}
          </Button>
          {appInfo && (
            <div className="mt-2 space-y-1 text-xs" data-testid="auto-backups" style={{ color: colors.mutedSoft }}>
              <div className="flex items-center gap-1.5">
                <ShieldCheck size={13} color={colors.sage} /> Backup automático ao fechar o caixa
              </div>
              {appInfo.autoBackupCount > 0 ? (
                <div>
                  {autoBackupCountText(appInfo.autoBackupCount)}
                  {appInfo.lastAutoBackupMs != null && ` · última: ${formatDateTime(appInfo.lastAutoBackupMs)}`}
                </div>
              ) : (
                <div>Nenhum backup automático ainda — acontece ao fechar o caixa</div>
              )}
            </div>
          )}
          <Rule />
          <Button variant="ghost" className="w-full justify-center" disabled={restoring} onClick={restoreBackup}>
            <Upload size={15} /> {restoring ? "Restaurando..." : "Restaurar de um backup"}
          </Button>
          <div className="mt-2 text-xs" style={{ color: colors.mutedSoft }}>
            Substitui os dados atuais pelos de um arquivo .db escolhido. O app reinicia sozinho depois.
          </div>
        </SettingsSection>

        <SettingsSection id="cfg-integracoes" icon={QrCode} title="Pagamentos integrados" subtitle="Pix e maquininhas conectados ao caixa">
          <PaymentSettings section={payment} />
        </SettingsSection>

        <SettingsSection id="cfg-auditoria" icon={History} title="Histórico de auditoria" subtitle="Ações importantes realizadas no sistema">
          {audit.length === 0 ? (
            <div className="py-4 text-center" style={{ fontSize: 14, color: colors.mutedSoft }}>
              Nenhuma ação registrada ainda
            </div>
          ) : (
            <div className="audit-log-list space-y-2">
              {audit.map((log) => (
                <div key={log.id} className="audit-log-row flex items-start gap-2">
                  <span className="audit-log-dot mt-1.5 shrink-0 rounded-full" style={{ width: 6, height: 6, background: colors.brass }} />
                  <div className="min-w-0">
                    <div className="truncate text-sm font-bold">{log.description}</div>
                    <div className="text-xs" style={{ color: colors.mutedSoft }}>
                      {log.operatorName || "Administrador"} · {formatDateTime(log.createdAt)}
                    </div>
                  </div>
                </div>
              ))}
            </div>
          )}
        </SettingsSection>
      </div>
    </section>
  );
}
