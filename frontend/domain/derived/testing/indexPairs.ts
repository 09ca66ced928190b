// The figures the root sums from its indexes beside the same figures over the plain lines, for
// the tests and the bench to compare (and time) one against the other.
import type { Category, Lot, Movement, Product, SalePayment } from "../../records";
import { computeInsights } from "../../insights";
import { abcByProduct, abcByProductOfHistory } from "../abc";
import type { DayIndex } from "../dayIndex";
import { activeProducts, categoryById, productById } from "../lookups";
import type { MovementIndex } from "../movementIndex";
import { methodsOfDay, paymentTotals, paymentTotalsOfDays } from "../paymentTotals";
import { peakHourData, peakHourDataOfCounts, peakHourDataOfDays } from "../peakHours";
import { movementsInPeriod, periodEnd, periodStart, saleIdsWithPayments, type PeriodChoice } from "../period";
import { categoryRevenue, categoryRevenueOfHistory, mostProfitableOfHistory, mostProfitableProducts, topProducts, topProductsOfHistory } from "../rankings";
import { salesTrend, salesTrendOfDays } from "../salesTrend";
import { stats, statsOfHistory } from "../stats";

/** A figure by the index and by the lines, each computed when called. */
export interface IndexPair {
  name: string;
  indexed: () => unknown;
  plain: () => unknown;
}

export interface PairInputs {
  /** Kept up to date with `movements`, as the root keeps it. */
  movementIndex: MovementIndex;
  /** Kept up to date with `salePayments`. */
  paymentIndex: DayIndex<SalePayment>;
  movements: readonly Movement[];
  salePayments: readonly SalePayment[];
  products: readonly Product[];
  categories: readonly Category[];
  lots: readonly Lot[];
  /** The periods whose windows are summed by day. */
  choices: readonly PeriodChoice[];
  /** The instants the insights are taken at. */
  instants: readonly number[];
  now: number;
}

/** Every figure of the whole history from the index's sums, and every period's from its days, beside its plain derivation. */
export function indexPairs(p: PairInputs): IndexPair[] {
  const { movementIndex: index, paymentIndex: payments, movements, salePayments, products, now } = p;
  const byProduct = productById(products);
  const byCategory = categoryById(p.categories);
  const paid = saleIdsWithPayments(salePayments);
  const active = activeProducts(products);
  const whole: IndexPair[] = [
    { name: "stats", indexed: () => statsOfHistory(index, products, byProduct), plain: () => stats(movements, products, byProduct) },
    { name: "topProducts", indexed: () => topProductsOfHistory(index.productSales()), plain: () => topProducts(movements) },
    { name: "mostProfitableProducts", indexed: () => mostProfitableOfHistory(index, byProduct), plain: () => mostProfitableProducts(movements, byProduct) },
    {
      name: "categoryRevenue",
      indexed: () => categoryRevenueOfHistory(index.productSales(), byProduct, byCategory),
      plain: () => categoryRevenue(movements, byProduct, byCategory),
    },
    { name: "abcByProduct", indexed: () => abcByProductOfHistory(index.productSales()), plain: () => abcByProduct(movements) },
    { name: "peakHourData", indexed: () => peakHourDataOfCounts(index.saleHours()), plain: () => peakHourData(movements) },
    {
      name: "paymentTotals",
      indexed: () =>
        paymentTotalsOfDays(payments.buckets(), index.unpaidLines(paid), payments.inOrder ? undefined : salePayments, (rows) => payments.sumOf(rows, methodsOfDay)),
      plain: () => paymentTotals(salePayments, movements, paid),
    },
    ...p.instants.map((instant) => ({
      name: `insights at ${new Date(instant).toISOString()}`,
      indexed: () => computeInsights(active, movements, p.lots, new Date(instant), index),
      plain: () => computeInsights(active, movements, p.lots, new Date(instant)),
    })),
  ];
  const byPeriod = p.choices.flatMap((choice): IndexPair[] => {
    const window = { start: periodStart(choice.period, choice.customFrom, now), end: periodEnd(choice.period, choice.customTo) };
    const inPeriod = () => movementsInPeriod(movements, window);
    const label = choice.period === "custom" ? `custom ${choice.customFrom}–${choice.customTo}` : choice.period;
    return [
      { name: `movements in ${label}`, indexed: () => index.inWindow(window).map((m) => m.id), plain: () => inPeriod().map((m) => m.id) },
      { name: `salesTrend ${label}`, indexed: () => salesTrendOfDays(choice, window, index.daysOf(window), now, (rows) => index.figuresOf(rows)), plain: () => salesTrend(choice, window, inPeriod(), now) },
      {
        name: `peakHourData ${label}`,
        indexed: () => {
          const days = index.windowDays(window);
          return days ? peakHourDataOfDays(days) : peakHourData(inPeriod());
        },
        plain: () => peakHourData(inPeriod()),
      },
    ];
  });
  return [...whole, ...byPeriod];
}
