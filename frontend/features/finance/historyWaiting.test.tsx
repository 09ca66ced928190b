// @vitest-environment jsdom
// The finance screens with a figure over the older history: while it waits,
// its place says so and shows no amount; whole, the amount it has today.
process.env.TZ = "America/Sao_Paulo";
import type { ReactElement } from "react";
import { cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { waiting, whole, type Figure } from "../../domain/figure";
import { paymentDistribution } from "../../domain/derived/cashShifts";
import type { Sale } from "../../domain/derived/salesHistory";
import type { CashSession, Movement, SalePayment } from "../../domain/records";
import { exportWaitText, historyPendingText } from "../../ui/HistoryPending";
import { CashConferenceReport } from "./cash/CashConferenceReport";
import { CloseCashDialog, closeWaitText } from "./cash/CloseCashDialog";
import { MoneyCounterTab } from "./cash/MoneyCounterTab";
import { PaymentMethodsTab } from "./cash/PaymentMethodsTab";
import { ExpensesScreen } from "./ExpensesScreen";
import { ReceivablesScreen } from "./ReceivablesScreen";

afterEach(cleanup);

const none = () => undefined;
/** The page's markup with `element` drawn alone (dialogs draw into the body). */
function markup(element: ReactElement): string {
  cleanup();
  render(element);
  return document.body.innerHTML;
}
/** Its words, one space between blocks. */
const text = (element: ReactElement) =>
  markup(element)
    .replace(/<[^>]+>/g, " ")
    .replace(/&nbsp;|\u00a0/g, " ")
    .replace(/\s+/g, " ");

const card = { id: "p1", saleId: "venda-abc123", method: "credito", value: 100, grossValue: 100, netValue: 96.5, date: "2026-12-10T15:00:00.000Z" } as SalePayment;
const expense = { id: "e1", type: "despesa", categoria: "Energia", description: "Luz", value: 43.87, date: "2026-12-10T15:00:00.000Z" } as Movement;
const sale = { id: "v1", date: "2026-12-10T15:00:00.000Z", items: [], total: 75, payments: [{ method: "pix", value: 50 }, { method: "dinheiro", value: 25 }] } as Sale;
const shift: CashSession = {
  id: "s1", openedAt: "2026-09-01T11:00:00.000Z", closedAt: "2026-09-01T21:00:00.000Z", openingAmount: 100, countedAmount: 120, operator: "Ana", notes: null,
};
const expectation = { dinheiroSales: 25, sangrias: 0, suprimentos: 0, sessionMovements: [], expected: 125 };

const pend = (label: string) => `${label} ${historyPendingText}`;

/** Name, the screen over a figure, that figure whole, what it shows whole, what it shows waiting. */
const screens: [string, (figure: Figure<never>) => ReactElement, Figure<unknown>, string[], string[]][] = [
  ["Recebíveis: gross and net of every card payment", (f) => <ReceivablesScreen payments={f} onUpdate={none} />, whole([card]),
    ["Bruto no período R$ 100,00", "Líquido previsto R$ 96,50", "1 lançamento"], [pend("Bruto no período"), pend("Líquido previsto"), pend("A conferir")]],
  ["Despesas: the count and sum of every expense", (f) => <ExpensesScreen history={f} onNew={none} onEdit={none} onDelete={none} />, whole([expense]),
    ["1 lançamento · R$ 43,87"], [`Despesas ${historyPendingText}`, pend("Total geral"), exportWaitText]],
  ["Meio de pagamento: every sale's payments", (f) => <PaymentMethodsTab figures={f} />, whole(paymentDistribution([sale])),
    ["Total recebido R$ 75,00", "Dinheiro R$ 25,00 33% do total", "Mais usado PIX"], [pend("Total recebido"), pend("Mais usado")]],
  ["an old shift's conference", (f) => <CashConferenceReport session={shift} sales={f} cashExpectedForSession={() => whole(expectation)} productById={new Map()} categoryById={new Map()} onClose={none} />,
    whole([{ ...sale, date: "2026-09-01T15:00:00.000Z" }]), ["Total de vendas R$ 75,00", "Saldo esperado R$ 125,00", "Diferença -R$ 5,00", "Vendas do turno (1)"],
    ["Saldo inicial R$ 100,00", pend("Total de vendas"), pend("Saldo esperado"), "Saldo contado R$ 120,00", pend("Diferença"), pend("Lucro"), "Nenhum cancelamento."]],
];

describe("a figure over the older history", () => {
  it.each(screens)("%s: waiting, no amount in its place; whole, today's", (_name, draw, figure, shown, held) => {
    const pending = text(draw(waiting as Figure<never>));
    for (const line of held) expect(pending).toContain(line);
    for (const line of shown) expect(pending).not.toContain(line);
    const complete = text(draw(figure as Figure<never>));
    for (const line of shown) expect(complete).toContain(line);
    expect(complete).not.toContain(historyPendingText);
  });

  it("a conference still waiting can be neither exported nor printed, and says why", () => {
    const draw = (sales: Figure<readonly Sale[]>) =>
      markup(<CashConferenceReport session={shift} sales={sales} cashExpectedForSession={() => whole(expectation)} productById={new Map()} categoryById={new Map()} onClose={none} />);
    const held = draw(waiting);
    expect(held.match(/<button[^>]*disabled=""[^>]*title="Aguarde o histórico carregar para exportar."/g)).toHaveLength(2);
    expect(held).toContain(`>${exportWaitText}<`);
    expect(draw(whole([])).includes(exportWaitText)).toBe(false);
  });

  it("the money counter and the close wait for the expected cash alone; the count shows at once", () => {
    const counter = (expected: Figure<number>) =>
      text(<MoneyCounterTab shown={[100]} onShown={none} counts={{ "100": "1" }} onCounts={none} panelOpen={false} onPanel={none} expected={expected} />);
    expect(counter(waiting)).toMatch(/Total contado R\$ 100,00 Valor esperado carregando histórico… Conferência carregando histórico…/);
    expect(counter(whole(120))).toMatch(/Valor esperado R\$ 120,00 Conferência Falta no caixa R\$ 20,00/);

    const close = (expected: Figure<number>) =>
      markup(<CloseCashDialog expected={expected} onClose={none} onSave={none} shiftSales={whole([sale])} productById={new Map()} />);
    expect(close(waiting)).toContain(closeWaitText);
    expect(close(waiting)).toMatch(/<button[^>]*disabled=""[^>]*>Fechar caixa<\/button>/);
    expect(close(whole(120))).not.toContain(closeWaitText);
  });
});
