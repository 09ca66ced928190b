// The register's header: its title, the two steps or the tagline, the key hints and the close button.
import { ShoppingCart, X } from "lucide-react";
import { colors, tint } from "../../../ui/colors";
import { IconBadge } from "../../../ui/IconBadge";

function Step({ n, label, done }: { n: string; label: string; done: boolean }) {
  return (
    <span className="inline-flex items-center gap-1.5" data-done={done ? "true" : "false"}>
      <span
        className="inline-flex h-5 w-5 items-center justify-center rounded-full text-[11px] font-bold"
        style={{ background: done ? colors.sage : tint(colors.brass, 18), color: done ? colors.bg : colors.brass }}
      >
        {n}
      </span>
      <span>{` ${label} `}</span>
    </span>
  );
}

function KeyHint({ keyName, text }: { keyName: string; text: string }) {
  return (
    <span className="inline-flex items-center gap-1 text-[11px]" style={{ color: colors.mutedSoft }}>
      <kbd className="rounded-md px-1.5 py-0.5 font-mono text-[10px] font-bold" style={{ background: colors.panel2, border: `1px solid ${colors.border}`, color: colors.cream }}>
        {keyName}
      </kbd>
      {" "}
      {text}
    </span>
  );
}

export function SaleHeader({ cartEmpty, paid, onClose }: { cartEmpty: boolean; paid: boolean; onClose: () => void }) {
  return (
    <header
      className="flex flex-wrap items-center gap-4 rounded-[20px] px-5 py-3.5"
      style={{ background: colors.panel, border: `1px solid ${colors.border}` }}
    >
      <IconBadge icon={ShoppingCart} color={colors.brass} size={40} />
      <div className="min-w-0 flex-1">
        <h2 className="text-xl font-bold" style={{ color: colors.cream }}>
          Registrar venda
        </h2>
        <div className="mt-0.5 flex items-center gap-2 text-xs" style={{ color: colors.mutedSoft }}>
          {cartEmpty ? (
            "Venda rápida, simples e segura"
          ) : (
            <>
              <Step n="1" label="Produtos" done />
              <span>•</span>
              <Step n="2" label="Pagamento" done={paid} />
            </>
          )}
        </div>
      </div>
      <div className="hidden items-center gap-3 md:flex">
        <KeyHint keyName="F2" text="Buscar" />
        <KeyHint keyName="F4" text="Pagamento" />
        <KeyHint keyName="Enter" text="adicionar / finalizar" />
      </div>
      <button type="button" className="app-modal-close" title="Fechar" aria-label="Fechar" onClick={onClose}>
        <X size={18} />
      </button>
    </header>
  );
}
