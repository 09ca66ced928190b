// What the operation and storefront pages show until the stored settings have loaded:
// nothing to edit, so a default form can never be saved over them.
import { colors } from "../../ui/colors";
import { Button } from "../../ui/Button";
import { Card } from "../../ui/Card";

export function DeliverySettingsUnloaded({ failed, onReload }: { failed: boolean; onReload: () => unknown }) {
  return (
    <Card className="flex flex-col items-center gap-3 p-8 text-center">
      <div role="status" className="font-semibold" style={{ color: failed ? colors.red : colors.cream }}>
        {failed ? "Não foi possível carregar as configurações do delivery." : "Carregando as configurações do delivery…"}
      </div>
      {failed ? <Button onClick={() => void onReload()}>Tentar novamente</Button> : null}
    </Card>
  );
}
