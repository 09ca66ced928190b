// The entries, inventory and labels sections: their call to action and the
// newest entries or adjustments, the older ones marked as loading until they are in.
import { ClipboardCheck, PackagePlus, Tags } from "lucide-react";
import type { ReactNode } from "react";
import { colors } from "../../ui/colors";
import type { Product } from "../../domain/records";
import type { NewestRows } from "../../domain/derived/stockIndicators";
import { HistoryPending } from "../../ui/HistoryPending";
import { docDate } from "../../domain/labels";
import { Button } from "../../ui/Button";
import { productLabel } from "../../domain/stockTexts";
import { formatQuantity } from "../../domain/money";

function Heading({ eyebrow, title, line, action }: { eyebrow: string; title: string; line: string; action: ReactNode }) {
  return (
    <div className="flex flex-wrap items-end justify-between gap-3">
      <div>
        <div className="t-eyebrow">{eyebrow}</div>
        <h3 className="text-lg font-semibold" style={{ color: colors.cream }}>{title}</h3>
        <div className="text-sm" style={{ color: colors.mutedSoft }}>{line}</div>
      </div>
      {action}
    </div>
  );
}

const panel = { background: colors.panel, border: `1px solid ${colors.border}` };

function MovementList({
  newest,
  productById,
  fallback,
  signed,
  onOpen,
}: {
  newest: NewestRows;
  productById: ReadonlyMap<string, Product>;
  fallback: string;
  signed: boolean;
  onOpen: (product: Product) => void;
}) {
  return (
    <ul className="flex flex-col gap-1">
      {newest.rows.map((m) => {
        const product = m.productId ? productById.get(m.productId) : undefined;
        const qty = Number(m.qty) || 0;
        return (
          <li key={m.id}>
            <button
              type="button"
              disabled={!product}
              className="flex w-full items-center justify-between gap-3 rounded-xl px-3 py-2 text-left text-sm disabled:cursor-default"
              style={{ background: colors.panel2 }}
              onClick={() => product && onOpen(product)}
            >
              <span className="min-w-0">
                <span className="block truncate font-semibold" style={{ color: colors.cream }}>{product ? productLabel(product) : "Produto arquivado"}</span>
                <span className="block truncate text-xs" style={{ color: colors.mutedSoft }}>{m.description || fallback}</span>
              </span>
              <span className="shrink-0 text-right">
                <span className="block font-semibold" style={{ color: colors.cream }}>{`${signed && qty > 0 ? "+" : ""}${formatQuantity(qty)} un`}</span>
                <span className="block text-xs" style={{ color: colors.mutedSoft }}>{docDate(m.date)}</span>
              </span>
            </button>
          </li>
        );
      })}
      {newest.whole ? null : (
        <li className="px-3 py-2">
          <HistoryPending />
        </li>
      )}
    </ul>
  );
}

export function StockEntriesSection(props: {
  entries: NewestRows;
  productById: ReadonlyMap<string, Product>;
  onBatchEntry: () => void;
  onOpen: (product: Product) => void;
}) {
  return (
    <section className="flex flex-col gap-4 rounded-2xl p-5" style={panel} data-testid="stock-entries">
      <Heading
        eyebrow="MOVIMENTAÇÃO"
        title="Entradas de estoque"
        line="Receba uma compra inteira ou acompanhe as últimas entradas registradas."
        action={<Button onClick={props.onBatchEntry}><PackagePlus size={16} />Entrada em lote</Button>}
      />
      <MovementList newest={props.entries} productById={props.productById} fallback="Entrada de estoque" signed={false} onOpen={props.onOpen} />
    </section>
  );
}

export function StockInventorySection(props: {
  adjustments: NewestRows;
  productById: ReadonlyMap<string, Product>;
  onStart: () => void;
  onOpen: (product: Product) => void;
}) {
  return (
    <section className="flex flex-col gap-4 rounded-2xl p-5" style={panel} data-testid="stock-inventory">
      <Heading
        eyebrow="CONFERÊNCIA FÍSICA"
        title="Inventário"
        line="Conte o estoque físico, veja as diferenças e ajuste apenas o que foi conferido."
        action={<Button onClick={props.onStart}><ClipboardCheck size={16} />Iniciar inventário</Button>}
      />
      <ol className="grid gap-2 text-sm md:grid-cols-3" style={{ color: colors.muted }}>
        <li>1. Pesquise e conte os produtos.</li>
        <li>2. Registre o motivo de cada divergência.</li>
        <li>3. Confirme para criar um histórico de ajuste auditável.</li>
      </ol>
      <MovementList newest={props.adjustments} productById={props.productById} fallback="Ajuste de inventário" signed onOpen={props.onOpen} />
    </section>
  );
}

export function StockLabelsSection({ onOpen }: { onOpen: () => void }) {
  return (
    <section className="flex flex-col gap-4 rounded-2xl p-5" style={panel} data-testid="stock-labels">
      <Heading
        eyebrow="IMPRESSÃO"
        title="Etiquetas em massa"
        line="Busque por produto, marca, código ou apresentação; escolha os resultados e defina a quantidade de uma vez."
        action={<Button onClick={onOpen}><Tags size={16} />Abrir etiquetas</Button>}
      />
      <ul className="grid gap-2 text-sm md:grid-cols-3" style={{ color: colors.muted }}>
        <li>Selecione todos os itens exibidos por uma busca.</li>
        <li>Aplique a mesma quantidade aos selecionados.</li>
        <li>Imprima a relação pronta.</li>
      </ul>
    </section>
  );
}
