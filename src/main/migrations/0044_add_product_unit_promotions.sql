ALTER TABLE products ADD COLUMN promo_price REAL;
ALTER TABLE products ADD COLUMN promo_starts_at TEXT;
ALTER TABLE products ADD COLUMN promo_ends_at TEXT;
