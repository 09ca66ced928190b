ALTER TABLE product_lots ADD COLUMN note TEXT;
