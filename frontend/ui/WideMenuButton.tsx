import { ChevronRight } from "lucide-react";

/** The wide view's "Menu" button at the left edge: it opens the sidebar there. */
export function WideMenuButton({ onOpen }: { onOpen(): void }) {
  return (
    <button type="button" className="immersive-menu-trigger" title="Abrir menu lateral" onClick={onOpen}>
      <ChevronRight size={20} />
      Menu
    </button>
  );
}
