// The two views that take the whole window: the product form page and the delivery page.
import type { Product } from "../domain/records";
import { ProductFormPage } from "../features/stock/productForm/ProductFormPage";
import { DeliveryScreen } from "../features/delivery/DeliveryScreen";
import type { Route } from "./tabRoutes";
import { same, wired } from "./wiring";

export const productFormRoute: Route = {
  screen: wired(ProductFormPage),
  props: {
    initial: ({ state }) => (state.productFormTarget === "new" ? null : state.productFormTarget),
    ...same("categories", "suppliers"),
    products: "activeProducts",
    onClose: ({ frame }) => frame.closeProductForm,
    onSave: "saveProduct",
    onDuplicate: ({ frame }) => (product: Product) => frame.duplicateProduct(product),
    prefillName: ({ state }) => state.productFormPrefill,
    ...same("readPriceHistory", "readPackagePriceHistory"),
  },
};

export const deliveryRoute: Route = {
  screen: wired(DeliveryScreen),
  props: {
    orders: "deliveryOrders",
    settings: "deliverySettings",
    settingsLoaded: "deliverySettingsLoaded",
    settingsFailed: "deliverySettingsFailed",
    onReloadSettings: "reloadDeliverySettings",
    onSaveSettings: "saveDeliverySettings",
    onStatus: "changeDeliveryStatus",
    onCreateDemo: "simulateDeliveryOrder",
    products: "activeProducts",
    onBack: ({ frame }) => () => frame.navigate("dashboard"),
    onManageStock: ({ frame }) => () => frame.navigate("estoque"),
  },
};
