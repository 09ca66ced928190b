// The dose builder alone, for a look in both themes: a stocked shop and one without bottle volumes.
import type { ComponentType } from "react";
import { DoseBuilderPage } from "../features/sales/dose/DoseBuilderPage";
import { cachaca, doseShop, peanuts } from "../features/sales/dose/testing/doseShop";

const none = () => {};

export const doseScreens: Record<string, ComponentType> = {
  dose: () => <DoseBuilderPage products={doseShop} onClose={none} onAdd={none} />,
  "dose-empty": () => <DoseBuilderPage products={[peanuts, cachaca]} onClose={none} onAdd={none} />,
};
