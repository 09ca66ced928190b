CREATE TABLE IF NOT EXISTS cancelled_sales (
  id TEXT PRIMARY KEY,
  date TEXT NOT NULL,
  total REAL NOT NULL,
  item_count INTEGER NOT NULL,
  operator_name TEXT
);
