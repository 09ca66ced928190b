// Each tab's screen and its props from the shop.
import { createElement } from "react";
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
import { salesReads } from "../data/salesPages";
import { readNewestMovements } from "../data/newestMovements";
import { QuotesScreen } from "../features/sales/quotes/QuotesScreen";
import { allWhole, mapFigure, type Figure } from "../domain/figure";
import type { ShownReport } from "../store/actions/reportExportActions";
import { monthGoal } from "./salesGoal";
import { route, type Drawable, type Props } from "./route";
import type { Shop } from "./shop";

/** The figures the screen shows, as this render computed them: what its export writes, once each is whole. */
const shownReport = ({ state, derived }: Shop): Figure<ShownReport> =>
  mapFigure(
    allWhole(derived.stats, derived.paymentTotals, derived.topProducts, derived.salesDetail, derived.salesHistory),
    ([stats, paymentTotals, topProducts, salesDetail, salesHistory]): ShownReport => ({
      period: state.period,
      customFrom: state.customFrom,
      customTo: state.customTo,
      stats,
      paymentTotals,
      topProducts,
      salesDetail,
      productById: derived.productById,
      customerById: derived.customerById,
      salesHistory,
    }),
  );

/** The export of the shown figures, waiting while any of them does. */
const exportShown = (shop: Shop): Figure<() => Promise<void>> => {
  const shown = shownReport(shop);
  return mapFigure(shown, () => () => shop.actions.exportReport(shown));
};

const go = (shop: Shop, tab: string) => () => shop.frame.navigate(tab);

export const tabRoutes = {
  dashboard: route(DashboardScreen, (shop): Props<typeof DashboardScreen> => {
    const { state, derived, set, frame } = shop;
    return {
      period: state.period,
      setPeriod: set.period,
      customFrom: state.customFrom,
      setCustomFrom: set.customFrom,
      customTo: state.customTo,
      setCustomTo: set.customTo,
      stats: derived.stats,
      chartData: derived.chartData,
      lowStock: derived.lowStock,
      categoryById: derived.categoryById,
      productById: derived.productById,
      topProducts: derived.topProducts,
      paymentTotals: derived.paymentTotals,
      abcByProduct: derived.abcByProduct,
      peakHourData: derived.peakHourData,
      movements: derived.movements,
      newestMovements: derived.newestMovements,
      saleLinesSince: derived.saleLinesSince,
      movementsInPeriod: derived.movementsInPeriod,
      salesTrend: derived.salesTrend,
      monthlyComparison: derived.monthlyComparison,
      monthGoal: monthGoal(shop),
      cancelledSalesInPeriod: derived.cancelledSalesInPeriod,
      cancelledSales: state.cancelledSales,
      abcByCustomer: derived.abcByCustomer,
      customers: state.customers,
      periodComparison: derived.periodComparison,
      billsDueSoon: derived.billsDueSoon,
      expiringProducts: derived.expiringProducts,
      billsNext7Days: derived.billsNext7Days,
      billsNext7Total: derived.billsNext7Total,
      cashProjection: derived.cashProjection,
      mostProfitableProducts: derived.mostProfitableProducts,
      slowMovingProducts: derived.slowMovingProducts,
      productsWithSalesDrop: derived.productsWithSalesDrop,
      categoryRevenue: derived.categoryRevenue,
      onExportReport: exportShown(shop),
      onEditGoal: () => frame.openDialog("salesGoal", true),
      onOpenStock: go(shop, "estoque"),
      onOpenBills: go(shop, "contas"),
      onOpenSales: go(shop, "vendas"),
      onExitDashboard: go(shop, "vendas"),
      onReplenishProduct: (product) => frame.openDialog("stockEntry", { product }),
    };
  }),
  // The tab computes the insights as of the moment it is shown.
  oportunidades: route(OpportunitiesTab, (shop): Props<typeof OpportunitiesTab> => ({
    insights: shop.derived.insights,
    suppliers: shop.state.suppliers,
    onOpenStock: go(shop, "estoque"),
  })),
  relatorios: route(FinancialReportScreen, (shop): Props<typeof FinancialReportScreen> => ({
    period: shop.state.period,
    setPeriod: shop.set.period,
    stats: shop.derived.stats,
    categoryDre: shop.derived.categoryDre,
    expenseDre: shop.derived.expenseDre,
    operatorReport: shop.derived.operatorReport,
    fiadoDueSummary: shop.derived.fiadoDueSummary,
    profitGoal: shop.state.profitGoal,
    onSetProfitGoal: shop.set.profitGoal,
    onExport: exportShown(shop),
  })),
  estoque: route(StockScreen, (shop): Props<typeof StockScreen> => {
    const { state, derived, actions, set, frame } = shop;
    return {
      products: derived.stockScreenProducts,
      categories: state.categories,
      categoryById: derived.categoryById,
      search: state.stockSearch,
      setSearch: set.stockSearch,
      catFilter: state.stockCategoryFilter,
      setCatFilter: set.stockCategoryFilter,
      viewMode: state.stockViewMode,
      setViewMode: set.stockViewMode,
      stockRuptures: derived.stockRuptures,
      purchaseSuggestions: derived.purchaseSuggestions,
      productById: derived.productById,
      expiringProducts: derived.expiringProducts,
      lotsByProduct: derived.lotsByProduct,
      lastPurchaseOf: derived.lastPurchaseOf,
      lastMovementOf: derived.lastMovementOf,
      lastMovementByProduct: derived.lastMovementByProduct,
      restockForecastByProduct: derived.restockForecastByProduct,
      abcByProduct: derived.abcByProduct,
      turnoverByProduct: derived.turnoverByProduct,
      stockLosses: derived.stockLosses,
      stockEntries: derived.stockEntries,
      stockAdjustments: derived.stockAdjustments,
      productMovements: derived.productMovements,
      readNewest: readNewestMovements,
      onNew: () => frame.openProductForm("new"),
      onEdit: (product) => frame.openProductForm(product),
      onDelete: actions.archiveProduct,
      onEntrada: (product) => frame.openDialog("stockEntry", { product }),
      onReplenishProduct: (product, suggestedQuantity) => frame.openDialog("stockEntry", { product, suggestedQuantity }),
      onBulkEntrada: actions.registerBatchEntry,
      onBulkAdjustPrice: actions.bulkAdjustPrice,
      onBulkAdjustQty: actions.bulkAdjustQty,
      onBulkSetCategory: actions.bulkSetCategory,
      onBulkSetSupplier: actions.bulkSetSupplier,
      onBulkSetMinStock: actions.bulkSetMinStock,
      onBulkDeleteProducts: actions.bulkArchiveProducts,
      onInventorySave: actions.saveInventory,
      onExportStock: actions.exportStock,
      onImportStock: actions.importStock,
      onImportNfe: actions.importNfe,
      onGenerateFardos: actions.generatePacks,
      onPrintLabels: () => frame.openDialog("labelPrint", true),
      onReviewLegacy: () => frame.openDialog("legacyPackReview", true),
      onLoss: () => frame.openDialog("loss", true),
    };
  }),
  fornecedores: route(SuppliersScreen, (shop): Props<typeof SuppliersScreen> => ({
    suppliers: shop.state.suppliers,
    bills: shop.state.bills,
    products: shop.derived.activeProducts,
    productLots: shop.state.lots,
    onNew: () => shop.frame.openDialog("supplier", "new"),
    onEdit: (supplier) => shop.frame.openDialog("supplier", supplier),
    onDelete: shop.actions.removeSupplier,
  })),
  vendas: route(SalesHistoryScreen, (shop): Props<typeof SalesHistoryScreen> => ({
    reads: salesReads,
    history: shop.derived.salesHistory,
    historyTotal: shop.derived.salesHistoryTotal,
    salesPeriod: shop.derived.salesPeriod,
    cancellations: shop.derived.salesCancellations,
    cancelledTotal: shop.derived.cancelledSalesTotal,
    prepareSalesPeriods: shop.derived.prepareSalesPeriods,
    productById: shop.derived.productById,
    customerById: shop.derived.customerById,
    categoryById: shop.derived.categoryById,
    combos: shop.state.combos,
    storeName: shop.state.storeName,
    storeAddress: shop.state.storeAddress,
    storeCnpj: shop.state.storeCnpj,
    storePhone: shop.state.storePhone,
    notify: shop.notify,
    onNew: () => shop.frame.openDialog("sale", true),
    onCancel: shop.actions.cancelSale,
    onReceipt: (sale) => shop.frame.openDialog("saleReceipt", sale),
    onExit: go(shop, "dashboard"),
  })),
  combos: route(CombosScreen, (shop): Props<typeof CombosScreen> => ({
    combos: shop.state.combos,
    productById: shop.derived.productById,
    comboSales: shop.derived.comboSales,
    onNew: () => shop.frame.openDialog("combo", "new"),
    onEdit: (combo) => shop.frame.openDialog("combo", combo),
    onDelete: shop.actions.removeCombo,
  })),
  orcamentos: route(QuotesScreen, (shop): Props<typeof QuotesScreen> => {
    const { state, frame, actions } = shop;
    return {
      quotes: state.quotes,
      productById: shop.derived.productById,
      customerById: shop.derived.customerById,
      customers: state.customers,
      storeName: state.storeName,
      storeAddress: state.storeAddress,
      storeCnpj: state.storeCnpj,
      storePhone: state.storePhone,
      notify: shop.notify,
      onNew: () => frame.openDialog("quoteForm", { duplicateFrom: null, editing: null }),
      onDuplicate: (quote) => frame.openDialog("quoteForm", { duplicateFrom: quote, editing: null }),
      onEdit: (quote) => frame.openDialog("quoteForm", { duplicateFrom: null, editing: quote }),
      onConvert: (quote) => frame.openDialog("quoteConversion", quote),
      onCancel: actions.cancelQuote,
      onDelete: actions.removeQuote,
      onToggleFollowUp: actions.toggleQuoteFollowUp,
    };
  }),
  caixa: route(CashRegisterScreen, (shop): Props<typeof CashRegisterScreen> => {
    const { state, derived, frame } = shop;
    return {
      openCashSession: derived.openCashSession,
      cashSessions: state.cashSessions,
      cashExpectedForSession: derived.cashExpectedForSession,
      salesBetween: derived.salesBetween,
      salesSumBetween: derived.salesSumBetween,
      cashMovementsOfSession: derived.cashMovementsOfSession,
      paymentDistribution: derived.paymentDistribution,
      cashMovements: state.cashMovements,
      productById: derived.productById,
      categoryById: derived.categoryById,
      operators: state.operators,
      cancelledSales: state.cancelledSales,
      auditLogs: state.auditLogs,
      onOpen: () => frame.openDialog("openCash", true),
      onMove: (type) => frame.openDialog("cashMovement", type),
      onClose: () => frame.openDialog("closeCash", true),
      onNewSale: () => frame.openDialog("sale", true),
    };
  }),
  despesas: route(ExpensesScreen, (shop): Props<typeof ExpensesScreen> => ({
    history: shop.derived.expenseHistory,
    onNew: () => shop.frame.openDialog("expense", "new"),
    onEdit: (expense) => shop.frame.openDialog("expense", expense),
    onDelete: shop.actions.removeExpense,
  })),
  contas: route(BillsScreen, (shop): Props<typeof BillsScreen> => ({
    bills: shop.state.bills,
    onNew: () => shop.frame.openDialog("bill", "new"),
    onEdit: (bill) => shop.frame.openDialog("bill", bill),
    onPay: shop.actions.payBill,
    onDelete: shop.actions.removeBill,
  })),
  recebiveis: route(ReceivablesScreen, (shop): Props<typeof ReceivablesScreen> => ({
    payments: shop.derived.salePayments,
    onUpdate: shop.actions.updateReceivable,
  })),
  clientes: route(CustomersScreen, (shop): Props<typeof CustomersScreen> => {
    const { state, derived, frame } = shop;
    return {
      customers: state.customers,
      customerStats: derived.customerStats,
      abcByCustomer: derived.abcByCustomer,
      customerPurchases: derived.customerPurchases,
      customerLoyalty: derived.customerLoyalty,
      viewMode: state.customersViewMode,
      setViewMode: shop.set.customersViewMode,
      onNew: () => frame.openDialog("customer", "new"),
      onEdit: (customer) => frame.openDialog("customer", customer),
      onDelete: shop.actions.removeCustomer,
      onPay: (customer) => frame.openDialog("fiadoPayment", customer),
      onRedeemPoints: (customer) => frame.openDialog("redeemPoints", customer),
    };
  }),
  categorias: route(CategoriesScreen, (shop): Props<typeof CategoriesScreen> => ({
    categories: shop.state.categories,
    products: shop.derived.activeProducts,
    onNew: () => shop.frame.openDialog("category", "new"),
    onEdit: (category) => shop.frame.openDialog("category", category),
    onDelete: shop.actions.removeCategory,
    onViewProducts: (categoryId) => {
      shop.set.stockCategoryFilter(categoryId);
      shop.frame.navigate("estoque");
    },
  })),
  pedidos: route(RequestsScreen, (shop): Props<typeof RequestsScreen> => ({
    requests: shop.state.requests,
    ifoodOrders: shop.state.ifoodOrders,
    ifoodConfirming: shop.state.ifoodConfirmingId,
    onConfirmIfoodOrder: shop.actions.confirmIfoodOrder,
    ordersPanel: IfoodOrdersPanel,
    onNew: () => shop.frame.openDialog("request", true),
    onMarkStatus: shop.actions.setRequestStatus,
    onDelete: shop.actions.removeRequest,
    onAddToStock: shop.actions.addRequestToStock,
  })),
  config: route(SettingsScreen, (shop): Props<typeof SettingsScreen> => {
    const { state, actions, set, frame } = shop;
    return {
      theme: state.theme,
      setTheme: set.theme,
      notify: shop.notify,
      auditLogs: state.auditLogs,
      cloudBackupFolder: state.cloudBackupFolder,
      onShowShortcuts: frame.openShortcuts,
      onBackup: actions.exportBackup,
      onRestore: actions.restoreBackup,
      onChooseCloudBackupFolder: actions.chooseCloudBackupFolder,
      onRunCloudBackup: actions.runCloudBackup,
      onDisableCloudBackup: () => set.cloudBackupFolder(""),
      storeName: state.storeName,
      storeAddress: state.storeAddress,
      storeCnpj: state.storeCnpj,
      storePhone: state.storePhone,
      setStoreName: set.storeName,
      setStoreAddress: set.storeAddress,
      setStoreCnpj: set.storeCnpj,
      setStorePhone: set.storePhone,
      pointsPerReal: state.pointsPerReal,
      setPointsPerReal: set.pointsPerReal,
      pointValue: state.pointValue,
      setPointValue: set.pointValue,
      printerSettings: state.printerSettings,
      setPrinterSettings: set.printerSettings,
      onReplayTour: actions.startTour,
      onShowReleaseNotes: actions.showReleaseNotes,
      menuEditor: createElement(SidebarMenuEditor, {
        navigationTabs: navigationTabs.map(({ id, label }) => ({ id, label })),
        navigationLayout: shop.frameState.navigationLayout,
        onNavigationLayoutChange: frame.setNavigationLayout,
        onNavigationLayoutReset: frame.resetNavigationLayout,
      }),
      updateState: state.updateState,
      onCheckUpdate: actions.checkUpdates,
      onInstallUpdate: actions.installUpdate,
    };
  }),
} satisfies Readonly<Record<string, Drawable>>;
