// The suppliers tab: the register with each supplier's use, and the cost comparator.
import { Building2, Eye, Package, Pencil, Plus, Scale, Trash2, Wallet } from "lucide-react";
import { useMemo, useState } from "react";
import { colors, tint } from "../../ui/colors";
import { formatCurrency } from "../../domain/money";
import type { Bill, Lot, Product, Supplier } from "../../domain/records";
import { Button } from "../../ui/Button";
import { Card } from "../../ui/Card";
import { EmptyState } from "../../ui/EmptyState";
import { supplierCostComparison } from "./costComparison";
import { FigureTile } from "../../ui/FigureTile";
import { SearchBox } from "../../ui/SearchBox";
import { productLabel } from "../../domain/stockTexts";
import { supplierUsageByKey, usageOf, visibleSuppliers } from "./supplierUsage";

export interface SuppliersScreenProps {
  suppliers: readonly Supplier[];
  products: readonly Product[];
  productLots: readonly Lot[];
  bills: readonly Bill[];
  onNew: () => void;
  onEdit: (supplier: Supplier) => void;
  onDelete: (supplier: Supplier) => void;
}

const blankText = (text: string | null | undefined) => (text ?? "").trim() === "";

export function SuppliersScreen({ suppliers, products, productLots, bills, onNew, onEdit, onDelete }: SuppliersScreenProps) {
  const [search, setSearch] = useState("");
  const [showInactive, setShowInactive] = useState(false);
  const usage = useMemo(() => supplierUsageByKey(products, bills), [products, bills]);
  const comparison = useMemo(() => supplierCostComparison(products, productLots), [products, productLots]);
  const totals = useMemo(
    () => ({
      active: suppliers.filter((s) => s.active).length,
      linked: products.filter((p) => !blankText(p.supplier)).length,
      open: bills.reduce((sum, b) => (b.status === "aberta" && !blankText(b.supplier) ? sum + (Number(b.value) || 0) : sum), 0),
    }),
    [suppliers, products, bills],
  );
  const shown = visibleSuppliers(suppliers, search, showInactive);
  const newButton = <Button onClick={onNew}><Plus size={16} />Novo fornecedor</Button>;

  return (
    <div className="flex flex-col gap-5 p-6" data-testid="suppliers-screen">
      <div className="premium-page-header flex items-center justify-between gap-3">
        <div>
          <h2 style={{ color: colors.cream }}>Fornecedores</h2>
          <div className="text-sm" style={{ color: colors.mutedSoft }}>
            {`${totals.active} ${totals.active === 1 ? "fornecedor ativo" : "fornecedores ativos"} · seus nomes antigos já foram aproveitados`}
          </div>
        </div>
        {newButton}
      </div>
      <div className="grid grid-cols-3 gap-3">
        <FigureTile label="Fornecedores ativos" value={totals.active} icon={Building2} color={colors.brass} />
        <FigureTile label="Produtos vinculados" value={totals.linked} icon={Package} color={colors.brass} />
        <FigureTile label="Contas em aberto" value={formatCurrency(totals.open)} icon={Wallet} color={colors.brass} />
      </div>

      {comparison.length > 0 && (
        <Card className="p-4">
          <div className="flex items-center gap-2 font-semibold" style={{ color: colors.cream }}><Scale size={16} />Comparador de preços</div>
          <div className="mb-3 text-xs" style={{ color: colors.mutedSoft }}>Compara o último custo registrado por fornecedor para o mesmo produto.</div>
          <ul className="flex flex-col gap-2" data-testid="cost-comparison">
            {comparison.map((row) => (
              <li key={row.product.id} className="flex items-center justify-between gap-3 rounded-xl px-3 py-2" style={{ background: colors.panel2 }}>
                <div className="min-w-0">
                  <div className="truncate text-sm font-semibold" style={{ color: colors.cream }}>{productLabel(row.product)}</div>
                  <div className="text-xs" style={{ color: colors.muted }}>{`${row.cheapest.supplier} · ${formatCurrency(row.cheapest.cost)} / un`}</div>
                  <div className="text-xs" style={{ color: colors.mutedSoft }}>{`mais caro: ${row.highest.supplier}`}</div>
                </div>
                <div className="text-sm font-semibold" style={{ color: colors.sage }}>
                  {`economia ${formatCurrency(Math.max(0, row.highest.cost - row.cheapest.cost))} / un`}
                </div>
              </li>
            ))}
          </ul>
        </Card>
      )}

      <div className="flex items-center gap-3">
        <SearchBox placeholder="Buscar fornecedor, contato ou documento" value={search} onChange={setSearch} />
        <Button variant={showInactive ? "primary" : "ghost"} aria-pressed={showInactive} onClick={() => setShowInactive((v) => !v)}>
          <Eye size={15} />Mostrar inativos
        </Button>
      </div>

      {shown.length === 0 ? (
        <EmptyState
          icon={Building2}
          title="Nenhum fornecedor encontrado"
          subtitle="Cadastre fornecedores para organizar compras e contas a pagar."
          action={newButton}
        />
      ) : (
        <div className="grid gap-4 md:grid-cols-2 xl:grid-cols-3">
          {shown.map((s) => {
            const use = usageOf(usage, s);
            return (
              <Card key={s.id} className="flex flex-col gap-2 p-4">
                <div className="flex items-center gap-2" data-testid="supplier-card">
                  <span className="font-semibold" style={{ color: colors.cream }}>{s.name}</span>
                  {!s.active && (
                    <span className="rounded-full px-2 py-0.5 text-[11px]" style={{ background: tint(colors.red, 14), color: colors.red }}>inativo</span>
                  )}
                </div>
                <div className="text-sm" style={{ color: colors.muted }}>
                  {`${s.contactName || "Contato não informado"}${s.phone ? ` · ${s.phone}` : ""}`}
                </div>
                {s.email && <div className="text-xs" style={{ color: colors.mutedSoft }}>{s.email}</div>}
                <div className="grid grid-cols-3 gap-2">
                  {([["Produtos", use.products], ["Contas", use.bills], ["Em aberto", formatCurrency(use.openValue)]] as const).map(([label, value]) => (
                    <div key={label} className="rounded-lg px-2 py-1.5" style={{ background: colors.panel2 }}>
                      <div className="text-[10px] uppercase" style={{ color: colors.mutedSoft }}>{label}</div>
                      <div className="text-sm font-semibold" style={{ color: colors.cream }}>{value}</div>
                    </div>
                  ))}
                </div>
                <div className="flex gap-2">
                  <Button variant="ghost" onClick={() => onEdit(s)}><Pencil size={14} />Editar</Button>
                  <Button variant="danger" onClick={() => onDelete(s)}><Trash2 size={14} />Excluir</Button>
                </div>
              </Card>
            );
          })}
        </div>
      )}
    </div>
  );
}
