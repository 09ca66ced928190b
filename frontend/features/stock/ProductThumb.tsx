// A product's photo, loaded only when it comes into view, or its category's icon.
import { colors, tint } from "../../ui/colors";
import { CategoryIcon } from "../../ui/icons";
import type { Category } from "../../domain/records";

export function ProductThumb({ photo, category, size }: { photo: string | null; category: Category | undefined; size: number }) {
  if (photo) {
    return <img src={photo} alt="" loading="lazy" decoding="async" width={size} height={size} className="shrink-0 rounded-lg object-cover" style={{ width: size, height: size }} />;
  }
  const color = category?.color || colors.mutedSoft;
  return (
    <div className="flex shrink-0 items-center justify-center rounded-lg" style={{ width: size, height: size, background: tint(color, 14) }}>
      <CategoryIcon name={category?.icon} size={Math.round(size * 0.45)} color={color} />
    </div>
  );
}
