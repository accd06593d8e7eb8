#!/usr/bin/env bash
# The layer check refuses a call to a higher layer that the reviewed list
# does not name: with each reviewed line taken out in turn, the check must
# fail and name that call; with the whole list it must pass.
set -u
nm=$1 dir=$2 libdir=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
check() { python3 "$dir/check-layers.py" "$nm" "$dir/layers.txt" "$1" "$libdir"; }

check "$dir/layers-allowed.txt" >"$tmp/out" || { cat "$tmp/out"; echo "FAIL: the reviewed list does not pass"; exit 1; }
status=0
count=0
while IFS= read -r line; do
  case "$line" in ''|'#'*) continue ;; esac
  count=$((count + 1))
  grep -vxF -- "$line" "$dir/layers-allowed.txt" >"$tmp/allowed"
  caller=$(echo "$line" | cut -d'|' -f1 | xargs)
  symbol=$(echo "$line" | cut -d'|' -f2 | sed 's/^ *//; s/ *$//')
  if check "$tmp/allowed" >"$tmp/out"; then
    echo "FAIL: without '$caller | $symbol' the check still passes"; status=1
  elif ! grep -qF -- "$caller uses $symbol of" "$tmp/out"; then
    echo "FAIL: without '$caller | $symbol' the check does not name the call:"; cat "$tmp/out"; status=1
  fi
done <"$dir/layers-allowed.txt"
echo "checked $count reviewed upward calls"
exit $status
