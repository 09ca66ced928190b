ALTER TABLE quotes ADD COLUMN prospect_name TEXT;
ALTER TABLE quotes ADD COLUMN prospect_phone TEXT;
