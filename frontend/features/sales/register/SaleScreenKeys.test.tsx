// @vitest-environment jsdom
// The point of sale's keys, checkout fields and confirmation drawn in a
// document, with the sale action stood in for by a recording function.
process.env.TZ = "America/Sao_Paulo";
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { SaleRequest } from "../../../domain/cart";
import type { Customer, Movement, SalePayment } from "../../../domain/records";
import type { AppState } from "../../../store/state";
import { Frame } from "../../../app/Frame";
import { rootShopWith } from "../../../testing/shops";
import { createLeaveGuards } from "../../../store/leaveGuard";
import { LeaveGuardContext } from "../../../store/useLeaveGuard";
import { quickAccessKey } from "./quickAccessFlag";
import { SaleScreen, type SaleScreenProps } from "./SaleScreen";
import { pack, product } from "./testing/saleProducts";
import { waiting, whole, type Figure } from "../../../domain/figure";

afterEach(cleanup);
beforeEach(() => window.localStorage.clear());

/** As the queries by text see it: white space as one blank. */
const shown = (text: string) => text.replace(/\s+/g, " ");
const brl = (value: number) => new Intl.NumberFormat("pt-BR", { style: "currency", currency: "BRL" }).format(value);

const skol = product("skol", {
  brand: "Skol",
  name: "Lata",
  price: 5,
  qty: 30,
  barcode: "111",
  packages: [pack("f12", "skol", { name: "Fardo", unitsPerPresentation: 12, price: 54, barcode: "222" })],
});
const gelo = product("gelo", { brand: "Polar", name: "Gelo", price: 10, qty: 5, barcode: "333" });
const ana: Customer = {
  id: "ana",
  name: "Ana",
  phone: null,
  notes: null,
  createdAt: "2025-01-01T12:00:00.000Z",
  email: null,
  birthday: null,
  tag: null,
  document: null,
  address: null,
  creditLimit: 100,
};

function mount(extra: Partial<SaleScreenProps> = {}) {
  const saves: SaleRequest[] = [];
  const onSave = vi.fn(async (request: SaleRequest) => {
    saves.push(request);
    return "sale-1";
  });
  const onClose = vi.fn();
  const guards = createLeaveGuards(() => false);
  render(
    <LeaveGuardContext.Provider value={guards}>
      <SaleScreen products={[skol, gelo]} onSave={onSave} onClose={onClose} {...extra} />
    </LeaveGuardContext.Provider>,
  );
  return { saves, onSave, onClose, guards };
}

const barcode = () => screen.getByLabelText("Código de barras (opcional)") as HTMLInputElement;
const value = () => screen.getByLabelText("Valor do pagamento") as HTMLInputElement;
const confirmText = () => screen.getByRole("button", { name: /^(Confirmar venda|Falta pagar|Adicione produtos|Registrando)/ }).textContent?.trim();
const rows = () => screen.queryAllByTestId("cart-row").length;
const paymentCount = () => screen.queryByRole("list", { name: "Pagamentos" })?.querySelectorAll("li").length ?? 0;
const addPaymentButton = () => within(screen.getByRole("dialog", { name: "Registrar venda" })).getAllByRole("button", { name: "Adicionar" }).at(-1)!;

/** Goes to the customer field, which lists the customers, and chooses one. */
function chooseCustomer(id: string) {
  const field = screen.getByLabelText("Cliente (opcional)") as HTMLSelectElement;
  fireEvent.focus(field);
  expect(field.querySelector(`option[value="${id}"]`)).not.toBeNull();
  fireEvent.change(field, { target: { value: id } });
}

function scan(code: string) {
  fireEvent.change(barcode(), { target: { value: code } });
  fireEvent.keyDown(barcode(), { key: "Enter" });
}

/** One Skol in the cart, paid in cash: confirming is allowed. */
function completeSale() {
  scan("111");
  fireEvent.click(addPaymentButton());
  expect(confirmText()).toBe("Confirmar venda");
}

describe("Enter does one thing", () => {
  const cases: [string, () => HTMLElement, string, { saves: number; rows: number; payments: number }][] = [
    ["a scan's Enter on a complete sale adds the item only", barcode, "333", { saves: 0, rows: 2, payments: 1 }],
    ["Enter in the empty barcode field confirms", barcode, "", { saves: 1, rows: 0, payments: 0 }],
    ["Enter in the discount field never confirms", () => screen.getByLabelText("Desconto (opcional)"), "", { saves: 0, rows: 1, payments: 1 }],
    ["Enter in the quantity field never confirms", () => screen.getByLabelText("Quantidade"), "1", { saves: 0, rows: 1, payments: 1 }],
    ["Enter on a cart button confirms", () => screen.getByRole("button", { name: "Remover" }), "", { saves: 1, rows: 0, payments: 0 }],
  ];
  it.each(cases)("%s", async (_name, target, text, expected) => {
    const { saves } = mount({ customers: [ana] });
    completeSale();
    const element = target();
    if (element instanceof HTMLInputElement) fireEvent.change(element, { target: { value: text } });
    element.focus();
    await act(async () => void fireEvent.keyDown(element, { key: "Enter" }));
    expect([saves.length, rows(), paymentCount()]).toEqual([expected.saves, expected.rows, expected.payments]);
  });

  it("Enter in the value field adds the payment while something remains, and does not confirm", async () => {
    const { saves } = mount();
    scan("333");
    expect(value().value).toBe("10,00");
    fireEvent.change(value(), { target: { value: "4" } });
    fireEvent.keyDown(value(), { key: "Enter" });
    expect(paymentCount()).toBe(1);
    // The field offers what is left; the second Enter pays it; the third confirms.
    expect(value().value).toBe("6,00");
    fireEvent.keyDown(value(), { key: "Enter" });
    expect([paymentCount(), saves.length]).toEqual([2, 0]);
    await act(async () => void fireEvent.keyDown(value(), { key: "Enter" }));
    expect(saves.length).toBe(1);
  });
});

describe("keys outside the fields", () => {
  it("types a key pressed on a button into the barcode field, so a scan adds its item", () => {
    mount();
    scan("111");
    const plus = screen.getByRole("button", { name: "Aumentar" });
    plus.focus();
    const press = fireEvent.keyDown(plus, { key: "3" });
    expect(press).toBe(false);
    expect(document.activeElement).toBe(barcode());
    expect(barcode().value).toBe("3");
    fireEvent.change(barcode(), { target: { value: "333" } });
    fireEvent.keyDown(barcode(), { key: "Enter" });
    expect(rows()).toBe(2);
    expect(barcode().value).toBe("");
  });

  it.each([
    ["a blank", { key: " " }],
    ["Ctrl with a letter", { key: "c", ctrlKey: true }],
  ])("leaves %s alone", (_name, key) => {
    mount();
    const chooser = screen.getByRole("button", { name: "Ver produtos" });
    chooser.focus();
    expect(fireEvent.keyDown(chooser, key)).toBe(true);
    expect(barcode().value).toBe("");
  });
});

/** The register as the shell opens it: the frame's keys, its layers and its own dialog slot. */
function mountInFrame(registerSale: SaleScreenProps["onSave"] = async () => "sale-1", state: Partial<AppState> = {}) {
  const shop = rootShopWith({ products: [skol, gelo], pointValue: 0, ...state }, { registerSale: registerSale as never });
  render(<Frame root={shop} storage={window.localStorage} />);
  fireEvent.keyDown(document.body, { key: "n" });
}

const registerOpen = () => screen.queryByRole("dialog", { name: "Registrar venda" }) !== null;

describe("keys in the frame", () => {
  it("F2 and F4 focus the barcode and value fields; inside the dose builder they do nothing and Escape closes the builder alone", () => {
    mountInFrame();
    expect(registerOpen()).toBe(true);
    expect(fireEvent.keyDown(document.body, { key: "F4" })).toBe(false);
    expect(document.activeElement).toBe(value());
    fireEvent.keyDown(value(), { key: "F2" });
    expect(document.activeElement).toBe(barcode());
    scan("111");

    fireEvent.click(screen.getByRole("button", { name: "Montar dose (ml)" }));
    expect(screen.getByTestId("dose-builder-page")).toBeTruthy();
    for (const key of ["F2", "F4", "Escape"]) fireEvent.keyDown(document.body, { key });
    expect(screen.queryByTestId("dose-builder-page")).toBeNull();
    expect([registerOpen(), rows(), document.activeElement]).toEqual([true, 1, barcode()]);
  });

  it("Escape closes the open product list alone, then the register", () => {
    mountInFrame();
    scan("111");
    const box = screen.getByPlaceholderText("Buscar produto por nome ou marca...");
    fireEvent.focus(box);
    fireEvent.change(box, { target: { value: "pol" } });
    // The product list's options, not the customer field's.
    const listed = () => screen.queryAllByRole("listbox").flatMap((list) => within(list).queryAllByRole("option"));
    expect(listed()).toHaveLength(1);
    fireEvent.keyDown(box, { key: "Escape" });
    expect([listed().length, registerOpen(), rows()]).toEqual([0, true, 1]);
    fireEvent.keyDown(box, { key: "Escape" });
    expect(registerOpen()).toBe(false);
    expect(screen.getByTestId("shell").dataset.activeTab).toBe("vendas");
  });

  it("with a cash payment listed, Escape asks the leave guard: declined, the register and its cart stay", () => {
    const ask = vi.spyOn(window, "confirm").mockReturnValue(false);
    mountInFrame();
    scan("111");
    fireEvent.click(addPaymentButton());
    fireEvent.keyDown(document.body, { key: "Escape" });
    expect(ask).toHaveBeenCalledTimes(1);
    expect([registerOpen(), rows(), paymentCount()]).toEqual([true, 1, 1]);
    ask.mockRestore();
  });
});

describe("the sales overview under the register", () => {
  it("draws no later part while the register covers it, and goes on once the register closes", async () => {
    const frames: FrameRequestCallback[] = [];
    vi.stubGlobal("requestAnimationFrame", (callback: FrameRequestCallback) => frames.push(callback));
    const paint = () =>
      act(async () => {
        frames.splice(0).forEach((callback) => callback(0));
        await new Promise((ok) => setTimeout(ok, 0));
      });
    try {
      // A sale of today, so the overview has its revenue chart; the register opens before the first paint.
      const date = new Date().toISOString();
      const line = { id: "m1", type: "saida", productId: "skol", qty: 2, value: 10, date, saleId: "s1", paymentMethod: "dinheiro" } as Movement;
      const payment = { id: "p1", saleId: "s1", method: "dinheiro", value: 10, date } as SalePayment;
      mountInFrame(undefined, { movements: [line], salePayments: [payment] });
      const chartHeld = () => {
        const box = document.querySelector("[data-chart=revenue]");
        if (!box) throw new Error("sem o gráfico de faturamento");
        return box.getAttribute("aria-busy") === "true";
      };
      await paint();
      await paint();
      const underRegister = chartHeld();
      fireEvent.keyDown(document.body, { key: "Escape" });
      await paint();
      await paint();
      expect([underRegister, registerOpen(), chartHeld()]).toEqual([true, false, false]);
    } finally {
      vi.unstubAllGlobals();
    }
  });
});

describe("confirming", () => {
  it("empties the register as the sale is recorded, while its audit entry is still being written: Escape then closes it unasked", async () => {
    const ask = vi.spyOn(window, "confirm").mockReturnValue(false);
    // The action reports the sale recorded, then waits on its audit entry.
    mountInFrame((_request, recorded) => {
      recorded?.();
      return new Promise(() => {});
    });
    completeSale();
    await act(async () => void fireEvent.click(screen.getByRole("button", { name: "Confirmar venda" })));
    expect([rows(), paymentCount(), confirmText()]).toEqual([0, 0, "Adicione produtos"]);
    fireEvent.keyDown(document.body, { key: "Escape" });
    expect([ask.mock.calls.length, registerOpen()]).toEqual([0, false]);
    ask.mockRestore();
  });

  it("keeps everything when the sale action answers nothing, shows its rejection, and saves once on a double press", async () => {
    let answer: (value: unknown) => void = () => {};
    const onSave = vi.fn(() => new Promise((resolve) => (answer = resolve)));
    mount({ onSave: onSave as never });
    completeSale();
    fireEvent.click(screen.getByRole("button", { name: "Confirmar venda" }));
    expect(confirmText()).toBe("Registrando...");
    fireEvent.keyDown(document.body, { key: "Enter" });
    await act(async () => answer(undefined));
    expect(onSave).toHaveBeenCalledTimes(1);
    expect([rows(), paymentCount(), confirmText()]).toEqual([1, 1, "Confirmar venda"]);

    onSave.mockImplementationOnce(() => Promise.reject(new Error("")));
    await act(async () => void fireEvent.click(screen.getByRole("button", { name: "Confirmar venda" })));
    expect(screen.getByRole("alert").textContent).toBe("Não foi possível registrar a venda.");
    expect([rows(), paymentCount()]).toEqual([1, 1]);
  });

  it("hands the cart, payments, customer and the discount parts to the sale action", async () => {
    const { saves } = mount({ customers: [ana], customerLoyalty: () => whole({ balance: 300 }), customerStats: () => whole({ saldoDevedor: 0 }), pointValue: 0.05 });
    scan("111");
    scan("111");
    chooseCustomer("ana");
    fireEvent.change(screen.getByLabelText(/^Pontos de fidelidade/), { target: { value: "20" } });
    fireEvent.change(screen.getByLabelText("Desconto (opcional)"), { target: { value: "1,5" } });
    fireEvent.click(screen.getByRole("button", { name: "R$" }));
    fireEvent.change(screen.getByLabelText("Acréscimo no valor (opcional)"), { target: { value: "0,75" } });
    // 10 − 1,50 − 20 × 0,05 + 0,75
    expect(screen.getByTestId("sale-total").textContent).toBe(brl(8.25));
    fireEvent.click(addPaymentButton());
    await act(async () => void fireEvent.click(screen.getByRole("button", { name: "Confirmar venda" })));
    expect(saves).toEqual([
      {
        cart: [{ productId: "skol", qty: 2, unitsPerPresentation: 1 }],
        payments: [{ method: "dinheiro", value: 8.25 }],
        customerId: "ana",
        discount: 2.5,
        points: 20,
        addition: 0.75,
        discountForLimit: 1.5,
        quantityPromo: 0,
        total: 8.25,
      },
    ]);
    expect([rows(), paymentCount(), (screen.getByLabelText("Cliente (opcional)") as HTMLSelectElement).value]).toEqual([0, 0, ""]);
    expect(screen.queryByLabelText("Desconto (opcional)")).toBeNull();
  });
});

describe("checkout fields", () => {
  it.each<[string, (field: HTMLElement) => void]>([
    ["focused", (field) => fireEvent.focus(field)],
    ["pressed", (field) => fireEvent.pointerDown(field)],
  ])("lists the shop's customers, each of them, once the field is %s", async (_, go) => {
    mount({ customers: [ana, { ...ana, id: "bia", name: "Bia" }] });
    const field = screen.getByLabelText("Cliente (opcional)");
    const names = () => within(field).getAllByRole("option").map((o) => o.textContent);
    // Nothing else lists them: not the register's paints, nor a scan.
    scan("111");
    await new Promise((done) => setTimeout(done, 50));
    expect(names()).toEqual(["Sem cliente"]);
    go(field);
    expect(names()).toEqual(["Sem cliente", "Ana", "Bia"]);
  });

  it("holds the points at the most usable: balance 300 at R$ 0,05 on R$ 10,00 allows 200", async () => {
    mount({ customers: [ana], customerLoyalty: () => whole({ balance: 300 }), customerStats: () => whole({ saldoDevedor: 0 }), pointValue: 0.05 });
    scan("111");
    scan("111");
    chooseCustomer("ana");
    expect(screen.getByText(shown(`Pontos de fidelidade — saldo: 300 (até ${brl(15)})`))).toBeTruthy();
    const points = screen.getByLabelText(/^Pontos de fidelidade/) as HTMLInputElement;
    fireEvent.change(points, { target: { value: "500" } });
    expect(points.value).toBe("200");
    expect(screen.getByText(shown(`-${brl(10)} usando 200 pontos`))).toBeTruthy();
    fireEvent.change(points, { target: { value: "" } });
    fireEvent.click(screen.getByRole("button", { name: "Usar máximo" }));
    expect(points.value).toBe("200");
  });

  it("names unreadable points under the field, uses none of them and blocks the confirm until corrected", async () => {
    const { onSave } = mount({ customers: [ana], customerLoyalty: () => whole({ balance: 300 }), customerStats: () => whole({ saldoDevedor: 0 }), pointValue: 0.05 });
    scan("111");
    scan("111");
    chooseCustomer("ana");
    const points = screen.getByLabelText(/^Pontos de fidelidade/) as HTMLInputElement;
    const refusal = () => document.getElementById(points.getAttribute("aria-describedby") ?? "")?.textContent ?? null;
    fireEvent.click(addPaymentButton());
    for (const [typed, named] of [
      ["1,5", "Digite um número inteiro."],
      ["2x", "Valor inválido. Digite, por exemplo, 4,20 ou 1.234,56."],
    ]) {
      fireEvent.change(points, { target: { value: typed } });
      expect(points.value).toBe(typed);
      expect(screen.getByTestId("sale-total").textContent).toBe(brl(10));
      expect(refusal()).toBeNull();
      await act(async () => void fireEvent.click(screen.getByRole("button", { name: "Confirmar venda" })));
      expect(refusal()).toBe(named);
      expect(points.getAttribute("aria-invalid")).toBe("true");
    }
    expect(onSave).not.toHaveBeenCalled();
    fireEvent.change(points, { target: { value: "20" } });
    expect(refusal()).toBeNull();
    expect(screen.getByTestId("sale-total").textContent).toBe(brl(9));
  });

  it("refuses fiado over the limit with R$ 20,00 available, and a fiado without customer cannot be confirmed", async () => {
    mount({ customers: [ana], customerStats: () => whole({ saldoDevedor: 80 }) });
    for (let i = 0; i < 6; i++) scan("111");
    fireEvent.click(screen.getByRole("button", { name: "Fiado" }));
    fireEvent.click(addPaymentButton());
    expect(screen.getByRole("alert").textContent).toBe("Escolha o cliente para lançar uma venda no fiado.");
    chooseCustomer("ana");
    expect(screen.getByText(shown(brl(80)))).toBeTruthy();
    fireEvent.click(addPaymentButton());
    expect(shown(screen.getByRole("alert").textContent ?? "")).toBe(shown(`O limite disponível desse cliente é ${brl(20)}.`));
    fireEvent.change(value(), { target: { value: "20" } });
    fireEvent.click(addPaymentButton());
    expect(paymentCount()).toBe(1);
    fireEvent.click(screen.getByRole("button", { name: "Dinheiro" }));
    fireEvent.click(addPaymentButton());
    expect(confirmText()).toBe("Confirmar venda");
    fireEvent.change(screen.getByLabelText("Cliente (opcional)"), { target: { value: "" } });
    expect(shown(confirmText() ?? "")).toBe(shown(`Falta pagar ${brl(0)}`));
  });

  it("shows the change of a cash amount above what remains and records the remaining", () => {
    mount();
    scan("111");
    scan("333");
    scan("333");
    fireEvent.change(screen.getByLabelText("Desconto (opcional)"), { target: { value: "2,5" } });
    fireEvent.click(screen.getByRole("button", { name: "R$" }));
    fireEvent.click(screen.getByRole("button", { name: "R$ 50" }));
    expect(value().value).toBe("50,00");
    expect(screen.getByTestId("sale-change").textContent).toBe(brl(27.5));
    fireEvent.click(addPaymentButton());
    expect(within(screen.getByRole("list", { name: "Pagamentos" })).getByText(shown(brl(22.5)))).toBeTruthy();
  });
});

describe("a customer whose figures wait for the older history", () => {
  const pending = "carregando histórico…";
  const waitText = "Aguardando o histórico do cliente…";
  interface Figures {
    debt: Figure<{ saldoDevedor: number }>;
    points: Figure<{ balance: number }>;
  }

  /** The register over Ana's figures as given, redrawn with others by `give`. */
  function mountFigures(first: Figures) {
    const onSave = vi.fn(async () => "sale-1");
    const guards = createLeaveGuards(() => false);
    const draw = (f: Figures) => (
      <LeaveGuardContext.Provider value={guards}>
        <SaleScreen products={[skol, gelo]} customers={[ana]} customerStats={() => f.debt} customerLoyalty={() => f.points} pointValue={0.05} onSave={onSave} onClose={() => {}} />
      </LeaveGuardContext.Provider>
    );
    const view = render(draw(first));
    return { onSave, give: (f: Figures) => view.rerender(draw(f)) };
  }
  const held: Figures = { debt: waiting, points: waiting };
  const known: Figures = { debt: whole({ saldoDevedor: 80 }), points: whole({ balance: 38127 }) };
  const box = (label: string) => screen.getByText(label).parentElement!.textContent ?? "";
  const confirmButton = () => screen.getByRole("button", { name: /^(Confirmar venda|Falta pagar|Adicione produtos|Registrando|Aguardando)/ }) as HTMLButtonElement;

  it("shows the pending text for the debt, the available limit and the points, and the figures once they are whole", () => {
    const { give } = mountFigures(held);
    scan("111");
    chooseCustomer("ana");
    expect([box("Fiado em aberto"), box("Limite disponível")]).toEqual([`Fiado em aberto${pending}`, `Limite disponível${pending}`]);
    expect(shown(screen.getByText(/^Pontos de fidelidade/).textContent ?? "")).toBe(`Pontos de fidelidade — saldo: ${pending}`);
    expect(screen.queryByLabelText(/^Pontos de fidelidade/)).toBeNull();
    expect(screen.queryByRole("button", { name: "Usar máximo" })).toBeNull();
    give(known);
    expect([shown(box("Fiado em aberto")), shown(box("Limite disponível"))]).toEqual([shown(`Fiado em aberto${brl(80)}`), shown(`Limite disponível${brl(20)}`)]);
    expect(screen.getByText(shown(`Pontos de fidelidade — saldo: 38.127 (até ${brl(1906.35)})`))).toBeTruthy();
    expect(screen.queryByText(pending)).toBeNull();
  });

  it.each<[string, { customer: boolean; method: string; figures: Figures; waits: boolean }]>([
    ["cash without a customer", { customer: false, method: "Dinheiro", figures: held, waits: false }],
    ["cash for a customer whose figures are read", { customer: true, method: "Dinheiro", figures: held, waits: false }],
    ["PIX for a customer whose figures are read", { customer: true, method: "PIX", figures: held, waits: false }],
    ["fiado for a customer whose debt is read", { customer: true, method: "Fiado", figures: held, waits: true }],
    ["fiado for a customer whose debt is known", { customer: true, method: "Fiado", figures: known, waits: false }],
    ["fiado with the points known and the debt read", { customer: true, method: "Fiado", figures: { ...known, debt: waiting }, waits: true }],
  ])("%s: waits for the figures only when the sale needs them", async (_name, { customer, method, figures, waits }) => {
    const { onSave, give } = mountFigures(figures);
    scan("111");
    if (customer) chooseCustomer("ana");
    fireEvent.click(screen.getByRole("button", { name: method }));
    fireEvent.click(addPaymentButton());
    expect(paymentCount()).toBe(1);
    if (waits) {
      expect(confirmButton().textContent?.trim()).toBe(waitText);
      expect(confirmButton().disabled).toBe(true);
      await act(async () => void fireEvent.keyDown(document.body, { key: "Enter" }));
      expect(onSave).not.toHaveBeenCalled();
      give(known);
    }
    expect(confirmButton().textContent?.trim()).toBe("Confirmar venda");
    await act(async () => void fireEvent.click(confirmButton()));
    expect(onSave).toHaveBeenCalledTimes(1);
  });

  it("adds a fiado entry while the debt is read, leaving the limit to the sale action", () => {
    mountFigures(held);
    for (let i = 0; i < 30; i++) scan("111");
    chooseCustomer("ana");
    fireEvent.click(screen.getByRole("button", { name: "Fiado" }));
    fireEvent.click(addPaymentButton());
    expect(screen.queryByRole("alert")).toBeNull();
    expect(paymentCount()).toBe(1);
    expect(confirmButton().textContent?.trim()).toBe(waitText);
  });

  it("waits with points typed when the balance is read again, and confirms them once it is whole", async () => {
    const { onSave, give } = mountFigures(known);
    scan("111");
    scan("111");
    chooseCustomer("ana");
    fireEvent.change(screen.getByLabelText(/^Pontos de fidelidade/), { target: { value: "20" } });
    fireEvent.click(addPaymentButton());
    expect(confirmButton().textContent?.trim()).toBe("Confirmar venda");
    give({ ...known, points: waiting });
    expect(confirmButton().textContent?.trim()).toBe(waitText);
    give(known);
    await act(async () => void fireEvent.click(confirmButton()));
    expect(onSave.mock.calls).toEqual([[expect.objectContaining({ points: 20, total: 9 }), expect.any(Function)]]);
  });
});

describe("products in", () => {
  it("offers the unit and the pack with its savings, and holds the quantity to the stock", () => {
    mount();
    const box = screen.getByPlaceholderText("Buscar produto por nome ou marca...");
    fireEvent.focus(box);
    fireEvent.change(box, { target: { value: "skol" } });
    fireEvent.click(screen.getByRole("option", { name: /Skol Lata/ }));
    expect(screen.getByText("Como deseja vender?")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: /^Fardo · R\$\s54,00$/ }));
    expect(screen.getByText(shown(`Você economiza ${brl(6)} (10,0%) em relação a 12 unidades avulsas.`))).toBeTruthy();
    const plus = screen.getByRole("button", { name: "Mais" }) as HTMLButtonElement;
    fireEvent.click(plus);
    expect((screen.getByLabelText("Quantidade") as HTMLInputElement).value).toBe("2");
    expect(plus.disabled).toBe(true);
    fireEvent.change(screen.getByLabelText("Quantidade"), { target: { value: "3" } });
    expect(screen.getByText("Quantidade maior que o estoque disponível")).toBeTruthy();
    expect((screen.getAllByRole("button", { name: "Adicionar" })[0] as HTMLButtonElement).disabled).toBe(true);
    fireEvent.change(screen.getByLabelText("Quantidade"), { target: { value: "2" } });
    fireEvent.click(screen.getAllByRole("button", { name: "Adicionar" })[0]);
    expect(screen.getAllByTestId("cart-row").map((r) => shown(r.textContent ?? ""))).toEqual([
      shown(`Skol Lata · FardoFardo (12 un) × ${brl(54)}2${brl(108)}`),
    ]);
    expect(screen.queryByText("Como deseja vender?")).toBeNull();
  });

  it("reads and writes the quantity with the pt-BR decimal comma", () => {
    mount();
    const box = screen.getByPlaceholderText("Buscar produto por nome ou marca...");
    fireEvent.focus(box);
    fireEvent.change(box, { target: { value: "gelo" } });
    fireEvent.click(screen.getByRole("option", { name: /Polar Gelo/ }));
    fireEvent.change(screen.getByLabelText("Quantidade"), { target: { value: "1,5" } });
    fireEvent.click(screen.getByRole("button", { name: "Mais" }));
    expect((screen.getByLabelText("Quantidade") as HTMLInputElement).value).toBe("2,5");
    fireEvent.click(screen.getAllByRole("button", { name: "Adicionar" })[0]);
    expect(shown(screen.getByTestId("cart-row").textContent ?? "")).toBe(shown(`Polar Geloun × ${brl(10)}2,5${brl(25)}`));
  });

  it("keeps the quick-access grid open or closed across openings", () => {
    mount();
    expect(screen.queryByRole("button", { name: new RegExp(`Polar Gelo`) })).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Ver produtos" }));
    expect(window.localStorage.getItem(quickAccessKey)).toBe("true");
    fireEvent.click(screen.getByRole("button", { name: /Polar Gelo/ }));
    expect(rows()).toBe(1);
    cleanup();
    mount();
    expect(screen.getByRole("button", { name: "Ocultar produtos" })).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Ocultar produtos" }));
    expect(window.localStorage.getItem(quickAccessKey)).toBe("false");
  });

  it("shows a scan's message until the next keystroke", () => {
    mount();
    scan("999");
    expect(screen.getByTestId("barcode-message").textContent).toBe("Nenhum produto com esse código de barras.");
    expect(barcode().value).toBe("");
    fireEvent.change(barcode(), { target: { value: "2" } });
    expect(screen.queryByTestId("barcode-message")).toBeNull();
    fireEvent.change(barcode(), { target: { value: "222" } });
    fireEvent.keyDown(barcode(), { key: "Enter" });
    fireEvent.change(barcode(), { target: { value: "222" } });
    fireEvent.keyDown(barcode(), { key: "Enter" });
    fireEvent.change(barcode(), { target: { value: "222" } });
    fireEvent.keyDown(barcode(), { key: "Enter" });
    expect(screen.getByTestId("barcode-message").textContent).toBe("Skol Lata sem estoque disponível.");
    expect(rows()).toBe(1);
  });
});
