import type { CSSProperties, MouseEvent, ReactNode } from "react";
import { colors, tint } from "./colors";
import { cardRadius, cardShadow, paintStyle } from "./kitStyles";

const base: CSSProperties = {
  background: colors.panel,
  border: `1px solid ${colors.border}`,
  borderRadius: cardRadius,
  boxShadow: cardShadow,
  transition: "transform 0.15s ease, box-shadow 0.15s ease, border-color 0.15s ease",
};

const hover: CSSProperties = {
  transform: "translateY(-2px)",
  boxShadow: "0 2px 4px rgba(0,0,0,0.06), 0 14px 30px -14px rgba(0,0,0,0.3)",
  borderColor: tint(colors.brass, 45),
};

const rest: CSSProperties = { transform: "translateY(0)", boxShadow: cardShadow, borderColor: colors.border };

const hoverKeys = Object.keys(hover);

/** The kit's panel card; it reacts to the pointer only when it has `onClick`. */
export function Card({
  children,
  className = "",
  style = {},
  onClick,
}: {
  children?: ReactNode;
  className?: string;
  style?: CSSProperties;
  onClick?: (e: MouseEvent<HTMLDivElement>) => void;
}) {
  if (!onClick) {
    return (
      <div className={className} style={{ ...base, ...style }}>
        {children}
      </div>
    );
  }
  return (
    <div
      className={className}
      style={{ ...base, cursor: "pointer", ...style }}
      onClick={onClick}
      onMouseEnter={(e) => paintStyle(e.currentTarget, hoverKeys, hover)}
      onMouseLeave={(e) => paintStyle(e.currentTarget, hoverKeys, rest)}
    >
      {children}
    </div>
  );
}
