// Composes one dose: spirit, optional mixers, ice and price, checked against the stock in ml.
import type { DoseProduct } from "./doseProduct";
import type { DoseRequest } from "./doseRequest";
import { DoseMixerSection } from "./DoseMixerSection";
import { DoseNoCandidates } from "./DoseNoCandidates";
import { DoseSpiritSection } from "./DoseSpiritSection";
import { DoseSummaryCard } from "./DoseSummaryCard";
import { useDoseBuilder } from "./useDoseBuilder";

export interface DoseBuilderProps {
  /** The point of sale's products, `qty` already lowered by what the cart holds. */
  products: readonly DoseProduct[];
  onClose: () => void;
  onAdd: (request: DoseRequest) => void;
}

export function DoseBuilder({ products, onClose, onAdd }: DoseBuilderProps) {
  const b = useDoseBuilder(products, onAdd);
  if (b.candidates.all.length === 0) return <DoseNoCandidates onClose={onClose} />;
  return (
    <div className="grid items-start gap-5 lg:grid-cols-[minmax(0,1fr)_340px]" data-testid="dose-builder">
      <div className="flex min-w-0 flex-col gap-4">
        <DoseSpiritSection b={b} />
        <DoseMixerSection b={b} />
      </div>
      <DoseSummaryCard b={b} onClose={onClose} />
    </div>
  );
}
