ALTER TABLE quotes ADD COLUMN expiry_date TEXT;
ALTER TABLE quotes ADD COLUMN follow_up TEXT;
