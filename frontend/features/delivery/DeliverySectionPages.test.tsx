// @vitest-environment jsdom
// The six section pages as the delivery screen draws them, over fixed orders and settings.
process.env.TZ = "America/Sao_Paulo";
import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { defaultDeliverySettings, type DeliveryOrder, type DeliverySettings } from "../../domain/delivery";
import { formatCurrency } from "../../domain/money";
import { DeliveryScreen, type DeliveryScreenProps } from "./DeliveryScreen";
import { operationFeatures } from "./deliveryOperation";
import { DELIVERY_STOREFRONT_BASE } from "./storefront";
import { deliveryOrder } from "./testing/deliveryOrder";

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

let seq = 0;
/** An order of its own id and code. */
function order(status: string, total: number, customerPhone = "11900000000", customerName = "Ana", extra: Partial<DeliveryOrder> = {}): DeliveryOrder {
  seq += 1;
  return deliveryOrder({ id: `o${seq}`, publicCode: String(4320 + seq).padStart(6, "0"), status, customerName, customerPhone, subtotal: total, deliveryFee: 0, total, ...extra });
}

const settingsWith = (extra: Partial<DeliverySettings> = {}): DeliverySettings => ({ ...defaultDeliverySettings(), enabled: true, ...extra });

function open(section: string, props: Partial<DeliveryScreenProps> = {}) {
  const onSaveSettings = vi.fn<DeliveryScreenProps["onSaveSettings"]>(async () => true);
  const onReloadSettings = vi.fn();
  const all: DeliveryScreenProps = {
    orders: [],
    settings: settingsWith(),
    settingsLoaded: true,
    settingsFailed: false,
    onReloadSettings,
    onSaveSettings,
    onStatus: () => undefined,
    onCreateDemo: () => undefined,
    products: [],
    onBack: () => undefined,
    onManageStock: () => undefined,
    ...props,
  };
  const view = render(<DeliveryScreen {...all} />);
  fireEvent.click(within(screen.getByRole("navigation", { name: "Delivery" })).getByRole("button", { name: section }));
  return { ...view, props: all, onSaveSettings, onReloadSettings };
}

const switchOn = (name: string) => screen.getByRole("switch", { name }).getAttribute("aria-checked") === "true";
const value = (label: string) => (screen.getByLabelText(label) as HTMLInputElement).value;
/** The value a figure card shows under its label. */
const stat = (label: string) => screen.getAllByText(label).find((el) => el.nextElementSibling?.tagName === "STRONG")?.nextElementSibling?.textContent;

describe("Minha loja", () => {
  it("without a saved operation shows only the sound on and the hours 09:00 to 23:00", () => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(new Date(2026, 11, 16, 12, 0));
    open("Minha loja");
    expect(operationFeatures.map((f) => switchOn(f.label))).toEqual([true, false, false, false, false, false, false, false, false]);
    expect([value("Abre às"), value("Fecha às"), value("Tempo limite do pedido (min)"), value("Formas de pagamento")]).toEqual([
      "09:00",
      "23:00",
      "10",
      "Pix\nDinheiro\nCartão na entrega",
    ]);
    const status = screen.getByTestId("operation-status");
    expect(status.textContent).toBe("STATUS AGORALoja abertaAberta até 23:00");
    expect(screen.getByTestId("qr-link").textContent).toBe(`${DELIVERY_STOREFRONT_BASE.replace("https://", "")}/sua-vinarel`);
  });

  it.each([
    ["18:00 to 02:00 at 01:30", { enabled: true, operation: { openTime: "18:00", closeTime: "02:00" } }, [1, 30], "Loja aberta", "Aberta até 02:00"],
    ["18:00 to 02:00 at 02:00", { enabled: true, operation: { openTime: "18:00", closeTime: "02:00" } }, [2, 0], "Loja fechada", "Abre às 18:00"],
    ["closed in an emergency", { enabled: true, operation: { emergencyClosed: true } }, [12, 0], "Loja fechada", "Fechada manualmente"],
    ["the online store off", { enabled: false, operation: {} }, [12, 0], "Loja fechada", "Loja pausada"],
  ])("%s", (_case, saved, [h, m], title, reason) => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(new Date(2026, 11, 16, h, m));
    open("Minha loja", { settings: settingsWith(saved) });
    const status = screen.getByTestId("operation-status");
    expect([within(status).getByText(/^Loja (aberta|fechada)$/).textContent, within(status).getByText(reason).textContent]).toEqual([title, reason]);
  });

  it("edits copies of the operation and hands the typed PIN beside the form, never inside it", async () => {
    const saved = settingsWith({ operation: { printerName: "Cozinha", financialPin: "pbkdf2-sha256$1$c2FsdA==$aGFzaA==" } });
    const given = saved.operation;
    const { onSaveSettings } = open("Minha loja", { settings: saved });
    fireEvent.click(screen.getByRole("switch", { name: "Som quando chegar pedido novo" }));
    fireEvent.click(screen.getByRole("switch", { name: "Cardápio por QR Code" }));
    fireEvent.change(screen.getByLabelText("Impressora de pedidos"), { target: { value: "Balcão" } });
    fireEvent.change(screen.getByLabelText("Quantidade de mesas"), { target: { value: "-2" } });
    fireEvent.click(screen.getByRole("checkbox", { name: /Fechar loja agora/ }));
    expect(screen.getByTestId("operation-status").textContent).toContain("Fechada manualmente");
    const pin = screen.getByLabelText("Senha do financeiro") as HTMLInputElement;
    expect([pin.value, pin.type]).toEqual(["", "password"]);
    fireEvent.change(pin, { target: { value: "4321" } });

    fireEvent.click(screen.getByRole("button", { name: "Salvar operação" }));
    await waitFor(() => expect(pin.value).toBe(""));
    const [form, extras] = onSaveSettings.mock.calls[0];
    expect(extras).toEqual({ financialPin: "4321" });
    expect(form.operation).toEqual({ printerName: "Balcão", financialPin: given.financialPin, soundAlert: false, qrMenu: true, tableCount: "0", emergencyClosed: true });
    expect(given).toEqual({ printerName: "Cozinha", financialPin: "pbkdf2-sha256$1$c2FsdA==$aGFzaA==" });
    expect(JSON.stringify(form)).not.toContain("4321");

    // A refused or failed save keeps the PIN typed for another try; an empty one hands nothing.
    onSaveSettings.mockImplementationOnce(async () => false).mockImplementationOnce(async () => Promise.reject(new Error("disk")));
    fireEvent.change(pin, { target: { value: "99" } });
    fireEvent.click(screen.getByRole("button", { name: "Salvar operação" }));
    await waitFor(() => expect(onSaveSettings).toHaveBeenCalledTimes(2));
    fireEvent.click(screen.getByRole("button", { name: "Salvar operação" }));
    await waitFor(() => expect(onSaveSettings).toHaveBeenCalledTimes(3));
    expect(pin.value).toBe("99");
    fireEvent.change(pin, { target: { value: "" } });
    fireEvent.click(screen.getByRole("button", { name: "Salvar operação" }));
    await waitFor(() => expect(onSaveSettings).toHaveBeenCalledTimes(4));
    expect(onSaveSettings.mock.calls[3][1]).toEqual({});
  });
});

describe("Ajustes", () => {
  it("cleans the slug into the link, copies it, and shows the stand-ins of missing values", async () => {
    const copied: string[] = [];
    vi.stubGlobal("navigator", { ...navigator, clipboard: { writeText: async (text: string) => void copied.push(text) } });
    open("Ajustes", { settings: settingsWith({ preparationMinutes: 0, freeDeliveryFrom: null, serviceRadiusKm: null }) });
    expect(screen.getByTestId("store-link").textContent).toBe(`${DELIVERY_STOREFRONT_BASE}/sua-vinarel`);
    fireEvent.change(screen.getByLabelText("Link personalizado"), { target: { value: "Minha Loja!" } });
    expect(value("Link personalizado")).toBe("minha-loja-");
    expect(screen.getByTestId("store-link").textContent).toBe(`${DELIVERY_STOREFRONT_BASE}/minha-loja-`);
    fireEvent.click(screen.getByRole("button", { name: "Copiar" }));
    await waitFor(() => expect(copied).toEqual([`${DELIVERY_STOREFRONT_BASE}/minha-loja-`]));
    expect(["Preparo (min)", "Pedido mínimo", "Taxa padrão", "Frete grátis acima", "Raio (km)"].map(value)).toEqual(["30", "0,00", "0,00", "", ""]);
    expect(["Nome da sua vinarel", "Sua descrição aparecerá aqui"].map((t) => screen.getByText(t).tagName)).toEqual(["DIV", "DIV"]);
  });

  it("takes a picked logo, refuses an oversized cover, and empties both images only in the form on \"Remover imagens\"", async () => {
    const alerts: string[] = [];
    vi.stubGlobal("alert", (text: string) => alerts.push(text));
    const cover = "data:image/png;base64,Y2FwYQ==";
    const { onSaveSettings } = open("Ajustes", { settings: settingsWith({ coverDataUrl: cover, storeName: "Adega Sol" }) });
    expect(screen.getByTestId("store-cover").style.backgroundImage).toContain(cover);
    expect(screen.queryByAltText("Logo da loja")).toBeNull();

    const logo = new File([Uint8Array.from([1, 2, 3])], "logo.png", { type: "image/png" });
    fireEvent.change(screen.getByLabelText("Escolher logo"), { target: { files: [logo] } });
    expect(((await screen.findByAltText("Logo da loja")) as HTMLImageElement).src).toBe("data:image/png;base64,AQID");
    fireEvent.change(screen.getByLabelText("Escolher capa"), { target: { files: [new File([new Uint8Array(3 * 1024 * 1024 + 1)], "capa.jpg", { type: "image/jpeg" })] } });
    expect(alerts).toEqual(["A imagem deve ter no máximo 3 MB."]);
    expect(screen.getByTestId("store-cover").style.backgroundImage).toContain(cover);

    fireEvent.click(screen.getByRole("button", { name: "Remover imagens" }));
    expect(screen.queryByAltText("Logo da loja")).toBeNull();
    expect(screen.getByTestId("store-cover").style.backgroundImage).toBe("");
    expect(screen.queryByRole("button", { name: "Remover imagens" })).toBeNull();
    expect(onSaveSettings).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole("switch", { name: "Retirada" }));
    fireEvent.click(screen.getByRole("button", { name: "Salvar configurações" }));
    expect(onSaveSettings.mock.calls[0][0]).toMatchObject({ logoDataUrl: "", coverDataUrl: "", storeName: "Adega Sol", acceptPickup: false });
  });
});

describe("the settings pages before the settings load", () => {
  it.each([
    ["loading", false, "Carregando as configurações do delivery…"],
    ["failed", true, "Não foi possível carregar as configurações do delivery."],
  ])("%s: both pages are read-only", (_case, failed, text) => {
    const { onReloadSettings } = open("Minha loja", { settingsLoaded: false, settingsFailed: failed });
    for (const section of ["Minha loja", "Ajustes"]) {
      fireEvent.click(within(screen.getByRole("navigation", { name: "Delivery" })).getByRole("button", { name: section }));
      expect(screen.getByRole("status").textContent).toBe(text);
      expect(screen.queryByRole("switch")).toBeNull();
      expect(screen.queryByRole("textbox")).toBeNull();
      expect(screen.queryByRole("button", { name: /^Salvar/ })).toBeNull();
    }
    const retry = screen.queryByRole("button", { name: "Tentar novamente" });
    expect(retry !== null).toBe(failed);
    if (retry) fireEvent.click(retry);
    expect(onReloadSettings).toHaveBeenCalledTimes(failed ? 1 : 0);
  });

  it("copies the settings into the form once they load", () => {
    const view = open("Ajustes", { settingsLoaded: false });
    act(() => view.rerender(<DeliveryScreen {...view.props} settingsLoaded settings={settingsWith({ storeName: "Adega Sol", storeSlug: "adega-sol" })} />));
    expect([value("Nome da loja"), value("Link personalizado")]).toEqual(["Adega Sol", "adega-sol"]);
  });
});

describe("the pages drawn from the orders", () => {
  it.each([
    ["no orders", [], ["0%", "0"], "0"],
    [
      "ten orders, five cancelled",
      [...Array.from({ length: 5 }, () => order("cancelado", 30)), ...Array.from({ length: 3 }, () => order("entregue", 40)), order("novo", 10), order("pronto", 10)],
      ["30%", "5"],
      "65",
    ],
  ])("Resultados with %s", (_case, orders, [conversion, cancelled], score) => {
    const delivered = orders.filter((o) => o.status === "entregue");
    open("Resultados", { orders });
    expect([stat("Receita"), stat("Conversão"), stat("Cancelamentos")]).toEqual([formatCurrency(delivered.length * 40), conversion, cancelled]);
    expect(stat("Ticket médio")).toBe(formatCurrency(delivered.length ? 40 : 0));
    expect(screen.getByTestId("delivery-score").textContent).toBe(score);
    expect(screen.getAllByTestId("funnel-step").map((s) => s.textContent)).toEqual(
      orders.length ? ["Novo1", "Confirmado0", "Separando0", "Pronto1", "Em entrega0", "Entregue3"] : ["Novo0", "Confirmado0", "Separando0", "Pronto0", "Em entrega0", "Entregue0"],
    );
  });

  it("Clientes groups by phone under the newest order's name, largest total first", () => {
    open("Clientes", { orders: [order("novo", 30, "119", "Ana Paula"), order("entregue", 100, "118", "Bia"), order("entregue", 20, "119", "Ana")] });
    expect(screen.getAllByTestId("delivery-customer").map((c) => c.textContent)).toEqual([
      `BBia118 · 1 pedido(s)${formatCurrency(100)}`,
      `AAna Paula119 · 2 pedido(s)${formatCurrency(50)}`,
    ]);
    expect(["Clientes", "Recorrentes", "Pedidos por cliente", "Melhor cliente"].map(stat)).toEqual(["2", "1", "1,5", "Bia"]);
    cleanup();
    open("Clientes");
    expect(screen.getByText("Os clientes do delivery aparecerão aqui")).toBeTruthy();
    expect(["Clientes", "Pedidos por cliente", "Melhor cliente"].map(stat)).toEqual(["0", "0", "—"]);
  });

  it("Entregas lists the orders out for delivery with the service terms", () => {
    const out = order("em_entrega", 55, "119", "Caio", { address: { street: "Rua B", number: "12" } });
    open("Entregas", { orders: [order("pronto", 10), out], settings: settingsWith({ deliveryFee: 7, serviceRadiusKm: 4, preparationMinutes: 0 }) });
    expect(screen.getByText(`#${out.publicCode} · Caio`)).toBeTruthy();
    expect(screen.getByText("Rua B, 12")).toBeTruthy();
    expect(["Em rota agora", "Tempo de preparo", "Raio de atendimento", "Taxa padrão"].map(stat)).toEqual(["1", "30 min", "4 km", formatCurrency(7)]);
    cleanup();
    open("Entregas");
    expect(screen.getByText("Nenhuma entrega em rota")).toBeTruthy();
    expect(stat("Raio de atendimento")).toBe("— km");
  });

  it.each([
    ["no delivered orders", [], formatCurrency(50)],
    ["a ticket of 100", [order("entregue", 80), order("entregue", 120), order("cancelado", 500)], formatCurrency(125)],
  ])("Promoções with %s", (_case, orders, threshold) => {
    open("Promoções", { orders });
    expect(screen.getByRole("heading", { name: `Frete grátis acima de ${threshold}` })).toBeTruthy();
    expect(screen.getAllByRole("button", { name: "Configurar" })).toHaveLength(3);
  });
});

beforeEach(() => {
  seq = 0;
});
