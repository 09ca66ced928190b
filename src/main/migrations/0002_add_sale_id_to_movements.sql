ALTER TABLE movements ADD COLUMN sale_id TEXT;
