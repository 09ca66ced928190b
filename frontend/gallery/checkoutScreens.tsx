// Screens for the browser tests of the checkout dialogs and the receipt. The
// dialogs reach a real host through the gallery's /ipc proxy (the page is
// opened with its token); each screen shows what the dialog handed back.
import { useEffect, useState, type ReactNode } from "react";
import { movement } from "../domain/derived/testing/records";
import type { Movement } from "../domain/records";
import { PixChargeDialog } from "../features/sales/payments/PixChargeDialog";
import { PlugpagChargeDialog } from "../features/sales/payments/PlugpagChargeDialog";
import { PointChargeDialog } from "../features/sales/payments/PointChargeDialog";
import type { TerminalPaymentDetails } from "../features/sales/payments/terminalPayment";
import { SaleReceiptModal } from "../features/sales/receipt/SaleReceiptModal";
import { createLeaveGuards } from "../store/leaveGuard";
import { LeaveGuardContext } from "../store/useLeaveGuard";

const query = () => new URLSearchParams(location.search);
const queryValue = () => Number(query().get("value") ?? "25.5");

/** The dialog while open, the approvals it handed back, its closes and the leave guard's state. */
function ChargeBench({ dialog }: { dialog: (report: (d: TerminalPaymentDetails) => void, close: () => void) => ReactNode }) {
  const [guards] = useState(() => createLeaveGuards(() => true));
  const [open, setOpen] = useState(true);
  const [closes, setCloses] = useState(0);
  const [approvals, setApprovals] = useState<TerminalPaymentDetails[]>([]);
  const [guard, setGuard] = useState("idle");
  useEffect(() => {
    const timer = setInterval(() => setGuard(guards.state()), 100);
    return () => clearInterval(timer);
  }, [guards]);
  const close = () => {
    setOpen(false);
    setCloses((n) => n + 1);
  };
  return (
    <LeaveGuardContext.Provider value={guards}>
      <div className="space-y-2 p-6 text-sm">
        <div>
          Fechamentos: <span data-testid="closes">{closes}</span> · Proteção: <span data-testid="guard">{guard}</span>
        </div>
        <pre data-testid="approvals">{JSON.stringify(approvals)}</pre>
      </div>
      {open ? dialog((d) => setApprovals((list) => [...list, d]), close) : null}
    </LeaveGuardContext.Provider>
  );
}

const PixScreen = () => <ChargeBench dialog={(report, close) => <PixChargeDialog value={queryValue()} onApproved={report} onClose={close} />} />;
const PointScreen = () => <ChargeBench dialog={(report, close) => <PointChargeDialog value={queryValue()} onApproved={report} onClose={close} />} />;
const PlugpagScreen = () => (
  <ChargeBench
    dialog={(report, close) => (
      <PlugpagChargeDialog value={queryValue()} defaultMethod={query().get("method") === "debit" ? "debit" : "credit"} onApproved={report} onClose={close} />
    )}
  />
);

const soldAt = "2026-12-16T21:05:00.000Z";
const line = (fields: Partial<Movement>): Movement =>
  movement({ date: soldAt, saleId: "venda-k3j2h1abc9zz", customerId: "ana", operatorName: "Bruno", ...fields });

function ReceiptScreen() {
  const paper = query().get("paper") ?? "80";
  const items = [
    line({ id: "a", productId: "skol", qty: 24, value: 90, presentationName: "Fardo 12", presentationQty: 2, unitsPerPresentation: 12 }),
    line({ id: "b", productId: "gin", qty: 1, value: 129.9, comboId: "kit" }),
    line({ id: "c", productId: "sumiu", qty: 3, value: 15 }),
  ];
  return (
    <SaleReceiptModal
      sale={{ id: "venda-k3j2h1abc9zz", date: soldAt, items, total: 234.9, payments: [{ method: "pix", value: 200 }, { method: "dinheiro", value: 34.9 }] }}
      productById={
        new Map([
          ["skol", { brand: "Skol", name: "Lata 350ml", unit: "un" }],
          ["gin", { brand: "Tanqueray", name: "London Dry 750ml", unit: "un" }],
        ])
      }
      customerById={new Map([["ana", { name: "Ana Souza" }]])}
      combos={[{ id: "kit", name: "Kit Gin Tônica" }]}
      storeName="Adega do Zé"
      storeAddress="Rua das Flores, 123 — Centro, São Paulo/SP"
      storeCnpj="12.345.678/0001-90"
      storePhone="(11) 99999-0000"
      printerSettings={{ paperWidth: paper, autoPrint: false, printerName: "Elgin i9", footerMessage: "Volte sempre!" }}
      onClose={() => {}}
    />
  );
}

export const checkoutScreens = {
  "pix-charge": PixScreen,
  "point-charge": PointScreen,
  "plugpag-charge": PlugpagScreen,
  receipt: ReceiptScreen,
};
