// Each tab's screen and the props wired to it.
import { createElement, type ComponentType } from "react";
import { navigationTabs } from "../features/navigation/navigationTabs";
import { SidebarMenuEditor } from "../features/navigation/SidebarMenuEditor";
import { SettingsScreen } from "../features/settings/SettingsScreen";
import { CashRegisterScreen } from "../features/finance/cash/CashRegisterScreen";
import { DashboardScreen } from "../features/finance/dashboard/DashboardScreen";
import { BillsScreen } from "../features/finance/BillsScreen";
import { FinancialReportScreen } from "../features/finance/FinancialReportScreen";
import { ReceivablesScreen } from "../features/finance/ReceivablesScreen";
import { CustomersScreen } from "../features/finance/CustomersScreen";
import { ExpensesScreen } from "../features/finance/ExpensesScreen";
import { CategoriesScreen } from "../features/stock/CategoriesScreen";
import { CombosScreen } from "../features/stock/CombosScreen";
import { IfoodOrdersPanel } from "../features/delivery/IfoodOrdersPanel";
import { RequestsScreen } from "../features/stock/RequestsScreen";
import { StockScreen } from "../features/stock/StockScreen";
import { SuppliersScreen } from "../features/stock/SuppliersScreen";
import { OpportunitiesTab } from "../features/stock/OpportunitiesTab";
import { SalesHistoryScreen } from "../features/sales/history/SalesHistoryScreen";
import { QuotesScreen } from "../features/sales/quotes/QuotesScreen";
import { same, wired, type Wiring } from "./wiring";

export interface Route {
  screen: ComponentType<Record<string, unknown>>;
  props: Wiring;
}

/** The report of the figures the screen shows: the root's values as the frame hands them. */
const exportShown = ({ values }: { values: Readonly<Record<string, unknown>> }) => {
  const run = values.exportReport as ((shown: unknown) => unknown) | undefined;
  return run ? () => run(values) : undefined;
};

const go = (tab: string) => ({ frame }: { frame: { navigate(tab: string): boolean } }) => () => frame.navigate(tab);

export const tabRoutes: Readonly<Record<string, Route>> = {
  dashboard: {
    screen: wired(DashboardScreen),
    props: {
      ...same(
        "period", "setPeriod", "customFrom", "setCustomFrom", "customTo", "setCustomTo", "stats", "chartData", "lowStock",
        "categoryById", "recentMovements", "productById", "topProducts", "paymentTotals", "abcByProduct", "peakHourData",
        "movements", "movementsInPeriod", "salesTrend", "monthlyComparison", "cancelledSalesInPeriod", "cancelledSales",
        "abcByCustomer", "customers", "periodComparison", "billsDueSoon", "expiringProducts", "billsNext7Days",
        "billsNext7Total", "cashProjection", "mostProfitableProducts", "slowMovingProducts", "productsWithSalesDrop",
        "categoryRevenue", "historyLoaded",
      ),
      onExportReport: exportShown,
      onEditGoal: ({ frame }) => () => frame.openDialog("salesGoal", true),
      onOpenStock: go("estoque"),
      onOpenBills: go("contas"),
      onOpenSales: go("vendas"),
      onExitDashboard: go("vendas"),
      onReplenishProduct: ({ frame }) => (product: never) => frame.openDialog("stockEntry", { product }),
    },
  },
  oportunidades: {
    // The tab computes `opportunities` from these lists while it is shown.
    screen: wired(OpportunitiesTab),
    props: { products: "activeProducts", ...same("movements", "lots", "suppliers", "historyLoaded"), onOpenStock: go("estoque") },
  },
  relatorios: {
    screen: wired(FinancialReportScreen),
    props: {
      ...same("period", "setPeriod", "stats", "categoryDre", "expenseDre", "operatorReport", "fiadoDueSummary", "profitGoal"),
      ...same("customFrom", "customTo", "historyLoaded"),
      onSetProfitGoal: "setProfitGoal",
      onExport: exportShown,
    },
  },
  estoque: {
    screen: wired(StockScreen),
    props: {
      products: "stockScreenProducts",
      ...same("categories", "categoryById"),
      search: "stockSearch",
      setSearch: "setStockSearch",
      catFilter: "stockCategoryFilter",
      setCatFilter: "setStockCategoryFilter",
      viewMode: "stockViewMode",
      setViewMode: "setStockViewMode",
      ...same(
        "stockRuptures", "purchaseSuggestions", "productById", "expiringProducts", "lotsByProduct", "lastPurchaseByProduct",
        "lastMovementByProduct", "restockForecastByProduct", "movements", "abcByProduct", "turnoverByProduct", "historyLoaded",
      ),
      onNew: ({ frame }) => () => frame.openProductForm("new"),
      onEdit: ({ frame }) => (product: never) => frame.openProductForm(product),
      onDelete: "archiveProduct",
      onEntrada: ({ frame }) => (product: never) => frame.openDialog("stockEntry", { product }),
      onReplenishProduct: ({ frame }) => (product: never, suggestedQuantity?: number) =>
        frame.openDialog("stockEntry", { product, suggestedQuantity }),
      onBulkEntrada: "registerBatchEntry",
      onBulkAdjustPrice: "bulkAdjustPrice",
      onBulkAdjustQty: "bulkAdjustQty",
      onBulkSetCategory: "bulkSetCategory",
      onBulkSetSupplier: "bulkSetSupplier",
      onBulkSetMinStock: "bulkSetMinStock",
      onBulkDeleteProducts: "bulkArchiveProducts",
      onInventorySave: "saveInventory",
      onExportStock: "exportStock",
      onImportStock: "importStock",
      onImportNfe: "importNfe",
      onGenerateFardos: "generatePacks",
      onPrintLabels: ({ frame }) => () => frame.openDialog("labelPrint", true),
      onReviewLegacy: ({ frame }) => () => frame.openDialog("legacyPackReview", true),
      onLoss: ({ frame }) => () => frame.openDialog("loss", true),
    },
  },
  fornecedores: {
    screen: wired(SuppliersScreen),
    props: {
      ...same("suppliers", "bills"),
      products: "activeProducts",
      productLots: "lots",
      onNew: ({ frame }) => () => frame.openDialog("supplier", "new"),
      onEdit: ({ frame }) => (supplier: never) => frame.openDialog("supplier", supplier),
      onDelete: "removeSupplier",
    },
  },
  vendas: {
    screen: wired(SalesHistoryScreen),
    props: {
      history: "salesHistory",
      ...same("productById", "customerById", "categoryById", "combos", "cancelledSales", "historyLoaded"),
      ...same("storeName", "storeAddress", "storeCnpj", "storePhone", "notify"),
      onNew: ({ frame }) => () => frame.openDialog("sale", true),
      onCancel: "cancelSale",
      onReceipt: ({ frame }) => (sale: unknown) => frame.openDialog("saleReceipt", sale),
      onExit: go("dashboard"),
    },
  },
  combos: {
    screen: wired(CombosScreen),
    props: {
      ...same("combos", "productById", "movements"),
      onNew: ({ frame }) => () => frame.openDialog("combo", "new"),
      onEdit: ({ frame }) => (combo: never) => frame.openDialog("combo", combo),
      onDelete: "removeCombo",
    },
  },
  orcamentos: {
    screen: wired(QuotesScreen),
    props: {
      ...same("quotes", "productById", "customerById", "customers"),
      ...same("storeName", "storeAddress", "storeCnpj", "storePhone", "notify"),
      onNew: ({ frame }) => () => frame.openDialog("quoteForm", { duplicateFrom: null, editing: null }),
      onDuplicate: ({ frame }) => (quote: never) => frame.openDialog("quoteForm", { duplicateFrom: quote, editing: null }),
      onEdit: ({ frame }) => (quote: never) => frame.openDialog("quoteForm", { duplicateFrom: null, editing: quote }),
      onConvert: ({ frame }) => (quote: never) => frame.openDialog("quoteConversion", quote),
      onCancel: "cancelQuote",
      onDelete: "removeQuote",
      onToggleFollowUp: "toggleQuoteFollowUp",
    },
  },
  caixa: {
    screen: CashRegisterScreen as unknown as Route["screen"],
    props: {
      ...same(
        "openCashSession", "cashSessions", "cashExpectedForSession", "salePayments", "salesHistory", "cashMovements",
        "productById", "categoryById", "operators", "cancelledSales", "auditLogs",
      ),
      onOpen: ({ frame }) => () => frame.openDialog("openCash", true),
      onMove: ({ frame }) => (type: "sangria" | "suprimento") => frame.openDialog("cashMovement", type),
      onClose: ({ frame }) => () => frame.openDialog("closeCash", true),
      onNewSale: ({ frame }) => () => frame.openDialog("sale", true),
    },
  },
  despesas: {
    screen: wired(ExpensesScreen),
    props: {
      history: "expenseHistory",
      onNew: ({ frame }) => () => frame.openDialog("expense", "new"),
      onEdit: ({ frame }) => (expense: never) => frame.openDialog("expense", expense),
      onDelete: "removeExpense",
    },
  },
  contas: {
    screen: wired(BillsScreen),
    props: {
      bills: "bills",
      onNew: ({ frame }) => () => frame.openDialog("bill", "new"),
      onEdit: ({ frame }) => (bill: never) => frame.openDialog("bill", bill),
      onPay: "payBill",
      onDelete: "removeBill",
    },
  },
  recebiveis: {
    screen: wired(ReceivablesScreen),
    props: { payments: "salePayments", onUpdate: "updateReceivable" },
  },
  clientes: {
    screen: wired(CustomersScreen),
    props: {
      ...same("customers", "customerStats", "abcByCustomer", "customerPurchases", "productById", "customerLoyalty", "historyLoaded"),
      viewMode: "customersViewMode",
      setViewMode: "setCustomersViewMode",
      onNew: ({ frame }) => () => frame.openDialog("customer", "new"),
      onEdit: ({ frame }) => (customer: never) => frame.openDialog("customer", customer),
      onDelete: "removeCustomer",
      onPay: ({ frame }) => (customer: never) => frame.openDialog("fiadoPayment", customer),
      onRedeemPoints: ({ frame }) => (customer: never) => frame.openDialog("redeemPoints", customer),
    },
  },
  categorias: {
    screen: wired(CategoriesScreen),
    props: {
      categories: "categories",
      products: "activeProducts",
      onNew: ({ frame }) => () => frame.openDialog("category", "new"),
      onEdit: ({ frame }) => (category: never) => frame.openDialog("category", category),
      onDelete: "removeCategory",
      onViewProducts: ({ values, frame }) => (categoryId: string) => {
        (values.setStockCategoryFilter as ((id: string) => void) | undefined)?.(categoryId);
        frame.navigate("estoque");
      },
    },
  },
  pedidos: {
    screen: wired(RequestsScreen),
    props: {
      ...same("requests", "ifoodOrders"),
      ifoodConfirming: "ifoodConfirmingId",
      onConfirmIfoodOrder: "confirmIfoodOrder",
      ordersPanel: () => IfoodOrdersPanel,
      onNew: ({ frame }) => () => frame.openDialog("request", true),
      onMarkStatus: "setRequestStatus",
      onDelete: "removeRequest",
      onAddToStock: "addRequestToStock",
    },
  },
  config: {
    screen: SettingsScreen as Route["screen"],
    props: {
      ...same("theme", "setTheme", "notify", "auditLogs", "cloudBackupFolder"),
      onShowShortcuts: ({ frame }) => frame.openShortcuts,
      onBackup: "exportBackup",
      onRestore: "restoreBackup",
      onChooseCloudBackupFolder: "chooseCloudBackupFolder",
      onRunCloudBackup: "runCloudBackup",
      onDisableCloudBackup: ({ values }) =>
        typeof values.setCloudBackupFolder === "function"
          ? () => (values.setCloudBackupFolder as (folder: string) => void)("")
          : undefined,
      ...same("storeName", "storeAddress", "storeCnpj", "storePhone"),
      ...same("setStoreName", "setStoreAddress", "setStoreCnpj", "setStorePhone"),
      ...same("pointsPerReal", "setPointsPerReal", "pointValue", "setPointValue", "printerSettings", "setPrinterSettings"),
      onReplayTour: "startTour",
      onShowReleaseNotes: "showReleaseNotes",
      menuEditor: ({ state, frame }) =>
        createElement(SidebarMenuEditor, {
          navigationTabs: navigationTabs.map(({ id, label }) => ({ id, label })),
          navigationLayout: state.navigationLayout,
          onNavigationLayoutChange: frame.setNavigationLayout,
          onNavigationLayoutReset: frame.resetNavigationLayout,
        }),
      updateState: "updateState",
      onCheckUpdate: "checkUpdates",
      onInstallUpdate: "installUpdate",
    },
  },
};
