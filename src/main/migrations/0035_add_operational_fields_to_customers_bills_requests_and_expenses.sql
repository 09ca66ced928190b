ALTER TABLE customers ADD COLUMN document TEXT;
ALTER TABLE customers ADD COLUMN address TEXT;
ALTER TABLE customers ADD COLUMN credit_limit REAL;

ALTER TABLE bills ADD COLUMN installments INTEGER;
ALTER TABLE bills ADD COLUMN total_installments INTEGER;
ALTER TABLE bills ADD COLUMN reminder_days INTEGER;
ALTER TABLE bills ADD COLUMN attachment_name TEXT;

ALTER TABLE requests ADD COLUMN promised_date TEXT;
ALTER TABLE requests ADD COLUMN priority TEXT;
ALTER TABLE requests ADD COLUMN assigned_to TEXT;

ALTER TABLE movements ADD COLUMN cost_center TEXT;
ALTER TABLE movements ADD COLUMN receipt_name TEXT;

CREATE INDEX IF NOT EXISTS idx_requests_status_priority ON requests (status, priority);
