ALTER TABLE movements ADD COLUMN customer_id TEXT;
