#!/usr/bin/env bash
# Makes the pictures of the README with the tool itself, from the example study in
# docs/example: a page of the report (the h and k tables), the h chart, and the review page of
# `ils serve` with one exclusion as headless Chromium shows it.
# Usage: docs/make-images.sh [path of ils, default build/ils]
set -euo pipefail
cd "$(dirname "$0")/.."
ils=${1:-build/ils}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

"$ils" report docs/example/WAXES --date 2024-03-01 -o "$tmp/report.pdf" >/dev/null
pages=$(pdfinfo "$tmp/report.pdf" | sed -n 's/^Pages: *//p')
for ((p = 1; p <= pages; p++)); do
  if pdftotext -f "$p" -l "$p" "$tmp/report.pdf" - | grep -q 'h and k Statistics'; then
    pdftoppm -r 72 -png -singlefile -f "$p" -l "$p" "$tmp/report.pdf" "$tmp/page"
    cp "$tmp/page.png" docs/images/report-page.png
    break
  fi
done
"$ils" plot docs/example/WAXES --chart h -o docs/images/h-plot.png --force >/dev/null

printf 'laboratory,material,replicate,reason\nFoxtrot,Light oil,,sample container leaked\n' \
  >"$tmp/exclusions.csv"
"$ils" serve docs/example/WAXES --exclusions "$tmp/exclusions.csv" >"$tmp/url" &
serve=$!
for _ in $(seq 100); do
  [ -s "$tmp/url" ] && break
  sleep 0.1
done
chromium --headless=new --no-sandbox --disable-gpu --hide-scrollbars --window-size=1280,1700 \
  --screenshot="$PWD/docs/images/serve-page.png" "$(head -n 1 "$tmp/url")" 2>/dev/null
kill "$serve"
wait "$serve"
echo "docs/images/report-page.png docs/images/h-plot.png docs/images/serve-page.png"
