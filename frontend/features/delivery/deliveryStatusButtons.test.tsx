// @vitest-environment jsdom
// A refused status change (the root has shown its notice and rejects) leaves
// no unhandled rejection behind the board's buttons.
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { DeliveryEasyBoard } from "./DeliveryEasyBoard";
import { DeliveryOrderCard } from "./DeliveryOrderCard";
import { deliveryOrder } from "./testing/deliveryOrder";

afterEach(cleanup);

const refused = () => Promise.reject("Os lotes precisam ser conferidos no inventário antes de confirmar este pedido.");

describe("a refused status change", () => {
  it.each([
    ["the easy board's button", () => render(<DeliveryEasyBoard orders={[deliveryOrder({ id: "o1", status: "novo" })]} operation={null} onStatus={refused} />), "CONFIRMAR PEDIDO"],
    ["the card's Avançar", () => render(<DeliveryOrderCard order={deliveryOrder({ id: "o1", status: "novo" })} onStatus={refused} />), "Avançar"],
    ["the card's Cancelar", () => render(<DeliveryOrderCard order={deliveryOrder({ id: "o1", status: "novo" })} onStatus={refused} />), "Cancelar"],
  ])("from %s is caught", async (_case, show, button) => {
    const unhandled: unknown[] = [];
    const listener = (reason: unknown) => void unhandled.push(reason);
    process.on("unhandledRejection", listener);
    try {
      show();
      fireEvent.click(screen.getByRole("button", { name: new RegExp(button) }));
      await new Promise((ok) => setTimeout(ok, 50));
      expect(unhandled).toEqual([]);
    } finally {
      process.off("unhandledRejection", listener);
    }
  });
});
