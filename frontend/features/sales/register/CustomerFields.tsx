// The sale's customer, with its open store credit and limit, and the loyalty points it may use.
import { UserPlus } from "lucide-react";
import { useEffect, useMemo, useRef, useState } from "react";
import { colors } from "../../../ui/colors";
import { numberOrNull } from "../../../domain/convert";
import { countText, fieldText, formatCount, formatCurrency } from "../../../domain/money";
import type { Customer } from "../../../domain/records";
import { Button } from "../../../ui/Button";
import { NumberInput } from "../../../ui/NumberInput";
import { Select } from "../../../ui/Select";
import type { SaleTotals } from "./saleTotals";
import type { Figure } from "../../../domain/figure";
import { HistoryPending, Shown } from "../../../ui/HistoryPending";

const caption = "mb-1.5 block text-xs font-semibold uppercase tracking-wide";

export function CustomerFields(props: {
  customers: readonly Customer[];
  customer: Customer | null;
  /** The chosen customer's store-credit debt and points: waiting until the older history is in. */
  debt: Figure<number>;
  loyaltyBalance: Figure<number>;
  pointValue: number;
  pointsText: string;
  /** The sale was confirmed over unreadable points: the field names it. */
  checked: boolean;
  totals: SaleTotals;
  onCustomer: (id: string | null) => void;
  onPoints: (text: string) => void;
  /** Opens the customer form; the customer it registers is chosen for the sale. */
  onNewCustomer?: () => void;
}) {
  const { customer, debt, totals, onCustomer, loyaltyBalance: balance } = props;
  // The ids known when the form was opened: the first new one is the customer just registered.
  const before = useRef<Set<string> | null>(null);
  useEffect(() => {
    if (!before.current) return;
    const known = before.current;
    const added = props.customers.find((c) => !known.has(c.id));
    if (!added) return;
    before.current = null;
    onCustomer(added.id);
  }, [props.customers, onCustomer]);
  const newCustomer = () => {
    before.current = new Set(props.customers.map((c) => c.id));
    props.onNewCustomer?.();
  };
  // A shop's customers run to the thousands, and a drop-down measures every option it holds: the field lists
  // the chosen one only until the operator goes to it (focus or press), which lists them all before it opens.
  const [listed, setListed] = useState(false);
  const list = () => setListed(true);
  const options = useMemo(() => (listed ? props.customers : customer ? [customer] : []), [listed, props.customers, customer]);
  // The same elements while the list stays, so the register's other changes do not go over each option.
  const optionElements = useMemo(
    () =>
      options.map((c) => (
        <option key={c.id} value={c.id}>
          {c.name}
        </option>
      )),
    [options],
  );
  const limit = customer ? numberOrNull(customer.creditLimit) : null;
  const n = totals.pointsUsed;
  return (
    <div className="space-y-3">
      <div>
        <label htmlFor="sale-customer" className={caption} style={{ color: colors.mutedSoft }}>
          Cliente (opcional)
        </label>
        <Select
          id="sale-customer"
          data-sale-field="customer"
          value={customer?.id ?? ""}
          onFocus={list}
          onPointerDown={list}
          onMouseDown={list}
          onChange={(e) => props.onCustomer(e.target.value || null)}
        >
          <option value="">Sem cliente</option>
          {optionElements}
        </Select>
        {props.customers.length === 0 ? (
          <div className="mt-2 flex items-center justify-between gap-2 text-xs" style={{ color: colors.mutedSoft }}>
            <span>Nenhum cliente cadastrado</span>
            {props.onNewCustomer ? (
              <Button variant="ghost" onClick={newCustomer}>
                <UserPlus size={14} /> Cadastrar cliente
              </Button>
            ) : null}
          </div>
        ) : null}
        {customer ? (
          <div className="mt-2 grid grid-cols-2 gap-2 text-xs">
            <div className="rounded-xl px-3 py-2" style={{ background: colors.panel2 }}>
              <div style={{ color: colors.mutedSoft }}>Fiado em aberto</div>
              <Shown figure={debt}>
                {(owed) => (
                  <div className="text-sm font-bold" style={{ color: owed > 0 ? colors.brass : colors.sage }}>
                    {formatCurrency(Math.max(0, owed))}
                  </div>
                )}
              </Shown>
            </div>
            <div className="rounded-xl px-3 py-2" style={{ background: colors.panel2 }}>
              {limit !== null ? (
                <>
                  <div style={{ color: colors.mutedSoft }}>Limite disponível</div>
                  <Shown figure={debt}>
                    {(owed) => (
                      <div className="text-sm font-bold" style={{ color: colors.cream }}>
                        {formatCurrency(Math.max(0, limit - Math.max(0, owed)))}
                      </div>
                    )}
                  </Shown>
                </>
              ) : (
                <div style={{ color: colors.mutedSoft }}>Sem limite definido para este cliente.</div>
              )}
            </div>
          </div>
        ) : null}
      </div>
      {customer && !balance.whole ? (
        <div className={caption} style={{ color: colors.mutedSoft }}>
          Pontos de fidelidade — saldo: <HistoryPending />
        </div>
      ) : null}
      {customer && balance.whole && balance.value > 0 ? (
        <div>
          <label htmlFor="sale-points" className={caption} style={{ color: colors.mutedSoft }}>
            Pontos de fidelidade — saldo: {formatCount(balance.value)} (até {formatCurrency(balance.value * props.pointValue)})
          </label>
          <div className="flex items-start gap-2">
            <div className="min-w-0 flex-1">
              <NumberInput
                kind="whole"
                optional
                checked={props.checked}
                id="sale-points"
                data-sale-field="points"
                placeholder="0"
                value={props.pointsText}
                onChange={(e) => props.onPoints(e.target.value)}
              />
            </div>
            <Button variant="ghost" onClick={() => props.onPoints(fieldText(totals.mostUsablePoints, "whole"))}>
              Usar máximo
            </Button>
          </div>
          {totals.pointsValue > 0 ? (
            <div className="mt-1 text-xs font-semibold" style={{ color: colors.sage }}>
              -{formatCurrency(totals.pointsValue)} usando {countText(n, "ponto", "pontos")}
            </div>
          ) : null}
        </div>
      ) : null}
    </div>
  );
}
