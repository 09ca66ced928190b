ALTER TABLE delivery_settings ADD COLUMN operation_json TEXT NOT NULL DEFAULT '{}';
