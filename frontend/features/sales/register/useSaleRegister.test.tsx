// @vitest-environment jsdom
// The register's operations called before React draws the change before them,
// as keys arrive while the page is busy: each reads the latest state.
import { act, cleanup, renderHook } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { SaleRequest } from "../../../domain/cart";
import { product } from "./testing/saleProducts";
import { useSaleRegister } from "./useSaleRegister";

afterEach(cleanup);

const gelo = product("gelo", { brand: "Polar", name: "Gelo", price: 10, qty: 5, barcode: "333" });

function mount() {
  const saves: SaleRequest[] = [];
  const onSave = vi.fn(async (request: SaleRequest) => {
    saves.push(request);
    return "sale-1";
  });
  const hook = renderHook(() => useSaleRegister({ products: [gelo], onSave, onClose: () => {} }, () => true, () => {}));
  return { hook, saves };
}

describe("operations between two draws", () => {
  it("a scan offers what is left in the same change: the payment's Enter right after it pays the sale, and confirm sends it", async () => {
    const { hook, saves } = mount();
    await act(async () => {
      expect(hook.result.current.scan("333")).toBe("");
      hook.result.current.addPayment();
      await hook.result.current.confirmSale();
    });
    expect(saves).toHaveLength(1);
    expect(saves.at(0)?.cart?.map((line) => [line.productId, line.qty])).toEqual([["gelo", 1]]);
    expect(saves.at(0)?.payments?.map((p) => [p.method, p.value])).toEqual([["dinheiro", 10]]);
  });

  it("a second item scanned after a partial payment offers the new amount left", () => {
    const { hook } = mount();
    act(() => {
      hook.result.current.scan("333");
      hook.result.current.typeValue("4");
      hook.result.current.addPayment();
      hook.result.current.scan("333");
    });
    expect([hook.result.current.checkout.payments.map((p) => p.value), hook.result.current.checkout.valueText]).toEqual([[4], "16,00"]);
  });

  it("a value the operator typed over stays when the amount left changes", () => {
    const { hook } = mount();
    act(() => {
      hook.result.current.scan("333");
      hook.result.current.typeValue("50");
      hook.result.current.scan("333");
    });
    expect(hook.result.current.checkout.valueText).toBe("50");
  });
});
