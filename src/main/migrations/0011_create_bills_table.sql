CREATE TABLE IF NOT EXISTS bills (
  id TEXT PRIMARY KEY,
  description TEXT NOT NULL,
  value REAL NOT NULL,
  due_date TEXT NOT NULL,
  status TEXT NOT NULL,
  paid_at TEXT,
  created_at TEXT NOT NULL
);
