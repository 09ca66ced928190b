// @vitest-environment jsdom
// The bills, expenses and customers spreadsheets as the screens' buttons write
// them through the host: the bytes on disk.
process.env.TZ = "America/Sao_Paulo";
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { useShopWithDialogs } from "../../store/actions/testing/shopWithDialogs";
import { MountedTab } from "../../testing/mountedTab";
import type { Actions } from "../../store/actions";

const shops = useShopWithDialogs("quintavo-finance-files-");
afterEach(cleanup);

type Fn = (...args: unknown[]) => Promise<unknown>;

async function exported(tab: string, name: string, setUp: (act: (name: keyof Actions) => Fn) => Promise<void>, shop = {}) {
  const s = await shops.open(shop);
  await s.root.ctx.secondBatch();
  await setUp((action) => s.actions[action] as unknown as Fn);
  const file = join(shops.host.scratch, name);
  shops.host.dialogsAnswer(file);
  render(<MountedTab root={s.root} actions={s.actions} tab={tab} />);
  // A spreadsheet of the whole history is written once the older history is in: the button says so until then.
  const button = screen.getByRole<HTMLButtonElement>("button", { name: /Exportar CSV/ });
  await waitFor(() => expect(button.disabled).toBe(false));
  fireEvent.click(button);
  await waitFor(() => expect(existsSync(file)).toBe(true));
  return readFileSync(file);
}

const BOM = "\ufeff";

describe("the finance spreadsheets on disk", () => {
  it("bills: quoted separators and line breaks, two decimals with a point, CR LF", async () => {
    const bytes = await exported("contas", "contas.csv", async (act) => {
      await act("createBill")({
        description: "Aluguel; sala\n2",
        value: 1234.5,
        dueDate: "2026-12-20",
        category: "Aluguel",
        supplier: 'Bar; "Zé"',
        notes: "",
      });
    });
    expect(bytes.toString("utf8")).toBe(
      BOM +
        "descricao;categoria;fornecedor;valor;vencimento;status;forma_pagamento;recorrente;pago_em;observacoes\r\n" +
        '"Aluguel; sala\n2";Aluguel;"Bar; ""Zé""";1234.50;2026-12-20;aberta;;não;;\r\n',
    );
  });

  it("expenses: the day as local date and time", async () => {
    const bytes = await exported("despesas", "despesas.csv", async (act) => {
      await act("createExpense")({ categoria: "Energia", description: "Conta de luz", value: 180.456, date: "2026-12-10T15:00:00.000Z" });
    });
    expect(bytes.toString("utf8")).toBe(BOM + "categoria;descricao;valor;data\r\nEnergia;Conta de luz;180.46;\"10/12/2026, 12:00:00\"\r\n");
  });

  it("customers: a customer without phone leaves the cell empty", async () => {
    const bytes = await exported("clientes", "clientes.csv", async () => undefined, {
      customers: [{ id: "c1", name: 'Bar; "Zé"', phone: null, email: "ze@bar.com", birthday: "1990-03-15", notes: "paga na sexta" }],
    });
    expect(bytes.toString("utf8")).toBe(
      BOM +
        "nome;telefone;email;aniversario;tag;compras;total_gasto;ultima_compra;saldo_devedor;observacoes\r\n" +
        '"Bar; ""Zé""";;ze@bar.com;1990-03-15;;0;0.00;;0.00;paga na sexta\r\n',
    );
  });
});
