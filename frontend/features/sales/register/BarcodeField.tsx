// The scanner's field and its message, with their own state: a keystroke
// redraws this field alone, never the cart or the rest of the screen.
import { ScanBarcode } from "lucide-react";
import { forwardRef, memo, useImperativeHandle, useRef, useState } from "react";
import { colors } from "../../../ui/colors";
import { Input } from "../../../ui/Input";

export interface BarcodeFieldHandle {
  focus(): void;
  /** Focuses the field and types `text` at its end (a key pressed elsewhere on the screen). */
  type(text: string): void;
  /** Enter: looks the field's code up through `onScan`, shows its message and clears the field. */
  scan(): void;
  clear(): void;
}

export interface BarcodeFieldProps {
  /** Answers the message to show, "" when the item went into the cart. */
  onScan: (code: string) => string;
}

export const BarcodeField = memo(
  forwardRef<BarcodeFieldHandle, BarcodeFieldProps>(function BarcodeField({ onScan }, ref) {
    const [text, setText] = useState("");
    const [message, setMessage] = useState("");
    const input = useRef<HTMLInputElement>(null);
    const current = useRef(text);
    current.current = text;

    useImperativeHandle(
      ref,
      () => ({
        focus: () => input.current?.focus(),
        type(typed) {
          input.current?.focus();
          setMessage("");
          setText((t) => (current.current = t + typed));
        },
        scan() {
          const code = input.current?.value ?? current.current;
          if (code.trim() === "") return;
          setMessage(onScan(code));
          current.current = "";
          setText("");
        },
        clear() {
          setText("");
          setMessage("");
        },
      }),
      [onScan],
    );

    return (
      <div>
        <label className="mb-1.5 block text-xs font-semibold uppercase tracking-wide" style={{ color: colors.mutedSoft }} htmlFor="sale-barcode">
          Código de barras (opcional)
        </label>
        <div className="relative">
          <ScanBarcode size={18} className="pointer-events-none absolute left-3 top-1/2 -translate-y-1/2" style={{ color: colors.brass }} />
          <Input
            id="sale-barcode"
            ref={input}
            data-sale-field="barcode"
            autoFocus
            autoComplete="off"
            className="pl-10"
            style={{ fontSize: 15, paddingTop: 12, paddingBottom: 12 }}
            placeholder="Escaneie o produto pra adicionar direto"
            value={text}
            onChange={(e) => {
              setText(e.target.value);
              setMessage("");
            }}
          />
        </div>
        {message ? (
          <div aria-live="polite" data-testid="barcode-message" className="mt-1.5 text-xs font-semibold" style={{ color: colors.red }}>
            {message}
          </div>
        ) : null}
      </div>
    );
  }),
);
