-- Summaries of the sales, payments and expenses, kept by triggers in the
-- same transaction as every write of the rows they sum. Hours are UTC hours
-- ('YYYY-MM-DDTHH', strftime of the stored date, so a date with an offset
-- falls in its UTC hour); rows whose date does not parse are not in the
-- hourly tables. A summary row whose counts all come to zero is deleted.

-- One row per UTC hour and operator (operator_name, '' when none): the sale
-- lines ('saida'), the expenses ('despesa') and the losses ('perda').
-- `sales` counts the distinct sales (the sale id; a line without one is its
-- own sale) among the row's sale lines.
CREATE TABLE summary_hours (
  hour TEXT NOT NULL,
  operator TEXT NOT NULL,
  revenue REAL NOT NULL DEFAULT 0,
  items REAL NOT NULL DEFAULT 0,
  discounts REAL NOT NULL DEFAULT 0,
  additions REAL NOT NULL DEFAULT 0,
  lines INTEGER NOT NULL DEFAULT 0,
  sales INTEGER NOT NULL DEFAULT 0,
  expenses REAL NOT NULL DEFAULT 0,
  expense_rows INTEGER NOT NULL DEFAULT 0,
  losses REAL NOT NULL DEFAULT 0,
  loss_rows INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (hour, operator)
) WITHOUT ROWID;

-- One row per UTC hour and method: the sale payments by their own date and
-- method, and apart the sale lines of sales without payment rows (a line
-- without a sale id has none) by the line's date and payment_method ('outro'
-- when none).
CREATE TABLE summary_payment_hours (
  hour TEXT NOT NULL,
  method TEXT NOT NULL,
  value REAL NOT NULL DEFAULT 0,
  payments INTEGER NOT NULL DEFAULT 0,
  unpaid_value REAL NOT NULL DEFAULT 0,
  unpaid_lines INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (hour, method)
) WITHOUT ROWID;

-- One row per UTC hour and product: its sale lines' quantities and values.
CREATE TABLE summary_product_hours (
  hour TEXT NOT NULL,
  product_id TEXT NOT NULL,
  qty REAL NOT NULL DEFAULT 0,
  value REAL NOT NULL DEFAULT 0,
  lines INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (hour, product_id)
) WITHOUT ROWID;

-- One row per customer, whatever the dates: their sale lines (value, count,
-- distinct sales, the latest line's instant as 'YYYY-MM-DDTHH:MM:SS.SSSZ' in
-- UTC), the store-credit ('fiado') payments of the sales holding a line of
-- theirs, and their own payments (customer_payments).
CREATE TABLE summary_customers (
  customer_id TEXT NOT NULL PRIMARY KEY,
  purchases REAL NOT NULL DEFAULT 0,
  lines INTEGER NOT NULL DEFAULT 0,
  sales INTEGER NOT NULL DEFAULT 0,
  last_purchase TEXT,
  fiado REAL NOT NULL DEFAULT 0,
  paid REAL NOT NULL DEFAULT 0,
  payments INTEGER NOT NULL DEFAULT 0
) WITHOUT ROWID;

-- One row per two different products sold in one sale (first_id < second_id):
-- the sales holding dated lines of both.
CREATE TABLE summary_product_pairs (
  first_id TEXT NOT NULL,
  second_id TEXT NOT NULL,
  sales INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (first_id, second_id)
) WITHOUT ROWID;
CREATE INDEX idx_summary_product_pairs_second ON summary_product_pairs (second_id);

-- A row taken out (sign -1) or put in (sign +1), its values as the summaries
-- read them; `row` is its rowid. Written only by the triggers below: an update
-- takes the old row out and puts the new one in.
CREATE VIEW summary_movement_changes AS
  SELECT 0 AS sign, 0 AS row, '' AS type, '' AS sale_id, '' AS product_id, 0 AS qty, 0 AS value, '' AS hour,
         '' AS stamp, '' AS method, '' AS customer_id, '' AS operator, 0 AS discount, 0 AS addition
  WHERE 0;

CREATE TRIGGER summary_movement_change INSTEAD OF INSERT ON summary_movement_changes
BEGIN
  INSERT INTO summary_hours (hour, operator, revenue, items, discounts, additions, lines, sales, expenses, expense_rows, losses, loss_rows)
  SELECT NEW.hour, NEW.operator,
         iif(NEW.type = 'saida', NEW.sign * NEW.value, 0),
         iif(NEW.type = 'saida', NEW.sign * NEW.qty, 0),
         iif(NEW.type = 'saida', NEW.sign * NEW.discount, 0),
         iif(NEW.type = 'saida', NEW.sign * NEW.addition, 0),
         iif(NEW.type = 'saida', NEW.sign, 0),
         iif(NEW.type = 'saida' AND (NEW.sale_id IS NULL OR NOT EXISTS (
               SELECT 1 FROM movements m
                WHERE m.sale_id = NEW.sale_id AND m.rowid <> NEW.row AND m.type = 'saida'
                  AND COALESCE(m.operator_name, '') = NEW.operator AND strftime('%Y-%m-%dT%H', m.date) = NEW.hour)),
             NEW.sign, 0),
         iif(NEW.type = 'despesa', NEW.sign * NEW.value, 0),
         iif(NEW.type = 'despesa', NEW.sign, 0),
         iif(NEW.type = 'perda', NEW.sign * NEW.value, 0),
         iif(NEW.type = 'perda', NEW.sign, 0)
   WHERE NEW.hour IS NOT NULL AND NEW.type IN ('saida', 'despesa', 'perda')
  ON CONFLICT (hour, operator) DO UPDATE SET
    revenue = revenue + excluded.revenue, items = items + excluded.items, discounts = discounts + excluded.discounts,
    additions = additions + excluded.additions, lines = lines + excluded.lines, sales = sales + excluded.sales,
    expenses = expenses + excluded.expenses, expense_rows = expense_rows + excluded.expense_rows,
    losses = losses + excluded.losses, loss_rows = loss_rows + excluded.loss_rows;
  DELETE FROM summary_hours
   WHERE NEW.sign < 0 AND hour = NEW.hour AND operator = NEW.operator AND lines = 0 AND expense_rows = 0 AND loss_rows = 0;

  INSERT INTO summary_product_hours (hour, product_id, qty, value, lines)
  SELECT NEW.hour, NEW.product_id, NEW.sign * NEW.qty, NEW.sign * NEW.value, NEW.sign
   WHERE NEW.type = 'saida' AND NEW.hour IS NOT NULL AND NEW.product_id IS NOT NULL
  ON CONFLICT (hour, product_id) DO UPDATE SET
    qty = qty + excluded.qty, value = value + excluded.value, lines = lines + excluded.lines;
  DELETE FROM summary_product_hours WHERE NEW.sign < 0 AND hour = NEW.hour AND product_id = NEW.product_id AND lines = 0;

  INSERT INTO summary_payment_hours (hour, method, value, payments, unpaid_value, unpaid_lines)
  SELECT NEW.hour, NEW.method, 0, 0, NEW.sign * NEW.value, NEW.sign
   WHERE NEW.type = 'saida' AND NEW.hour IS NOT NULL
     AND (NEW.sale_id IS NULL OR NOT EXISTS (SELECT 1 FROM sale_payments p WHERE p.sale_id = NEW.sale_id))
  ON CONFLICT (hour, method) DO UPDATE SET
    unpaid_value = unpaid_value + excluded.unpaid_value, unpaid_lines = unpaid_lines + excluded.unpaid_lines;
  DELETE FROM summary_payment_hours
   WHERE NEW.sign < 0 AND hour = NEW.hour AND method = NEW.method AND payments = 0 AND unpaid_lines = 0;

  -- The first line of a sale for its customer counts the sale and ties its store-credit payments to them.
  INSERT INTO summary_customers (customer_id, purchases, lines, sales, last_purchase, fiado, paid, payments)
  SELECT NEW.customer_id, NEW.sign * NEW.value, NEW.sign, iif(alone, NEW.sign, 0), iif(NEW.sign > 0, NEW.stamp, NULL),
         iif(alone AND NEW.sale_id IS NOT NULL,
             NEW.sign * (SELECT total(p.value) FROM sale_payments p WHERE p.sale_id = NEW.sale_id AND p.method = 'fiado'), 0),
         0, 0
    FROM (SELECT NEW.sale_id IS NULL OR NOT EXISTS (
            SELECT 1 FROM movements m
             WHERE m.sale_id = NEW.sale_id AND m.rowid <> NEW.row AND m.type = 'saida' AND +m.customer_id = NEW.customer_id) AS alone)
   WHERE NEW.type = 'saida' AND NEW.customer_id IS NOT NULL
  ON CONFLICT (customer_id) DO UPDATE SET
    purchases = purchases + excluded.purchases, lines = lines + excluded.lines, sales = sales + excluded.sales,
    fiado = fiado + excluded.fiado,
    last_purchase = iif(last_purchase IS NULL OR excluded.last_purchase > last_purchase, excluded.last_purchase, last_purchase);
  UPDATE summary_customers
     SET last_purchase = (SELECT max(strftime('%Y-%m-%dT%H:%M:%fZ', m.date)) FROM movements m
                           WHERE m.customer_id = NEW.customer_id AND m.type = 'saida' AND m.rowid <> NEW.row)
   WHERE NEW.sign < 0 AND NEW.type = 'saida' AND customer_id = NEW.customer_id AND last_purchase <= NEW.stamp;
  DELETE FROM summary_customers WHERE NEW.sign < 0 AND customer_id = NEW.customer_id AND lines = 0 AND payments = 0;

  -- The first dated line of a product in a sale pairs it with each other product of the sale.
  -- (A unary + keeps the sale's index for lookups that also name a product or a customer.)
  INSERT INTO summary_product_pairs (first_id, second_id, sales)
  SELECT min(NEW.product_id, q.product_id), max(NEW.product_id, q.product_id), NEW.sign
    FROM (SELECT DISTINCT m.product_id FROM movements m
           WHERE m.sale_id = NEW.sale_id AND m.rowid <> NEW.row AND m.type = 'saida' AND m.product_id <> NEW.product_id
             AND m.product_id <> '' AND strftime('%Y-%m-%dT%H', m.date) IS NOT NULL) q
   WHERE NEW.type = 'saida' AND NEW.sale_id IS NOT NULL AND NEW.product_id IS NOT NULL AND NEW.hour IS NOT NULL
     AND NOT EXISTS (SELECT 1 FROM movements m
                      WHERE m.sale_id = NEW.sale_id AND m.rowid <> NEW.row AND m.type = 'saida'
                        AND +m.product_id = NEW.product_id AND strftime('%Y-%m-%dT%H', m.date) IS NOT NULL)
  ON CONFLICT (first_id, second_id) DO UPDATE SET sales = sales + excluded.sales;
  DELETE FROM summary_product_pairs
   WHERE NEW.sign < 0 AND sales = 0 AND (first_id = NEW.product_id OR second_id = NEW.product_id);
END;

-- The movements as the summaries read them. A row goes out before it is
-- deleted or changed and comes in after it is inserted or changed, so the
-- lookups above leave it out by its rowid.
CREATE VIEW summary_movement_rows AS
  SELECT rowid AS row, type, NULLIF(sale_id, '') AS sale_id, NULLIF(product_id, '') AS product_id,
         COALESCE(qty, 0) AS qty, value, strftime('%Y-%m-%dT%H', date) AS hour,
         strftime('%Y-%m-%dT%H:%M:%fZ', date) AS stamp, COALESCE(NULLIF(payment_method, ''), 'outro') AS method,
         NULLIF(customer_id, '') AS customer_id, COALESCE(operator_name, '') AS operator,
         COALESCE(discount_amount, 0) AS discount, COALESCE(addition_amount, 0) AS addition
    FROM movements;

CREATE TRIGGER summary_movement_insert AFTER INSERT ON movements
BEGIN
  INSERT INTO summary_movement_changes SELECT 1, * FROM summary_movement_rows WHERE row = NEW.rowid;
END;

CREATE TRIGGER summary_movement_delete BEFORE DELETE ON movements
BEGIN
  INSERT INTO summary_movement_changes SELECT -1, * FROM summary_movement_rows WHERE row = OLD.rowid;
END;

CREATE TRIGGER summary_movement_update_out
BEFORE UPDATE OF type, product_id, qty, value, date, sale_id, payment_method, customer_id, operator_name, discount_amount,
                 addition_amount ON movements
BEGIN
  INSERT INTO summary_movement_changes SELECT -1, * FROM summary_movement_rows WHERE row = OLD.rowid;
END;

CREATE TRIGGER summary_movement_update_in
AFTER UPDATE OF type, product_id, qty, value, date, sale_id, payment_method, customer_id, operator_name, discount_amount,
                addition_amount ON movements
BEGIN
  INSERT INTO summary_movement_changes SELECT 1, * FROM summary_movement_rows WHERE row = NEW.rowid;
END;

-- A sale payment taken out (sign -1) or put in (sign +1).
CREATE VIEW summary_payment_changes AS
  SELECT 0 AS sign, 0 AS row, '' AS sale_id, '' AS method, 0 AS value, '' AS hour WHERE 0;

CREATE TRIGGER summary_payment_change INSTEAD OF INSERT ON summary_payment_changes
BEGIN
  INSERT INTO summary_payment_hours (hour, method, value, payments, unpaid_value, unpaid_lines)
  SELECT NEW.hour, NEW.method, NEW.sign * NEW.value, NEW.sign, 0, 0 WHERE NEW.hour IS NOT NULL
  ON CONFLICT (hour, method) DO UPDATE SET value = value + excluded.value, payments = payments + excluded.payments;
  -- A sale's first payment row takes its lines out of the unpaid ones; its last one puts them back.
  INSERT INTO summary_payment_hours (hour, method, value, payments, unpaid_value, unpaid_lines)
  SELECT strftime('%Y-%m-%dT%H', m.date), COALESCE(NULLIF(m.payment_method, ''), 'outro'), 0, 0,
         -NEW.sign * total(m.value), -NEW.sign * count(*)
    FROM movements m
   WHERE m.sale_id = NEW.sale_id AND m.type = 'saida' AND strftime('%Y-%m-%dT%H', m.date) IS NOT NULL
     AND NOT EXISTS (SELECT 1 FROM sale_payments p WHERE p.sale_id = NEW.sale_id AND p.rowid <> NEW.row)
   GROUP BY 1, 2
  ON CONFLICT (hour, method) DO UPDATE SET
    unpaid_value = unpaid_value + excluded.unpaid_value, unpaid_lines = unpaid_lines + excluded.unpaid_lines;
  DELETE FROM summary_payment_hours
   WHERE payments = 0 AND unpaid_lines = 0
     AND ((hour = NEW.hour AND method = NEW.method)
          OR hour IN (SELECT strftime('%Y-%m-%dT%H', m.date) FROM movements m WHERE m.sale_id = NEW.sale_id));
  UPDATE summary_customers SET fiado = fiado + NEW.sign * NEW.value
   WHERE NEW.method = 'fiado'
     AND customer_id IN (SELECT m.customer_id FROM movements m WHERE m.sale_id = NEW.sale_id AND m.type = 'saida');
END;

CREATE VIEW summary_payment_rows AS
  SELECT rowid AS row, NULLIF(sale_id, '') AS sale_id, method, value, strftime('%Y-%m-%dT%H', date) AS hour
    FROM sale_payments;

CREATE TRIGGER summary_payment_insert AFTER INSERT ON sale_payments
BEGIN
  INSERT INTO summary_payment_changes SELECT 1, * FROM summary_payment_rows WHERE row = NEW.rowid;
END;

CREATE TRIGGER summary_payment_delete BEFORE DELETE ON sale_payments
BEGIN
  INSERT INTO summary_payment_changes SELECT -1, * FROM summary_payment_rows WHERE row = OLD.rowid;
END;

CREATE TRIGGER summary_payment_update_out BEFORE UPDATE OF sale_id, method, value, date ON sale_payments
BEGIN
  INSERT INTO summary_payment_changes SELECT -1, * FROM summary_payment_rows WHERE row = OLD.rowid;
END;

CREATE TRIGGER summary_payment_update_in AFTER UPDATE OF sale_id, method, value, date ON sale_payments
BEGIN
  INSERT INTO summary_payment_changes SELECT 1, * FROM summary_payment_rows WHERE row = NEW.rowid;
END;

-- A customer's payment taken out (sign -1) or put in (sign +1).
CREATE VIEW summary_customer_payment_changes AS
  SELECT 0 AS sign, '' AS customer_id, 0 AS value WHERE 0;

CREATE TRIGGER summary_customer_payment_change INSTEAD OF INSERT ON summary_customer_payment_changes
BEGIN
  INSERT INTO summary_customers (customer_id, purchases, lines, sales, last_purchase, fiado, paid, payments)
  VALUES (NEW.customer_id, 0, 0, 0, NULL, 0, NEW.sign * NEW.value, NEW.sign)
  ON CONFLICT (customer_id) DO UPDATE SET paid = paid + excluded.paid, payments = payments + excluded.payments;
  DELETE FROM summary_customers WHERE NEW.sign < 0 AND customer_id = NEW.customer_id AND lines = 0 AND payments = 0;
END;

CREATE TRIGGER summary_customer_payment_insert AFTER INSERT ON customer_payments
BEGIN
  INSERT INTO summary_customer_payment_changes VALUES (1, NEW.customer_id, NEW.value);
END;

CREATE TRIGGER summary_customer_payment_delete AFTER DELETE ON customer_payments
BEGIN
  INSERT INTO summary_customer_payment_changes VALUES (-1, OLD.customer_id, OLD.value);
END;

CREATE TRIGGER summary_customer_payment_update AFTER UPDATE OF customer_id, value ON customer_payments
BEGIN
  INSERT INTO summary_customer_payment_changes VALUES (-1, OLD.customer_id, OLD.value), (1, NEW.customer_id, NEW.value);
END;

-- summaries rebuilt from here: the statements below fill every summary from the stored rows.
DELETE FROM summary_hours;
DELETE FROM summary_payment_hours;
DELETE FROM summary_product_hours;
DELETE FROM summary_customers;
DELETE FROM summary_product_pairs;

INSERT INTO summary_hours (hour, operator, revenue, items, discounts, additions, lines, sales, expenses, expense_rows, losses, loss_rows)
SELECT hour, operator,
       total(iif(type = 'saida', value, 0)), total(iif(type = 'saida', qty, 0)),
       total(iif(type = 'saida', discount, 0)), total(iif(type = 'saida', addition, 0)),
       sum(type = 'saida'), count(DISTINCT iif(type = 'saida', sale_id, NULL)) + sum(type = 'saida' AND sale_id IS NULL),
       total(iif(type = 'despesa', value, 0)), sum(type = 'despesa'),
       total(iif(type = 'perda', value, 0)), sum(type = 'perda')
  FROM (SELECT type, NULLIF(sale_id, '') AS sale_id, value, COALESCE(qty, 0) AS qty,
               COALESCE(discount_amount, 0) AS discount, COALESCE(addition_amount, 0) AS addition,
               strftime('%Y-%m-%dT%H', date) AS hour, COALESCE(operator_name, '') AS operator
          FROM movements WHERE type IN ('saida', 'despesa', 'perda'))
 WHERE hour IS NOT NULL
 GROUP BY hour, operator;

INSERT INTO summary_payment_hours (hour, method, value, payments, unpaid_value, unpaid_lines)
SELECT hour, method, total(value), sum(payments), total(unpaid_value), sum(unpaid_lines)
  FROM (SELECT strftime('%Y-%m-%dT%H', date) AS hour, method, value, 1 AS payments, 0 AS unpaid_value, 0 AS unpaid_lines
          FROM sale_payments
        UNION ALL
        SELECT strftime('%Y-%m-%dT%H', m.date), COALESCE(NULLIF(m.payment_method, ''), 'outro'), 0, 0, m.value, 1
          FROM movements m
         WHERE m.type = 'saida'
           AND (NULLIF(m.sale_id, '') IS NULL OR NOT EXISTS (SELECT 1 FROM sale_payments p WHERE p.sale_id = m.sale_id)))
 WHERE hour IS NOT NULL
 GROUP BY hour, method;

INSERT INTO summary_product_hours (hour, product_id, qty, value, lines)
SELECT hour, product_id, total(qty), total(value), count(*)
  FROM (SELECT strftime('%Y-%m-%dT%H', date) AS hour, product_id, COALESCE(qty, 0) AS qty, value
          FROM movements WHERE type = 'saida' AND NULLIF(product_id, '') IS NOT NULL)
 WHERE hour IS NOT NULL
 GROUP BY hour, product_id;

INSERT INTO summary_customers (customer_id, purchases, lines, sales, last_purchase, fiado, paid, payments)
SELECT customer_id, total(purchases), sum(lines), sum(sales), max(last_purchase), total(fiado), total(paid), sum(payments)
  FROM (SELECT customer_id, total(value) AS purchases, count(*) AS lines,
               count(DISTINCT sale_id) + sum(sale_id IS NULL) AS sales, max(stamp) AS last_purchase,
               0 AS fiado, 0 AS paid, 0 AS payments
          FROM (SELECT NULLIF(customer_id, '') AS customer_id, NULLIF(sale_id, '') AS sale_id, value,
                       strftime('%Y-%m-%dT%H:%M:%fZ', date) AS stamp
                  FROM movements WHERE type = 'saida')
         WHERE customer_id IS NOT NULL
         GROUP BY customer_id
        UNION ALL
        SELECT c.customer_id, 0, 0, 0, NULL, total(p.value), 0, 0
          FROM (SELECT DISTINCT customer_id, sale_id FROM movements
                 WHERE type = 'saida' AND NULLIF(customer_id, '') IS NOT NULL AND NULLIF(sale_id, '') IS NOT NULL) c
          JOIN sale_payments p ON p.sale_id = c.sale_id AND p.method = 'fiado'
         GROUP BY c.customer_id
        UNION ALL
        SELECT customer_id, 0, 0, 0, NULL, 0, total(value), count(*) FROM customer_payments GROUP BY customer_id)
 GROUP BY customer_id;

INSERT INTO summary_product_pairs (first_id, second_id, sales)
SELECT a.product_id, b.product_id, count(DISTINCT a.sale_id)
  FROM movements a JOIN movements b ON b.sale_id = a.sale_id
 WHERE a.type = 'saida' AND b.type = 'saida' AND a.sale_id <> '' AND a.product_id <> '' AND b.product_id > a.product_id
   AND strftime('%Y-%m-%dT%H', a.date) IS NOT NULL AND strftime('%Y-%m-%dT%H', b.date) IS NOT NULL
 GROUP BY a.product_id, b.product_id;
