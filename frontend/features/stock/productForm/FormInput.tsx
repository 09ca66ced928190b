// A captioned input of the product form: it shows a stored number or null as
// text and hands back what is typed.
import { useRef, type ReactNode } from "react";
import { fieldText, type NumberKind } from "../../../domain/money";
import { Field } from "../../../ui/Field";
import { Input, type InputProps } from "../../../ui/Input";
import { NumberInput } from "../../../ui/NumberInput";

/** A text field's value as the input shows it: null and missing as empty text. */
export const shown = (value: unknown) => (value == null ? "" : String(value));

type BaseProps = Omit<InputProps, "value" | "onChange"> & {
  label: ReactNode;
  value: unknown;
};

export type FormInputProps = BaseProps &
  (
    | { kind?: undefined; onValue: (typed: string) => void }
    | {
        /** A typed number of this kind: a text field with the decimal keypad. */
        kind: NumberKind;
        /** The typed text, or the stored number itself while the text is still the one it was shown as. */
        onValue: (typed: string | number) => void;
      }
  );

/** A number field over a stored number: the text it shows, and what it hands back. */
function NumberFormInput({ kind, value, onValue, ...rest }: Omit<BaseProps, "label"> & { kind: NumberKind; onValue: (typed: string | number) => void }) {
  // The stored number the field was last filled from: an untouched 9,5471666667 saves 9.5471666667, not 9.55.
  const filledFrom = useRef<number | null>(null);
  if (typeof value === "number") filledFrom.current = value;
  const text = typeof value === "number" ? fieldText(value, kind) : shown(value);
  return (
    <NumberInput
      {...rest}
      kind={kind}
      optional
      value={text}
      onChange={(e) => {
        const typed = e.target.value;
        const filled = filledFrom.current;
        onValue(filled !== null && typed === fieldText(filled, kind) ? filled : typed);
      }}
    />
  );
}

function TextFormInput({ value, onValue, kind: _kind, ...rest }: Omit<BaseProps, "label"> & { kind?: undefined; onValue: (typed: string) => void }) {
  return <Input {...rest} value={shown(value)} onChange={(e) => onValue(e.target.value)} />;
}

export function FormInput({ label, className, ...props }: FormInputProps) {
  return (
    <Field label={label} className={className}>
      {props.kind ? <NumberFormInput {...props} kind={props.kind} onValue={props.onValue} /> : <TextFormInput {...props} />}
    </Field>
  );
}

/** A price in reais. */
export function MoneyInput(props: Omit<BaseProps, "kind"> & { onValue: (typed: string | number) => void }) {
  return <FormInput kind="amount" {...props} />;
}
