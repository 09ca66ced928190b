// Creating or editing a category: its name, icon and colour.
import { Check, Tags } from "lucide-react";
import { useState } from "react";
import { colors } from "../../ui/colors";
import { categoryColors } from "../../domain/constants";
import { categoryIcons } from "../../ui/icons";
import type { Category } from "../../domain/records";
import { Button } from "../../ui/Button";
import { Field } from "../../ui/Field";
import { Input } from "../../ui/Input";
import { Modal } from "../../ui/Modal";

export interface CategoryFormModalProps {
  initial: Category | null;
  onClose: () => void;
  onSave: (category: { id?: string; name: string; icon: string; color: string }) => unknown;
}

const ink = "#0B1526";

export function CategoryFormModal({ initial, onClose, onSave }: CategoryFormModalProps) {
  const [name, setName] = useState(initial?.name ?? "");
  const [icon, setIcon] = useState(initial?.icon ?? "Package");
  const [color, setColor] = useState(initial?.color ?? categoryColors[0]);
  const save = () => {
    if (name === "") return;
    onSave({ ...(initial?.id ? { id: initial.id } : {}), name, icon, color });
  };
  return (
    <Modal
      title={initial ? "Editar categoria" : "Nova categoria"}
      icon={Tags}
      fullPage
      onClose={onClose}
      footer={
        <div className="flex justify-end gap-2">
          <Button variant="ghost" onClick={onClose}>Cancelar</Button>
          <Button onClick={save} disabled={name === ""}>Salvar categoria</Button>
        </div>
      }
    >
      <Field label="Nome">
        <Input placeholder="Ex: Salgadinhos" value={name} onChange={(e) => setName(e.target.value)} />
      </Field>
      <div className="mb-3">
        <div className="mb-1 text-xs uppercase tracking-wide" style={{ color: colors.mutedSoft }}>Ícone</div>
        <div className="flex flex-wrap gap-2">
          {Object.entries(categoryIcons).map(([key, Icon]) => (
            <button
              key={key}
              type="button"
              title={key}
              aria-label={key}
              aria-pressed={icon === key}
              onClick={() => setIcon(key)}
              className="flex items-center justify-center rounded-xl"
              style={{ width: 44, height: 44, background: icon === key ? color : colors.panel2, border: `1px solid ${colors.border}` }}
            >
              <Icon size={20} color={icon === key ? ink : colors.muted} />
            </button>
          ))}
        </div>
      </div>
      <div className="mb-3">
        <div className="mb-1 text-xs uppercase tracking-wide" style={{ color: colors.mutedSoft }}>Cor</div>
        <div className="flex flex-wrap gap-2">
          {categoryColors.map((swatch) => (
            <button
              key={swatch}
              type="button"
              title={swatch}
              aria-label={swatch}
              aria-pressed={color === swatch}
              onClick={() => setColor(swatch)}
              className="flex items-center justify-center rounded-full"
              style={{ width: 34, height: 34, background: swatch, boxShadow: color === swatch ? `0 0 0 3px ${colors.cream}` : "none" }}
            >
              {color === swatch && <Check size={16} color={ink} />}
            </button>
          ))}
        </div>
      </div>
    </Modal>
  );
}
