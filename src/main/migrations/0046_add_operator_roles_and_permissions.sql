ALTER TABLE operators ADD COLUMN role TEXT NOT NULL DEFAULT 'seller';
ALTER TABLE operators ADD COLUMN permissions_json TEXT NOT NULL DEFAULT '[]';

UPDATE operators
SET role = CASE WHEN is_owner = 1 THEN 'admin' ELSE 'seller' END
WHERE role IS NULL OR role = '' OR role = 'seller';
