ALTER TABLE movements ADD COLUMN payment_method TEXT;
