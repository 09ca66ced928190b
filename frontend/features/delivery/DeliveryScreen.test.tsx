// @vitest-environment jsdom
// The delivery page on the real host with the root's actions: a demo order
// comes in, rings once, is confirmed from the easy board and finished.
process.env.TZ = "America/Sao_Paulo";
import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { useSyncExternalStore } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { getDb } from "../../data/db";
import { useFreshDb } from "../../data/testing/freshDb";
import { openShop, type OpenShop } from "../../store/actions/testing/shop";
import { FINANCIAL_PIN_REFUSAL } from "../../store/actions/deliveryActions";
import { pinMatches } from "../../domain/pin";
import { DeliveryScreen, type DeliveryScreenProps } from "./DeliveryScreen";

useFreshDb();
afterEach(cleanup);


function Page({ s }: { s: OpenShop }) {
  const state = useSyncExternalStore(s.root.store.subscribe, s.root.store.get);
  return (
    <DeliveryScreen
      orders={state.deliveryOrders}
      settings={state.deliverySettings}
      settingsLoaded={state.deliverySettingsLoaded}
      settingsFailed={state.deliverySettingsFailed}
      onReloadSettings={s.actions.reloadDeliverySettings as unknown as DeliveryScreenProps["onReloadSettings"]}
      products={state.products}
      onSaveSettings={s.actions.saveDeliverySettings as unknown as DeliveryScreenProps["onSaveSettings"]}
      onStatus={s.actions.changeDeliveryStatus as unknown as DeliveryScreenProps["onStatus"]}
      onCreateDemo={s.actions.simulateDeliveryOrder as unknown as DeliveryScreenProps["onCreateDemo"]}
      onBack={() => undefined}
      onManageStock={() => undefined}
    />
  );
}

describe("the delivery page", () => {
  it("takes a demo order, rings for it, and moves it through the easy board with its stock", async () => {
    const tones: number[] = [];
    class FakeAudio {
      currentTime = 0;
      destination = {};
      createOscillator() {
        return { frequency: { set value(hz: number) { tones.push(hz); } }, connect() {}, start() {}, stop() {} };
      }
      createGain() {
        return { gain: { setValueAtTime() {}, exponentialRampToValueAtTime() {} }, connect() {} };
      }
      close() {
        return Promise.resolve();
      }
    }
    vi.stubGlobal("AudioContext", FakeAudio);
    const db = await getDb();
    const s = await openShop(db, { products: [{ id: "skol", brand: "Skol", name: "Lata 350ml", qty: 3, price: 4.5 }] });
    render(<Page s={s} />);
    expect(screen.getByText("Nenhum pedido recebido")).toBeTruthy();

    fireEvent.click(screen.getByRole("button", { name: "Simular pedido" }));
    await screen.findByText(/· Cliente demonstração$/);
    expect(tones).toEqual([660, 880, 660]);

    fireEvent.click(screen.getByRole("button", { name: "Modo fácil" }));
    const board = screen.getByTestId("delivery-easy-board");
    fireEvent.click(within(board).getByRole("button", { name: /CONFIRMAR PEDIDO/ }));
    await within(board).findByRole("button", { name: /COMEÇAR SEPARAÇÃO/ });
    expect(await db.select("SELECT qty FROM products")).toEqual([{ qty: 2 }]);
    expect(await db.select("SELECT SUM(qty_remaining) AS n FROM product_lots")).toEqual([{ n: 2 }]);

    for (const [press, next] of [[/COMEÇAR SEPARAÇÃO/, /MARCAR COMO PRONTO/], [/MARCAR COMO PRONTO/, /SAIU PARA ENTREGA/], [/SAIU PARA ENTREGA/, /FINALIZAR ENTREGA/]]) {
      fireEvent.click(within(board).getByRole("button", { name: press }));
      await within(board).findByRole("button", { name: next });
    }
    fireEvent.click(within(board).getByRole("button", { name: /FINALIZAR ENTREGA/ }));
    await waitFor(() => expect(s.root.store.get().deliveryOrders[0].status).toBe("entregue"));
    expect(within(board).getAllByText("Nenhum pedido aqui")).toHaveLength(5);
    expect(await db.select("SELECT qty FROM products")).toEqual([{ qty: 2 }]);
    expect(tones).toHaveLength(3);
    vi.unstubAllGlobals();
  });

  it("stores the financial PIN only as its hash, keeps it on a save without one, and never saves unloaded settings", async () => {
    const db = await getDb();
    const s = await openShop(db, {});
    render(<Page s={s} />);
    const section = (name: string) => fireEvent.click(within(screen.getByRole("navigation", { name: "Delivery" })).getByRole("button", { name }));
    const stored = async () => {
      const rows = await db.select<{ operation_json: string }>("SELECT operation_json FROM delivery_settings");
      return rows.map((r) => JSON.parse(r.operation_json) as Record<string, unknown>);
    };
    const saveWith = async (typed: string) => {
      const pin = screen.getByLabelText("Senha do financeiro") as HTMLInputElement;
      fireEvent.change(pin, { target: { value: typed } });
      const before = s.notices.length;
      fireEvent.click(screen.getByRole("button", { name: "Salvar operação" }));
      await waitFor(() => expect(s.notices.length).toBe(before + 1));
      return pin.value;
    };
    section("Minha loja");

    expect(await saveWith("12ab")).toBe("12ab");
    expect(s.notices.at(-1)).toEqual(["error", FINANCIAL_PIN_REFUSAL]);
    expect(await stored()).toEqual([]);

    expect(await saveWith("4321")).toBe("");
    const [first] = await stored();
    expect(first.soundAlert).toBeUndefined();
    expect(String(first.financialPin)).toMatch(/^pbkdf2-sha256\$/);
    expect(await pinMatches(String(first.financialPin), "4321")).toBe(true);
    expect(Object.values(first)).not.toContain("4321");
    expect(s.root.store.get().deliverySettings.operation).toEqual(first);

    fireEvent.click(screen.getByRole("switch", { name: "Som quando chegar pedido novo" }));
    expect(await saveWith("")).toBe("");
    expect(await stored()).toEqual([{ ...first, soundAlert: false }]);

    expect(await saveWith("8765")).toBe("");
    const [changed] = await stored();
    expect(changed.financialPin).not.toBe(first.financialPin);
    expect(await pinMatches(String(changed.financialPin), "8765")).toBe(true);

    // Unloaded: the page offers nothing to save, and the save itself refuses.
    s.root.store.set({ deliverySettingsLoaded: false, deliverySettingsFailed: true });
    await screen.findByText("Não foi possível carregar as configurações do delivery.");
    const saveDeliverySettings = s.actions.saveDeliverySettings as unknown as DeliveryScreenProps["onSaveSettings"];
    expect(await saveDeliverySettings({ ...s.root.store.get().deliverySettings, enabled: true }, { financialPin: "1111" })).toBe(false);
    expect(await stored()).toEqual([changed]);
    expect(await db.select("SELECT enabled FROM delivery_settings")).toEqual([{ enabled: 0 }]);

    fireEvent.click(screen.getByRole("button", { name: "Tentar novamente" }));
    const sound = await screen.findByRole("switch", { name: "Som quando chegar pedido novo" });
    expect(sound.getAttribute("aria-checked")).toBe("false");
    expect((screen.getByLabelText("Senha do financeiro") as HTMLInputElement).value).toBe("");
  });
});
