// The customers as a table ("lista"), drawn a window at a time.
import { Gift, MessageCircle } from "lucide-react";
import { colors } from "../../ui/colors";
import { formatDateTime } from "../../domain/dates";
import { formatCount, formatCurrency } from "../../domain/money";
import type { Customer } from "../../domain/records";
import { Button } from "../../ui/Button";
import { AbcBadge } from "../../ui/AbcBadge";
import { isBirthdayThisMonth } from "./customerFigures";
import type { CustomerCallbacks, CustomerLookups } from "./customerProps";
import { IconButton } from "../../ui/IconButton";
import { remindDebt } from "./remindDebt";
import { bodyRow, headerRow, VirtualTable, type MeasureRow } from "../../ui/VirtualTable";
import { mapFigure } from "../../domain/figure";
import { Shown } from "../../ui/HistoryPending";

const cell = "px-3 py-2 text-left align-middle";
const headings = ["Cliente", "Compras", "Última compra", "Total", "Pontos", "Saldo devedor", ""];
const customerKey = (c: Customer) => c.id;

interface RowProps {
  customer: Customer;
  index: number;
  measure: MeasureRow;
  lookups: CustomerLookups;
  callbacks: CustomerCallbacks;
}

function CustomerRow({ customer: c, index, measure, lookups, callbacks }: RowProps) {
  const stats = mapFigure(lookups.customerStats, (of) => of(c.id));
  const points = mapFigure(lookups.customerLoyalty, (of) => of(c.id).balance);
  return (
    <tr ref={measure} {...bodyRow(index)} data-customer={c.id} style={{ borderTop: `1px solid ${colors.borderSoft}` }}>
      <td className={cell}>
        <div className="flex items-center gap-2 font-semibold">
          {c.name} <Shown figure={lookups.abcByCustomer} pending={null}>{(abc) => <AbcBadge abcClass={abc.get(c.id)} />}</Shown>
          {isBirthdayThisMonth(c.birthday) ? <span title="Aniversário este mês"><Gift size={14} color={colors.brass} /></span> : null}
        </div>
        {c.phone ? <div className="text-xs" style={{ color: colors.mutedSoft }}>{c.phone}</div> : null}
      </td>
      <td className={cell}><Shown figure={stats}>{(s) => formatCount(s.count)}</Shown></td>
      <td className={cell}><Shown figure={stats}>{(s) => (s.last ? formatDateTime(s.last) : "—")}</Shown></td>
      <td className={cell}><Shown figure={stats}>{(s) => formatCurrency(s.total)}</Shown></td>
      <td className={cell}>
        <Shown figure={points}>
          {(n) =>
            n > 0 ? (
              <span className="flex items-center gap-2">{formatCount(n)} <Button variant="ghost" onClick={() => callbacks.onRedeemPoints(c)}>Resgatar</Button></span>
            ) : "—"
          }
        </Shown>
      </td>
      <td className={cell}>
        <Shown figure={stats}>
          {(s) =>
            s.saldoDevedor > 0 ? (
              <span className="flex items-center gap-2" style={{ color: colors.red }}>
                {formatCurrency(s.saldoDevedor)}
                <IconButton title="Cobrar por WhatsApp" color={colors.sage} onClick={() => remindDebt(c, s.saldoDevedor)}><MessageCircle size={15} /></IconButton>
                <Button variant="ghost" onClick={() => callbacks.onPay(c)}>Registrar pagamento</Button>
              </span>
            ) : "—"
          }
        </Shown>
      </td>
      <td className={cell}>
        <span className="flex gap-2">
          <Button variant="ghost" onClick={() => callbacks.onEdit(c)}>Editar</Button>
          <Button variant="danger" onClick={() => callbacks.onDelete(c.id)}>Excluir</Button>
        </span>
      </td>
    </tr>
  );
}

export function CustomerTable({ customers, lookups, callbacks }: { customers: readonly Customer[]; lookups: CustomerLookups; callbacks: CustomerCallbacks }) {
  return (
    <div className="overflow-x-auto rounded-2xl" style={{ border: `1px solid ${colors.border}`, background: colors.panel }}>
      <VirtualTable
        className="w-full text-sm"
        style={{ color: colors.cream }}
        items={customers}
        itemKey={customerKey}
        estimateSize={57}
        columns={headings.length}
        head={
          <thead style={{ color: colors.mutedSoft, fontSize: 11 }}>
            <tr {...headerRow}>
              {headings.map((h) => <th key={h} className={cell}>{h}</th>)}
            </tr>
          </thead>
        }
        renderRow={(c, index, measure) => <CustomerRow key={c.id} customer={c} index={index} measure={measure} lookups={lookups} callbacks={callbacks} />}
      />
    </div>
  );
}
