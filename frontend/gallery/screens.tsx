// Whole-window screens, each shown alone by `?screen=NAME`.
import type { ComponentType } from "react";
import { DatabaseErrorScreen } from "../app/DatabaseErrorScreen";
import { LoadingScreen } from "../app/LoadingScreen";
import { boundaryScreens } from "./boundaryScreens";
import { checkoutScreens } from "./checkoutScreens";
import { CameraScreen, PhotoScreen } from "./deviceScreens";
import { doseScreens } from "./doseScreens";

export const screens: Record<string, ComponentType> = {
  loading: LoadingScreen,
  "database-error": () => <DatabaseErrorScreen detail="SQLITE_CORRUPT: database disk image is malformed (quintavo.db)" onRetry={() => {}} />,
  "database-error-empty": () => <DatabaseErrorScreen detail="" onRetry={() => {}} />,
  camera: CameraScreen,
  photo: PhotoScreen,
  ...checkoutScreens,
  ...doseScreens,
  ...boundaryScreens,
};
