CREATE TABLE IF NOT EXISTS delivery_settings (
  id TEXT PRIMARY KEY,
  enabled INTEGER NOT NULL DEFAULT 0,
  store_slug TEXT,
  whatsapp TEXT,
  delivery_fee REAL NOT NULL DEFAULT 0,
  minimum_order REAL NOT NULL DEFAULT 0,
  free_delivery_from REAL,
  service_radius_km REAL,
  preparation_minutes INTEGER NOT NULL DEFAULT 30,
  opening_hours_json TEXT NOT NULL DEFAULT '{}',
  accept_delivery INTEGER NOT NULL DEFAULT 1,
  accept_pickup INTEGER NOT NULL DEFAULT 1,
  updated_at TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS delivery_orders (
  id TEXT PRIMARY KEY,
  public_code TEXT NOT NULL UNIQUE,
  source TEXT NOT NULL DEFAULT 'local',
  status TEXT NOT NULL DEFAULT 'novo',
  customer_name TEXT NOT NULL,
  customer_phone TEXT NOT NULL,
  customer_document TEXT,
  fulfillment TEXT NOT NULL DEFAULT 'delivery',
  address_json TEXT,
  payment_method TEXT NOT NULL,
  change_for REAL,
  notes TEXT,
  subtotal REAL NOT NULL,
  delivery_fee REAL NOT NULL DEFAULT 0,
  discount REAL NOT NULL DEFAULT 0,
  total REAL NOT NULL,
  items_json TEXT NOT NULL,
  stock_reserved INTEGER NOT NULL DEFAULT 0,
  received_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);

CREATE INDEX IF NOT EXISTS idx_delivery_orders_status_received ON delivery_orders (status, received_at DESC);

CREATE TABLE IF NOT EXISTS delivery_coupons (
  id TEXT PRIMARY KEY,
  code TEXT NOT NULL UNIQUE,
  kind TEXT NOT NULL,
  value REAL NOT NULL,
  minimum_order REAL NOT NULL DEFAULT 0,
  starts_at TEXT,
  ends_at TEXT,
  active INTEGER NOT NULL DEFAULT 1
);
