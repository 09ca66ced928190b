import { Database } from "lucide-react";
import type { CSSProperties } from "react";
import { Button } from "../ui/Button";

// The accent is pinned here too, so the button's hover shadow does not follow the theme either.
const fixedAccent = { "--c-brass": "#2a45cf", "--c-on-brass": "#ffffff" } as CSSProperties;

/** Drawn in fixed light colours: it must look the same whatever the theme. */
export function DatabaseErrorScreen({ detail, onRetry }: { detail: string | null | undefined; onRetry: () => void }) {
  return (
    <div className="flex min-h-screen items-center justify-center p-6" style={{ ...fixedAccent, background: "#f5f7fb" }}>
      <div
        className="w-full max-w-lg p-8 text-center"
        style={{ background: "#ffffff", borderRadius: 24, border: "1px solid #dbe3f0", boxShadow: "0 24px 60px -24px rgba(7,19,41,0.28)" }}
      >
        <div className="mx-auto mb-5 flex items-center justify-center" style={{ width: 56, height: 56, borderRadius: 16, background: "#eef3ff" }}>
          <Database size={27} color="#244eea" />
        </div>
        <h1 className="m-0 text-2xl font-bold" style={{ color: "#071329" }}>
          Não foi possível abrir os dados
        </h1>
        <p className="mt-3 text-sm" style={{ lineHeight: "24px", color: "#52627a" }}>
          Seus produtos e vendas não foram apagados. O sistema interrompeu a abertura para proteger o banco.
        </p>
        <div className="mt-5 break-words p-4 text-left text-xs" style={{ borderRadius: 16, background: "#f6f8fc", color: "#26344d", overflowWrap: "anywhere" }}>
          {detail || "Falha desconhecida ao iniciar o banco de dados."}
        </div>
        <Button className="mt-6 w-full justify-center" style={{ background: "#2a45cf", color: "#ffffff" }} onClick={onRetry}>
          Tentar novamente
        </Button>
        <p className="mt-4 text-xs" style={{ color: "#7a879b" }}>
          Não reinstale nem apague arquivos antes de fazer um backup.
        </p>
      </div>
    </div>
  );
}
