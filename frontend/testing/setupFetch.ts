// Node's fetch may reuse a kept-alive connection that the host has just closed
// as idle (it does so 5 s after an answer); a test process stalled by a loaded
// machine can cross that margin. The host closes only connections that carry
// no request, so a request refused that way never ran: it is sent once more.
const send = globalThis.fetch;

function closedUnderfoot(failure: unknown): boolean {
  const code = (failure as { cause?: { code?: string } } | null)?.cause?.code;
  return failure instanceof TypeError && (code === "ECONNRESET" || code === "UND_ERR_SOCKET" || code === "EPIPE");
}

globalThis.fetch = async (input: Parameters<typeof fetch>[0], init?: Parameters<typeof fetch>[1]) => {
  try {
    return await send(input, init);
  } catch (failure) {
    if (!closedUnderfoot(failure)) throw failure;
    console.warn("conexão encerrada pelo Quintavo antes do pedido; enviando de novo:", (failure as Error).cause);
    return send(input, init);
  }
};
