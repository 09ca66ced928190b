// The product form as a dialog, for creating a product from the point of sale:
// every part shown, the save button across the footer.
import { Package } from "lucide-react";
import { Button } from "../../../ui/Button";
import { Modal } from "../../../ui/Modal";
import { productLabel } from "../../../domain/stockTexts";
import type { ProductFormPageProps } from "./ProductFormPage";
import { ProductFormFields } from "./ProductFormFields";
import { useProductForm } from "./useProductForm";

export type ProductFormModalProps = Omit<ProductFormPageProps, "onDuplicate">;

export function ProductFormModal({
  initial = null,
  categories = [],
  products = [],
  suppliers = [],
  onClose,
  onSave,
  prefillName = "",
  readPackagePriceHistory,
}: ProductFormModalProps) {
  const f = useProductForm({ initial, categories, prefillName, onSave, products, readPackageHistory: readPackagePriceHistory });
  return (
    <Modal
      title={initial ? "Editar produto" : "Novo produto"}
      subtitle={initial ? productLabel({ brand: initial.brand ?? "", name: initial.name ?? "" }) : "Cadastre um item novo no estoque"}
      icon={Package}
      wide
      onClose={onClose}
      footer={
        <Button className="w-full justify-center" onClick={() => void f.handleSave()} disabled={!f.valid || f.saving}>
          {f.saving ? "Salvando..." : "Salvar produto"}
        </Button>
      }
    >
      <ProductFormFields form={f} suppliers={suppliers} />
    </Modal>
  );
}
