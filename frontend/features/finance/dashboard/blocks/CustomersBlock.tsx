// Block "clientes": customers by ABC class and the peak hours of the period.
import { memo, useMemo } from "react";
import { Bar, BarChart, Cell, ResponsiveContainer, Tooltip, XAxis, YAxis } from "recharts";
import type { PeakHourData } from "../../../../domain/derived/peakHours";
import { colors } from "../../../../ui/colors";
import { plainTick } from "../../../../ui/chartTicks";
import { allWhole, type Figure } from "../../../../domain/figure";
import { Shown } from "../../../../ui/HistoryPending";
import { formatCount, formatCurrency } from "../../../../domain/money";
import type { Customer, Movement } from "../../../../domain/records";
import { abcClassColors } from "../../../../ui/AbcBadge";
import { BlockCard, EmptyLine, PanelTitle } from "../BlockParts";
import { customerClasses } from "../customerClasses";

const hourTick = plainTick({ fill: colors.mutedSoft, fontSize: 10 });

export interface CustomersBlockProps {
  customers: readonly Customer[];
  abcByCustomer: Figure<ReadonlyMap<string, string>>;
  movements: Figure<readonly Movement[]>;
  peakHourData: Figure<PeakHourData>;
}

function CustomerAbc({ customers, abcByCustomer, movements }: { customers: readonly Customer[]; abcByCustomer: ReadonlyMap<string, string>; movements: readonly Movement[] }) {
  const classes = useMemo(() => customerClasses(customers, abcByCustomer, movements), [customers, abcByCustomer, movements]);
  return (
    <>
      <div className="mb-2 grid grid-cols-3 gap-2">
        {(["A", "B", "C"] as const).map((abc) => (
          <div key={abc} className="rounded-xl p-2 text-center" style={{ background: colors.panel2, border: `1px solid ${colors.border}` }}>
            <div className="text-[10px] font-bold" style={{ color: abcClassColors[abc] }}>Classe {abc}</div>
            <div className="text-lg font-bold" style={{ color: colors.cream }}>{classes.counts[abc]}</div>
          </div>
        ))}
      </div>
      {classes.topA.length === 0 ? (
        <EmptyLine>Sem clientes classe A ainda</EmptyLine>
      ) : (
        <div className="flex flex-col gap-1.5">
          {classes.topA.map(({ customer, total }) => (
            <div key={customer.id} className="flex items-center justify-between gap-2 text-xs">
              <span className="truncate" style={{ color: colors.cream }}>{customer.name}</span>
              <span className="font-semibold" style={{ color: colors.sage }}>{formatCurrency(total)}</span>
            </div>
          ))}
        </div>
      )}
    </>
  );
}

function PeakHours({ peakHourData }: { peakHourData: PeakHourData }) {
  const { peak, hours } = peakHourData;
  return (
    <>
      {!peak ? (
        <EmptyLine>Nenhuma venda no período</EmptyLine>
      ) : (
        <>
          <div className="flex items-baseline gap-2">
            <span className="text-2xl font-bold" style={{ color: colors.brass }}>{peak.label}</span>
            <span className="text-xs" style={{ color: colors.mutedSoft }}>horário com mais vendas ({formatCount(peak.vendas)})</span>
          </div>
          <div style={{ height: 180 }}>
            <ResponsiveContainer width="100%" height={180}>
              <BarChart data={hours} margin={{ top: 8, right: 4, left: -20, bottom: 0 }}>
                <XAxis dataKey="label" interval={1} tick={hourTick} stroke={colors.border} />
                <YAxis allowDecimals={false} interval={0} tick={hourTick} stroke={colors.border} />
                <Tooltip formatter={(value) => [value, "vendas"]} contentStyle={{ background: colors.panel, border: `1px solid ${colors.border}`, borderRadius: 10, color: colors.cream }} />
                <Bar dataKey="vendas" radius={[4, 4, 0, 0]} isAnimationActive={false}>
                  {hours.map((row) => <Cell key={row.hour} fill={row.hour === peak.hour ? colors.brass : colors.sage} />)}
                </Bar>
              </BarChart>
            </ResponsiveContainer>
          </div>
        </>
      )}
    </>
  );
}

export const CustomersBlock = memo(function CustomersBlock(props: CustomersBlockProps) {
  return (
    <BlockCard title="Clientes e horários">
      {props.customers.length > 0 ? (
        <div data-customer-abc>
          <PanelTitle>Curva ABC de clientes</PanelTitle>
          <Shown figure={allWhole(props.abcByCustomer, props.movements)}>
            {([abcByCustomer, movements]) => <CustomerAbc customers={props.customers} abcByCustomer={abcByCustomer} movements={movements} />}
          </Shown>
        </div>
      ) : null}
      <div data-peak-hours>
        <PanelTitle>Horário de pico</PanelTitle>
        <Shown figure={props.peakHourData}>{(peakHourData) => <PeakHours peakHourData={peakHourData} />}</Shown>
      </div>
    </BlockCard>
  );
});
