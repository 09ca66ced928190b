// The history's files: the detailed CSV and PDF of the listed sales, and a sale's
// A4 receipt handed to WhatsApp.
import type { Customer, Combo, Product } from "../../../domain/records";
import type { Sale } from "../../../domain/derived/salesHistory";
import { storeNameOrDefault } from "../../../ui/documents/pdfFormat";
import { saveCsvFile, savePdfFile } from "../../../host/files";
import { docSaleNumber } from "../../../domain/labels";
import { buildSalesDetailCsv } from "../documents/salesDetailCsv";
import { openWhatsApp } from "../../../host/sharing";

import type { Notify } from "../../../store/toast";

export type { Notify };

export interface StoreIdentity {
  storeName?: string | null;
  storeAddress?: string | null;
  storeCnpj?: string | null;
  storePhone?: string | null;
}

export interface ExportInput extends StoreIdentity {
  sales: readonly Sale[];
  productById: ReadonlyMap<string, Product>;
  customerById: ReadonlyMap<string, Customer>;
  periodLabel: string;
  filtersLabel: string;
}

/** Today's UTC date as year-month-day. */
const utcDay = () => new Date().toISOString().slice(0, 10);

const EXPORT_FAILED = "Não foi possível exportar o relatório de vendas";

/** A cancelled save dialog says nothing. */
export async function exportSales(kind: "csv" | "pdf", input: ExportInput, notify: Notify): Promise<void> {
  try {
    const { sales, productById, customerById, periodLabel, filtersLabel } = input;
    if (kind === "csv") {
      const text = buildSalesDetailCsv({ sales, productById, customerById, periodLabel, filtersLabel });
      if (await saveCsvFile(text, `Quintavo-vendas-detalhadas-${utcDay()}.csv`)) notify("Relatório detalhado em CSV exportado", "success");
    } else {
      // The PDF library is loaded on the first export, not with the page.
      const { buildSalesReportPdf } = await import("../documents/salesReportPdf");
      const pdf = await buildSalesReportPdf({
        sales, productById, customerById, periodLabel, filtersLabel,
        storeName: storeNameOrDefault(input.storeName), storeAddress: input.storeAddress, storeCnpj: input.storeCnpj, storePhone: input.storePhone,
      });
      if (await savePdfFile(`Quintavo-relatorio-vendas-${utcDay()}.pdf`, pdf)) notify("Relatório detalhado em PDF exportado", "success");
    }
  } catch (e) {
    console.error("exportação de vendas:", e);
    notify(EXPORT_FAILED, "error");
  }
}

export interface ShareInput extends StoreIdentity {
  sale: Sale;
  productById: ReadonlyMap<string, Product>;
  customerById: ReadonlyMap<string, Customer>;
  combos?: readonly Combo[];
}

/** The receipt PDF saved, then WhatsApp opened on the customer's phone; a cancelled dialog opens nothing. */
export async function shareSaleReceipt(input: ShareInput, notify: Notify): Promise<void> {
  try {
    const { sale, productById, customerById, combos } = input;
    const customerId = sale.items[0]?.customerId;
    const customer = customerId ? (customerById.get(customerId) ?? null) : null;
    const { buildSaleReceiptPdf } = await import("../documents/saleReceiptPdf");
    const pdf = await buildSaleReceiptPdf({
      sale, productById, customer, combos,
      storeName: storeNameOrDefault(input.storeName), storeAddress: input.storeAddress, storeCnpj: input.storeCnpj, storePhone: input.storePhone,
    });
    if (!(await savePdfFile(`Venda_${docSaleNumber(sale)}.pdf`, pdf))) return;
    await openWhatsApp("Segue o cupom da sua compra em anexo 📎", customer?.phone);
    notify("PDF salvo — anexe o arquivo na conversa do WhatsApp que abriu", "info");
  } catch (e) {
    console.error("cupom em PDF:", e);
    notify("Não foi possível gerar o PDF do cupom", "error");
  }
}
