// The payment settings, read once per opening of the point of sale; unreadable settings count as no provider.
import { useEffect, useState } from "react";
import { getPixIntegration } from "../../../host/paymentClients";
import { type PixIntegrationConfig } from "../../../domain/paymentIntegrations";

const noProvider: PixIntegrationConfig = { provider: "none" };

export function usePaymentIntegration(): PixIntegrationConfig {
  const [config, setConfig] = useState<PixIntegrationConfig>(noProvider);
  useEffect(() => {
    let open = true;
    getPixIntegration().then(
      (loaded) => open && setConfig(loaded ?? noProvider),
      (failure) => {
        console.error("configurações de pagamento não lidas:", failure);
        if (open) setConfig(noProvider);
      },
    );
    return () => void (open = false);
  }, []);
  return config;
}
