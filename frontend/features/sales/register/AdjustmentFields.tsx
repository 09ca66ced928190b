// The sale's manual discount (percent or reais) and its addition.
import { colors } from "../../../ui/colors";
import { formatCurrency, formatPercent } from "../../../domain/money";
import { NumberInput } from "../../../ui/NumberInput";
import { ToggleButton } from "../../../ui/ToggleButton";
import type { DiscountMode, SaleTotals } from "./saleTotals";

const caption = "mb-1.5 block text-xs font-semibold uppercase tracking-wide";
// Centred on the field (42 px high), not on the field with a refusal under it.
export const prefix = "pointer-events-none absolute left-3 top-[21px] -translate-y-1/2 text-sm";

export function AdjustmentFields(props: {
  totals: SaleTotals;
  discountMode: DiscountMode;
  discountText: string;
  additionText: string;
  /** The sale was confirmed over unreadable text: the fields name it. */
  checked: boolean;
  discountLimitPct: number | null;
  onDiscountMode: (mode: DiscountMode) => void;
  onDiscount: (text: string) => void;
  onAddition: (text: string) => void;
}) {
  const { totals } = props;
  return (
    <div className="grid gap-3 sm:grid-cols-2">
      <div>
        <label htmlFor="sale-discount" className={caption} style={{ color: colors.mutedSoft }}>
          Desconto (opcional)
        </label>
        <div className="flex gap-1.5">
          <ToggleButton variant="mode" active={props.discountMode === "percent"} onClick={() => props.onDiscountMode("percent")}>
            %
          </ToggleButton>
          <ToggleButton variant="mode" active={props.discountMode === "reais"} onClick={() => props.onDiscountMode("reais")}>
            R$
          </ToggleButton>
          <div className="min-w-0 flex-1">
            <NumberInput
              kind="amount"
              optional
              checked={props.checked}
              id="sale-discount"
              data-sale-field="discount"
              placeholder="0"
              value={props.discountText}
              onChange={(e) => props.onDiscount(e.target.value)}
            />
          </div>
        </div>
        {totals.quantityPromo > 0 ? (
          <div className="mt-1 text-xs" style={{ color: colors.sage }}>
            Oferta por quantidade aplicada: -{formatCurrency(totals.quantityPromo)}
          </div>
        ) : null}
        {props.discountLimitPct != null ? (
          <div className="mt-1 text-xs" style={{ color: colors.mutedSoft }}>
            Seu limite de desconto manual: {formatPercent(props.discountLimitPct, 0, 3)}
          </div>
        ) : null}
        {totals.discountTotal > 0 ? (
          <div className="mt-1 text-xs font-semibold" style={{ color: colors.sage }}>
            -{formatCurrency(totals.discountTotal)} de desconto
          </div>
        ) : null}
      </div>
      <div>
        <label htmlFor="sale-addition" className={caption} style={{ color: colors.mutedSoft }}>
          Acréscimo no valor (opcional)
        </label>
        <div className="relative">
          <span className={prefix} style={{ color: colors.mutedSoft }}>
            R$
          </span>
          <NumberInput
            kind="amount"
            optional
            checked={props.checked}
            id="sale-addition"
            data-sale-field="addition"
            className="pl-9"
            placeholder="0,00"
            value={props.additionText}
            onChange={(e) => props.onAddition(e.target.value)}
          />
        </div>
        {totals.addition > 0 ? (
          <div className="mt-1 text-xs font-semibold" style={{ color: colors.brass }}>
            +{formatCurrency(totals.addition)} acrescentado ao total
          </div>
        ) : null}
      </div>
    </div>
  );
}
