ALTER TABLE product_packages ADD COLUMN promo_price REAL;
ALTER TABLE product_packages ADD COLUMN promo_starts_at TEXT;
ALTER TABLE product_packages ADD COLUMN promo_ends_at TEXT;

CREATE TABLE IF NOT EXISTS product_package_price_history (
  id TEXT PRIMARY KEY,
  package_id TEXT NOT NULL,
  price REAL,
  promo_price REAL,
  promo_starts_at TEXT,
  promo_ends_at TEXT,
  changed_at TEXT NOT NULL
);

CREATE INDEX IF NOT EXISTS idx_package_price_history_package
  ON product_package_price_history (package_id, changed_at DESC);
