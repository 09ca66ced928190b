// One step of the guided tour over the whole window: the target highlighted
// through four dimming rectangles, and the step's card beside or below it.
import { ChevronRight, Sparkles, X } from "lucide-react";
import { useEffect, useLayoutEffect, useRef, useState, type CSSProperties } from "react";
import { colors, tint } from "../../ui/colors";
import { Button } from "../../ui/Button";
import type { TourStep } from "../../domain/tourSteps";

export const tourLookupDelayMs = 60;
const pad = 8;
const cardWidth = 320;
const gap = 16;
const dim = "rgba(0,0,0,0.65)";

export interface Box {
  top: number;
  left: number;
  width: number;
  height: number;
}

/** The highlight: the target's box grown by 8 px on every side. */
export function highlightOf(rect: Box): Box {
  return { top: rect.top - pad, left: rect.left - pad, width: rect.width + 2 * pad, height: rect.height + 2 * pad };
}

export interface WindowSize {
  width: number;
  height: number;
}

/**
 * Where the card goes: right of the highlight when more than 344 px are free
 * there, else below it (above when only that fits). The card stays 16 px
 * inside the window on every side, whatever its height.
 */
export function cardPlacement(highlight: Box, window: WindowSize, cardHeight: number): { top: number; left: number } {
  const right = highlight.left + highlight.width;
  const lowest = Math.max(gap, window.height - cardHeight - gap);
  const inside = (top: number) => Math.min(Math.max(top, gap), lowest);
  if (window.width - right > cardWidth + 24) return { top: inside(highlight.top), left: right + gap };
  const left = Math.max(gap, Math.min(Math.max(highlight.left, gap), window.width - cardWidth - gap));
  const below = highlight.top + highlight.height + gap;
  const above = highlight.top - gap - cardHeight;
  if (below > lowest && above >= gap) return { top: above, left };
  return { top: inside(below), left };
}

function measure(target: string | null): Box | null {
  if (!target) return null;
  const element = document.querySelector(`[data-tour="${CSS.escape(target)}"]`);
  if (!element) return null;
  // A tab scrolled out of the sidebar's list is brought into it first.
  element.scrollIntoView?.({ block: "nearest", inline: "nearest" });
  const r = element.getBoundingClientRect();
  if (r.width === 0 && r.height === 0) return null;
  return highlightOf({ top: r.top, left: r.left, width: r.width, height: r.height });
}

export interface TourOverlayProps {
  step: TourStep;
  stepIndex: number;
  totalSteps: number;
  onNext(): void;
  onPrev(): void;
  onSkip(): void;
}

export function TourOverlay({ step, stepIndex, totalSteps, onNext, onPrev, onSkip }: TourOverlayProps) {
  const [box, setBox] = useState<Box | null>(null);
  const cardRef = useRef<HTMLDivElement>(null);
  const [cardHeight, setCardHeight] = useState(0);
  // The card's height decides how high it may sit; read after every drawing.
  useLayoutEffect(() => { // eslint-disable-line react-hooks/exhaustive-deps
    const height = cardRef.current?.offsetHeight ?? 0;
    if (height !== cardHeight) setCardHeight(height);
  });

  useEffect(() => {
    setBox(null);
    if (!step.target) return;
    const lookup = () => setBox(measure(step.target));
    const timer = setTimeout(lookup, tourLookupDelayMs);
    window.addEventListener("resize", lookup);
    return () => {
      clearTimeout(timer);
      window.removeEventListener("resize", lookup);
    };
  }, [step.target, stepIndex]);

  const last = stepIndex === totalSteps - 1;
  const fixed: CSSProperties = { position: "fixed", background: dim };
  let card: CSSProperties;
  if (box) {
    const at = cardPlacement(box, { width: window.innerWidth, height: window.innerHeight }, cardHeight);
    card = { position: "fixed", top: at.top, left: at.left };
  } else {
    card = { position: "fixed", top: "50%", left: "50%", transform: "translate(-50%, -50%)" };
  }

  return (
    <div data-testid="tour-overlay" data-step={step.id} style={{ position: "fixed", inset: 0, zIndex: 100, pointerEvents: "none" }}>
      {box ? (
        <>
          <div style={{ ...fixed, top: 0, left: 0, right: 0, height: Math.max(0, box.top), pointerEvents: "auto" }} />
          <div style={{ ...fixed, top: box.top + box.height, left: 0, right: 0, bottom: 0, pointerEvents: "auto" }} />
          <div style={{ ...fixed, top: box.top, left: 0, width: Math.max(0, box.left), height: box.height, pointerEvents: "auto" }} />
          <div style={{ ...fixed, top: box.top, left: box.left + box.width, right: 0, height: box.height, pointerEvents: "auto" }} />
          <div
            data-testid="tour-highlight"
            style={{
              position: "fixed",
              ...box,
              border: `2px solid ${colors.brass}`,
              boxShadow: `0 0 0 4px ${tint(colors.brass, 70)}`,
              borderRadius: 16,
              pointerEvents: "none",
            }}
          />
        </>
      ) : (
        <div style={{ ...fixed, inset: 0, pointerEvents: "auto" }} />
      )}
      <div
        ref={cardRef}
        role="dialog"
        aria-label={step.title}
        data-testid="tour-card"
        style={{
          ...card,
          width: cardWidth,
          borderRadius: 16,
          padding: 16,
          background: colors.panel,
          border: `1px solid ${colors.border}`,
          boxShadow: "0 24px 60px -20px rgba(0,0,0,0.5)",
          pointerEvents: "auto",
        }}
      >
        <div className="flex items-center justify-between">
          <span className="flex items-center gap-1.5 uppercase" style={{ fontSize: 12, fontWeight: 600, color: colors.brass }}>
            <Sparkles size={14} /> {stepIndex + 1}/{totalSteps}
          </span>
          <button type="button" title="Pular tour" aria-label="Pular tour" onClick={onSkip} style={{ color: colors.mutedSoft }}>
            <X size={16} />
          </button>
        </div>
        <div className="mt-2" style={{ fontSize: 16, fontWeight: 800, color: colors.cream }}>
          {step.title}
        </div>
        <div style={{ fontSize: 14, color: colors.mutedSoft, marginBottom: 16 }}>{step.text}</div>
        <div className="flex gap-2">
          {stepIndex > 0 && (
            <Button variant="ghost" style={{ paddingTop: 6, paddingBottom: 6, fontSize: 12 }} onClick={onPrev}>
              Voltar
            </Button>
          )}
          <Button className="flex-1 justify-center" style={{ paddingTop: 6, paddingBottom: 6, fontSize: 12 }} onClick={onNext}>
            {last ? "Concluir" : "Próximo"} <ChevronRight size={14} />
          </Button>
        </div>
      </div>
    </div>
  );
}
