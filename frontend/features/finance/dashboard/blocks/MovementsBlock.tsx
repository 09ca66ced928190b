// Block "movimentacoes": the newest movements and cancelled sales, by type.
import { memo, useMemo, useState } from "react";
import { mapFigure, type Figure } from "../../../../domain/figure";
import { colors } from "../../../../ui/colors";
import type { CancelledSale, Movement, Product } from "../../../../domain/records";
import { Shown } from "../../../../ui/HistoryPending";
import { ToggleButton } from "../../../../ui/ToggleButton";
import { BlockCard, EmptyLine } from "../BlockParts";
import { MovementRow } from "../MovementRow";
import { movementFilters, recentMovementEntries, shownMovements, type MovementEntry, type MovementFilterId } from "../movementList";

function Entries({ entries, filter, productById }: { entries: readonly MovementEntry[]; filter: MovementFilterId; productById: ReadonlyMap<string, Product> }) {
  const shown = shownMovements(entries, filter);
  return (
    <>
      {shown.rows.length === 0 ? (
        <EmptyLine>Nenhuma movimentação neste filtro</EmptyLine>
      ) : (
        <div className="flex flex-col">
          {shown.rows.map((entry, i) => (
            <div key={entry.id} style={{ borderTop: i > 0 ? `1px solid ${colors.borderSoft}` : undefined }}>
              <MovementRow entry={entry} productById={productById} />
            </div>
          ))}
        </div>
      )}
      {shown.note ? <div className="text-[10px]" style={{ color: colors.mutedSoft }}>{shown.note}</div> : null}
    </>
  );
}

/** `newestMovements`: the newest movements, newest first, at least as many as the block keeps. */
export const MovementsBlock = memo(function MovementsBlock({ newestMovements, cancelledSales, productById }: { newestMovements: Figure<readonly Movement[]>; cancelledSales: readonly CancelledSale[]; productById: ReadonlyMap<string, Product> }) {
  const [filter, setFilter] = useState<MovementFilterId>("todos");
  const entries = useMemo(() => mapFigure(newestMovements, (movements) => recentMovementEntries(movements, cancelledSales)), [newestMovements, cancelledSales]);
  return (
    <BlockCard title="Movimentações recentes">
      <div className="flex flex-wrap gap-1.5">
        {movementFilters.map((f) => <ToggleButton key={f.id} active={filter === f.id} onClick={() => setFilter(f.id)}>{f.label}</ToggleButton>)}
      </div>
      <Shown figure={entries}>{(list) => <Entries entries={list} filter={filter} productById={productById} />}</Shown>
    </BlockCard>
  );
});
