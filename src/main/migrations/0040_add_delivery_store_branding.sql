ALTER TABLE delivery_settings ADD COLUMN store_name TEXT;
ALTER TABLE delivery_settings ADD COLUMN store_description TEXT;
ALTER TABLE delivery_settings ADD COLUMN logo_data_url TEXT;
ALTER TABLE delivery_settings ADD COLUMN cover_data_url TEXT;
