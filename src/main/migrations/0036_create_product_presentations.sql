CREATE TABLE IF NOT EXISTS product_packages (
  id TEXT PRIMARY KEY,
  product_id TEXT NOT NULL REFERENCES products (id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  units_per_pack INTEGER NOT NULL CHECK (units_per_pack > 1),
  price REAL,
  barcode TEXT,
  active INTEGER NOT NULL DEFAULT 1
);

CREATE INDEX IF NOT EXISTS idx_product_packages_product ON product_packages (product_id);
CREATE UNIQUE INDEX IF NOT EXISTS idx_product_packages_barcode ON product_packages (barcode)
  WHERE barcode IS NOT NULL AND barcode <> '';

ALTER TABLE movements ADD COLUMN presentation_id TEXT;
ALTER TABLE movements ADD COLUMN presentation_name TEXT;
ALTER TABLE movements ADD COLUMN units_per_presentation INTEGER;
ALTER TABLE movements ADD COLUMN presentation_qty REAL;
