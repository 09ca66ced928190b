// The dose builder as a full page over the register, with its header.
import { colors } from "../../../ui/colors";
import { BackButton } from "../../../ui/BackButton";
import { Button } from "../../../ui/Button";
import { Layer } from "../../../ui/useLayer";
import { DoseBuilder, type DoseBuilderProps } from "./DoseBuilder";

/** A layer over the register: Escape goes back to the sale, keeping the cart. */
export function DoseBuilderPage({ products, onClose, onAdd }: DoseBuilderProps) {
  const page = (
    <div className="fixed inset-0 z-40 overflow-y-auto px-6 py-5" style={{ background: colors.bg }} data-testid="dose-builder-page">
      <div className="mx-auto flex max-w-6xl flex-col">
        <header className="mb-5 flex flex-wrap items-center gap-3">
          <BackButton title="Voltar para a venda" label="Voltar" onClick={onClose} />
          <div className="min-w-0 flex-1">
            <div className="text-xs font-semibold uppercase tracking-widest" style={{ color: colors.brass }}>REGISTRAR VENDA</div>
            <h1 className="text-2xl font-bold" style={{ color: colors.cream }}>Montar dose</h1>
            <p className="text-sm" style={{ color: colors.mutedSoft }}>Monte a dose e volte ao carrinho para finalizar a venda.</p>
          </div>
          <Button variant="ghost" onClick={onClose}>Voltar para a venda</Button>
        </header>
        <DoseBuilder products={products} onClose={onClose} onAdd={onAdd} />
      </div>
    </div>
  );
  return <Layer onEscape={onClose}>{page}</Layer>;
}
