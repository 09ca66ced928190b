import type { ReactNode } from "react";
import { colors } from "./colors";

export function InfoRow({ label, value }: { label: ReactNode; value: ReactNode }) {
  return (
    <div className="flex items-center justify-between gap-3 py-1.5 text-sm">
      <span style={{ color: colors.mutedSoft }}>{label}</span>
      <span className="text-right font-semibold" style={{ color: colors.cream }}>
        {value}
      </span>
    </div>
  );
}
