// A captioned input of the product form: it shows a stored number or null as
// text and hands back what is typed.
import type { ReactNode } from "react";
import type { NumberKind } from "../../../domain/money";
import { Field } from "../../../ui/Field";
import { Input, type InputProps } from "../../../ui/Input";
import { NumberInput } from "../../../ui/NumberInput";

/** A field's value as the input shows it: null and missing as empty text. */
export const shown = (value: unknown) => (value == null ? "" : String(value));

export type FormInputProps = Omit<InputProps, "value" | "onChange"> & {
  label: ReactNode;
  value: unknown;
  onValue: (typed: string) => void;
  /** A typed number of this kind: a text field with the decimal keypad. */
  kind?: NumberKind;
};

export function FormInput({ label, value, onValue, className, kind, ...rest }: FormInputProps) {
  return (
    <Field label={label} className={className}>
      {kind ? (
        <NumberInput {...rest} kind={kind} optional value={shown(value)} onChange={(e) => onValue(e.target.value)} />
      ) : (
        <Input {...rest} value={shown(value)} onChange={(e) => onValue(e.target.value)} />
      )}
    </Field>
  );
}

/** A price in reais. */
export function MoneyInput(props: FormInputProps) {
  return <FormInput kind="amount" {...props} />;
}
