// Turns a product of the old pack categories into a pack of its base product, one at a time.
import { PackageOpen } from "lucide-react";
import { useState } from "react";
import { colors } from "../../ui/colors";
import type { Product } from "../../domain/records";
import { Button } from "../../ui/Button";
import { Field } from "../../ui/Field";
import { Modal } from "../../ui/Modal";
import { Select } from "../../ui/Select";
import { legacySplit, proposedUnits } from "./legacyPacks";
import { productLabel } from "../../domain/stockTexts";
import { usePendingAction } from "../../ui/usePendingAction";
import { fieldText, readNumber } from "../../domain/money";
import { NumberInput } from "../../ui/NumberInput";

export interface LegacyPackReviewModalProps {
  products: readonly Product[];
  onClose: () => void;
  onLink: (legacy: Product, baseProductId: string, units: number) => unknown;
}

export function LegacyPackReviewModal({ products, onClose, onLink }: LegacyPackReviewModalProps) {
  const { legacy, bases } = legacySplit(products);
  const [legacyId, setLegacyId] = useState(legacy[0]?.id ?? "");
  const [baseId, setBaseId] = useState("");
  const chosen = legacy.find((p) => p.id === legacyId) ?? legacy[0] ?? null;
  const [unitsText, setUnitsText] = useState(() => fieldText(proposedUnits(chosen?.name), "whole"));
  const [pending, run] = usePendingAction();

  const units = readNumber(unitsText, "whole") ?? 0;
  const ready = chosen !== null && bases.some((p) => p.id === baseId) && units >= 2 && !pending;

  const chooseLegacy = (id: string) => {
    setLegacyId(id);
    setUnitsText(fieldText(proposedUnits(legacy.find((p) => p.id === id)?.name), "whole"));
  };

  return (
    <Modal
      icon={PackageOpen}
      title="Revisar fardos antigos"
      subtitle="Vincule manualmente cada cadastro antigo ao produto-base. O estoque antigo não será movido automaticamente."
      onClose={onClose}
      footer={
        chosen ? (
          <>
            <Button variant="ghost" onClick={onClose}>
              Fechar
            </Button>
            <Button disabled={!ready} onClick={() => ready && run(() => onLink(chosen, baseId, units))}>
              Criar apresentação no produto-base
            </Button>
          </>
        ) : undefined
      }
    >
      {chosen === null ? (
        <p className="text-sm" style={{ color: colors.muted }}>
          Não há produtos antigos de fardo para revisar.
        </p>
      ) : (
        <div className="space-y-3">
          <Field label="Produto antigo de fardo">
            <Select value={chosen.id} onChange={(e) => chooseLegacy(e.target.value)}>
              {legacy.map((p) => (
                <option key={p.id} value={p.id}>
                  {productLabel(p)} · estoque antigo: {Number(p.qty) || 0} un
                </option>
              ))}
            </Select>
          </Field>
          <Field label="Produto-base em unidades">
            <Select value={baseId} onChange={(e) => setBaseId(e.target.value)}>
              <option value="">Selecione o produto-base</option>
              {bases.map((p) => (
                <option key={p.id} value={p.id}>
                  {productLabel(p)}
                </option>
              ))}
            </Select>
          </Field>
          <Field label="Unidades por fardo/pack">
            <NumberInput
              kind="whole"
              value={unitsText}
              onChange={(e) => setUnitsText(e.target.value)}
            />
          </Field>
          <p className="rounded-xl px-3 py-2 text-xs" style={{ background: colors.panel2, color: colors.muted }}>
            Será criada uma apresentação com o nome e preço do produto antigo. Confira e ajuste o estoque físico do produto-base por
            inventário ou entrada.
          </p>
        </div>
      )}
    </Modal>
  );
}
