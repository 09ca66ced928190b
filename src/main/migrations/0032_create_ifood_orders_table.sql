CREATE TABLE IF NOT EXISTS ifood_orders (
  id TEXT PRIMARY KEY,
  ifood_order_id TEXT NOT NULL UNIQUE,
  raw_json TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'pendente',
  received_at TEXT NOT NULL
);
