// Customers' requests for products the shop does not have yet.
import { nowIso } from "../../domain/convert";
import { newId } from "../../domain/ids";
import type { Request } from "../../domain/records";
import { deleteRequest, insertRequest, updateRequestStatus } from "../../data/requests";
import type { ActionRoot } from "./actionRoot";
import { commitOrFail } from "./commit";
import { createGuard } from "./guard";

export type RequestForm = Partial<Omit<Request, "id" | "status" | "createdAt">>;

export function requestActions(root: ActionRoot) {
  const guard = createGuard();

  async function createRequest(request: RequestForm): Promise<void> {
    if (!root.requirePermission("quotes")) return;
    await guard.run("new", undefined, async () => {
      await root.ctx.secondBatch();
      const record = await commitOrFail(root, (tx) =>
        insertRequest({ id: newId(), status: "pendente", createdAt: nowIso(), ...request }, tx),
      );
      root.store.set((s) => ({ requests: [record, ...s.requests] }));
      root.notify("Pedido anotado");
      root.frame.closeDialog("request");
    });
  }

  async function setRequestStatus(requestId: string, status: string): Promise<void> {
    if (!root.requirePermission("quotes")) return;
    await guard.run(requestId, undefined, async () => {
      await root.ctx.secondBatch();
      await commitOrFail(root, (tx) => updateRequestStatus(requestId, status, tx));
      root.store.set((s) => ({ requests: s.requests.map((r) => (r.id === requestId ? { ...r, status } : r)) }));
    });
  }

  async function removeRequest(requestId: string): Promise<void> {
    if (!root.requirePermission("quotes")) return;
    await guard.run(requestId, undefined, async () => {
      await root.ctx.secondBatch();
      await commitOrFail(root, (tx) => deleteRequest(requestId, tx));
      root.store.set((s) => ({ requests: s.requests.filter((r) => r.id !== requestId) }));
      root.notify("Pedido removido");
    });
  }

  /** Opens the form of a new product named as the request; the request keeps its status. */
  async function addRequestToStock(productName: string): Promise<void> {
    root.frame.openProductForm("new", productName);
  }

  return { createRequest, setRequestStatus, removeRequest, addRequestToStock };
}
