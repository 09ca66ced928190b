// The stock screen's title and its actions: inventory, receiving, labels, the
// "Mais ações" menu and a new product.
import { ChevronDown, ClipboardCheck, MoreHorizontal, PackageCheck, Plus, Tags } from "lucide-react";
import { useCallback, useRef, useState } from "react";
import { colors } from "../../ui/colors";
import { Button } from "../../ui/Button";
import { usePressOutside } from "../../ui/usePressOutside";
import type { StockScreenProps } from "./StockScreen";
import type { StockWorkspace } from "./useStockWorkspace";

const moreActions: readonly { label: string; title?: string; run: (props: StockScreenProps, workspace: StockWorkspace) => void }[] = [
  { label: "Promoções", run: (_, w) => w.openPromotions() },
  { label: "Registrar perda", run: (p) => p.onLoss?.() },
  { label: "Exportar CSV", run: (p, w) => p.onExportStock?.(w.results) },
  { label: "Importar CSV", run: (p) => p.onImportStock?.() },
  { label: "Importar NF-e", run: (p) => p.onImportNfe?.() },
  { label: "Criar packs automaticamente", title: "Cria automaticamente opções de venda em pack para produtos compatíveis", run: (p) => p.onGenerateFardos?.() },
  { label: "Organizar fardos antigos", title: "Organiza cadastros antigos de fardos sem apagar o histórico", run: (p) => p.onReviewLegacy?.() },
];

function MoreActionsMenu({ onChoose }: { onChoose: (index: number) => void }) {
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);
  const close = useCallback(() => setOpen(false), []);
  usePressOutside(root, open, close);
  return (
    <div ref={root} className="relative">
      <Button variant="ghost" aria-haspopup="menu" aria-expanded={open} onClick={() => setOpen((o) => !o)}>
        <MoreHorizontal size={16} />
        Mais ações
        <ChevronDown size={14} />
      </Button>
      {open ? (
        <div role="menu" className="absolute right-0 z-30 mt-1 w-64 rounded-xl p-1 shadow-lg" style={{ background: colors.panel, border: `1px solid ${colors.border}` }}>
          {moreActions.map((a, i) => (
            <button
              key={a.label}
              type="button"
              role="menuitem"
              title={a.title}
              className="block w-full rounded-lg px-3 py-2 text-left text-sm"
              style={{ color: colors.cream }}
              onClick={() => {
                setOpen(false);
                onChoose(i);
              }}
            >
              {a.label}
            </button>
          ))}
        </div>
      ) : null}
    </div>
  );
}

export function StockScreenHeader({ props, workspace }: { props: StockScreenProps; workspace: StockWorkspace }) {
  return (
    <div className="premium-page-header flex flex-wrap items-center justify-between gap-3">
      <div>
        <div className="t-eyebrow">CATÁLOGO E INVENTÁRIO</div>
        <h2 style={{ color: colors.cream }}>Estoque</h2>
        <div className="text-sm" style={{ color: colors.mutedSoft }}>Controle unidades, fardos, custos e reposição em uma visão organizada.</div>
      </div>
      <div className="flex flex-wrap items-center gap-2">
        <Button variant="ghost" onClick={workspace.openInventory}>
          <ClipboardCheck size={16} />
          Inventário
        </Button>
        <Button variant="ghost" onClick={() => workspace.openBatchEntry(props.products)}>
          <PackageCheck size={16} />
          Receber produtos
        </Button>
        <Button variant="ghost" onClick={() => props.onPrintLabels?.()}>
          <Tags size={16} />
          Etiquetas
        </Button>
        <MoreActionsMenu onChoose={(i) => moreActions[i].run(props, workspace)} />
        <Button onClick={() => props.onNew?.()}>
          <Plus size={16} />
          Novo produto
        </Button>
      </div>
    </div>
  );
}
