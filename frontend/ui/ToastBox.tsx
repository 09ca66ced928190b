import { Check, Info, TriangleAlert, type LucideIcon } from "lucide-react";
import { createPortal } from "react-dom";
import { colors } from "./colors";

export interface ToastView {
  msg: string;
  type: string;
  id: number;
}

/** Icon and colour of a toast type; an unknown type looks like success. */
export function toastLook(type: string): { icon: LucideIcon; color: string } {
  if (type === "error") return { icon: TriangleAlert, color: colors.red };
  if (type === "info") return { icon: Info, color: colors.brass };
  return { icon: Check, color: colors.sage };
}

/** Above the dialogs (50), the operator panel (90), the tour (100) and the release notes (110). */
export const toastZIndex = 200;

/**
 * The message at the bottom of the window, in a portal of its own on the body
 * so that it lies over every dialog and full page; each toast's id makes it a
 * new box, restarting the bar.
 */
export function ToastBox({ toast }: { toast: ToastView }) {
  const { icon: Icon, color } = toastLook(toast.type);
  return createPortal(
    <div
      role="status"
      data-testid="toast"
      data-toast-id={toast.id}
      className="app-toast fixed flex items-center gap-2 overflow-hidden"
      style={{
        bottom: 20,
        left: "50%",
        transform: "translateX(-50%)",
        zIndex: toastZIndex,
        padding: "10px 16px",
        borderRadius: 6,
        fontSize: 14,
        background: colors.panel2,
        border: `1px solid ${colors.border}`,
        color: colors.cream,
      }}
    >
      <Icon size={15} color={color} />
      <span>{toast.msg}</span>
      <span className="app-toast-bar absolute bottom-0 left-0 h-[2px] w-full" style={{ background: color }} />
    </div>,
    document.body,
  );
}
