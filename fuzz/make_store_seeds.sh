#!/usr/bin/env bash
# Writes the seed corpus of the store_file target: the game's own store file and damaged ones
# (truncated, bit-flipped, another schema, another format). Needs the sqlite3 shell.
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/tests/fuzz/store_file/corpus"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

table="CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
rows="INSERT INTO prefs VALUES('Cash',0,1500),('MusicVolume',1,0.75),('AdsAreRemoved',2,'Done'),
  ('LastChestOpen',2,'638000000000000000'),('ChestsOpened',0,3),('Vehicle2',0,1);"

# db NAME PAGE_SIZE SQL...: a database made by the shell, checkpointed into one file.
db() {
  local name="$1" page="$2"
  shift 2
  rm -f "$work/db"*
  sqlite3 "$work/db" "PRAGMA page_size=$page;" "$@" "PRAGMA wal_checkpoint(TRUNCATE);" >/dev/null
  cp "$work/db" "$out/$name"
}

db game_store 4096 "PRAGMA journal_mode=WAL;" "$table" "$rows" "PRAGMA user_version=1;"
db small_pages 512 "$table" "$rows" "PRAGMA user_version=1;"
db old_format_empty 512 "CREATE TABLE t(x); DROP TABLE t;"
db old_format_with_table 512 "$table" "$rows"
db newer_format 512 "$table" "$rows" "PRAGMA user_version=2;"
db unreadable_rows 512 "$table" "INSERT INTO prefs VALUES('Cash',0,'lots'),('Big',0,4294967296),
  ('Odd',7,1),('Blob',2,x'00ff'),('NoType','x',1),('Nan',1,NULL),('Fine',0,1);" \
  "PRAGMA user_version=1;"
db missing_column 512 "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value);" \
  "INSERT INTO prefs VALUES('Cash',1);" "PRAGMA user_version=1;"
db no_primary_key 512 "CREATE TABLE prefs(key TEXT, type INTEGER, value);" \
  "INSERT INTO prefs VALUES('Cash',0,1),('Cash',0,2);" "PRAGMA user_version=1;"
db rowid_null_key 512 "CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value);" \
  "INSERT INTO prefs VALUES(NULL,0,5),('Cash',0,1);" "PRAGMA user_version=1;"
db other_program 512 "CREATE TABLE users(id INTEGER PRIMARY KEY, name TEXT);" \
  "INSERT INTO users VALUES(1,'a');"
db view_named_prefs 512 "CREATE VIEW prefs AS SELECT 'Cash' AS key, 0 AS type, 9 AS value;" \
  "PRAGMA user_version=1;"
db trigger_eats_writes 512 "$table" "$rows" \
  "CREATE TRIGGER eat AFTER INSERT ON prefs BEGIN DELETE FROM prefs WHERE key = new.key; END;" \
  "PRAGMA user_version=1;"
db extra_table 512 "$table" "$rows" "CREATE TABLE notes(x);" "PRAGMA user_version=1;"

game="$out/game_store"
head -c 5000 "$game" >"$out/truncated_mid_page"
head -c 100 "$game" >"$out/truncated_header"
head -c 15 "$game" >"$out/truncated_magic"
: >"$out/empty_file"
printf 'Cash=1500\nMusicVolume=0.75\n' >"$out/not_a_database"
# Flips: a byte of the header (page size), then bytes inside the table's page.
flip() {
  local name="$1" src="$2"
  shift 2
  cp "$src" "$out/$name"
  for offset in "$@"; do
    printf "$(printf '\\x%02x' $(( $(od -An -tu1 -j"$offset" -N1 "$src") ^ 0x10 )))" |
      dd of="$out/$name" bs=1 seek="$offset" conv=notrunc status=none
  done
}
flip flipped_page_size "$game" 16
flip flipped_cell "$game" 4200 4300 8000
flip flipped_small_pages "$out/small_pages" 520 700 900 1000
