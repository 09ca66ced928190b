DROP TABLE IF EXISTS suppliers;
ALTER TABLE movements DROP COLUMN supplier_id;
ALTER TABLE movements ADD COLUMN combo_id TEXT;
