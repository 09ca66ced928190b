// The six-digit code an order is called by; unique among the stored orders.

/** The clock's last six digits, else the next free number up (999999 wraps to 000000). */
export function freePublicCode(taken: Iterable<string>, nowMs: number = Date.now()): string {
  const used = new Set(taken);
  let n = Math.abs(Math.trunc(nowMs)) % 1_000_000;
  for (let tries = 0; tries < 1_000_000; tries += 1) {
    const code = String(n).padStart(6, "0");
    if (!used.has(code)) return code;
    n = (n + 1) % 1_000_000;
  }
  throw new Error("Não há código de pedido livre.");
}
