#!/usr/bin/env bash
# Makes the pictures of the README with the tool itself, from the example study in
# docs/example: a page of the report (the h and k tables) and the h chart.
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
echo "docs/images/report-page.png docs/images/h-plot.png"
