// A test file's own host with scripted file dialogs, and a shop opened on it
// per test (detached after each).
import { afterEach, beforeAll } from "vitest";
import { getDb, type Db } from "../../../data/db";
import { useHostWithDialogs, type HostWithDialogs } from "../../../testing/hostWithDialogs";
import { openShop, type OpenShop, type Shop } from "./shop";

export interface ShopWithDialogs {
  host: HostWithDialogs;
  db(): Db;
  open(shop: Shop): Promise<OpenShop>;
}

export function useShopWithDialogs(prefix: string): ShopWithDialogs {
  const host = useHostWithDialogs(prefix);
  let db: Db | null = null;
  let current: OpenShop | null = null;
  beforeAll(async () => {
    db = await getDb();
  });
  afterEach(() => {
    current?.root.detach();
    current = null;
  });
  return {
    host,
    db: () => db!,
    open: async (shop) => (current = await openShop(db!, shop)),
  };
}
