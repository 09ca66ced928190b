ALTER TABLE sale_payments ADD COLUMN due_date TEXT;
