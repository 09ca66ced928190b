// Axis labels drawn as plain SVG text. The chart library's own labels measure
// each text in the page (a forced layout each) to wrap it and to drop the ones
// that overlap: on the first draw of a chart that was most of its time. Here an
// axis shows every tick it is given (`interval={0}`); a category axis is given
// only the ticks whose labels fit, counted back from the last as the library's
// default does, from the chart box's width and the labels' widths measured on a
// canvas.

import { useCallback, useMemo, useRef, useState } from "react";

/** What the chart passes to an axis's tick function (the parts used here). */
export interface AxisTickProps {
  x?: number | string;
  y?: number | string;
  index?: number;
  textAnchor?: "start" | "middle" | "end" | "inherit";
  verticalAnchor?: string;
  payload?: { value?: unknown };
  tickFormatter?: (value: never, index: number) => string;
}

export interface TickStyle {
  fill: string;
  fontSize: number;
}

/** The gap the library leaves between two labels. */
const tickGap = 5;

let measure: CanvasRenderingContext2D | null | undefined;
let face = "";

/** A label's width: measured on a canvas in the page's face (no layout), or estimated where there is none. */
export function labelWidth(text: string, fontSize: number): number {
  if (measure === undefined) {
    measure = typeof document === "undefined" ? null : (document.createElement("canvas").getContext?.("2d") ?? null);
    face = measure ? getComputedStyle(document.body).fontFamily : "";
  }
  if (!measure) return text.length * 0.6 * fontSize;
  measure.font = `${fontSize}px ${face}`;
  return measure.measureText(text).width;
}

export interface LabelPlan {
  /** Every `step`th label is drawn, counted back from the last. */
  step: number;
  /** The label before the last drawn one overlaps the last, which is drawn inside the axis: it is left out. */
  dropBeforeLast: boolean;
}

/** Which of an axis's `labels`, spread evenly from end to end of `axisWidth`, are drawn. */
export function labelPlan(labels: readonly string[], axisWidth: number, fontSize: number): LabelPlan {
  if (!(axisWidth > 0) || labels.length < 2) return { step: 1, dropBeforeLast: false };
  const widths = labels.map((label) => labelWidth(label, fontSize));
  const spacing = axisWidth / (labels.length - 1);
  const step = Math.max(1, Math.ceil((Math.max(...widths) + tickGap) / spacing));
  const last = labels.length - 1;
  const before = last - step;
  const dropBeforeLast = before >= 0 && step * spacing < (widths[before] ?? 0) / 2 + (widths[last] ?? 0) + tickGap;
  return { step, dropBeforeLast };
}

/** Whether the label at `index` of `count` is drawn: the last one always is. */
export function drawsLabel(index: number, count: number, plan: LabelPlan): boolean {
  const back = count - 1 - index;
  if (back % plan.step !== 0) return false;
  return !(plan.dropBeforeLast && back === plan.step);
}

const firstLineDy: Record<string, string> = { start: "0.71em", middle: "0.355em", end: "0" };

/**
 * A tick function for an axis. The label at `end` (a category axis's last
 * value) is drawn inside the axis, ending where it ends.
 */
export function plainTick(style: TickStyle, end?: unknown) {
  return function PlainTick(props: AxisTickProps) {
    const { index = 0, payload, tickFormatter } = props;
    const text = tickFormatter ? tickFormatter(payload?.value as never, index) : String(payload?.value ?? "");
    const anchor = end !== undefined && payload?.value === end ? "end" : props.textAnchor;
    return (
      <text x={props.x} y={props.y} className="recharts-text recharts-cartesian-axis-tick-value" textAnchor={anchor} fill={style.fill} fontSize={style.fontSize} stroke="none">
        <tspan x={props.x} dy={firstLineDy[props.verticalAnchor ?? "start"] ?? "0.71em"}>
          {text}
        </tspan>
      </text>
    );
  };
}

/** The ticks a category axis of `keys` (with their `labels`) is given on `axisWidth`: none before it is laid out. */
export function categoryTicks<K>(keys: readonly K[], labels: readonly string[], axisWidth: number, fontSize: number): K[] {
  if (!(axisWidth > 0)) return [];
  const plan = labelPlan(labels, axisWidth, fontSize);
  return keys.filter((_, i) => drawsLabel(i, keys.length, plan));
}

/** A box's width: measured once it is laid out, before it is painted, and again as it changes size. */
export function useBoxWidth(): [ref: (box: HTMLElement | null) => void, width: number] {
  const [width, setWidth] = useState(0);
  const observer = useRef<ResizeObserver | null>(null);
  const ref = useCallback((box: HTMLElement | null) => {
    observer.current?.disconnect();
    observer.current = null;
    if (!box) return;
    setWidth(box.getBoundingClientRect().width);
    if (typeof ResizeObserver === "undefined") return;
    observer.current = new ResizeObserver(([entry]) => entry && setWidth(entry.contentRect.width));
    observer.current.observe(box);
  }, []);
  return [ref, width];
}

export interface CategoryBucket {
  key: string | number;
  label: string;
}

/**
 * A category axis over `buckets`, keyed by each bucket's own key (a whole
 * history by day repeats each dd/mm once a year): the `box` to measure, the
 * `ticks` whose labels fit in its width less `reserved` (margins, value axis),
 * the `label` of a key (for the ticks and the tooltip) and the `tick` function.
 */
export function useCategoryAxis(buckets: readonly CategoryBucket[], style: TickStyle, reserved: number) {
  const [box, width] = useBoxWidth();
  const axis = useMemo(() => {
    const keys = buckets.map((bucket) => bucket.key);
    const labelOf = new Map<unknown, string>(buckets.map((bucket) => [bucket.key, bucket.label]));
    const ticks = categoryTicks(keys, buckets.map((bucket) => bucket.label), width - reserved, style.fontSize);
    return { ticks, label: (key: unknown) => labelOf.get(key) ?? String(key), tick: plainTick(style, keys.at(-1)) };
  }, [buckets, width, style, reserved]);
  return { box, ...axis };
}

/** For a grid drawn without vertical lines: the library would still place them, measuring the labels to. */
export const noGridLines = (): number[] => [];
