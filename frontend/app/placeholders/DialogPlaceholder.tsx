import type { ComponentType } from "react";
import { colors } from "../../data/colors";
import { Button } from "../../shell/Button";
import { Modal } from "../../shell/Modal";

/** A dialog until its own issue builds it: a standard dialog that closes through its `onClose`. */
export function dialogPlaceholder(name: string, title: string): ComponentType<Record<string, unknown>> {
  function Placeholder(props: Record<string, unknown>) {
    const onClose = props.onClose as () => void;
    return (
      <Modal title={title} onClose={onClose} footer={<Button variant="ghost" onClick={onClose}>Fechar</Button>}>
        <div
          data-dialog={name}
          data-props={Object.keys(props).sort().join(" ")}
          style={{ fontSize: 13, color: colors.mutedSoft }}
        >
          Esta janela ainda está sendo preparada.
        </div>
      </Modal>
    );
  }
  Placeholder.displayName = name;
  return Placeholder;
}
