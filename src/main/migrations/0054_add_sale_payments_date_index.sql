CREATE INDEX IF NOT EXISTS idx_sale_payments_date ON sale_payments (date);
