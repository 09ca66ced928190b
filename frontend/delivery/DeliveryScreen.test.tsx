// @vitest-environment jsdom
// The delivery page on the real host with the root's actions: a demo order
// comes in, rings once, is confirmed from the easy board and finished.
process.env.TZ = "America/Sao_Paulo";
import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { useSyncExternalStore } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { getDb } from "../data/db";
import { useFreshDb } from "../data/testing/freshDb";
import { openShop, type OpenShop } from "../app/actions/testing/shop";
import { DeliveryScreen, type DeliveryScreenProps } from "./DeliveryScreen";

useFreshDb();
afterEach(cleanup);


function Page({ s }: { s: OpenShop }) {
  const state = useSyncExternalStore(s.root.store.subscribe, s.root.store.get);
  return (
    <DeliveryScreen
      orders={state.deliveryOrders}
      settings={state.deliverySettings}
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
});
