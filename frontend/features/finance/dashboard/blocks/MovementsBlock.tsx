// Block "movimentacoes": the newest movements and cancelled sales, by type.
import { memo, useMemo, useState } from "react";
import { colors } from "../../../../ui/colors";
import type { CancelledSale, Movement, Product } from "../../../../domain/records";
import { ToggleButton } from "../../../../ui/ToggleButton";
import { BlockCard, EmptyLine } from "../BlockParts";
import { MovementRow } from "../MovementRow";
import { movementFilters, recentMovementEntries, shownMovements, type MovementFilterId } from "../movementList";

export const MovementsBlock = memo(function MovementsBlock({ movements, cancelledSales, productById }: { movements: readonly Movement[]; cancelledSales: readonly CancelledSale[]; productById: ReadonlyMap<string, Product> }) {
  const [filter, setFilter] = useState<MovementFilterId>("todos");
  const entries = useMemo(() => recentMovementEntries(movements, cancelledSales), [movements, cancelledSales]);
  const shown = shownMovements(entries, filter);
  return (
    <BlockCard title="Movimentações recentes">
      <div className="flex flex-wrap gap-1.5">
        {movementFilters.map((f) => <ToggleButton key={f.id} active={filter === f.id} onClick={() => setFilter(f.id)}>{f.label}</ToggleButton>)}
      </div>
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
    </BlockCard>
  );
});
