import { describe, expect, it } from "vitest";
import { createFrameHolder } from "./actionRoot";
import { createGuard } from "./guard";

describe("createGuard", () => {
  it("refuses a second run of a key in flight, and runs again once it ended", async () => {
    const guard = createGuard();
    let release!: () => void;
    const first = guard.run("bill-1", "ocupado", () => new Promise<string>((ok) => (release = () => ok("pago"))));
    expect(await guard.run("bill-1", "ocupado", async () => "pago de novo")).toBe("ocupado");
    expect(await guard.run("bill-2", "ocupado", async () => "outra conta")).toBe("outra conta");
    release();
    expect(await first).toBe("pago");
    expect(await guard.run("bill-1", "ocupado", async () => "depois")).toBe("depois");
  });

  it("frees the key when the run fails", async () => {
    const guard = createGuard();
    await expect(guard.run("k", false, async () => Promise.reject(new Error("falhou")))).rejects.toThrow("falhou");
    expect(guard.busy("k")).toBe(false);
  });
});

describe("createFrameHolder", () => {
  it("sends calls to the frame attached last, and nowhere once it detached", () => {
    const holder = createFrameHolder();
    const calls: string[] = [];
    expect(holder.port.navigate("estoque")).toBe(false);
    const frame = (name: string) => ({
      openDialog: () => void calls.push(`${name}:open`),
      closeDialog: () => void calls.push(`${name}:close`),
      openProductForm: () => undefined,
      closeProductForm: () => undefined,
      navigate: () => true,
    });
    const detachA = holder.attach(frame("a"));
    const detachB = holder.attach(frame("b"));
    detachA(); // an older frame's cleanup leaves the newer one attached
    holder.port.closeDialog("loss");
    detachB();
    holder.port.closeDialog("loss");
    expect(calls).toEqual(["b:close"]);
  });
});
