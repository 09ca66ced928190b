// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import type { IfoodOrder } from "../../domain/records";
import { IfoodOrdersPanel } from "./IfoodOrdersPanel";

afterEach(cleanup);

const order = (id: string, status: string, receivedAt: string): IfoodOrder => ({
  id,
  ifoodOrderId: `uuid-${id}`,
  raw: { displayId: id.toUpperCase(), items: [{ quantity: 1, name: "Skol" }], total: { orderAmount: 10 } },
  status,
  receivedAt,
});
const orders = [order("a1", "pendente", "2026-12-16T10:00:00Z"), order("b2", "confirmado", "2026-12-16T11:00:00Z"), order("c3", "pendente", "2026-12-16T12:00:00Z")];

describe("IfoodOrdersPanel", () => {
  it("lists the newest first and confirms a pending order", () => {
    const pressed: string[] = [];
    render(<IfoodOrdersPanel orders={orders} confirming={null} onConfirm={(o) => void pressed.push(o.id)} />);
    const panel = screen.getByRole("region", { name: "Pedidos do iFood" });
    const rows = Array.from(panel.querySelectorAll("[data-ifood-order]"), (el) => el.getAttribute("data-ifood-order"));
    expect(rows).toEqual(["c3", "b2", "a1"]);
    const buttons = screen.getAllByRole("button", { name: "Confirmar no iFood" });
    expect(buttons).toHaveLength(2);
    fireEvent.click(buttons[1]);
    expect(pressed).toEqual(["a1"]);
  });

  it("shows a cancelled order without its confirmation, and the items' options, notes and the change", () => {
    const detailed: IfoodOrder = {
      ...order("d4", "cancelado", "2026-12-16T13:00:00Z"),
      raw: {
        displayId: "D4",
        items: [{ quantity: 1, name: "Caipirinha", options: [{ quantity: 2, name: "Limão" }], observations: "sem açúcar" }],
        observations: "Portão azul",
        payments: { methods: [{ method: "CASH", cash: { changeFor: 50 } }] },
      },
    };
    render(<IfoodOrdersPanel orders={[detailed, order("a1", "pendente", "2026-12-16T10:00:00Z")]} confirming={null} onConfirm={() => undefined} />);
    const card = document.querySelector<HTMLElement>("[data-ifood-order=d4]")!;
    expect(card.textContent).toContain("cancelado");
    expect(card.textContent).toContain("1x Caipirinha (2x Limão) — Obs.: sem açúcar");
    expect(card.textContent).toContain("Obs. do pedido: Portão azul");
    expect(card.textContent?.replace(/\s/g, " ")).toContain("Troco para R$ 50,00");
    expect(card.querySelector("button")).toBeNull();
    expect(screen.getAllByRole("button", { name: "Confirmar no iFood" })).toHaveLength(1);
  });

  it("disables every confirmation while one runs, and draws nothing without orders", () => {
    render(<IfoodOrdersPanel orders={orders} confirming="c3" onConfirm={() => undefined} />);
    expect(screen.getByRole("button", { name: "Confirmando…" })).toHaveProperty("disabled", true);
    expect(screen.getByRole("button", { name: "Confirmar no iFood" })).toHaveProperty("disabled", true);
    cleanup();
    const { container } = render(<IfoodOrdersPanel orders={[]} confirming={null} onConfirm={() => undefined} />);
    expect(container.innerHTML).toBe("");
  });
});
