import { KeyRound } from "lucide-react";
import { useState } from "react";
import { colors } from "../../ui/colors";
import type { Operator } from "../../domain/records";
import { Button } from "../../ui/Button";
import { Field } from "../../ui/Field";
import { Input } from "../../ui/Input";
import { Modal } from "../../ui/Modal";
import { hashPin, isPlainPin, pinMatches } from "../../domain/pin";
import { pinDigits } from "./teamView";

export interface PinStepProps {
  operator: Operator;
  /** Called once the PIN matched; `newStoredPin` replaces a PIN still kept plain. The step stays busy while it runs. */
  onEnter(newStoredPin?: string): void | Promise<void>;
  onBack(): void;
  /** Esc, the overlay or the close button. */
  onDismiss(): void;
}

/** "Entrar como {name}": the PIN typed, checked against the stored one. */
export function PinStep({ operator, onEnter, onBack, onDismiss }: PinStepProps) {
  const [entry, setEntry] = useState("");
  const [error, setError] = useState("");
  const [checking, setChecking] = useState(false);

  const enter = async () => {
    if (checking || entry === "") return;
    setChecking(true);
    try {
      if (await pinMatches(operator.pin, entry)) {
        await onEnter(isPlainPin(operator.pin) ? await hashPin(entry) : undefined);
      } else {
        setError("PIN incorreto");
      }
    } finally {
      setChecking(false);
    }
  };

  return (
    <Modal title={`Entrar como ${operator.name}`} icon={KeyRound} onClose={onDismiss}>
      <form
        onSubmit={(event) => {
          event.preventDefault();
          void enter();
        }}
      >
        <Field label="PIN">
          <Input
            type="password"
            inputMode="numeric"
            autoFocus
            maxLength={6}
            placeholder="****"
            value={entry}
            onChange={(event) => setEntry(pinDigits(event.target.value))}
          />
        </Field>
        {error && (
          <p role="alert" style={{ color: colors.red, fontSize: 13, marginBottom: 12 }}>
            {error}
          </p>
        )}
        <div className="flex justify-end gap-2">
          <Button variant="ghost" onClick={onBack}>
            Voltar
          </Button>
          <Button type="submit" disabled={entry === "" || checking}>
            Entrar
          </Button>
        </div>
      </form>
    </Modal>
  );
}
