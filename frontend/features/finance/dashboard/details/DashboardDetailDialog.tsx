// The detail dialog a KPI card opens, given what it reads.
import type { DashboardDetail } from "../DashboardKpis";
import type { DashboardScreenProps } from "../dashboardProps";
import { CancelledSalesDetailModal } from "./CancelledSalesDetailModal";
import { ExpensesDetailModal } from "./ExpensesDetailModal";
import { NetProfitDetailModal } from "./NetProfitDetailModal";
import { RevenueDetailModal } from "./RevenueDetailModal";
import { StockValueDetailModal } from "./StockValueDetailModal";

export function DashboardDetailDialog({ detail, onClose, ...props }: DashboardScreenProps & { detail: DashboardDetail; onClose(): void }) {
  switch (detail) {
    case "stock":
      return <StockValueDetailModal productById={props.productById} categoryById={props.categoryById} onClose={onClose} />;
    case "revenue":
      return <RevenueDetailModal saleLinesSince={props.saleLinesSince} movements={props.movements} productById={props.productById} onClose={onClose} />;
    case "expenses":
      return <ExpensesDetailModal movementsInPeriod={props.movementsInPeriod} onClose={onClose} />;
    case "netProfit":
      return <NetProfitDetailModal stats={props.stats} movementsInPeriod={props.movementsInPeriod} onClose={onClose} />;
    case "cancelled":
      return <CancelledSalesDetailModal cancelledSalesInPeriod={props.cancelledSalesInPeriod} onClose={onClose} />;
  }
}
