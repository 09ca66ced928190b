import type { LucideIcon } from "lucide-react";
import { tint } from "./colors";

/** A round badge tinted with `color`, the icon drawn in `color`. */
export function IconBadge({ icon: Icon, color, size = 36 }: { icon: LucideIcon; color: string; size?: number }) {
  return (
    <div
      className="flex shrink-0 items-center justify-center"
      style={{ width: size, height: size, borderRadius: 999, background: tint(color, 16) }}
    >
      <Icon size={size * 0.46} color={color} />
    </div>
  );
}
