ALTER TABLE products ADD COLUMN expiry_date TEXT;
