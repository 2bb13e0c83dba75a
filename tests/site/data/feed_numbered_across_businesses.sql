-- A velmora-site database as written before each business numbered its own changes: one
-- sequence numbered the feed of every business, and a two-step code was a fixed code kept as
-- a hash. Shop A's changes are 1, 3 and 6; shop B's 2, 4 and 5. The tills' tokens are
-- "token-of-shop-a" and "token-of-shop-b"; owner@shop-a.pk signs in with "old password" and
-- the fixed code 246810.
CREATE TABLE business(
  bid INTEGER PRIMARY KEY, id TEXT NOT NULL UNIQUE, code TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL, record TEXT NOT NULL, next_prefix INTEGER NOT NULL DEFAULT 1);
CREATE TABLE account(
  aid INTEGER PRIMARY KEY, id TEXT NOT NULL UNIQUE, name TEXT NOT NULL,
  email TEXT UNIQUE, mobile TEXT UNIQUE, password TEXT NOT NULL, two_factor TEXT);
CREATE TABLE membership(
  aid INTEGER NOT NULL, bid INTEGER NOT NULL, seq INTEGER NOT NULL, PRIMARY KEY(aid, bid));
CREATE TABLE ticket(
  hash TEXT PRIMARY KEY, aid INTEGER NOT NULL, expires_at INTEGER NOT NULL);
CREATE TABLE pair_code(
  hash TEXT PRIMARY KEY, bid INTEGER NOT NULL, uses_left INTEGER NOT NULL,
  expires_at INTEGER NOT NULL);
CREATE TABLE device(
  id TEXT PRIMARY KEY, bid INTEGER NOT NULL, device_uid TEXT NOT NULL, aid INTEGER,
  kind TEXT NOT NULL, name TEXT NOT NULL, platform TEXT NOT NULL, app_version TEXT NOT NULL,
  doc_prefix TEXT NOT NULL, token_hash TEXT UNIQUE, linked_at TEXT NOT NULL, revoked_at TEXT,
  UNIQUE(bid, device_uid));
CREATE TABLE record(
  bid INTEGER NOT NULL, entity TEXT NOT NULL, record_id TEXT NOT NULL,
  version INTEGER NOT NULL, deleted INTEGER NOT NULL, data TEXT NOT NULL,
  PRIMARY KEY(bid, entity, record_id)) WITHOUT ROWID;
CREATE TABLE feed(
  version INTEGER PRIMARY KEY AUTOINCREMENT, bid INTEGER NOT NULL, entity TEXT NOT NULL,
  record_id TEXT NOT NULL, deleted INTEGER NOT NULL, data TEXT NOT NULL);
CREATE INDEX feed_by_business ON feed(bid, version);
CREATE TABLE mutation(
  bid INTEGER NOT NULL, mutation_id TEXT NOT NULL, device_id TEXT, entity TEXT,
  record_id TEXT, status TEXT NOT NULL, error TEXT, version INTEGER, payload TEXT NOT NULL,
  received_at TEXT NOT NULL, PRIMARY KEY(bid, mutation_id));
CREATE TABLE panel_link(
  hash TEXT PRIMARY KEY, bid INTEGER NOT NULL, device_id TEXT NOT NULL, page TEXT NOT NULL,
  inapp TEXT NOT NULL, expires_at INTEGER NOT NULL, used INTEGER NOT NULL DEFAULT 0);

INSERT INTO business VALUES
  (1, 'bus-a', 'SHOPA', 'Shop A', '{"id":"bus-a","code":"SHOPA","name":"Shop A"}', 2),
  (2, 'bus-b', 'SHOPB', 'Shop B', '{"id":"bus-b","code":"SHOPB","name":"Shop B"}', 2);
INSERT INTO account VALUES
  (1, 'acc-a', 'Owner A', 'owner@shop-a.pk', NULL,
   'pbkdf2-sha256$100000$00112233445566778899aabbccddeeff$ac1bfbce7ad39b02cf0f9fa8362371fd8873eba5094123e6e66509b280b351c0',
   'pbkdf2-sha256$100000$00112233445566778899aabbccddeeff$20339ddf52103fe206c752a272f985f08db270d0f2b502ebd095e390e74c3dff');
INSERT INTO membership VALUES (1, 1, 0);
INSERT INTO device VALUES
  ('dev-a', 1, 'till-a', NULL, 'desktop', 'Till A', 'linux', '1.3.1', 'K01',
   'c2212dce79b08e828ed51499bb3b25dd02b2ea1d2c39d02364cbc74b9954a870',
   '2026-12-01T00:00:00.000Z', NULL),
  ('dev-b', 2, 'till-b', NULL, 'desktop', 'Till B', 'linux', '1.3.1', 'K01',
   'b2f199046bc719ca0d6814fbc8404db7eca43717c9d18ec95349a6c20a30e519',
   '2026-12-01T00:00:00.000Z', NULL);
INSERT INTO feed(version, bid, entity, record_id, deleted, data) VALUES
  (1, 1, 'product', 'pa-1', 0, '{"name":"Milk"}'),
  (2, 2, 'product', 'pb-1', 0, '{"name":"Tea"}'),
  (3, 1, 'customer', 'ca-1', 0, '{"name":"Ali"}'),
  (4, 2, 'product', 'pb-2', 0, '{"name":"Sugar"}'),
  (5, 2, 'customer', 'cb-1', 0, '{"name":"Sana"}'),
  (6, 1, 'product', 'pa-1', 0, '{"name":"Fresh milk"}');
INSERT INTO record VALUES
  (1, 'product', 'pa-1', 6, 0, '{"name":"Fresh milk"}'),
  (1, 'customer', 'ca-1', 3, 0, '{"name":"Ali"}'),
  (2, 'product', 'pb-1', 2, 0, '{"name":"Tea"}'),
  (2, 'product', 'pb-2', 4, 0, '{"name":"Sugar"}'),
  (2, 'customer', 'cb-1', 5, 0, '{"name":"Sana"}');
