// @vitest-environment jsdom
// The point of sale with a card terminal configured: what the terminal
// charged is what the screen records, and an approved charge is removed only
// after a question. The terminal's dialog is a stand-in that approves at once.
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { createLeaveGuards } from "../../../store/leaveGuard";
import { LeaveGuardContext } from "../../../store/useLeaveGuard";
import type { TerminalPaymentDetails } from "../payments/terminalPayment";
import { SaleScreen } from "./SaleScreen";
import { product } from "./testing/saleProducts";

vi.mock("../../../host/paymentClients", async (actual) => ({
  ...(await actual<typeof import("../../../host/paymentClients")>()),
  getPixIntegration: vi.fn(async () => ({ provider: "none", mpPointEnabled: true, mpTerminalId: "PAX-1", pbPlugpagEnabled: true, pbComPort: "COM3", pbDllPath: "/opt/plugpag" })),
}));

vi.mock("../payments/PointChargeDialog", () => ({
  PointChargeDialog: ({ value, onApproved, onClose }: { value: number; onApproved: (d: TerminalPaymentDetails) => void; onClose: () => void }) => (
    <div role="dialog" aria-label="Cobrança na Point">
      <span data-testid="point-value">{value}</span>
      <button type="button" onClick={() => onApproved({ method: "credito", provider: "mercadopago_point", transactionCode: "ORD-1", amount: value })}>
        Aprovar
      </button>
      <button type="button" onClick={onClose}>
        Continuar
      </button>
    </div>
  ),
}));

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const value = () => screen.getByLabelText("Valor do pagamento") as HTMLInputElement;
const register = () => within(screen.getByRole("dialog", { name: "Registrar venda" }));

describe("a terminal charge on the point of sale", () => {
  it("records what the terminal charged, keeps the keys off while its dialog is open, and asks before removing it", async () => {
    const guards = createLeaveGuards(() => false);
    render(
      <LeaveGuardContext.Provider value={guards}>
        <SaleScreen products={[product("vinho", { brand: "Casillero", name: "Tinto", price: 10, barcode: "1" })]} onSave={vi.fn() as never} onClose={vi.fn()} />
      </LeaveGuardContext.Provider>,
    );
    fireEvent.change(screen.getByLabelText("Código de barras (opcional)"), { target: { value: "1" } });
    fireEvent.keyDown(screen.getByLabelText("Código de barras (opcional)"), { key: "Enter" });
    fireEvent.click(register().getByRole("button", { name: "Débito" }));
    expect(await register().findByRole("button", { name: "Cobrar na PagBank" })).toBeTruthy();
    expect(register().queryByRole("button", { name: "Cobrar na Point" })).toBeNull();
    fireEvent.click(register().getByRole("button", { name: "Crédito" }));

    // Typed above what remains: the charge is for what is left.
    fireEvent.change(value(), { target: { value: "25" } });
    fireEvent.click(register().getByRole("button", { name: "Cobrar na Point" }));
    expect(screen.getByTestId("point-value").textContent).toBe("10");
    fireEvent.change(value(), { target: { value: "3" } });
    value().focus();
    fireEvent.keyDown(value(), { key: "Enter" });
    fireEvent.keyDown(value(), { key: "F2" });
    expect(register().queryByRole("list", { name: "Pagamentos" })).toBeNull();
    expect(document.activeElement).toBe(value());

    fireEvent.click(screen.getByRole("button", { name: "Aprovar" }));
    fireEvent.click(screen.getByRole("button", { name: "Continuar" }));
    const listed = () => register().queryByRole("list", { name: "Pagamentos" })?.querySelectorAll("li").length ?? 0;
    expect(listed()).toBe(1);
    expect(register().getByRole("list", { name: "Pagamentos" }).textContent).toBe("CréditoR$\u00a010,00");
    expect(screen.getByText("Pagamento completo")).toBeTruthy();
    expect(guards.state()).toBe("unsavedPayments");

    const asked: string[] = [];
    let answer = false;
    vi.spyOn(window, "confirm").mockImplementation((question) => (asked.push(String(question)), answer));
    fireEvent.click(register().getByRole("button", { name: "Remover pagamento" }));
    expect(listed()).toBe(1);
    answer = true;
    fireEvent.click(register().getByRole("button", { name: "Remover pagamento" }));
    expect(listed()).toBe(0);
    expect(asked).toEqual([
      "Este pagamento foi aprovado na maquininha e não será estornado. Remover mesmo assim?",
      "Este pagamento foi aprovado na maquininha e não será estornado. Remover mesmo assim?",
    ]);
    await act(async () => undefined);
    expect(guards.state()).toBe("idle");
  });
});
