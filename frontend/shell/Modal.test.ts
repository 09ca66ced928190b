import { describe, expect, it } from "vitest";
import { modalWidthClass } from "./Modal";

describe("modalWidthClass", () => {
  it.each([
    [false, false, ""],
    [true, false, "app-modal-panel--wide"],
    [false, true, "app-modal-panel--xwide"],
    [true, true, "app-modal-panel--xwide"],
  ])("wide %s, xwide %s → %j", (wide, xwide, cls) => {
    expect(modalWidthClass(wide, xwide)).toBe(cls);
  });
});
