CREATE TABLE IF NOT EXISTS cash_sessions (
  id TEXT PRIMARY KEY,
  opened_at TEXT NOT NULL,
  opening_amount REAL NOT NULL,
  closed_at TEXT,
  counted_amount REAL,
  operator TEXT,
  notes TEXT
);

CREATE TABLE IF NOT EXISTS cash_movements (
  id TEXT PRIMARY KEY,
  session_id TEXT NOT NULL,
  type TEXT NOT NULL,
  value REAL NOT NULL,
  description TEXT,
  date TEXT NOT NULL
);
