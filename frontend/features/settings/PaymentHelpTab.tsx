// The payment section's "Ajuda" tab: the step-by-step tutorial.
import { Info } from "lucide-react";
import { colors, tint } from "../../ui/colors";
import { PaymentCard, Small, Title } from "./paymentParts";
import type { PaymentSettings as Section } from "./usePaymentSettings";

const tutorial: [string, string][] = [
  ["Conecte o Mercado Pago", "Na aba Pix, escolha Mercado Pago e clique em Conectar conta. O titular entra no Mercado Pago e autoriza o Quintavo."],
  ["Ative a Point", "Na aba Maquininhas, marque Mercado Pago Point. Se for a mesma conta do Pix, deixe o token da Point vazio."],
  ["Encontre a maquininha", "Clique em Buscar, selecione a Point encontrada e ative o modo integrado PDV."],
  ["Salve e reinicie", "Salve as credenciais e reinicie a Point para aplicar o modo PDV."],
  ["Teste as duas formas", "No caixa, teste Pix para gerar o QR Code e Cartão/Point para enviar o valor à maquininha."],
];

export function PaymentHelpTab({ section }: { section: Section }) {
  return (
    <>
      <button
        type="button"
        className="mb-3 flex w-full items-center gap-3 rounded-xl p-3 text-left"
        style={{ border: `1px solid ${colors.borderSoft}`, background: colors.panel2 }}
        onClick={section.toggleTutorial}
      >
        <Info size={18} color={colors.brass} />
        <span className="flex-1">
          <span className="block text-sm font-bold" style={{ color: colors.cream }}>Tutorial de pagamentos</span>
          <span className="block text-xs" style={{ color: colors.mutedSoft }}>Pix, contas separadas e maquininha passo a passo</span>
        </span>
        <span style={{ color: colors.brass }}>{section.tutorialOpen ? "−" : "+"}</span>
      </button>
      {section.tutorialOpen && (
        <>
          {tutorial.map(([title, body], i) => (
            <PaymentCard key={title}>
              <div className="flex items-start gap-3">
                <span className="flex shrink-0 items-center justify-center rounded-full text-xs font-bold" style={{ width: 28, height: 28, background: tint(colors.brass, 20), color: colors.brass }}>
                  {i + 1}
                </span>
                <span>
                  <Title>{title}</Title>
                  <Small>{body}</Small>
                </span>
              </div>
            </PaymentCard>
          ))}
          <Small>Pix e Point na mesma conta usam a mesma conexão. Conecte outra conta somente quando a maquininha pertencer a um Mercado Pago diferente.</Small>
        </>
      )}
    </>
  );
}
