ALTER TABLE delivery_settings ADD COLUMN pix_key TEXT;
ALTER TABLE delivery_settings ADD COLUMN payment_methods_json TEXT NOT NULL DEFAULT '["Pix","Dinheiro","Cartão na entrega"]';
ALTER TABLE delivery_settings ADD COLUMN neighborhoods_json TEXT NOT NULL DEFAULT '[]';
ALTER TABLE delivery_settings ADD COLUMN allow_scheduling INTEGER NOT NULL DEFAULT 1;
ALTER TABLE delivery_settings ADD COLUMN pause_message TEXT;
ALTER TABLE delivery_settings ADD COLUMN banner_message TEXT;

ALTER TABLE delivery_orders ADD COLUMN scheduled_for TEXT;
ALTER TABLE delivery_orders ADD COLUMN coupon_code TEXT;
ALTER TABLE delivery_orders ADD COLUMN cancellation_reason TEXT;

CREATE TABLE IF NOT EXISTS delivery_status_history (
  id TEXT PRIMARY KEY,
  order_id TEXT NOT NULL,
  status TEXT NOT NULL,
  notes TEXT,
  created_at TEXT NOT NULL
);

CREATE INDEX IF NOT EXISTS idx_delivery_status_history_order ON delivery_status_history (order_id, created_at);

CREATE TABLE IF NOT EXISTS delivery_drivers (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  phone TEXT,
  active INTEGER NOT NULL DEFAULT 1,
  vehicle TEXT,
  created_at TEXT NOT NULL
);
