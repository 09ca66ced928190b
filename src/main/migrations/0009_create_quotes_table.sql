CREATE TABLE IF NOT EXISTS quotes (
  id TEXT PRIMARY KEY,
  customer_id TEXT,
  date TEXT NOT NULL,
  status TEXT NOT NULL,
  items_json TEXT NOT NULL,
  notes TEXT
);
