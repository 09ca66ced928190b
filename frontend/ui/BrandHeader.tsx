import { colors } from "./colors";
import { logoAssetUrl, productName, productTagline } from "./brand";

/** The logo, the name and the tagline at the top of the sidebar. */
export function BrandHeader() {
  return (
    <div className="flex items-center gap-2.5" style={{ padding: "7px 14px 9px" }}>
      <div className="logo-badge-wrap">
        <img src={logoAssetUrl} alt="" aria-hidden="true" className="logo-badge" />
      </div>
      <div className="min-w-0">
        <div style={{ fontFamily: "Archivo, sans-serif", fontWeight: 800, fontSize: 17, letterSpacing: "0.3px", lineHeight: 1.15, color: colors.cream }}>
          {productName.toUpperCase()}
        </div>
        <div
          style={{
            fontFamily: "Archivo, sans-serif",
            fontWeight: 500,
            fontSize: 8.5,
            letterSpacing: "0.8px",
            lineHeight: 1.3,
            color: colors.mutedSoft,
            textTransform: "uppercase",
          }}
        >
          {productTagline}
        </div>
      </div>
    </div>
  );
}
