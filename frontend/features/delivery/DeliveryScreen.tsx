// The delivery module's full page: its sub-navigation, heading and the shown section.
import { ArrowLeft, ChevronRight } from "lucide-react";
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { colors, tint } from "../../ui/colors";
import type { DeliveryOrder, DeliverySettings } from "../../domain/delivery";
import type { Product } from "../../domain/records";
import { logoAssetUrl } from "../../ui/brand";
import { DeliveryCatalog } from "./DeliveryCatalog";
import { DeliveryCustomers } from "./DeliveryCustomers";
import { DeliveryEasyBoard } from "./DeliveryEasyBoard";
import { deliveryFigures, deliveryInsights } from "./deliveryFigures";
import { DeliveryHeader } from "./DeliveryHeader";
import { DeliveryLogistics } from "./DeliveryLogistics";
import { DeliveryMarketing } from "./DeliveryMarketing";
import { DeliveryOperationSettings } from "./DeliveryOperationSettings";
import { DeliveryOrdersBoard } from "./DeliveryOrdersBoard";
import { DeliveryOverview } from "./DeliveryOverview";
import { DeliveryReports } from "./DeliveryReports";
import type { DeliverySaveExtras } from "../../domain/deliverySave";
import { deliverySections, type DeliverySectionId } from "./deliverySections";
import { DeliverySettingsUnloaded } from "./DeliverySettingsUnloaded";
import { DeliveryStoreSettings } from "./DeliveryStoreSettings";
import { playNewOrderSound } from "./newOrderSound";
import { settingsWithFigures } from "./storeSettingsFields";

export interface DeliveryScreenProps {
  orders: readonly DeliveryOrder[];
  settings: DeliverySettings;
  /** Until true the two settings pages are read-only: a default form never overwrites the stored row. */
  settingsLoaded: boolean;
  /** The start-up load of the settings failed; "Tentar novamente" calls `onReloadSettings`. */
  settingsFailed: boolean;
  onReloadSettings: () => unknown;
  /** Saves the whole form; the financial PIN typed in comes beside it, in clear, to be hashed by the save. */
  onSaveSettings: (settings: DeliverySettings, extras?: DeliverySaveExtras) => unknown;
  onStatus: (order: DeliveryOrder, status: string) => unknown;
  onCreateDemo: () => unknown;
  products: readonly Product[];
  onBack: () => void;
  onManageStock: () => void;
}

export function DeliveryScreen({
  orders = [],
  settings,
  settingsLoaded,
  settingsFailed,
  onReloadSettings,
  onSaveSettings,
  onStatus,
  onCreateDemo,
  products = [],
  onBack,
  onManageStock,
}: DeliveryScreenProps) {
  const [section, setSection] = useState<DeliverySectionId>("overview");
  // The pages edit a copy; it follows the settings when they load after the screen opened.
  const [form, setForm] = useState<DeliverySettings>(() => ({ ...settings }));
  useEffect(() => setForm({ ...settings }), [settings]);
  const set = useCallback(<K extends keyof DeliverySettings>(key: K, value: DeliverySettings[K]) => setForm((f) => ({ ...f, [key]: value })), []);
  // A figure that cannot be read saves nothing; its field names the mistake.
  const save = (extras?: DeliverySaveExtras) => {
    const read = settingsWithFigures(form);
    return read === null ? false : onSaveSettings(read, extras);
  };
  const [easyMode, setEasyMode] = useState(false);
  const figures = useMemo(() => deliveryFigures(orders), [orders]);
  const insights = useMemo(() => deliveryInsights(orders, products, figures.ticket), [orders, products, figures.ticket]);

  // New orders ring while the screen is shown. The ids are taken once the start-up
  // read has ended (the settings flags arrive with the stored orders), so neither
  // the orders the screen opened with nor those that read brings in ever ring.
  const startupRead = settingsLoaded || settingsFailed;
  const seen = useRef<Set<string> | null>(null);
  useEffect(() => {
    if (!startupRead) return;
    if (seen.current === null) {
      seen.current = new Set(orders.map((o) => o.id));
      return;
    }
    const fresh = orders.filter((o) => !seen.current!.has(o.id));
    for (const o of orders) seen.current.add(o.id);
    if (fresh.length > 0 && form.operation?.soundAlert !== false) playNewOrderSound();
  }, [orders, form.operation, startupRead]);

  const shown = deliverySections.find((s) => s.id === section)!;
  const settingsPage = (page: JSX.Element) =>
    settingsLoaded ? page : <DeliverySettingsUnloaded failed={settingsFailed} onReload={onReloadSettings} />;
  return (
    <div className="flex min-h-screen" data-screen="DeliveryScreen">
      <nav className="flex w-64 shrink-0 flex-col gap-2 p-4" style={{ background: colors.panel, borderRight: `1px solid ${colors.border}` }} aria-label="Delivery">
        <div className="flex items-center gap-2 pb-2">
          <img src={logoAssetUrl} alt="" aria-hidden="true" className="h-9 w-9 rounded-xl" />
          <div>
            <div className="font-bold" style={{ color: colors.cream }}>ORVANE</div>
            <div className="text-xs" style={{ color: colors.mutedSoft }}>Recursos avançados em um só lugar</div>
          </div>
        </div>
        <button type="button" className="flex items-center gap-2 rounded-xl px-3 py-2 text-sm" style={{ color: colors.muted }} onClick={onBack}>
          <ArrowLeft size={15} /> Voltar ao sistema
        </button>
        {deliverySections.map(({ id, label, icon: Icon }) => (
          <button
            key={id}
            type="button"
            aria-current={id === section ? "page" : undefined}
            className="flex items-center gap-2 rounded-xl px-3 py-2 text-left text-sm font-semibold"
            style={{ background: id === section ? tint(colors.accent, 16) : "transparent", color: id === section ? colors.accent : colors.cream }}
            onClick={() => setSection(id)}
          >
            <Icon size={16} />
            <span className="flex-1">{label}</span>
            {id === "orders" ? (figures.active.length > 0 ? <span className="rounded-full px-2 text-xs" style={{ background: colors.accent, color: colors.onBrass }}>{figures.active.length}</span> : <ChevronRight size={14} />) : null}
          </button>
        ))}
        <div className="mt-auto rounded-xl p-3" style={{ background: colors.panel2 }}>
          <div className="font-semibold" style={{ color: form.enabled ? colors.sage : colors.red }}>{form.enabled ? "Loja online" : "Loja pausada"}</div>
          <div className="text-xs" style={{ color: colors.mutedSoft }}>{form.enabled ? "Pode receber pedidos" : "Abra em Ajustes"}</div>
        </div>
      </nav>
      <main className="flex min-w-0 flex-1 flex-col gap-4 overflow-y-auto p-6">
        <DeliveryHeader sectionLabel={shown.label} form={form} onCreateDemo={onCreateDemo} easyMode={easyMode} setEasyMode={setEasyMode} />
        {easyMode ? (
          <DeliveryEasyBoard orders={orders} operation={form.operation} onStatus={onStatus} />
        ) : section === "overview" ? (
          <DeliveryOverview orders={orders} figures={figures} insights={insights} onSection={setSection} />
        ) : section === "orders" ? (
          <DeliveryOrdersBoard orders={orders} onStatus={onStatus} />
        ) : section === "catalog" ? (
          <DeliveryCatalog products={products} onManageStock={onManageStock} />
        ) : section === "operation" ? (
          settingsPage(<DeliveryOperationSettings form={form} set={set} onSave={save} />)
        ) : section === "logistics" ? (
          <DeliveryLogistics orders={orders} settings={form} />
        ) : section === "customers" ? (
          <DeliveryCustomers orders={orders} />
        ) : section === "marketing" ? (
          <DeliveryMarketing ticket={figures.ticket} />
        ) : section === "reports" ? (
          <DeliveryReports orders={orders} revenue={figures.revenue} ticket={figures.ticket} />
        ) : section === "settings" ? (
          settingsPage(<DeliveryStoreSettings form={form} set={set} onSave={save} />)
        ) : null}
      </main>
    </div>
  );
}
