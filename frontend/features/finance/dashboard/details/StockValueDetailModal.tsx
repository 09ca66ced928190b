// "Estoque — detalhes": stock value by category and the most valuable items.
import { Boxes } from "lucide-react";
import { useMemo } from "react";
import { colors } from "../../../../ui/colors";
import { formatCount, formatCurrency, formatQuantity, oneDecimal } from "../../../../domain/money";
import type { Category, Product } from "../../../../domain/records";
import { Modal } from "../../../../ui/Modal";
import { productName, wholePercent } from "../BlockParts";
import { DetailSection, FigureCard, StripedList } from "./DetailParts";
import { stockValueDetail } from "./stockValueDetail";

export function StockValueDetailModal({ productById, categoryById, onClose }: { productById: ReadonlyMap<string, Product>; categoryById: ReadonlyMap<string, Category>; onClose(): void }) {
  const detail = useMemo(() => stockValueDetail(productById, categoryById), [productById, categoryById]);
  const { totals } = detail;
  return (
    <Modal wide title="Estoque — detalhes" subtitle="Valor de estoque por categoria e itens mais valiosos" icon={Boxes} onClose={onClose}>
      <div className="grid gap-3 sm:grid-cols-3">
        <FigureCard label="Custo total" value={formatCurrency(totals.cost)} sub={`${formatCount(totals.products)} produtos · ${formatQuantity(totals.units)} un`} />
        <FigureCard label="Valor de venda" value={formatCurrency(totals.saleValue)} color={colors.sage} sub="se vender tudo ao preço atual" />
        <FigureCard label="Lucro potencial" value={formatCurrency(totals.potentialProfit)} color={colors.brass} sub={`margem ${oneDecimal(totals.margin)}%`} />
      </div>
      <DetailSection title="Valor por categoria">
        <StripedList
          empty="Sem produtos cadastrados"
          rows={detail.categories.map((c) => ({
            key: c.categoryId || "sem-categoria",
            main: c.name,
            detail: `${c.products} ${c.products === 1 ? "produto" : "produtos"} · ${formatQuantity(c.units)} un`,
            value: formatCurrency(c.cost),
            valueDetail: `margem ${wholePercent(c.margin)}`,
          }))}
        />
      </DetailSection>
      <DetailSection title="Itens mais valiosos em estoque">
        <StripedList
          empty="Sem produtos cadastrados"
          rows={detail.valuable.map(({ product, value }) => ({ key: product.id, main: productName(product), detail: `${formatQuantity(product.qty)} ${product.unit}`, value: formatCurrency(value) }))}
        />
      </DetailSection>
    </Modal>
  );
}
