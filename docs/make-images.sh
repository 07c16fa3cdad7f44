#!/usr/bin/env bash
# Makes the pictures of the README with the tool itself, from the example study in
# docs/example: the report's title page, precision summary and outlier decisions, the h chart,
# the chart of precision against level, and the review page of `ils serve` with one exclusion
# as headless Chromium shows it.
# Usage: docs/make-images.sh [path of ils, default build/ils]
set -euo pipefail
cd "$(dirname "$0")/.."
ils=${1:-build/ils}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

"$ils" report docs/example/WAXES --date 2024-03-01 -o "$tmp/report.pdf" >/dev/null
pages=$(pdfinfo "$tmp/report.pdf" | sed -n 's/^Pages: *//p')
# The first page of each section, found by its running header.
page_of() {
  for ((p = 1; p <= pages; p++)); do
    if pdftotext -f "$p" -l "$p" "$tmp/report.pdf" - | head -n 3 | grep -q "$1"; then
      echo "$p"
      return
    fi
  done
  echo "no page of '$1' in the report" >&2
  exit 1
}
for section in "Title page:report-title" "Precision summary:report-summary" \
               "Outlier decisions:report-outliers"; do
  p=$(page_of "${section%%:*}")
  pdftoppm -r 80 -png -singlefile -f "$p" -l "$p" "$tmp/report.pdf" "$tmp/page"
  cp "$tmp/page.png" "docs/images/${section##*:}.png"
done
"$ils" plot docs/example/WAXES --chart h -o docs/images/h-plot.png --force >/dev/null
"$ils" plot docs/example/WAXES --chart level -o docs/images/level-plot.png --force >/dev/null

printf 'laboratory,material,replicate,reason\nFoxtrot,Light oil,,sample container leaked\n' \
  >"$tmp/exclusions.csv"
"$ils" serve docs/example/WAXES --exclusions "$tmp/exclusions.csv" >"$tmp/url" &
serve=$!
for _ in $(seq 100); do
  [ -s "$tmp/url" ] && break
  sleep 0.1
done
chromium --headless=new --no-sandbox --disable-gpu --hide-scrollbars --window-size=1280,2000 \
  --screenshot="$PWD/docs/images/serve-page.png" "$(head -n 1 "$tmp/url")" 2>/dev/null
kill "$serve"
wait "$serve"
echo docs/images/report-title.png docs/images/report-summary.png docs/images/report-outliers.png \
  docs/images/h-plot.png docs/images/level-plot.png docs/images/serve-page.png
