CREATE TABLE IF NOT EXISTS product_price_history (
  id TEXT PRIMARY KEY,
  product_id TEXT NOT NULL,
  cost REAL NOT NULL,
  price REAL NOT NULL,
  margin REAL NOT NULL,
  source TEXT,
  changed_at TEXT NOT NULL
);

CREATE INDEX IF NOT EXISTS idx_product_price_history_product ON product_price_history (product_id, changed_at DESC);

CREATE TABLE IF NOT EXISTS product_lots (
  id TEXT PRIMARY KEY,
  product_id TEXT NOT NULL,
  qty_received REAL NOT NULL,
  qty_remaining REAL NOT NULL,
  cost REAL NOT NULL,
  expiry_date TEXT,
  supplier TEXT,
  received_at TEXT NOT NULL,
  created_at TEXT NOT NULL
);

CREATE INDEX IF NOT EXISTS idx_product_lots_fefo ON product_lots (product_id, expiry_date, received_at);

ALTER TABLE movements ADD COLUMN lot_allocations_json TEXT;
