// @vitest-environment jsdom
// The three charge dialogs against the real host: the fake provider at the
// network edge, our stand-in for the terminal's library, real intervals.
// Stores a Mercado Pago token in the shared credential store (run in
// scripts/with-keyring.sh); it deletes it at the end.
import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import type { ReactElement } from "react";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { createLeaveGuards, type LeaveGuards } from "../../../store/leaveGuard";
import { LeaveGuardContext } from "../../../store/useLeaveGuard";
import { infiniteLink, mpPixPayment, pointOrder, providerRoutes as routes, type FakeProvider } from "../../../testing/fakeProvider.mjs";
import { usePaymentHost } from "../../../testing/paymentHost";
import { savePixIntegration } from "../../../host/paymentClients";
import { type PixIntegrationConfig } from "../../../domain/paymentIntegrations";
import { PixChargeDialog } from "./PixChargeDialog";
import { PlugpagChargeDialog } from "./PlugpagChargeDialog";
import { PointChargeDialog } from "./PointChargeDialog";
import type { TerminalPaymentDetails } from "./terminalPayment";

const mpToken = "APP_USR-0000-teste-dialogos";
const payments = usePaymentHost("quintavo-charge-dialogs-");
const { terminal, library } = payments;
let fake: FakeProvider;
let guards: LeaveGuards;
const clipboard: string[] = [];

beforeAll(() => {
  fake = payments.fake;
  Object.defineProperty(navigator, "clipboard", {
    configurable: true,
    value: { writeText: async (text: string) => void clipboard.push(text) },
  });
});
beforeEach(() => {
  fake.reset();
  clipboard.length = 0;
  guards = createLeaveGuards(() => true);
});
afterEach(() => cleanup());

const settings = (config: PixIntegrationConfig) => savePixIntegration(config);
const mercadoPago = () => settings({ provider: "mercadopago", mpAccessToken: mpToken, mpTerminalId: "PAX_A910__123", mpPointEnabled: true });
const show = (dialog: ReactElement) => render(<LeaveGuardContext.Provider value={guards}>{dialog}</LeaveGuardContext.Provider>);
const sleep = (ms: number) => act(() => new Promise<void>((ok) => setTimeout(ok, ms)));
const text = (t: string, timeout = 9000) => screen.findByText(t, {}, { timeout });
const title = () => screen.getByRole("dialog").querySelector("h3")?.textContent;
/** A button of the dialog's footer (the header's close button is also named "Fechar"). */
const footerButton = (name: string) => within(document.querySelector<HTMLElement>(".app-modal-footer")!).getByRole("button", { name });
const escape = () => fireEvent.keyDown(window, { key: "Escape" });
const overlay = () => {
  const dim = document.querySelector(".app-modal-overlay")!;
  fireEvent.mouseDown(dim);
  fireEvent.click(dim);
};

describe("PixChargeDialog", () => {
  it("shows the charge, checks every 3 s while pending and stops once paid", async () => {
    await mercadoPago();
    fake.script(routes.pixCreate, { status: 201, body: mpPixPayment(777, "pending", "00020126pix-copia-e-cola") });
    fake.script(routes.pixCheck, [{ body: mpPixPayment(777, "pending") }, { body: mpPixPayment(777, "approved") }]);
    const onClose = vi.fn();
    show(<PixChargeDialog value={25.5} onClose={onClose} />);

    await text("Aguardando confirmação automática...");
    expect(title()).toBe("QR Code Pix");
    expect(screen.getByRole("img", { name: "QR Code Pix" }).getAttribute("src")).toBe(`data:image/png;base64,${Buffer.from("png-777").toString("base64")}`);
    expect(screen.getByTestId("charge-amount").textContent).toBe("R$\u00a025,50");
    expect(guards.state()).toBe("charging");
    fireEvent.click(screen.getByRole("button", { name: "Copiar código Pix" }));
    await waitFor(() => expect(clipboard).toEqual(["00020126pix-copia-e-cola"]));

    await text("Pix recebido");
    expect(title()).toBe("Pagamento confirmado");
    expect(guards.state()).toBe("idle");
    const [create] = fake.calls(routes.pixCreate);
    expect(create.json).toMatchObject({ transaction_amount: 25.5, description: "Venda Quintavo", payment_method_id: "pix" });
    const checks = fake.calls(routes.pixCheck);
    expect(checks.map((c) => c.path)).toEqual(["/v1/payments/777", "/v1/payments/777"]);
    expect(checks[0].at - create.at).toBeGreaterThanOrEqual(2900);
    expect(checks[1].at - checks[0].at).toBeGreaterThanOrEqual(2900);
    await sleep(3300);
    expect(fake.calls(routes.pixCheck)).toHaveLength(2);
    fireEvent.click(footerButton("Fechar"));
    expect(onClose).toHaveBeenCalledTimes(1);
  }, 20_000);

  it("without a configured provider says so and asks nothing of any provider", async () => {
    await settings({ provider: "none" });
    show(<PixChargeDialog value={10} onClose={() => {}} />);
    await text("Nenhuma integração Pix configurada");
    expect(title()).toBe("Pix não configurado");
    expect(screen.getByText("Configurações → Integração Pix").tagName).toBe("STRONG");
    await sleep(300);
    expect(fake.requests).toEqual([]);
    expect(guards.state()).toBe("idle");
  });

  it("shows a refused InfinitePay link with the host's text under “Pix não configurado”", async () => {
    await settings({ provider: "infinitepay", infiniteHandle: "adega-centro" });
    fake.script(routes.infiniteLink, { status: 422, body: { success: false, message: "Handle não encontrado" } });
    show(<PixChargeDialog value={10} onClose={() => {}} />);
    await text("Não foi possível gerar a cobrança: Handle não encontrado");
    expect(title()).toBe("Pix não configurado");
    expect(fake.calls(routes.infiniteLink)).toHaveLength(1);
    expect(fake.calls(routes.infiniteCheck)).toHaveLength(0);
  });

  it("copies the InfinitePay payment link and confirms it once paid", async () => {
    await settings({ provider: "infinitepay", infiniteHandle: "adega-centro" });
    fake.script(routes.infiniteLink, { body: infiniteLink("abc-123") });
    fake.script(routes.infiniteCheck, { body: { success: true, paid: true } });
    show(<PixChargeDialog value={42} onClose={() => {}} />);
    fireEvent.click(await screen.findByRole("button", { name: "Copiar código Pix" }, { timeout: 9000 }));
    await waitFor(() => expect(clipboard).toEqual(["https://checkout.example.test/abc-123"]));
    await text("Pix recebido");
    expect(fake.calls(routes.infiniteCheck)).toHaveLength(1);
  }, 15_000);

  it("hands on an InfinitePay link paid by credit card once, as the card payment it is", async () => {
    await settings({ provider: "infinitepay", infiniteHandle: "adega-centro" });
    fake.script(routes.infiniteLink, { body: infiniteLink("card-1") });
    const paid = { success: true, paid: true, amount: 1500, paid_amount: 1612, installments: 3, capture_method: "credit_card" };
    fake.script(routes.infiniteCheck, [{ body: { success: true, paid: false } }, { body: paid }]);
    const approvals: TerminalPaymentDetails[] = [];
    show(<PixChargeDialog value={15} onApproved={(d) => approvals.push(d)} onClose={() => {}} />);
    await text("Cartão de crédito em 3x registrado na venda", 12_000);
    expect(title()).toBe("Pagamento confirmado");
    expect(screen.getByText("O cliente pagou R$ 16,12 com os juros do parcelamento.")).toBeTruthy();
    expect(screen.queryByText("Pix recebido")).toBeNull();
    await sleep(3300);
    expect(fake.calls(routes.infiniteCheck)).toHaveLength(2);
    expect(approvals).toEqual([{ method: "credito", provider: "infinitepay", transactionCode: null, installments: 3, amount: 15, grossValue: 16.12 }]);
  }, 20_000);

  it("stops on a status it cannot name and sends the operator to the provider's app", async () => {
    await mercadoPago();
    fake.script(routes.pixCreate, { status: 201, body: mpPixPayment(778) });
    fake.script(routes.pixCheck, { body: mpPixPayment(778, "authorized") });
    show(<PixChargeDialog value={10} onClose={() => {}} />);
    await text(
      "O Mercado Pago não informou se este Pix foi pago. Confira no aplicativo do Mercado Pago antes de adicionar o pagamento.",
    );
    expect(title()).toBe("Pagamento não confirmado");
    expect(footerButton("Fechar")).toBeTruthy();
    await sleep(3300);
    expect(fake.calls(routes.pixCheck)).toHaveLength(1);
  }, 15_000);
});

describe("PointChargeDialog", () => {
  const created = (id: string, delayMs = 0) => ({ status: 201, body: pointOrder(id, "created"), delayMs });

  it("hands one debit approval on for two checks answering “processed”", async () => {
    await mercadoPago();
    fake.script(routes.pointCreate, created("ORD1"));
    // The first check is slow: the next tick's check is in flight beside it.
    fake.script(routes.pointCheck, [
      { body: pointOrder("ORD1", "processed", "debit_card"), delayMs: 2700 },
      { body: pointOrder("ORD1", "processed", "debit_card") },
    ]);
    const approvals: TerminalPaymentDetails[] = [];
    const onClose = vi.fn();
    show(<PointChargeDialog value={37.9} onApproved={(d) => approvals.push(d)} onClose={onClose} />);
    expect(screen.getByText("Enviando valor para a maquininha...")).toBeTruthy();
    expect(guards.state()).toBe("charging");
    await text("Aguardando o cliente pagar na Point...");
    expect(title()).toBe("Cobrança na Point");
    await text("Cartão registrado na venda", 12_000);
    await fake.waitFor(routes.pointCheck, 2);
    await sleep(3000);
    expect(approvals).toEqual([{ method: "debito", provider: "mercadopago_point", transactionCode: "ORD1", amount: 37.9 }]);
    expect(title()).toBe("Pagamento aprovado");
    expect(guards.state()).toBe("idle");
    const [create] = fake.calls(routes.pointCreate);
    expect(create.json.external_reference).toMatch(/^venda_[a-z0-9]+$/);
    expect(create.json.transactions.payments[0].amount).toBe("37.90");
    fireEvent.click(screen.getByRole("button", { name: "Continuar" }));
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(fake.calls(routes.pointCancel)).toHaveLength(0);
  }, 25_000);

  it("stays open with the provider's text while the withdrawal is refused, and closes once a retry withdraws it", async () => {
    await mercadoPago();
    fake.script(routes.pointCreate, created("ORD2"));
    fake.script(routes.pointCheck, { body: pointOrder("ORD2", "at_terminal") });
    fake.script(routes.pointCancel, [
      { status: 409, body: { errors: [{ code: "order_in_process", message: "O pedido está em processamento na maquininha" }] } },
      { body: pointOrder("ORD2", "canceled") },
    ]);
    const onClose = vi.fn();
    show(<PointChargeDialog value={10} onApproved={() => {}} onClose={onClose} />);
    await text("Aguardando o cliente pagar na Point...");
    escape();
    await text("A cobrança não foi cancelada: Mercado Pago: O pedido está em processamento na maquininha (409 Conflict)");
    expect(onClose).not.toHaveBeenCalled();
    expect(title()).toBe("Cobrança na Point");
    expect(guards.state()).toBe("charging");
    escape();
    overlay();
    await fake.waitFor(routes.pointCheck, 1); // still watching the order
    expect(fake.calls(routes.pointCancel)).toHaveLength(1);
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.click(footerButton("Tentar cancelar de novo"));
    await waitFor(() => expect(onClose).toHaveBeenCalledTimes(1), { timeout: 9000 });
    const cancels = fake.calls(routes.pointCancel);
    expect(cancels.map((c) => c.path)).toEqual(["/v1/orders/ORD2/cancel", "/v1/orders/ORD2/cancel"]);
    expect(cancels.map((c) => c.headers["x-allow-cancelable-status"])).toEqual(["at_terminal", "at_terminal"]);
    expect(new Set(cancels.map((c) => c.idempotencyKey)).size).toBe(2);
  }, 20_000);

  it("closes a failed order without withdrawing it", async () => {
    await mercadoPago();
    fake.script(routes.pointCreate, created("ORD3"));
    fake.script(routes.pointCheck, { body: pointOrder("ORD3", "failed") });
    const onClose = vi.fn();
    const view = show(<PointChargeDialog value={10} onApproved={() => {}} onClose={onClose} />);
    await text("A maquininha não aprovou esta cobrança.");
    expect(title()).toBe("Cobrança não concluída");
    expect(guards.state()).toBe("idle");
    overlay();
    fireEvent.click(footerButton("Fechar"));
    expect(onClose).toHaveBeenCalledTimes(2);
    view.unmount();
    await sleep(500);
    expect(fake.calls(routes.pointCancel)).toHaveLength(0);
  }, 15_000);

  it("withdraws an order cancelled while being created once it exists, then closes", async () => {
    await mercadoPago();
    fake.script(routes.pointCreate, created("ORD4", 1200));
    fake.script(routes.pointCancel, { body: pointOrder("ORD4", "canceled") });
    const onClose = vi.fn();
    const view = show(<PointChargeDialog value={10} onApproved={() => {}} onClose={onClose} />);
    fireEvent.click(screen.getByRole("button", { name: "Cancelar cobrança" }));
    expect(screen.getByText("Cancelando a cobrança na maquininha...")).toBeTruthy();
    expect(onClose).not.toHaveBeenCalled();
    await fake.waitFor(routes.pointCancel, 1);
    await waitFor(() => expect(onClose).toHaveBeenCalledTimes(1), { timeout: 9000 });
    view.unmount();
    await sleep(2800);
    expect(fake.calls(routes.pointCancel).map((c) => c.path)).toEqual(["/v1/orders/ORD4/cancel"]);
    expect(fake.calls(routes.pointCheck)).toHaveLength(0);
  }, 15_000);

  it("shows a failed creation's text and checks nothing", async () => {
    await mercadoPago();
    fake.script(routes.pointCreate, { status: 400, body: { message: "terminal ocupado" } });
    show(<PointChargeDialog value={10} onApproved={() => {}} onClose={() => {}} />);
    await waitFor(() => expect(title()).toBe("Cobrança não concluída"), { timeout: 9000 });
    const shown = screen.getByRole("alert").textContent ?? "";
    expect(shown).toMatch(/terminal ocupado/);
    expect(guards.state()).toBe("idle");
    await sleep(2800);
    expect(fake.calls(routes.pointCheck)).toHaveLength(0);
  }, 15_000);
});

describe("PlugpagChargeDialog", () => {
  const control = (value: Record<string, unknown>) => writeFileSync(join(terminal, "control.json"), JSON.stringify(value));
  const payments = () =>
    readFileSync(join(terminal, "calls.log"), "utf8")
      .split("\n")
      .filter(Boolean)
      .map((line) => JSON.parse(line))
      .filter((call) => call.call === "SimplePaymentTransaction");
  const ascii = (hex: string) => Buffer.from(hex, "hex").toString("latin1").replace(/\0+$/, "");

  beforeEach(async () => {
    writeFileSync(join(terminal, "calls.log"), "");
    await settings({ provider: "none", pbPlugpagEnabled: true, pbTerminalModel: "Moderninha Pro", pbComPort: "COM7", pbDllPath: library });
  });

  it("charges credit in 3 instalments, deaf to Escape and the dimmed area while the terminal works", async () => {
    control({ transactionCode: "TX-9", hostNsu: "000123", cardBrand: "VISA", delayMs: 1500 });
    const approvals: TerminalPaymentDetails[] = [];
    const onClose = vi.fn();
    show(<PlugpagChargeDialog value={60} onApproved={(d) => approvals.push(d)} onClose={onClose} />);
    const options = Array.from(screen.getByLabelText("Parcelas").querySelectorAll("option")).map((o) => o.textContent);
    expect(options.slice(0, 3)).toEqual(["À vista", "2x de R$\u00a030,00", "3x de R$\u00a020,00"]);
    expect(options).toHaveLength(12);
    fireEvent.change(screen.getByLabelText("Parcelas"), { target: { value: "3" } });
    fireEvent.click(screen.getByRole("button", { name: "Enviar para a maquininha" }));

    await text("Acompanhe as instruções na maquininha...");
    expect(guards.state()).toBe("charging");
    escape();
    overlay();
    fireEvent.click(screen.getByRole("button", { name: "Fechar" }));
    expect(onClose).not.toHaveBeenCalled();

    await text("VISA · venda confirmada", 9000);
    expect(screen.getByText("NSU 000123")).toBeTruthy();
    expect(approvals).toEqual([
      { method: "credito", provider: "pagbank_plugpag", cardBrand: "VISA", nsu: "000123", transactionCode: "TX-9", installments: 3, amount: 60 },
    ]);
    expect(guards.state()).toBe("idle");
    const [call] = payments();
    expect(call).toMatchObject({ type: 1, installmentType: 2, installments: 3 });
    expect(ascii(call.value)).toBe("6000");
    expect(ascii(call.reference)).toMatch(/^[A-Za-z0-9]{10}$/);
    fireEvent.click(screen.getByRole("button", { name: "Continuar" }));
    expect(onClose).toHaveBeenCalledTimes(1);
  }, 20_000);

  it("shows a decline and sends a retry with a new reference", async () => {
    control({ payment: -1, message: "CARTAO RECUSADO" });
    const approvals: TerminalPaymentDetails[] = [];
    show(<PlugpagChargeDialog value={29.99} defaultMethod="credit" onApproved={(d) => approvals.push(d)} onClose={() => {}} />);
    fireEvent.click(screen.getByRole("button", { name: "Enviar para a maquininha" }));
    const refusal = await screen.findByRole("alert", {}, { timeout: 9000 });
    expect(refusal.textContent).toMatch(/CARTAO RECUSADO/);
    expect(title()).toBe("Cobrar na maquininha PagBank");
    expect(approvals).toEqual([]);

    control({ transactionCode: "TX-10", hostNsu: "", cardBrand: "" });
    fireEvent.click(screen.getByRole("button", { name: "Débito" }));
    expect(screen.queryByLabelText("Parcelas")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Enviar para a maquininha" }));
    await text("Cartão PagBank · venda confirmada", 9000);
    expect(screen.queryByText(/^NSU/)).toBeNull();
    expect(approvals).toEqual([
      { method: "debito", provider: "pagbank_plugpag", cardBrand: "", nsu: "", transactionCode: "TX-10", installments: 1, amount: 29.99 },
    ]);
    const [first, second] = payments();
    expect(first).toMatchObject({ type: 1, installments: 1 });
    expect(second).toMatchObject({ type: 2, installmentType: 1, installments: 1 });
    expect(ascii(first.reference)).not.toBe(ascii(second.reference));
  }, 20_000);

  it("keeps the send button disabled below R$ 1,00 and resets the instalments on a method change", async () => {
    const small = show(<PlugpagChargeDialog value={0.99} onApproved={() => {}} onClose={() => {}} />);
    expect((screen.getByRole("button", { name: "Enviar para a maquininha" }) as HTMLButtonElement).disabled).toBe(true);
    small.unmount();
    show(<PlugpagChargeDialog value={100} onApproved={() => {}} onClose={() => {}} />);
    fireEvent.change(screen.getByLabelText("Parcelas"), { target: { value: "3" } });
    fireEvent.click(screen.getByRole("button", { name: "Débito" }));
    fireEvent.click(screen.getByRole("button", { name: "Crédito" }));
    expect((screen.getByLabelText("Parcelas") as HTMLSelectElement).value).toBe("1");
    expect(payments()).toEqual([]);
  });
});
