CREATE TABLE IF NOT EXISTS suppliers (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  contact_name TEXT,
  phone TEXT,
  address TEXT,
  category TEXT,
  notes TEXT,
  created_at TEXT NOT NULL
);

ALTER TABLE movements ADD COLUMN supplier_id TEXT;
