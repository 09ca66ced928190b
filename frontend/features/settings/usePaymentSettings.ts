// The payment section's state and operations. Held by the settings screen, so
// what was typed survives closing the section and is lost when the screen goes.
import { useCallback, useEffect, useRef, useState } from "react";
import { errorText, unknownFailureText } from "../../host/errors";
import {
  checkPlugpag,
  connectMercadoPagoAccount,
  getPixIntegration,
  listMpPointTerminals,
  pickCertificateFile,
  pickPlugpagLibrary,
  savePixIntegration,
  setupMpPointTerminal,
} from "../../host/paymentClients";
import type { PixIntegrationConfig, PointTerminal } from "../../domain/paymentIntegrations";

export type PaymentTab = "pix" | "terminals" | "help";

export const savedFlashMs = 2000;

export const connectionTexts = {
  opening: "Abrindo o Mercado Pago para você autorizar esta loja...",
  waiting: "Conclua a autorização no navegador. O Quintavo está aguardando...",
  connected: "Conta conectada com sucesso. Pix e Point já podem usar esta autorização.",
};

export const pointTexts = {
  none: "Nenhuma Point foi encontrada. Confirme se ela está ativa, vinculada a uma loja e a um caixa na mesma conta do Access Token.",
  onePdv: "Point encontrada e já configurada em modo PDV. Salve as credenciais.",
  one: "Point encontrada. Clique em Ativar modo integrado (PDV) e reinicie a maquininha.",
  many: (n: number) => `${n} maquininhas encontradas. Selecione a Point desta loja.`,
  pdvActivated: "Modo PDV ativado. Salve as credenciais e reinicie a maquininha antes do primeiro teste.",
};

/** The status line of a failure: its text, else "Falha desconhecida". */
export function statusOf(failure: unknown): string {
  return errorText(failure, unknownFailureText);
}

export interface PaymentSettingsState {
  settings: PixIntegrationConfig;
  tab: PaymentTab;
  tutorialOpen: boolean;
  savedFlash: boolean;
  connecting: boolean;
  connectionStatus: string;
  advancedOpen: boolean;
  pointTerminals: PointTerminal[];
  pointBusy: boolean;
  pointStatus: string;
  plugpagTesting: boolean;
  plugpagStatus: string;
  pickingCertificate: boolean;
}

export interface PaymentSettings extends PaymentSettingsState {
  setField<K extends keyof PixIntegrationConfig>(key: K, value: PixIntegrationConfig[K]): void;
  /** A typed manual token replaces the connection's refresh token and user id. */
  setManualToken(token: string): void;
  setTab(tab: PaymentTab): void;
  toggleTutorial(): void;
  toggleAdvanced(): void;
  save(): Promise<void>;
  connectMercadoPago(): Promise<void>;
  searchPointTerminals(): Promise<void>;
  activatePointPdvMode(): Promise<void>;
  choosePlugpagLibrary(): Promise<void>;
  testPlugpag(): Promise<void>;
  chooseCertificate(field: "efiCertPath" | "interCertPath"): Promise<void>;
}

export function usePaymentSettings(notify?: (msg: string, type?: "success" | "error" | "info") => void): PaymentSettings {
  const [settings, setSettings] = useState<PixIntegrationConfig>({ provider: "none" });
  const [tab, setTab] = useState<PaymentTab>("pix");
  const [tutorialOpen, setTutorialOpen] = useState(false);
  const [savedFlash, setSavedFlash] = useState(false);
  const [connecting, setConnecting] = useState(false);
  const [connectionStatus, setConnectionStatus] = useState("");
  const [advancedOpen, setAdvancedOpen] = useState(false);
  const [pointTerminals, setPointTerminals] = useState<PointTerminal[]>([]);
  const [pointBusy, setPointBusy] = useState(false);
  const [pointStatus, setPointStatus] = useState("");
  const [plugpagTesting, setPlugpagTesting] = useState(false);
  const [plugpagStatus, setPlugpagStatus] = useState("");
  const [pickingCertificate, setPickingCertificate] = useState(false);

  // The record as it is now, for the operations that save what the screen shows.
  const current = useRef(settings);
  current.current = settings;
  const mounted = useRef(true);
  const flashTimer = useRef<ReturnType<typeof setTimeout> | null>(null);

  useEffect(() => {
    mounted.current = true;
    let live = true;
    getPixIntegration().then(
      (loaded) => {
        if (live) setSettings(loaded);
      },
      () => undefined,
    );
    return () => {
      live = false;
      mounted.current = false;
      if (flashTimer.current) clearTimeout(flashTimer.current);
    };
  }, []);

  const update = useCallback((patch: Partial<PixIntegrationConfig>) => {
    setSettings((s) => {
      const next = { ...s, ...patch };
      current.current = next;
      return next;
    });
  }, []);

  const flash = useCallback(() => {
    setSavedFlash(true);
    if (flashTimer.current) clearTimeout(flashTimer.current);
    flashTimer.current = setTimeout(() => {
      if (mounted.current) setSavedFlash(false);
    }, savedFlashMs);
  }, []);

  const savingRef = useRef(false);

  return {
    settings,
    tab,
    tutorialOpen,
    savedFlash,
    connecting,
    connectionStatus,
    advancedOpen,
    pointTerminals,
    pointBusy,
    pointStatus,
    plugpagTesting,
    plugpagStatus,
    pickingCertificate,
    setField: (key, value) => update({ [key]: value } as Partial<PixIntegrationConfig>),
    setManualToken: (token) => update({ mpAccessToken: token, mpRefreshToken: "", mpOauthUserId: "" }),
    setTab,
    toggleTutorial: () => setTutorialOpen((o) => !o),
    toggleAdvanced: () => setAdvancedOpen((o) => !o),

    async save() {
      if (savingRef.current) return;
      savingRef.current = true;
      try {
        await savePixIntegration(current.current);
        if (mounted.current) flash();
      } catch (failure) {
        notify?.(statusOf(failure), "error");
      } finally {
        savingRef.current = false;
      }
    },

    async connectMercadoPago() {
      if (connecting) return;
      const pressed = current.current;
      setConnecting(true);
      setConnectionStatus(connectionTexts.opening);
      try {
        const answer = await connectMercadoPagoAccount(() => {
          if (mounted.current) setConnectionStatus(connectionTexts.waiting);
        });
        const next: PixIntegrationConfig = {
          ...pressed,
          provider: pressed.provider === "none" ? "mercadopago" : pressed.provider,
          mpAccessToken: answer.accessToken,
          mpRefreshToken: typeof answer.refreshToken === "string" ? answer.refreshToken : "",
          mpOauthUserId: typeof answer.userId === "string" ? answer.userId : "",
        };
        await savePixIntegration(next);
        if (!mounted.current) return;
        current.current = next;
        setSettings(next);
        setConnectionStatus(connectionTexts.connected);
        flash();
      } catch (failure) {
        if (mounted.current) setConnectionStatus(statusOf(failure));
      } finally {
        if (mounted.current) setConnecting(false);
      }
    },

    async searchPointTerminals() {
      if (pointBusy) return;
      setPointBusy(true);
      setPointStatus("");
      try {
        await savePixIntegration(current.current);
        const terminals = await listMpPointTerminals();
        if (!mounted.current) return;
        setPointTerminals(terminals);
        if (terminals.length === 0) setPointStatus(pointTexts.none);
        else if (terminals.length === 1) {
          update({ mpTerminalId: terminals[0].id });
          setPointStatus(terminals[0].operatingMode === "PDV" ? pointTexts.onePdv : pointTexts.one);
        } else setPointStatus(pointTexts.many(terminals.length));
      } catch (failure) {
        if (mounted.current) setPointStatus(statusOf(failure));
      } finally {
        if (mounted.current) setPointBusy(false);
      }
    },

    async activatePointPdvMode() {
      const terminalId = current.current.mpTerminalId;
      if (pointBusy || !terminalId) return;
      setPointBusy(true);
      setPointStatus("");
      try {
        await setupMpPointTerminal(terminalId);
        await savePixIntegration(current.current);
        if (!mounted.current) return;
        setPointTerminals((list) => list.map((t) => (t.id === terminalId ? { ...t, operatingMode: "PDV" } : t)));
        setPointStatus(pointTexts.pdvActivated);
      } catch (failure) {
        if (mounted.current) setPointStatus(statusOf(failure));
      } finally {
        if (mounted.current) setPointBusy(false);
      }
    },

    async choosePlugpagLibrary() {
      try {
        const path = await pickPlugpagLibrary();
        if (path && mounted.current) {
          update({ pbDllPath: path });
          setPlugpagStatus("");
        }
      } catch (failure) {
        if (mounted.current) setPlugpagStatus(statusOf(failure));
      }
    },

    async testPlugpag() {
      if (plugpagTesting) return;
      setPlugpagTesting(true);
      setPlugpagStatus("");
      try {
        await savePixIntegration(current.current);
        const status = await checkPlugpag();
        if (mounted.current) setPlugpagStatus(status.version ? `${status.message} · versão ${status.version}` : status.message);
      } catch (failure) {
        if (mounted.current) setPlugpagStatus(statusOf(failure));
      } finally {
        if (mounted.current) setPlugpagTesting(false);
      }
    },

    async chooseCertificate(field) {
      if (pickingCertificate) return;
      setPickingCertificate(true);
      try {
        const path = await pickCertificateFile();
        if (path && mounted.current) update({ [field]: path });
      } catch (failure) {
        notify?.(statusOf(failure), "error");
      } finally {
        if (mounted.current) setPickingCertificate(false);
      }
    },
  };
}
