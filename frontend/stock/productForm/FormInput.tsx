// A captioned input of the product form: it shows a stored number or null as
// text and hands back what is typed.
import type { ReactNode } from "react";
import { Field } from "../../shell/Field";
import { Input, type InputProps } from "../../shell/Input";

/** A field's value as the input shows it: null and missing as empty text. */
export const shown = (value: unknown) => (value == null ? "" : String(value));

export type FormInputProps = Omit<InputProps, "value" | "onChange"> & {
  label: ReactNode;
  value: unknown;
  onValue: (typed: string) => void;
};

export function FormInput({ label, value, onValue, className, ...rest }: FormInputProps) {
  return (
    <Field label={label} className={className}>
      <Input {...rest} value={shown(value)} onChange={(e) => onValue(e.target.value)} />
    </Field>
  );
}

/** A price in reais: a number of cents, never below 0. */
export function MoneyInput(props: FormInputProps) {
  return <FormInput type="number" min={0} step="0.01" {...props} />;
}
