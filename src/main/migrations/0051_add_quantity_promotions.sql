ALTER TABLE products ADD COLUMN quantity_promo_qty INTEGER;
ALTER TABLE products ADD COLUMN quantity_promo_price REAL;
ALTER TABLE products ADD COLUMN quantity_promo_starts_at TEXT;
ALTER TABLE products ADD COLUMN quantity_promo_ends_at TEXT;
