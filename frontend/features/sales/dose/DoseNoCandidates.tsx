// Shown when no product has a bottle volume yet: how to give one.
import { GlassWater } from "lucide-react";
import { colors, tint } from "../../../ui/colors";
import { Button } from "../../../ui/Button";

export function DoseNoCandidates({ onClose }: { onClose: () => void }) {
  return (
    <div
      className="mx-auto flex max-w-xl flex-col items-center gap-3 rounded-2xl p-8 text-center"
      style={{ background: colors.panel, border: `1px solid ${colors.border}` }}
      data-testid="dose-no-candidates"
    >
      <span className="flex h-12 w-12 items-center justify-center rounded-full" style={{ background: tint(colors.brass, 16), color: colors.brass }}>
        <GlassWater size={22} />
      </span>
      <h2 className="text-lg font-bold" style={{ color: colors.cream }}>Nenhuma bebida tem o volume da garrafa cadastrado ainda.</h2>
      <p className="text-sm" style={{ color: colors.muted }}>
        {"Vá em "}
        <strong style={{ color: colors.cream }}>Estoque</strong>
        {", edite a bebida (whisky, vodka, energético...) e preencha o campo "}
        <strong style={{ color: colors.cream }}>“Volume da garrafa em ml”</strong>
        {". Depois ela aparece aqui pra vender em dose."}
      </p>
      <Button onClick={onClose}>Voltar à venda</Button>
    </div>
  );
}
