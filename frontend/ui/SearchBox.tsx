// A list screen's search field with its magnifier.
import { Search } from "lucide-react";
import { colors } from "./colors";
import { Input } from "./Input";

export function SearchBox({ placeholder, value, onChange }: { placeholder: string; value: string; onChange: (text: string) => void }) {
  return (
    <div className="relative flex-1">
      <Search size={16} className="absolute left-3 top-1/2 -translate-y-1/2" color={colors.mutedSoft} />
      <Input className="pl-9" placeholder={placeholder} value={value} onChange={(e) => onChange(e.target.value)} />
    </div>
  );
}
