ALTER TABLE movements ADD COLUMN base_value REAL;
ALTER TABLE movements ADD COLUMN discount_amount REAL;
ALTER TABLE movements ADD COLUMN addition_amount REAL;

ALTER TABLE cancelled_sales ADD COLUMN reason TEXT;
