CREATE TABLE IF NOT EXISTS customer_payments (
  id TEXT PRIMARY KEY,
  customer_id TEXT NOT NULL,
  value REAL NOT NULL,
  date TEXT NOT NULL,
  description TEXT
);
