// The round arrow that leaves a full page for the screen under it.
import { ArrowLeft } from "lucide-react";
import { colors } from "./colors";

export function BackButton({ title, label, onClick }: { title: string; label: string; onClick: () => void }) {
  return (
    <button
      type="button"
      title={title}
      aria-label={label}
      onClick={onClick}
      className="flex h-10 w-10 items-center justify-center rounded-full"
      style={{ background: colors.panel, border: `1px solid ${colors.border}`, color: colors.cream }}
    >
      <ArrowLeft size={18} />
    </button>
  );
}
