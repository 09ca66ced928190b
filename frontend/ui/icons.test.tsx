import { renderToStaticMarkup } from "react-dom/server";
import { describe, expect, it, vi } from "vitest";
import { categoryColors, expenseCategories, paymentMethodById, paymentMethods } from "../domain/constants";
import { CategoryIcon, categoryIcons, paymentIcons } from "./icons";
import { newId, newUuid } from "../domain/ids";

describe("category icons", () => {
  it("draws the icon a category names, passing its other properties on", () => {
    const html = renderToStaticMarkup(<CategoryIcon name="Wine" size={18} className="x" />);
    expect(html).toContain("lucide-wine");
    expect(html).toContain('width="18"');
    expect(html).toContain('class="lucide lucide-wine x"');
  });

  it.each(["Unknown", "", null, undefined, "constructor"])("draws the package for %j", (name) => {
    expect(renderToStaticMarkup(<CategoryIcon name={name} />)).toContain("lucide-package");
  });

  it("offers the ten icons and colours in order", () => {
    expect(Object.keys(categoryIcons)).toEqual(["Beer", "Wine", "Martini", "Cigarette", "Flame", "CupSoda", "Package", "Sparkles", "Candy", "Droplet"]);
    expect(categoryColors).toHaveLength(10);
    expect(categoryColors[0]).toBe("#C9A15A");
  });
});

describe("payment methods", () => {
  it("lists the seven methods in order, each with an icon", () => {
    expect(paymentMethods.map((m) => m.id)).toEqual(["dinheiro", "credito", "debito", "voucher", "cartao", "pix", "fiado"]);
    for (const method of paymentMethods) expect(paymentIcons[method.icon]).toBeTruthy();
  });

  it.each([
    ["cartao", "Cartão (legado)"],
    ["fiado", "Fiado"],
  ])("finds %s", (id, label) => {
    expect(paymentMethodById(id)?.label).toBe(label);
  });

  it.each(["boleto", "", null, undefined])("gives null for %j", (id) => {
    expect(paymentMethodById(id)).toBeNull();
  });

  it("lists the expense categories with Aluguel first and Outros last", () => {
    expect(expenseCategories).toHaveLength(16);
    expect(expenseCategories[0]).toBe("Aluguel");
    expect(expenseCategories[15]).toBe("Outros");
  });
});

describe("identifiers", () => {
  it("builds newId from the base-36 time and five random characters", () => {
    const before = Date.now();
    const id = newId();
    expect(id).toMatch(/^[0-9a-z]{9,13}$/);
    const time = parseInt(id.slice(0, 8), 36);
    expect(time).toBeGreaterThanOrEqual(before);
    expect(time).toBeLessThanOrEqual(Date.now());
    expect(new Set(Array.from({ length: 1000 }, newId)).size).toBe(1000);
  });

  it("draws again when newId would repeat an id of the same millisecond", () => {
    const now = vi.spyOn(Date, "now").mockReturnValue(1_797_000_000_000);
    const draws = [0.5, 0.5, 0.5, 0.25];
    const random = vi.spyOn(Math, "random").mockImplementation(() => draws.shift() ?? 0.75);
    try {
      const time = (1_797_000_000_000).toString(36);
      expect([newId(), newId()]).toEqual([time + "i", time + "9"]);
      now.mockReturnValue(1_797_000_000_001);
      draws.push(0.5);
      expect(newId()).toBe((1_797_000_000_001).toString(36) + "i");
    } finally {
      now.mockRestore();
      random.mockRestore();
    }
  });

  it("gives a version-4 UUID, or a time-based id without the web view's generator", () => {
    expect(newUuid()).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    const crypto = globalThis.crypto;
    Object.defineProperty(globalThis, "crypto", { value: undefined, configurable: true });
    try {
      expect(newUuid()).toMatch(/^[0-9a-z]{9,16}$/);
    } finally {
      Object.defineProperty(globalThis, "crypto", { value: crypto, configurable: true });
    }
  });
});
