// The dashboard's two columns of blocks, their hidden and pinned marks and the
// essential view, as kept in local storage.
import { readJson, readText, writeJson, writeText } from "../../../host/storage";

export const dashboardBlockIds = ["meta", "tendencia", "estoque", "vendas", "clientes", "movimentacoes"] as const;
export type DashboardBlockId = (typeof dashboardBlockIds)[number];

export const dashboardBlockNames: Record<DashboardBlockId, string> = {
  meta: "Metas e finanças",
  tendencia: "Tendência de vendas",
  estoque: "Estoque",
  vendas: "Análises de vendas",
  clientes: "Clientes e horários",
  movimentacoes: "Movimentações",
};

/** The blocks the essential view keeps. */
export const essentialBlockIds: readonly DashboardBlockId[] = ["meta", "tendencia", "estoque", "movimentacoes"];

export type DashboardColumns = DashboardBlockId[][];

export const defaultDashboardColumns = (): DashboardColumns => [
  ["meta", "estoque", "clientes"],
  ["tendencia", "vendas", "movimentacoes"],
];

export const dashboardLayoutVersion = "2";

export const dashboardLayoutKeys = {
  version: "quintavo-dashboard-layout-version",
  board: "quintavo-dashboard-board",
  order: "quintavo-dashboard-order",
  hidden: "quintavo-dashboard-hidden",
  pinned: "quintavo-dashboard-pinned",
  essential: "quintavo-dashboard-essential",
} as const;

export interface DashboardLayout {
  columns: DashboardColumns;
  hidden: DashboardBlockId[];
  pinned: DashboardBlockId[];
  essential: boolean;
}

export function isBlockId(value: unknown): value is DashboardBlockId {
  return typeof value === "string" && (dashboardBlockIds as readonly string[]).includes(value);
}


function columnsFromBoard(board: unknown[][]): DashboardColumns {
  const placed = new Set<DashboardBlockId>();
  const columns: DashboardColumns = [0, 1].map((i) => {
    const column: DashboardBlockId[] = [];
    for (const id of board[i] ?? []) {
      if (isBlockId(id) && !placed.has(id)) {
        placed.add(id);
        column.push(id);
      }
    }
    return column;
  });
  for (const id of dashboardBlockIds) if (!placed.has(id)) columns[0].push(id);
  return columns;
}

function columnsFromOrder(order: unknown[]): DashboardColumns {
  const known = [...new Set(order.filter(isBlockId))];
  const all = [...known, ...dashboardBlockIds.filter((id) => !known.includes(id))];
  const columns: DashboardColumns = [[], []];
  all.forEach((id, i) => columns[i % 2].push(id));
  return columns;
}

/** The columns: the stored board, else the older stored order, else the defaults. */
export function readDashboardColumns(storage: Pick<Storage, "getItem">): DashboardColumns {
  if (readText(storage, dashboardLayoutKeys.version) !== dashboardLayoutVersion) return defaultDashboardColumns();
  const board = readJson<unknown>(storage, dashboardLayoutKeys.board, undefined);
  if (Array.isArray(board) && board.every(Array.isArray)) return columnsFromBoard(board as unknown[][]);
  const order = readJson<unknown>(storage, dashboardLayoutKeys.order, undefined);
  if (Array.isArray(order)) return columnsFromOrder(order);
  return defaultDashboardColumns();
}

function readIds(storage: Pick<Storage, "getItem">, key: string): DashboardBlockId[] {
  const list = readJson<unknown>(storage, key, undefined);
  return Array.isArray(list) ? [...new Set(list.filter(isBlockId))] : [];
}

export function readDashboardLayout(storage: Pick<Storage, "getItem">): DashboardLayout {
  return {
    columns: readDashboardColumns(storage),
    hidden: readIds(storage, dashboardLayoutKeys.hidden),
    pinned: readIds(storage, dashboardLayoutKeys.pinned),
    essential: readText(storage, dashboardLayoutKeys.essential) !== "false",
  };
}

/** Writes every key of the layout; the columns always with the current version. */
export function writeDashboardLayout(storage: Pick<Storage, "setItem">, layout: DashboardLayout): void {
  writeJson(storage, dashboardLayoutKeys.board, layout.columns);
  writeText(storage, dashboardLayoutKeys.version, dashboardLayoutVersion);
  writeJson(storage, dashboardLayoutKeys.hidden, layout.hidden);
  writeJson(storage, dashboardLayoutKeys.pinned, layout.pinned);
  writeText(storage, dashboardLayoutKeys.essential, layout.essential ? "true" : "false");
}

/** What a column shows: its blocks not hidden and, in the essential view, only the essential ones. */
export function visibleBlocks(column: readonly DashboardBlockId[], layout: Pick<DashboardLayout, "hidden" | "essential">): DashboardBlockId[] {
  return column.filter((id) => !layout.hidden.includes(id) && (!layout.essential || essentialBlockIds.includes(id)));
}
