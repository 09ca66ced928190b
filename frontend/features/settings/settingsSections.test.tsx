// @vitest-environment jsdom
// The settings sections that only draw what they are given: the audit list,
// the thermal printer's fields and the automatic backups' line.
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import type { AuditLog } from "../../domain/records";
import type { PrinterSettings } from "../../store/preferences";
import { AuditSection } from "./AuditSection";
import { BackupSection } from "./BackupSection";
import { PrinterSection } from "./PrinterSection";

afterEach(cleanup);

const open = (title: string) => fireEvent.click(screen.getByRole("button", { name: new RegExp(`^${title}`) }));

describe("Histórico de auditoria", () => {
  const log = (i: number, operatorName: string | null): AuditLog => ({
    id: `a${i}`,
    action: "venda_registrada",
    description: `Venda ${i} registrada`,
    operatorName,
    createdAt: new Date(2026, 11, 18, 10, i).toISOString(),
  });

  it("lists the latest twelve in the order given, with the operator or Administrador", () => {
    const logs = Array.from({ length: 14 }, (_, i) => log(14 - i, i % 2 ? "Ana" : null));
    const { container } = render(<AuditSection auditLogs={logs} />);
    open("Histórico de auditoria");
    const rows = [...container.querySelectorAll(".audit-log-row")].map((row) => row.textContent);
    expect(rows).toHaveLength(12);
    expect(rows[0]).toBe("Venda 14 registradaAdministrador · 18/12, 10:14");
    expect(rows[1]).toMatch(/^Venda 13 registradaAna · /);
    expect(rows[11]).toMatch(/^Venda 3 registrada/);
  });

  it("says when nothing was recorded", () => {
    render(<AuditSection auditLogs={[]} />);
    open("Histórico de auditoria");
    expect(screen.getByText("Nenhuma ação registrada ainda")).toBeTruthy();
  });
});

describe("Impressão térmica", () => {
  it("writes each change over the stored settings, keeping the fields it does not show", () => {
    const saved: PrinterSettings[] = [];
    const stored: PrinterSettings = { paperWidth: "58", printerName: "Balcão", footerMessage: "Volte sempre", autoPrint: false, copies: 2 };
    render(<PrinterSection printerSettings={stored} setPrinterSettings={(value) => saved.push(value)} />);
    open("Impressão térmica");
    expect((screen.getByLabelText("Largura do papel") as HTMLSelectElement).value).toBe("58");
    fireEvent.change(screen.getByLabelText("Largura do papel"), { target: { value: "80" } });
    fireEvent.change(screen.getByLabelText("Mensagem no rodapé"), { target: { value: "Até logo" } });
    fireEvent.click(screen.getByRole("button", { name: /Abrir impressão ao concluir uma venda/ }));
    expect(saved).toEqual([
      { ...stored, paperWidth: "80" },
      { ...stored, footerMessage: "Até logo" },
      { ...stored, autoPrint: true },
    ]);
  });

  it("starts from 80 mm and the default footer when nothing is stored", () => {
    render(<PrinterSection />);
    open("Impressão térmica");
    expect((screen.getByLabelText("Largura do papel") as HTMLSelectElement).value).toBe("80");
    expect((screen.getByLabelText("Mensagem no rodapé") as HTMLInputElement).value).toBe("Obrigado pela preferência!");
    expect(screen.getByText("DESATIVADO")).toBeTruthy();
  });
});

describe("Backup", () => {
  it.each([
    [{ autoBackupCount: 0, lastAutoBackupMs: null }, "Nenhum backup automático ainda — acontece ao fechar o caixa"],
    [{ autoBackupCount: 1, lastAutoBackupMs: null }, "1 cópia automática guardada"],
    [{ autoBackupCount: 15, lastAutoBackupMs: new Date(2026, 11, 17, 22, 5).getTime() }, "15 cópias automáticas guardadas · última: 17/12, 22:05"],
  ])("the automatic copies of %j", (info, text) => {
    render(<BackupSection appInfo={{ dataDir: "/dados", ...info }} />);
    open("Backup");
    expect(screen.getByTestId("auto-backups").textContent).toContain(text);
  });
});
