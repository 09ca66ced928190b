import { useEffect, useRef, useState, useSyncExternalStore } from "react";
import { DatabaseErrorScreen } from "./DatabaseErrorScreen";
import { LoadingScreen } from "./LoadingScreen";
import { AppFrame } from "./AppFrame";
import { writePreferences, type Preferences } from "../store/preferences";
import { createAppRoot } from "../store/root";
import type { AppState } from "../store/state";
import { useDerivedRoot } from "../store/useDerivedValues";
import { createActionRoot, createFrameHolder } from "../store/actions/actionRoot";
import { createActions } from "../store/actions";
import { afterNextPaint } from "../ui/useStageAfterPaint";

function preferencesOf(s: AppState): Preferences {
  return {
    pointsPerReal: s.pointsPerReal,
    pointValue: s.pointValue,
    cloudBackupFolder: s.cloudBackupFolder,
    profitGoal: s.profitGoal,
    activeOperatorId: s.activeOperatorId,
    theme: s.theme,
    storeName: s.storeName,
    storeAddress: s.storeAddress,
    storeCnpj: s.storeCnpj,
    storePhone: s.storePhone,
    printerSettings: s.printerSettings,
    stockViewMode: s.stockViewMode,
    customersViewMode: s.customersViewMode,
  };
}

/** The one root component: the failure screen, the loading screen, then the shop. */
export function App() {
  // Created once per mount; strict mode's second call of the initializer is discarded unused.
  const [root] = useState(() => createAppRoot({ storage: window.localStorage, page: window }));
  const [frameHolder] = useState(createFrameHolder);
  const [actions] = useState(() => createActions(createActionRoot(root, frameHolder.port)));
  const state = useSyncExternalStore(root.store.subscribe, root.store.get);

  const { derived, prepareWholeHistory } = useDerivedRoot(state);
  // Once the older history is in, what its figures read on their first draw is made ahead, in slices.
  useEffect(() => {
    if (!state.historyLoaded) return;
    let live = true;
    void afterNextPaint().then(() => {
      if (live) void prepareWholeHistory();
    });
    return () => void (live = false);
  }, [state.historyLoaded, prepareWholeHistory]);

  useEffect(() => root.attach(), [root]);

  const written = useRef<ReturnType<typeof writePreferences> | null>(null);
  useEffect(() => {
    written.current = writePreferences(window.localStorage, preferencesOf(state), written.current);
  });

  if (state.dbError) return <DatabaseErrorScreen detail={state.dbError} onRetry={root.retry} />;
  if (!state.ready) return <LoadingScreen />;
  return (
    <AppFrame
      root={root}
      state={state}
      derived={derived}
      actions={actions}
      onFrame={frameHolder.attach}
      navigate={frameHolder.port.navigate}
    />
  );
}
