-- Operators created before roles and permissions existed had full access.
-- They keep it until an administrator chooses their permissions, so this
-- update does not lock anyone out in the middle of the shop's work.
UPDATE operators
SET permissions_json = '["dashboard","sales","cancel_sales","cash","cash_close","stock","financial","customers","quotes","catalog","suppliers","receivables","settings"]'
WHERE permissions_json IS NULL OR permissions_json = '' OR permissions_json = '[]';
