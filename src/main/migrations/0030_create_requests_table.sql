CREATE TABLE IF NOT EXISTS requests (
  id TEXT PRIMARY KEY,
  product_name TEXT NOT NULL,
  customer_name TEXT,
  phone TEXT,
  notes TEXT,
  status TEXT NOT NULL DEFAULT 'pendente',
  created_at TEXT NOT NULL
);
