// The "Pagamentos integrados" section: its tabs (PIX provider and credentials,
// the Mercado Pago connection; the Point and PlugPag terminals; the tutorial)
// and the save button.
import { Check, Info, QrCode, Store } from "lucide-react";
import { colors, tint } from "../../ui/colors";
import type { PixIntegrationConfig } from "../../domain/paymentIntegrations";
import { Button } from "../../ui/Button";
import { canSave } from "../../domain/paymentReadiness";
import { PaymentHelpTab } from "./PaymentHelpTab";
import { PixTab } from "./PixTab";
import { TerminalsTab } from "./TerminalsTab";
import type { PaymentSettings as Section, PaymentTab } from "./usePaymentSettings";

const tabs: { id: PaymentTab; label: string; icon: typeof QrCode }[] = [
  { id: "pix", label: "Pix", icon: QrCode },
  { id: "terminals", label: "Maquininhas", icon: Store },
  { id: "help", label: "Ajuda", icon: Info },
];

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
      {section.tab === "help" && <PaymentHelpTab section={section} />}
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
