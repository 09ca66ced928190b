// The public storefront's address and the slug it is reached by.
declare const __DELIVERY_STOREFRONT_BASE__: string;

/** The storefront's https origin, a build setting of the page. */
export const DELIVERY_STOREFRONT_BASE: string = __DELIVERY_STOREFRONT_BASE__;

/** The slug as typed: lower case, every character but a–z, 0–9 and "-" made "-". */
export function cleanSlug(text: string): string {
  return text.toLowerCase().replace(/[^a-z0-9-]/g, "-");
}

/** The store's public link; "sua-vinarel" stands in for an empty slug. */
export function storeLink(slug: string | null | undefined): string {
  return `${DELIVERY_STOREFRONT_BASE}/${slug || "sua-vinarel"}`;
}

/** The link as the QR code row shows it, without its scheme. */
export function storeLinkWithoutScheme(slug: string | null | undefined): string {
  return storeLink(slug).replace(/^https:\/\//, "");
}
