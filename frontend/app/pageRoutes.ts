// The two views that take the whole window: the product form page and the delivery page.
import { ProductFormPage, type ProductFormPageProps } from "../features/stock/productForm/ProductFormPage";
import { DeliveryScreen } from "../features/delivery/DeliveryScreen";
import type { Product } from "../domain/records";
import type { ProductDraft } from "../store/dialogSlots";
import { route, type Props } from "./route";

/** The page is opened on a stored product or a copy; its copy goes back to the frame. */
type FormPageProps = ProductFormPageProps<Product | ProductDraft>;

export const productFormRoute = route<FormPageProps>(ProductFormPage, ({ state, derived, actions, frame, frameState }): FormPageProps => ({
  initial: frameState.productFormTarget === "new" ? null : frameState.productFormTarget,
  categories: state.categories,
  suppliers: state.suppliers,
  products: derived.activeProducts,
  onClose: frame.closeProductForm,
  onSave: actions.saveProduct,
  onDuplicate: (product) => frame.duplicateProduct(product),
  prefillName: frameState.productFormPrefill,
  readPriceHistory: actions.readPriceHistory,
  readPackagePriceHistory: actions.readPackagePriceHistory,
}));

export const deliveryRoute = route(DeliveryScreen, ({ state, derived, actions, frame }): Props<typeof DeliveryScreen> => ({
  orders: state.deliveryOrders,
  settings: state.deliverySettings,
  settingsLoaded: state.deliverySettingsLoaded,
  settingsFailed: state.deliverySettingsFailed,
  onReloadSettings: actions.reloadDeliverySettings,
  onSaveSettings: actions.saveDeliverySettings,
  onStatus: actions.changeDeliveryStatus,
  onCreateDemo: actions.simulateDeliveryOrder,
  products: derived.activeProducts,
  onBack: () => frame.navigate("dashboard"),
  onManageStock: () => frame.navigate("estoque"),
}));
