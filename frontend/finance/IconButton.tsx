// A small icon-only button with its title as tooltip and name.
import type { ReactNode } from "react";
import { colors } from "../data/colors";

export function IconButton({ title, onClick, children, color = colors.muted }: { title: string; onClick: () => void; children: ReactNode; color?: string }) {
  return (
    <button type="button" title={title} aria-label={title} onClick={onClick} className="rounded-lg p-1.5" style={{ color }}>
      {children}
    </button>
  );
}
