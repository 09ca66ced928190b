// The page's build settings: outside origins fixed when the page is built.

/** The public storefront's origin (https), shown in the delivery module's store link. */
const storefrontBase = process.env.QUINTAVO_DELIVERY_STOREFRONT_BASE ?? "https://loja.quintavo.com.br";
if (!/^https:\/\/[^/]+$/.test(storefrontBase)) throw new Error("QUINTAVO_DELIVERY_STOREFRONT_BASE deve ser uma origem https");

export const pageDefines = { __DELIVERY_STOREFRONT_BASE__: JSON.stringify(storefrontBase) };
