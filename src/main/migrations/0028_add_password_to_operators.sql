ALTER TABLE operators ADD COLUMN password TEXT;
