import { KeyRound } from "lucide-react";
import { useEffect, useState } from "react";
import { colors } from "../../ui/colors";
import type { Operator } from "../../domain/records";
import { Button } from "../../ui/Button";
import { Field } from "../../ui/Field";
import { Input } from "../../ui/Input";
import { Modal } from "../../ui/Modal";
import { hashPin, isPlainPin, pinMatches } from "../../domain/pin";
import { pinDigits } from "./teamView";
import { pagePinGate, pinWaitText } from "./pinWait";

export interface PinStepProps {
  operator: Operator;
  /** Called once the PIN matched; `newStoredPin` replaces a PIN still kept plain. The step stays busy while it runs. */
  onEnter(newStoredPin?: string): void | Promise<void>;
  onBack(): void;
  /** Esc, the overlay or the close button. */
  onDismiss(): void;
}

/** "Entrar como {name}": the PIN typed, checked against the stored one, after the wait that wrong PINs ask for. */
export function PinStep({ operator, onEnter, onBack, onDismiss }: PinStepProps) {
  const gate = pagePinGate;
  const [entry, setEntry] = useState("");
  const [error, setError] = useState("");
  const [checking, setChecking] = useState(false);
  const [waitLeft, setWaitLeft] = useState(() => gate.waitLeft());
  const waiting = waitLeft > 0;

  // The countdown, read again four times a second until the wait is over.
  useEffect(() => {
    if (!waiting) return;
    const timer = setInterval(() => setWaitLeft(gate.waitLeft()), 250);
    return () => clearInterval(timer);
  }, [waiting, gate]);

  const enter = async () => {
    if (checking || entry === "") return;
    const left = gate.waitLeft();
    setWaitLeft(left);
    if (left > 0) return;
    setChecking(true);
    try {
      const right = await pinMatches(operator.pin, entry);
      gate.tried(right);
      if (right) {
        await onEnter(isPlainPin(operator.pin) ? await hashPin(entry) : undefined);
      } else {
        setError("PIN incorreto");
        setWaitLeft(gate.waitLeft());
      }
    } finally {
      setChecking(false);
    }
  };
  const shown = waiting ? pinWaitText(waitLeft) : error;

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
        {shown && (
          <p role="alert" style={{ color: colors.red, fontSize: 13, marginBottom: 12 }}>
            {shown}
          </p>
        )}
        <div className="flex justify-end gap-2">
          <Button variant="ghost" onClick={onBack}>
            Voltar
          </Button>
          <Button type="submit" disabled={entry === "" || checking || waiting}>
            Entrar
          </Button>
        </div>
      </form>
    </Modal>
  );
}
