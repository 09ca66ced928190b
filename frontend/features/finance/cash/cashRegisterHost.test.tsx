// @vitest-environment jsdom
// The cash tab and its dialogs on the real host: what a shift leaves in the
// database, a closing the database refuses, and the conference file on disk.
process.env.TZ = "America/Sao_Paulo";
import { readFileSync, existsSync } from "node:fs";
import { join } from "node:path";
import { act, cleanup, configure, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { useShopWithDialogs } from "../../../store/actions/testing/shopWithDialogs";
import { saveFailedText } from "../../../store/actions/actionRoot";
import { refuseWrites } from "../../../data/testing/refuseWrites";
import { tabWithDialogs } from "../../../testing/mountedTabWithDialogs";

const shops = useShopWithDialogs("quintavo-cash-host-");
// Every step waits on the real host; a busy machine takes longer than the default second.
configure({ asyncUtilTimeout: 10_000 });
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const brl = (value: number) => new Intl.NumberFormat("pt-BR", { style: "currency", currency: "BRL" }).format(value);
const dialog = () => screen.getByRole("dialog");
const rows = (query: string) => shops.db().select<Record<string, unknown>>(query);

async function mountCash() {
  const shop = await shops.open({});
  await shop.root.ctx.secondBatch();
  const tab = tabWithDialogs(shop.root, "caixa");
  render(<tab.Mounted />);
  return { shop, tab };
}

async function openShift(amount: string, operator: string) {
  fireEvent.click(screen.getByRole("button", { name: "Abrir caixa" }));
  fireEvent.change(within(dialog()).getByLabelText("Valor de abertura (troco inicial, R$)"), { target: { value: amount } });
  fireEvent.change(within(dialog()).getByLabelText("Operador (opcional)"), { target: { value: operator } });
  fireEvent.click(within(dialog()).getByRole("button", { name: "Abrir caixa" }));
  await screen.findByText(/^Caixa aberto · /);
  await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
}

async function move(key: "F6" | "F7", value: string, chip: string, note = "") {
  fireEvent.keyDown(document.body, { key });
  fireEvent.change(within(dialog()).getByLabelText("Valor (R$)"), { target: { value } });
  fireEvent.click(within(dialog()).getByRole("radio", { name: chip }));
  if (note) fireEvent.change(within(dialog()).getByLabelText("Observação (opcional)"), { target: { value: note } });
  fireEvent.click(within(dialog()).getByRole("button", { name: key === "F6" ? "Registrar sangria" : "Registrar suprimento" }));
  await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
}

/** F8, a typed count and its reason, up to the shift summary. */
function countTyped(value: string, reason: string) {
  fireEvent.keyDown(document.body, { key: "F8" });
  fireEvent.click(within(dialog()).getByRole("tab", { name: "Digitar valor" }));
  fireEvent.change(within(dialog()).getByLabelText("Valor contado (R$)"), { target: { value } });
  if (reason) fireEvent.change(within(dialog()).getByLabelText("Motivo da diferença (obrigatório)"), { target: { value: reason } });
  fireEvent.click(within(dialog()).getByRole("button", { name: "Fechar caixa" }));
  return within(dialog()).getByRole("button", { name: "Concluir" });
}

describe("the cash tab on the real host", () => {
  it("open, sangria, suprimento and a close short with a reason leave the session, its note and the audit rows", async () => {
    const { shop } = await mountCash();
    await screen.findByText("Nenhum caixa aberto no momento");
    await openShift("100", "Ana");
    await move("F6", "20", "Pagamento de fornecedor", " Ambev ");
    await move("F7", "10", "Reforço de troco");
    expect(screen.getByTestId("cash-summary-lines").textContent).toContain(`Saldo Final${brl(90)}`);
    const conclude = countTyped("85", "troco errado");
    expect(within(dialog()).getByText("Motivo registrado: troco errado")).toBeTruthy();
    fireEvent.click(conclude);
    await screen.findByText("Nenhum caixa aberto no momento");
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    // The closed shift takes the dialog away with it; its notice follows the audit entry.
    await waitFor(() => expect(shop.notices.map(([, text]) => text)).toContain("Caixa fechado"));

    expect(await rows("SELECT opening_amount, counted_amount, operator, notes, closed_at IS NOT NULL AS closed FROM cash_sessions")).toEqual([
      { opening_amount: 100, counted_amount: 85, operator: "Ana", notes: `Fechamento com diferença (${brl(-5)}): troco errado`, closed: 1 },
    ]);
    expect(await rows("SELECT type, value, description FROM cash_movements ORDER BY type")).toEqual([
      { type: "sangria", value: 20, description: "Pagamento de fornecedor · Ambev" },
      { type: "suprimento", value: 10, description: "Reforço de troco" },
    ]);
    expect(await rows("SELECT action, description FROM audit_logs ORDER BY created_at, rowid")).toEqual([
      { action: "caixa_aberto", description: `Caixa aberto com ${brl(100)}` },
      { action: "sangria", description: `Sangria de ${brl(20)} · Pagamento de fornecedor · Ambev` },
      { action: "suprimento", description: `Suprimento de ${brl(10)} · Reforço de troco` },
      { action: "caixa_fechado", description: `Caixa fechado com contagem de ${brl(85)} · troco errado` },
    ]);
  });

  it("a closing the database refuses leaves the dialog open and enabled, and the shift open", async () => {
    const { shop } = await mountCash();
    await openShift("50", "");
    const drop = await refuseWrites("cash_sessions", "1", "UPDATE");
    try {
      const conclude = countTyped("50", "");
      fireEvent.click(conclude);
      await waitFor(() => expect(shop.notices.map(([, text]) => text)).toContain(saveFailedText));
      await waitFor(() => expect((within(dialog()).getByRole("button", { name: "Concluir" }) as HTMLButtonElement).disabled).toBe(false));
      expect(within(dialog()).getByText("Resumo do turno")).toBeTruthy();
      expect(await rows("SELECT closed_at FROM cash_sessions")).toEqual([{ closed_at: null }]);
      expect(shop.root.store.get().cashSessions[0].closedAt).toBeNull();
      expect(await rows("SELECT action FROM audit_logs")).toEqual([{ action: "caixa_aberto" }]);
    } finally {
      await drop();
    }
    // Once the database takes it, the same dialog concludes.
    fireEvent.click(within(dialog()).getByRole("button", { name: "Concluir" }));
    await screen.findByText("Nenhum caixa aberto no momento");
    expect(await rows("SELECT counted_amount FROM cash_sessions WHERE closed_at IS NOT NULL")).toEqual([{ counted_amount: 50 }]);
  });

  it("the conference file comes out through the save dialog byte for byte", async () => {
    const { shop, tab } = await mountCash();
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(new Date("2025-03-10T13:00:00.000Z")); // 10:00 in São Paulo
    const run = tab.actions as unknown as Record<string, (...args: unknown[]) => Promise<unknown>>;
    await act(async () => {
      await run.openCash(100, 'Jo"ão');
      await run.registerCashMovement("suprimento", 30.3, "");
      await run.registerCashMovement("sangria", 10, "");
      vi.setSystemTime(new Date("2025-03-10T21:30:00.000Z"));
      await run.closeCash(120.304, "");
    });
    vi.useRealTimers();
    expect(shop.root.store.get().cashSessions[0].closedAt).toBe("2025-03-10T21:30:00.000Z");

    fireEvent.click(screen.getByRole("tab", { name: /Caixas anteriores/ }));
    const row = await screen.findByTestId("cash-history-row");
    expect(within(row).getByText("Conferido")).toBeTruthy();
    fireEvent.click(within(row).getByRole("button", { name: "Ver conferência →" }));
    const report = await screen.findByTestId("cash-conference");
    expect(within(report).getByTestId("conference-summary").textContent).toContain(`Diferença${brl(0)}Lucro`);
    const file = join(shops.host.scratch, "conferencia.csv");
    shops.host.dialogsAnswer(file);
    fireEvent.click(within(report).getByRole("button", { name: /Exportar conferência/ }));
    await waitFor(() => expect(existsSync(file)).toBe(true));
    expect(readFileSync(file).toString("utf8")).toBe(
      "\ufeff" +
        [
          '"RELATÓRIO DE CONFERÊNCIA DE CAIXA"',
          '"Abertura";"10/03, 10:00"',
          '"Fechamento";"10/03, 18:30"',
          '"Responsável";"Jo""ão"',
          "",
          '"Saldo inicial";"100.00"',
          '"Vendas";"0.00"',
          '"Saldo esperado";"120.30"',
          '"Saldo contado";"120.30"',
          '"Diferença";"0.00"',
          "",
          '"Sangrias";"10.00"',
          '"Suprimentos";"30.30"',
          '"Cancelamentos";"0"',
          "",
          `"Assinatura do responsável";"${"_".repeat(32)}"`,
        ].join("\n"),
    );
  });
});
