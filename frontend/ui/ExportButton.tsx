// The button of an export, print or share of figures that may still wait for
// the older history: pressed, it runs the action; while the action waits, it
// is disabled and says why beside it.
import type { ReactNode } from "react";
import type { Figure } from "../domain/figure";
import { exportWaitText } from "../domain/history";
import { Button, type ButtonVariant } from "./Button";
import { colors } from "./colors";

export function ExportButton({ action, variant = "ghost", children }: { action: Figure<() => unknown>; variant?: ButtonVariant; children: ReactNode }) {
  if (action.whole) {
    const run = action.value;
    return (
      <Button variant={variant} onClick={() => void run()}>
        {children}
      </Button>
    );
  }
  return (
    <span className="inline-flex items-center gap-2" data-export-waiting="">
      <Button variant={variant} disabled title={exportWaitText}>
        {children}
      </Button>
      <span role="status" className="text-xs" style={{ color: colors.mutedSoft }}>
        {exportWaitText}
      </span>
    </span>
  );
}
