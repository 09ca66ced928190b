ALTER TABLE operators ADD COLUMN phone TEXT;
ALTER TABLE operators ADD COLUMN active INTEGER NOT NULL DEFAULT 1;
ALTER TABLE operators ADD COLUMN discount_limit_pct REAL;
ALTER TABLE operators ADD COLUMN sales_target REAL;
ALTER TABLE operators ADD COLUMN default_shift TEXT;
ALTER TABLE operators ADD COLUMN notes TEXT;
ALTER TABLE operators ADD COLUMN last_access_at TEXT;
