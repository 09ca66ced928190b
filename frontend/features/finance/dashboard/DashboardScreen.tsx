// "Painel geral": the period's figures, the day's priorities and six movable blocks.
import { useMemo, useState, type DragEvent, type ReactNode } from "react";
import { mapFigure } from "../../../domain/figure";
import { colors } from "../../../ui/colors";
import { Shown } from "../../../ui/HistoryPending";
import { BlockManager } from "./BlockManager";
import { DashboardBlock } from "./DashboardBlock";
import { DashboardHeader } from "./DashboardHeader";
import { DashboardKpis, type DashboardDetail } from "./DashboardKpis";
import { visibleBlocks, type DashboardBlockId } from "./dashboardLayout";
import type { DashboardScreenProps } from "./dashboardProps";
import { TodayActionsPanel } from "./TodayActionsPanel";
import { todayActions, type TodayActionTarget } from "./todayActions";
import { useDashboardLayout } from "./useDashboardLayout";
import { CustomersBlock } from "./blocks/CustomersBlock";
import { GoalBlock } from "./blocks/GoalBlock";
import { MovementsBlock } from "./blocks/MovementsBlock";
import { SalesBlock } from "./blocks/SalesBlock";
import { StockBlock } from "./blocks/StockBlock";
import { TrendBlock } from "./blocks/TrendBlock";
import { DashboardDetailDialog } from "./details/DashboardDetailDialog";
import { stockValueDetail } from "./details/stockValueDetail";
import { recentMovementLimit } from "./movementList";

export type { DashboardScreenProps } from "./dashboardProps";

export function DashboardScreen(props: DashboardScreenProps) {
  const controls = useDashboardLayout();
  const { layout } = controls;
  const [detail, setDetail] = useState<DashboardDetail | null>(null);
  const [draggedId, setDraggedId] = useState<DashboardBlockId | null>(null);
  const [dragOverId, setDragOverId] = useState<DashboardBlockId | null>(null);
  const [managerOpen, setManagerOpen] = useState(false);
  // The clock is read when the figures it dates change, like the root's values.
  const now = useMemo(() => Date.now(), [props.monthlyComparison, props.billsNext7Days, props.expiringProducts]); // eslint-disable-line react-hooks/exhaustive-deps

  const stockTotals = useMemo(() => stockValueDetail(props.productById, props.categoryById).totals, [props.productById, props.categoryById]);
  const actions = useMemo(
    () =>
      todayActions({
        lowStock: props.lowStock,
        billsDueSoon: props.billsDueSoon,
        cancelledSalesInPeriod: props.cancelledSalesInPeriod,
        goal: props.monthGoal,
        monthRevenue: mapFigure(props.monthlyComparison, (month) => month.cur.receita),
        now,
      }),
    [props.lowStock, props.billsDueSoon, props.cancelledSalesInPeriod, props.monthGoal, props.monthlyComparison, now],
  );
  const comparisonLabel = useMemo(() => mapFigure(props.periodComparison, (comparison) => comparison?.label ?? null), [props.periodComparison]);
  const onAction = (target: TodayActionTarget) => {
    if (target === "stock") props.onOpenStock();
    else if (target === "bills") props.onOpenBills();
    else if (target === "sales") props.onOpenSales();
    else props.onEditGoal();
  };

  const endDrag = () => {
    setDraggedId(null);
    setDragOverId(null);
  };

  const content: Record<DashboardBlockId, () => ReactNode> = {
    meta: () => (
      <GoalBlock
        monthlyComparison={props.monthlyComparison}
        goal={props.monthGoal}
        billsNext7Days={props.billsNext7Days}
        billsNext7Total={props.billsNext7Total}
        cashProjection={props.cashProjection}
        onEditGoal={props.onEditGoal}
        onOpenBills={props.onOpenBills}
        now={now}
      />
    ),
    // A chart draws nothing while it waits: the block holds the pending text alone.
    tendencia: () => <Shown figure={props.salesTrend} block>{(salesTrend) => <TrendBlock salesTrend={salesTrend} />}</Shown>,
    estoque: () => (
      <StockBlock chartData={props.chartData} lowStock={props.lowStock} expiringProducts={props.expiringProducts} onOpenStock={props.onOpenStock} onReplenishProduct={props.onReplenishProduct} now={now} />
    ),
    vendas: () => (
      <SalesBlock
        topProducts={props.topProducts}
        abcByProduct={props.abcByProduct}
        productById={props.productById}
        mostProfitableProducts={props.mostProfitableProducts}
        productsWithSalesDrop={props.productsWithSalesDrop}
        slowMovingProducts={props.slowMovingProducts}
        categoryRevenue={props.categoryRevenue}
        paymentTotals={props.paymentTotals}
        comparisonLabel={comparisonLabel}
      />
    ),
    clientes: () => <CustomersBlock customers={props.customers} abcByCustomer={props.abcByCustomer} movements={props.movements} peakHourData={props.peakHourData} />,
    movimentacoes: () => <MovementsBlock newestMovements={props.newestMovements(recentMovementLimit)} cancelledSales={props.cancelledSales} productById={props.productById} />,
  };

  const columnCount = layout.columns.length;
  return (
    <section data-screen="DashboardScreen" className="flex flex-col gap-4">
      <DashboardHeader
        period={props.period}
        setPeriod={props.setPeriod}
        customFrom={props.customFrom}
        setCustomFrom={props.setCustomFrom}
        customTo={props.customTo}
        setCustomTo={props.setCustomTo}
        essential={layout.essential}
        onToggleEssential={controls.toggleEssential}
        onToggleManager={() => setManagerOpen((open) => !open)}
        onRestore={controls.restore}
        onExportReport={props.onExportReport}
        onExitDashboard={props.onExitDashboard}
      />
      {managerOpen ? <BlockManager layout={layout} onToggleHidden={controls.toggleHidden} onTogglePin={controls.togglePin} /> : null}
      <DashboardKpis stockTotals={stockTotals} stats={props.stats} periodComparison={props.periodComparison} cancelledSalesInPeriod={props.cancelledSalesInPeriod} onOpenDetail={setDetail} />
      <TodayActionsPanel actions={actions} onAction={onAction} />
      {/* Each column stretches to the row's height, so its free space below the blocks takes drops. */}
      <div className="grid gap-4 lg:grid-cols-2">
        {layout.columns.map((column, columnIndex) => {
          const shown = visibleBlocks(column, layout);
          return (
            <div
              key={columnIndex}
              data-column={columnIndex}
              className="flex min-h-[6rem] flex-col gap-4"
              onDragOver={(e: DragEvent) => {
                if (draggedId === null) return;
                e.preventDefault();
              }}
              onDrop={(e: DragEvent) => {
                e.preventDefault();
                const id = (draggedId ?? e.dataTransfer.getData("text/plain")) as DashboardBlockId;
                if (id) controls.dropOnColumn(id, columnIndex);
                endDrag();
              }}
            >
              {shown.length === 0 ? (
                <div className="rounded-2xl p-6 text-center text-xs" style={{ border: `1px dashed ${colors.border}`, color: colors.mutedSoft }}>
                  Nenhum bloco visível nesta coluna
                </div>
              ) : null}
              {shown.map((id, index) => (
                <DashboardBlock
                  key={id}
                  id={id}
                  index={index}
                  total={shown.length}
                  canLeft={columnIndex > 0}
                  canRight={columnIndex < columnCount - 1}
                  pinned={layout.pinned.includes(id)}
                  draggedId={draggedId}
                  dragOverId={dragOverId}
                  onDragStart={setDraggedId}
                  onDragOver={setDragOverId}
                  onDrop={(target) => {
                    if (draggedId) controls.dropOnBlock(draggedId, target);
                    endDrag();
                  }}
                  onDragEnd={endDrag}
                  onMoveUp={controls.moveUp}
                  onMoveDown={controls.moveDown}
                  onMoveLeft={controls.moveLeft}
                  onMoveRight={controls.moveRight}
                  onTogglePin={controls.togglePin}
                  onHide={controls.toggleHidden}
                >
                  {content[id]()}
                </DashboardBlock>
              ))}
            </div>
          );
        })}
      </div>
      {detail ? <DashboardDetailDialog detail={detail} {...props} onClose={() => setDetail(null)} /> : null}
    </section>
  );
}
