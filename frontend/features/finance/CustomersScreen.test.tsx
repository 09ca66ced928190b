// @vitest-environment jsdom
// The customer file and its payment and points dialogs while the customers'
// figures wait for the older history, and once they are whole.
process.env.TZ = "America/Sao_Paulo";
import { cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import type { CustomerLoyalty } from "../../domain/derived/customerLoyalty";
import type { CustomerPurchase, CustomerStats } from "../../domain/derived/customerStats";
import { waiting, whole, type Figure } from "../../domain/figure";
import type { Customer } from "../../domain/records";
import { CustomersScreen } from "./CustomersScreen";
import { FiadoPaymentDialog } from "./FiadoPaymentDialog";
import { RedeemPointsDialog } from "./RedeemPointsDialog";

afterEach(cleanup);

const pending = "carregando histórico…";
const brl = (value: number) => new Intl.NumberFormat("pt-BR", { style: "currency", currency: "BRL" }).format(value);
/** As the queries by text see it: white space as one blank. */
const shown = (text: string | null | undefined) => (text ?? "").replace(/\s+/g, " ");

const customer = (id: string, name: string, phone: string | null): Customer => ({
  id, name, phone, notes: null, createdAt: "2024-01-01T12:00:00.000Z", email: null, birthday: null, tag: null, document: null, address: null, creditLimit: 200,
});
const ana = customer("ana", "Ana Souza", "(11) 98888-0000");
const bia = customer("bia", "Bia Lima", null);
const stats: Record<string, CustomerStats> = {
  ana: { total: 1234.5, count: 3, last: "2025-03-10T15:00:00.000Z", saldoDevedor: 13316.73 },
  bia: { total: 0, count: 0, last: null, saldoDevedor: 0 },
};
const points: Record<string, CustomerLoyalty> = { ana: { earned: 38127, redeemed: 0, balance: 38127 }, bia: { earned: 0, redeemed: 0, balance: 0 } };

interface Figures {
  customerStats: Figure<(id: string) => CustomerStats>;
  customerLoyalty: Figure<(id: string) => CustomerLoyalty>;
  customerPurchases: Figure<(id: string) => CustomerPurchase[]>;
  abcByCustomer: Figure<ReadonlyMap<string, string>>;
}
const held: Figures = { customerStats: waiting, customerLoyalty: waiting, customerPurchases: waiting, abcByCustomer: waiting };
const known: Figures = {
  customerStats: whole((id: string) => stats[id]),
  customerLoyalty: whole((id: string) => points[id]),
  customerPurchases: whole(() => []),
  abcByCustomer: whole(new Map([["ana", "A"]])),
};

const kpi = (label: string) => shown(screen.getByText(label).closest(".app-kpi-card")?.textContent);
/** A customer's card, or its row of the table. */
const holder = (id: string) => {
  const marked = document.querySelector(`[data-customer=${id}]`)!;
  return marked.tagName === "TR" ? marked : marked.parentElement!;
};
const abcBadges = () => document.querySelectorAll("[title^='Curva ABC']").length;
const none = () => undefined;
const callbacks = { onNew: none, onEdit: none, onDelete: none, onPay: none, onRedeemPoints: none };

describe("the customer file", () => {
  it.each(["cards", "lista"] as const)("in %s: names and phones at once, every figure pending and no number of them, then the figures whole", (viewMode) => {
    const view = render(<CustomersScreen customers={[ana, bia]} {...held} viewMode={viewMode} setViewMode={none} {...callbacks} />);
    expect(screen.getByText("(11) 98888-0000")).toBeTruthy();
    expect(kpi("Total de clientes")).toBe("Total de clientes2");
    for (const label of ["Total em fiado", "Ticket médio", "Cliente que mais gastou"]) expect(kpi(label)).toBe(`${label}${pending}`);
    for (const [id, name] of [["ana", "Ana Souza"], ["bia", "Bia Lima"]]) {
      const text = shown(holder(id).textContent);
      expect(text).toContain(name);
      expect(text).toContain(pending);
      expect(text).not.toMatch(/R\$|\d+ compras?|pontos?|deve|—/);
    }
    expect(abcBadges()).toBe(0);
    const exportButton = screen.getByRole("button", { name: /Exportar CSV/ }) as HTMLButtonElement;
    expect([exportButton.disabled, exportButton.title]).toEqual([true, "Aguarde o histórico carregar para exportar."]);
    expect(screen.getByText("Aguarde o histórico carregar para exportar.")).toBeTruthy();

    view.rerender(<CustomersScreen customers={[ana, bia]} {...known} viewMode={viewMode} setViewMode={none} {...callbacks} />);
    expect(screen.queryByText(pending)).toBeNull();
    expect(kpi("Total em fiado")).toBe(shown(`Total em fiado${brl(13316.73)}`));
    expect(kpi("Ticket médio")).toBe(shown(`Ticket médio${brl(411.5)}por compra`));
    expect(kpi("Cliente que mais gastou")).toBe(shown(`Cliente que mais gastou${brl(1234.5)}Ana Souza`));
    const anaText = shown(holder("ana").textContent);
    expect(anaText).toContain(shown(viewMode === "cards" ? `deve ${brl(13316.73)}` : brl(13316.73)));
    expect(anaText).toContain(viewMode === "cards" ? "38.127 pontos" : "38.127");
    expect(abcBadges()).toBe(1);
    expect((screen.getByRole("button", { name: /Exportar CSV/ }) as HTMLButtonElement).disabled).toBe(false);
    expect(screen.queryByText("Aguarde o histórico carregar para exportar.")).toBeNull();
  });

  it("lists only the inactive customers once their figures are whole", () => {
    const view = render(<CustomersScreen customers={[ana, bia]} {...held} viewMode="cards" setViewMode={none} {...callbacks} />);
    fireEvent.click(screen.getByRole("button", { name: "Só inativos (+60d)" }));
    expect(document.querySelector("[data-customer]")).toBeNull();
    expect(screen.getAllByText(pending).length).toBe(4);
    view.rerender(<CustomersScreen customers={[ana, bia]} {...known} viewMode="cards" setViewMode={none} {...callbacks} />);
    expect(screen.queryByText(pending)).toBeNull();
    // Ana last bought in March 2025, Bia never.
    expect([...document.querySelectorAll("[data-customer]")].map((e) => e.getAttribute("data-customer"))).toEqual(["ana"]);
  });
});

describe("the customer dialogs", () => {
  it.each<[string, Figure<number>, string, string, boolean]>([
    ["waiting", waiting, `Saldo devedor atual: ${pending}`, "", true],
    ["whole", whole(80.5), `Saldo devedor atual: ${brl(80.5)}`, "80,50", false],
  ])("the store-credit payment with the debt %s", (_, debt, line, offered, disabled) => {
    render(<FiadoPaymentDialog customer={ana} saldoDevedor={debt} onClose={() => undefined} onSave={() => undefined} />);
    const dialog = within(screen.getByRole("dialog"));
    expect(shown(dialog.getByText(/^Saldo devedor atual/).textContent)).toBe(shown(line));
    expect((dialog.getByLabelText("Valor pago (R$)") as HTMLInputElement).value).toBe(offered);
    const save = dialog.getByRole("button", { name: "Registrar pagamento" }) as HTMLButtonElement;
    expect(save.disabled).toBe(disabled);
  });

  it("offers the debt once it is whole after the dialog opened", () => {
    const view = render(<FiadoPaymentDialog customer={ana} saldoDevedor={waiting} onClose={() => undefined} onSave={() => undefined} />);
    view.rerender(<FiadoPaymentDialog customer={ana} saldoDevedor={whole(80.5)} onClose={() => undefined} onSave={() => undefined} />);
    expect((screen.getByLabelText("Valor pago (R$)") as HTMLInputElement).value).toBe("80,50");
  });

  it.each<[string, Figure<number>, string]>([
    ["waiting", waiting, `Saldo atual: ${pending}`],
    ["whole", whole(38127), "Saldo atual: 38.127 pontos"],
  ])("the points redemption with the balance %s", (_, balance, line) => {
    render(<RedeemPointsDialog customer={ana} balance={balance} pointValue={0.05} onClose={() => undefined} onSave={() => undefined} />);
    const dialog = within(screen.getByRole("dialog"));
    expect(shown(dialog.getByText(/^Saldo atual/).textContent)).toBe(shown(line));
  });
});
