// The product's name, tagline and logo, as the page shows them.
import logoUrl from "./assets/logo.png";

export const productName = "Quintavo";

/** Also the title of index.html and `kTagline` of the host. */
export const productTagline = "Sua adega sob controle";

/** The logo's URL under /assets/ (a hashed file name emitted by the build). */
export const logoAssetUrl: string = logoUrl;
