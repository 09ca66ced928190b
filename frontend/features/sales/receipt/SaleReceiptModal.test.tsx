// @vitest-environment jsdom
process.env.TZ = "America/Sao_Paulo";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { movement, product } from "../../../domain/derived/testing/records";
import { SaleReceiptModal, type SaleReceiptModalProps } from "./SaleReceiptModal";

const sleep = (ms: number) => act(() => new Promise<void>((ok) => setTimeout(ok, ms)));
afterEach(() => cleanup());

const items = [
  movement({ id: "a", productId: "skol", qty: 24, value: 90, presentationName: "Fardo 12", presentationQty: 2, unitsPerPresentation: 12, customerId: "ana", operatorName: "Bruno", date: "2026-12-16T21:05:00.000Z", comboId: "kit" }),
  movement({ id: "b", productId: "sumiu", qty: 1, value: 9.9, date: "2026-12-16T21:05:00.000Z" }),
];
const props = (more: Partial<SaleReceiptModalProps> = {}): SaleReceiptModalProps => ({
  sale: { id: "k3j2h1abc9zz", date: "2026-12-16T21:05:00.000Z", items, total: 99.9, payments: [{ method: "dinheiro", value: 50 }, { method: "credito", value: 49.9 }] },
  productById: new Map([["skol", product({ id: "skol", brand: "Skol", name: "Lata 350ml" })]]),
  customerById: new Map([["ana", { name: "Ana Souza" }]]),
  combos: [{ id: "kit", name: "Kit churrasco" }],
  storeName: "Adega do Zé",
  storeAddress: "Rua A, 10",
  storeCnpj: "12.345.678/0001-90",
  storePhone: "(11) 99999-0000",
  printerSettings: { paperWidth: "58", autoPrint: false, printerName: "Elgin i9", footerMessage: "" },
  onClose: () => {},
  ...more,
});
const autoPrinting = (print: () => void) => props({ print, printerSettings: { paperWidth: "80", autoPrint: true, printerName: "", footerMessage: "" } });

describe("SaleReceiptModal", () => {
  it("shows the sale and prints the fourteen rows of the receipt block", () => {
    const print = vi.fn();
    render(<SaleReceiptModal {...props({ print })} />);
    const shown = document.querySelector(".app-modal-panel")!.textContent;
    expect(shown).toContain("Venda #ABC9ZZ · 16/12, 18:05 · Ana Souza · Bruno");
    expect(shown).toContain("Skol Lata 350ml · Fardo 122 × Fardo 12 (12 un) · R$\u00a090,00 · combo Kit churrascoR$\u00a090,00");
    expect(shown).toContain("Produto removido1 un × R$\u00a09,90R$\u00a09,90");
    expect(shown).toContain("Perfil: 58 mm · Elgin i9");

    const block = screen.getByTestId("receipt-print");
    expect(block.className).toBe("receipt-print receipt-print--58");
    expect(block.parentElement).toBe(document.body);
    const rows = Array.from(block.children)
      .filter((el) => el.tagName !== "STYLE")
      .map((el) => (el.tagName === "HR" ? "—" : (el as HTMLElement).innerText ?? el.textContent));
    expect(rows.map((r) => r?.replace(/\s+/g, " "))).toEqual([
      "Adega do Zé",
      "Rua A, 10",
      "CNPJ 12.345.678/0001-90 · (11) 99999-0000",
      "Comprovante de venda — não é documento fiscal",
      "—",
      "Venda #ABC9ZZ16/12/2026 18:05",
      "Cliente: Ana Souza",
      "Operador: Bruno",
      "—",
      "Skol Lata 350ml · Fardo 12R$ 90,002 × Fardo 12 (12 un) × R$ 45,00 · combo Kit churrasco",
      "Produto removidoR$ 9,901 un × R$ 9,90",
      "—",
      "TotalR$ 99,90",
      "DinheiroR$ 50,00",
      "CréditoR$ 49,90",
      "—",
      "Obrigado pela preferência!",
    ]);
    expect(block.querySelector("style")?.textContent).toBe("@page { size: 58mm; margin: 0; }");

    fireEvent.click(screen.getByRole("button", { name: "Imprimir / Salvar como PDF" }));
    expect(print).toHaveBeenCalledTimes(1);
  });

  it("prints by itself 350 ms after opening, once per opening", async () => {
    const print = vi.fn();
    const view = render(<SaleReceiptModal {...autoPrinting(print)} />);
    await sleep(250);
    expect(print).not.toHaveBeenCalled();
    await sleep(200);
    expect(print).toHaveBeenCalledTimes(1);
    view.rerender(<SaleReceiptModal {...autoPrinting(print)} storeName="Outra" />);
    await sleep(500);
    expect(print).toHaveBeenCalledTimes(1);
    view.unmount();

    render(<SaleReceiptModal {...autoPrinting(print)} />);
    await sleep(450);
    expect(print).toHaveBeenCalledTimes(2);
  });

  it("never prints after a close, and not at all without automatic printing", async () => {
    const print = vi.fn();
    const closed = render(<SaleReceiptModal {...autoPrinting(print)} />);
    await sleep(100);
    closed.unmount();
    render(<SaleReceiptModal {...props({ print })} />);
    await sleep(500);
    expect(print).not.toHaveBeenCalled();
  });
});
