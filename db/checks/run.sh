#!/bin/sh
# Builds a fresh database from db/*.sql and runs every check script on its
# own copy of it. A check prints nothing when all its cases hold.
# Usage: db/checks/run.sh [work-folder]   (needs isql-fb, embedded engine)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=${1:-${TMPDIR:-/tmp}/kestram-db-checks}
mkdir -p "$work/lock"
export FIREBIRD_LOCK="$work/lock"
isql() { isql-fb -q -user SYSDBA -ch UTF8 "$@"; }

rm -f "$work/template.fdb"
echo "create database '$work/template.fdb' user 'SYSDBA' default character set UTF8;" | isql-fb -q
# All schema files in one session, in lexical order, as the program applies them.
start=$(date +%s%N)
if ! out=$( (echo "set bail on;"; for f in "$here"/../[0-9]*.sql; do echo "input '$f';"; done; echo "commit;") \
            | isql "$work/template.fdb" 2>&1 ) || [ -n "$out" ]; then
  echo "schema failed"; echo "$out"; exit 1
fi
echo "schema applied in $(( ($(date +%s%N) - start) / 1000000 )) ms"

failed=0
for f in "$here"/[0-9]*.sql; do
  cp "$work/template.fdb" "$work/check.fdb"
  out=$(isql "$work/check.fdb" -i "$f" 2>&1 || true)
  if printf '%s' "$out" | grep -q -e 'FAIL' -e 'Statement failed' -e 'SQLSTATE'; then
    echo "FAILED $(basename "$f")"; echo "$out"; failed=1
  else
    echo "ok     $(basename "$f")"
  fi
done
rm -f "$work/check.fdb"
exit $failed
