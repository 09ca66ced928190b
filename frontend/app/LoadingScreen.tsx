import { LoaderCircle } from "lucide-react";
import { colors } from "../ui/colors";

/** The whole window while the shop's data loads. */
export function LoadingScreen() {
  return (
    <div className="flex min-h-screen items-center justify-center" style={{ background: colors.bg }} role="status" aria-label="Carregando">
      <LoaderCircle size={22} color={colors.brass} className="animate-spin" style={{ animationDuration: "1s", animationTimingFunction: "linear" }} />
    </div>
  );
}
