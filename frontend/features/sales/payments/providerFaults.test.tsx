// @vitest-environment jsdom
// The Pix dialog when the provider is slow or fails, against the real host
// with the fake provider at the network edge (a 3 s limit per request).
// Stores a Mercado Pago token in the shared credential store (run in
// scripts/with-keyring.sh); it deletes it at the end.
import { act, cleanup, render, screen } from "@testing-library/react";
import { afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { savePixIntegration } from "../../../host/paymentClients";
import { mpPixPayment, providerRoutes as routes, type FakeProvider } from "../../../testing/fakeProvider.mjs";
import { usePaymentHost } from "../../../testing/paymentHost";
import { PixChargeDialog } from "./PixChargeDialog";

const payments = usePaymentHost("quintavo-provider-faults-");
let fake: FakeProvider;
beforeAll(() => void (fake = payments.fake));
beforeEach(async () => {
  fake.reset();
  await savePixIntegration({ provider: "mercadopago", mpAccessToken: "APP_USR-0000-teste-falhas" });
});
afterEach(() => cleanup());

const text = (t: string | RegExp, timeout = 9000) => screen.findByText(t, {}, { timeout });
const title = () => screen.getByRole("dialog").querySelector("h3")?.textContent;

describe("a slow or failing provider through the Pix dialog", () => {
  it("shows the charge being made while the provider takes its time, then the QR code", async () => {
    fake.script(routes.pixCreate, { status: 201, body: mpPixPayment(901, "pending", "00020126lento"), delayMs: 1500 });
    fake.script(routes.pixCheck, { body: mpPixPayment(901, "pending") });
    render(<PixChargeDialog value={12} onClose={() => {}} />);
    await text("Gerando cobrança...");
    await text("Aguardando confirmação automática...");
    expect(title()).toBe("QR Code Pix");
  });

  it.each([
    ["past the time limit", { status: 201, body: mpPixPayment(902), delayMs: 4500 }, "Não foi possível conectar ao Mercado Pago. Verifique sua internet."],
    ["with a server error", { status: 500, body: {} }, "Mercado Pago recusou a cobrança (status 500 Internal Server Error)"],
  ])("shows a charge the provider answers %s as not made, and checks nothing", async (_case, answer, reason) => {
    fake.script(routes.pixCreate, answer);
    render(<PixChargeDialog value={12} onClose={() => {}} />);
    await text("Gerando cobrança...");
    await text(`Não foi possível gerar a cobrança: ${reason}`);
    expect(title()).toBe("Pix não configurado");
    expect(screen.queryByRole("img", { name: "QR Code Pix" })).toBeNull();
    // Nothing is left running behind the message.
    await act(() => new Promise((ok) => setTimeout(ok, 3300)));
    expect(fake.calls(routes.pixCreate)).toHaveLength(1);
    expect(fake.calls(routes.pixCheck)).toHaveLength(0);
  }, 20_000);

  it("keeps waiting through a failed check and confirms on the next one", async () => {
    fake.script(routes.pixCreate, { status: 201, body: mpPixPayment(903) });
    fake.script(routes.pixCheck, [{ status: 503, body: { message: "unavailable" } }, { body: mpPixPayment(903, "approved") }]);
    render(<PixChargeDialog value={12} onClose={() => {}} />);
    await text("Aguardando confirmação automática...");
    await text("Pix recebido", 12_000);
    expect(title()).toBe("Pagamento confirmado");
    expect(fake.calls(routes.pixCheck)).toHaveLength(2);
  }, 20_000);
});
