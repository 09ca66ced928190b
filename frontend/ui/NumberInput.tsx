import { forwardRef, useId, useState } from "react";
import { colors } from "./colors";
import { fieldText, numberRefusal, readNumber, type NumberKind } from "../domain/money";
import { Input, type InputProps } from "./Input";

export type NumberInputProps = Omit<InputProps, "type" | "value" | "inputMode" | "min" | "max" | "step"> & {
  /** How the text reads: an amount, a quantity or a whole count. */
  kind: NumberKind;
  /** The text as typed; a number shows as `fieldText` writes it. */
  value: string | number | null | undefined;
  /** Shows why the text is refused before the field is left (set when the form is confirmed). */
  checked?: boolean;
  /** Empty text is no mistake here: the field may stay empty. */
  optional?: boolean;
};

/**
 * A text field for a typed number, with the decimal keypad ("numeric" for whole
 * counts). It keeps the text as typed; the owner reads it with `readNumber`.
 * Unreadable text is named under the field once it is left or confirmed.
 */
export const NumberInput = forwardRef<HTMLInputElement, NumberInputProps>(function NumberInput(
  { kind, value, checked = false, optional = false, onChange, onBlur, ...rest },
  ref,
) {
  const [left, setLeft] = useState(false);
  const id = useId();
  const text = typeof value === "number" ? fieldText(value, kind) : (value ?? "");
  const empty = text.trim() === "";
  const refusal = empty && (optional || !checked) ? null : numberRefusal(text, kind);
  const shown = refusal !== null && (left || checked) ? refusal : null;
  return (
    <>
      <Input
        ref={ref}
        {...rest}
        type="text"
        inputMode={kind === "whole" ? "numeric" : "decimal"}
        autoComplete="off"
        value={text}
        aria-invalid={shown !== null || rest["aria-invalid"] || undefined}
        aria-describedby={shown !== null ? id : rest["aria-describedby"]}
        onChange={(e) => {
          setLeft(false);
          onChange?.(e);
        }}
        onBlur={(e) => {
          setLeft(true);
          onBlur?.(e);
        }}
      />
      {shown !== null && (
        <span id={id} role="alert" className="mt-1 block text-xs" style={{ color: colors.red }}>
          {shown}
        </span>
      )}
    </>
  );
});

/** A number as it is typed back into a field (`fieldText`); 0 leaves the field empty. */
export const typedText = (value: number, kind: NumberKind) => (Number.isFinite(value) && value !== 0 ? fieldText(value, kind) : "");

/**
 * The text of a field over a number held elsewhere: what was typed stays while it
 * reads as that number (empty text as 0) or cannot be read at all, so clearing the
 * field leaves it empty and "0,5" keeps its comma; a number changed from elsewhere
 * shows as `typedText`.
 */
export function useTypedText(value: number, kind: NumberKind): [string, (text: string) => void] {
  const [text, setText] = useState(() => typedText(value, kind));
  const reads = text.trim() === "" ? 0 : readNumber(text, kind);
  return [reads === null || reads === value ? text : typedText(value, kind), setText];
}

export type HeldNumberInputProps = Omit<NumberInputProps, "value" | "onChange"> & {
  /** The number the owner holds. */
  value: number;
  /** Every change, as typed; the owner reads it. */
  onText: (text: string) => void;
};

/** A `NumberInput` over a number the owner holds, keeping the typed text (see `useTypedText`). */
export const HeldNumberInput = forwardRef<HTMLInputElement, HeldNumberInputProps>(function HeldNumberInput(
  { value, onText, kind, ...rest },
  ref,
) {
  const [text, setText] = useTypedText(value, kind);
  return (
    <NumberInput
      ref={ref}
      {...rest}
      kind={kind}
      value={text}
      onChange={(e) => {
        setText(e.target.value);
        onText(e.target.value);
      }}
    />
  );
});
