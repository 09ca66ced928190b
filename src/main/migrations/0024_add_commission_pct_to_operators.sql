ALTER TABLE operators ADD COLUMN commission_pct REAL;
