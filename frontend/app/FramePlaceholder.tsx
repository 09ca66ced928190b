import type { AppRoot } from "./root";
import type { AppState } from "./state";
import type { DerivedValues } from "./derived/useDerivedValues";

/** Where the shop's frame goes once it is built: the root's state, actions and derived values are handed to it. */
export function FramePlaceholder(_: { root: AppRoot; state: AppState; derived: DerivedValues }) {
  return (
    <main data-testid="app-frame" className="flex min-h-screen items-center justify-center">
      <h1 className="text-2xl font-bold">Quintavo</h1>
    </main>
  );
}
