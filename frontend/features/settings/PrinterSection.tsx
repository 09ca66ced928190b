// "Impressão térmica": the receipt's paper width, printer name, footer and auto-print.
import type { PrinterSettings } from "../../store/preferences";
import { Printer } from "lucide-react";
import { colors } from "../../ui/colors";
import { Field } from "../../ui/Field";
import { Input } from "../../ui/Input";
import { Select } from "../../ui/Select";
import { SettingsSection } from "../../ui/SettingsSection";

export type { PrinterSettings };

const defaultPrinter: PrinterSettings = { paperWidth: "80", printerName: "", footerMessage: "Obrigado pela preferência!", autoPrint: false };

export function PrinterSection({ printerSettings, setPrinterSettings }: { printerSettings?: PrinterSettings; setPrinterSettings?: (value: PrinterSettings) => void }) {
  const printer = { ...defaultPrinter, ...printerSettings };
  const setPrinter = (patch: Partial<PrinterSettings>) => setPrinterSettings?.({ ...printer, ...patch });
  return (
    <SettingsSection id="cfg-impressao" icon={Printer} title="Impressão térmica" subtitle="Prepare o comprovante para impressoras de 58 mm ou 80 mm">
      <div className="grid grid-cols-1 gap-3 sm:grid-cols-2">
        <Field label="Largura do papel">
          <Select value={printer.paperWidth || "80"} onChange={(e) => setPrinter({ paperWidth: e.target.value })}>
            <option value="58">58 mm</option>
            <option value="80">80 mm</option>
          </Select>
        </Field>
        <Field label="Nome da impressora (opcional)">
          <Input value={printer.printerName ?? ""} placeholder="Ex: Bematech MP-4200" onChange={(e) => setPrinter({ printerName: e.target.value })} />
        </Field>
      </div>
      <Field label="Mensagem no rodapé">
        <Input value={printer.footerMessage ?? ""} placeholder="Obrigado pela preferência!" onChange={(e) => setPrinter({ footerMessage: e.target.value })} />
      </Field>
      <button
        type="button"
        className="mb-2 flex w-full items-center gap-3 rounded-xl px-3 py-2.5 text-left"
        style={{ border: `1px solid ${printer.autoPrint ? colors.brass : colors.border}` }}
        onClick={() => setPrinter({ autoPrint: !printer.autoPrint })}
      >
        <span className="flex-1">
          <span className="block text-sm font-bold" style={{ color: colors.cream }}>Abrir impressão ao concluir uma venda</span>
          <span className="block text-xs" style={{ color: colors.mutedSoft }}>O Windows permite escolher a impressora configurada ou salvar em PDF.</span>
        </span>
        <span className="text-xs font-bold" style={{ color: printer.autoPrint ? colors.brass : colors.mutedSoft }}>
          {printer.autoPrint ? "ATIVO" : "DESATIVADO"}
        </span>
      </button>
      <div className="text-xs" style={{ color: colors.mutedSoft }}>
        A seleção física de porta/impressora é feita pelo Windows; esta configuração mantém o tamanho do cupom e o perfil da sua loja.
      </div>
    </SettingsSection>
  );
}
