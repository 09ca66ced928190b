// The settings tab: application information, shop data, printing, loyalty,
// appearance, sidebar, shortcuts, tour, updates, backup, payment
// integrations and the audit history, a file each. Preferences live in the
// root; the screen keeps only what it loads at mount and its busy flags.
import { QrCode } from "lucide-react";
import { useEffect, useState, type ReactNode } from "react";
import type { AuditLog } from "../../domain/records";
import { colors } from "../../ui/colors";
import { getIfoodIntegration } from "../../host/ifoodClient";
import { SettingsSection } from "../../ui/SettingsSection";
import { getAppVersion, type AvailableUpdate } from "../../host/updater";
import { getAppInfo, type AppInfo } from "../../host/files";
import { AppearanceSection } from "./AppearanceSection";
import { AppInfoSection } from "./AppInfoSection";
import { AuditSection } from "./AuditSection";
import { BackupSection } from "./BackupSection";
import { LoyaltySection } from "./LoyaltySection";
import { PaymentSettings } from "./PaymentSettings";
import { PrinterSection, type PrinterSettings } from "./PrinterSection";
import { SettingsHeader } from "./SettingsHeader";
import { ShortcutsSection } from "./ShortcutsSection";
import { StoreSection } from "./StoreSection";
import { TourSection } from "./TourSection";
import { UpdatesSection, type UpdateView } from "./UpdatesSection";
import { usePaymentSettings } from "./usePaymentSettings";

export type { PrinterSettings } from "./PrinterSection";
export type { UpdateView } from "./UpdatesSection";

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

export function SettingsScreen(props: SettingsScreenProps) {
  const theme = props.theme ?? "dark";
  const [appInfo, setAppInfo] = useState<AppInfo | null>(null);
  const [versionText, setVersionText] = useState("");
  const payment = usePaymentSettings(props.notify);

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

  return (
    <section data-screen="SettingsScreen" style={{ color: colors.cream }}>
      <SettingsHeader theme={theme} />
      <div className="grid grid-cols-1 items-start gap-4 lg:grid-cols-2">
        <AppInfoSection {...props} appInfo={appInfo} versionText={versionText} />
        <StoreSection {...props} />
        <PrinterSection printerSettings={props.printerSettings} setPrinterSettings={props.setPrinterSettings} />
        <LoyaltySection {...props} />
        <AppearanceSection theme={theme} setTheme={props.setTheme} />
        {props.menuEditor}
        <ShortcutsSection onShowShortcuts={props.onShowShortcuts} />
        <TourSection onReplayTour={props.onReplayTour} />
        <UpdatesSection {...props} versionText={versionText} />
        <BackupSection appInfo={appInfo} onBackup={props.onBackup} onRestore={props.onRestore} />
        <SettingsSection id="cfg-integracoes" icon={QrCode} title="Pagamentos integrados" subtitle="Pix e maquininhas conectados ao caixa">
          <PaymentSettings section={payment} />
        </SettingsSection>
        <AuditSection auditLogs={props.auditLogs} />
      </div>
    </section>
  );
}
