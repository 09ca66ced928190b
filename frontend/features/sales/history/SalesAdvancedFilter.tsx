// The panel that refines the listed and exported sales.
import { RotateCcw } from "lucide-react";
import { useMemo } from "react";
import { colors } from "../../../ui/colors";
import { paymentMethods } from "../../../domain/constants";
import { Button } from "../../../ui/Button";
import { Card } from "../../../ui/Card";
import { Field } from "../../../ui/Field";
import { Input } from "../../../ui/Input";
import { Select } from "../../../ui/Select";
import { NO_OPERATOR } from "../../../domain/derived/salesInsights";
import { defaultSalesFilters, salesSorts, type FilterChoices, type SalesFilters } from "./salesFilters";

export function SalesAdvancedFilter({ filters, choices, onChange }: { filters: SalesFilters; choices: FilterChoices; onChange: (f: SalesFilters) => void }) {
  // The long option lists are the same elements on every keystroke, so React skips them.
  const productOptions = useMemo(() => choices.products.map((p) => <option key={p.id} value={p.id}>{p.label}</option>), [choices]);
  const customerOptions = useMemo(() => choices.customers.map((c) => <option key={c.id} value={c.id}>{c.name}</option>), [choices]);
  const operatorOptions = useMemo(() => choices.operators.map((o) => <option key={o} value={o}>{o}</option>), [choices]);
  const set = (field: keyof SalesFilters) => (e: { target: { value: string } }) => onChange({ ...filters, [field]: e.target.value });
  return (
    <Card className="p-4" >
      <div className="mb-3 flex flex-wrap items-start justify-between gap-2" data-panel="Filtro avançado">
        <div>
          <h3 className="text-sm font-semibold" style={{ color: colors.cream }}>Filtro avançado</h3>
          <div className="text-xs" style={{ color: colors.mutedSoft }}>Refine as vendas mostradas e os relatórios exportados.</div>
        </div>
        <Button variant="ghost" onClick={() => onChange({ ...defaultSalesFilters })}><RotateCcw size={14} /> Limpar filtros</Button>
      </div>
      <div className="grid gap-x-3" style={{ gridTemplateColumns: "repeat(auto-fit, minmax(12rem, 1fr))" }}>
        <Field label="Buscar"><Input placeholder="Venda, produto ou cliente" value={filters.query} onChange={set("query")} /></Field>
        <Field label="Produto">
          <Select value={filters.productId} onChange={set("productId")}>
            <option value="">Todos os produtos</option>
            {productOptions}
          </Select>
        </Field>
        <Field label="Cliente">
          <Select value={filters.customerId} onChange={set("customerId")}>
            <option value="">Todos os clientes</option>
            {customerOptions}
          </Select>
        </Field>
        <Field label="Vendedor">
          <Select value={filters.operatorName} onChange={set("operatorName")}>
            <option value="">Todos os vendedores</option>
            <option value={NO_OPERATOR}>{NO_OPERATOR}</option>
            {operatorOptions}
          </Select>
        </Field>
        <Field label="Pagamento">
          <Select value={filters.paymentMethod} onChange={set("paymentMethod")}>
            <option value="">Todas as formas</option>
            {paymentMethods.map((m) => <option key={m.id} value={m.id}>{m.label}</option>)}
          </Select>
        </Field>
        <Field label="Valor mínimo"><Input inputMode="decimal" placeholder="R$ 0,00" value={filters.minValue} onChange={set("minValue")} /></Field>
        <Field label="Valor máximo"><Input inputMode="decimal" placeholder="Sem limite" value={filters.maxValue} onChange={set("maxValue")} /></Field>
        <Field label="Ordenar por">
          <Select value={filters.sort} onChange={set("sort")}>
            {salesSorts.map((s) => <option key={s.id} value={s.id}>{s.label}</option>)}
          </Select>
        </Field>
      </div>
    </Card>
  );
}
