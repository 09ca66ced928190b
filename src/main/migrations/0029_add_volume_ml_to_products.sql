ALTER TABLE products ADD COLUMN volume_ml REAL;
