ALTER TABLE products ADD COLUMN archived INTEGER NOT NULL DEFAULT 0;
ALTER TABLE products ADD COLUMN archived_at TEXT;

CREATE INDEX IF NOT EXISTS idx_products_archived ON products (archived, name);
