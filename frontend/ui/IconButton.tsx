// A small icon-only button with its title as tooltip and name.
import type { ReactNode } from "react";
import { colors } from "./colors";

export function IconButton({
  title,
  onClick,
  children,
  color = colors.muted,
  background,
  disabled,
}: {
  title: string;
  onClick: () => void;
  children: ReactNode;
  color?: string;
  background?: string;
  disabled?: boolean;
}) {
  return (
    <button
      type="button"
      title={title}
      aria-label={title}
      disabled={disabled}
      onClick={onClick}
      className="rounded-lg p-1.5 disabled:cursor-not-allowed disabled:opacity-30"
      style={{ color, background }}
    >
      {children}
    </button>
  );
}
