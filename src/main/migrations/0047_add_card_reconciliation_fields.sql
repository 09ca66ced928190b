ALTER TABLE sale_payments ADD COLUMN provider TEXT;
ALTER TABLE sale_payments ADD COLUMN card_brand TEXT;
ALTER TABLE sale_payments ADD COLUMN nsu TEXT;
ALTER TABLE sale_payments ADD COLUMN transaction_code TEXT;
ALTER TABLE sale_payments ADD COLUMN installments INTEGER;
ALTER TABLE sale_payments ADD COLUMN gross_value REAL;
ALTER TABLE sale_payments ADD COLUMN fee_rate REAL;
ALTER TABLE sale_payments ADD COLUMN fee_value REAL;
ALTER TABLE sale_payments ADD COLUMN net_value REAL;
ALTER TABLE sale_payments ADD COLUMN expected_settlement_at TEXT;
ALTER TABLE sale_payments ADD COLUMN settled_at TEXT;
ALTER TABLE sale_payments ADD COLUMN reconciliation_status TEXT NOT NULL DEFAULT 'pending';
ALTER TABLE sale_payments ADD COLUMN reconciliation_notes TEXT;

CREATE INDEX IF NOT EXISTS idx_sale_payments_reconciliation
  ON sale_payments (method, reconciliation_status, date);
