ALTER TABLE products ADD COLUMN min_stock REAL;
ALTER TABLE products ADD COLUMN supplier TEXT;
