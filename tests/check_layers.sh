#!/usr/bin/env bash
# Fails when a source file includes a header from a layer above its own. The layers, lowest
# first: common/platform, common/console, common/kit, then study and eval (eval may use study),
# reports, render, and the programs ilscalc, ilseval and ils. A layer includes its own headers
# and those of the layers below. tests/, bench/ and fuzz/ may include anything.
# Usage: check_layers.sh [source root]
set -euo pipefail
cd "${1:-.}"

declare -A rank=([common/platform]=0 [common/console]=1 [common/kit]=2 [study]=3 [eval]=3
                 [reports]=4 [render]=5 [ilscalc]=6 [ilseval]=6 [ils]=6)

# The layer of a repository path, or nothing outside every layer.
layer_of() {
  case "$1" in
    common/platform/*) echo common/platform ;;
    common/console/*) echo common/console ;;
    common/kit/*) echo common/kit ;;
    study/* | eval/* | reports/* | render/* | ilscalc/* | ilseval/* | ils/*) echo "${1%%/*}" ;;
  esac
}

faults=0
while IFS= read -r -d '' file; do
  file=${file#./}
  own=$(layer_of "$file")
  [ -n "$own" ] || continue
  while IFS=: read -r line header; do
    target=$(layer_of "$header")
    [ -n "$target" ] && [ "$target" != "$own" ] || continue
    if (( rank[$target] > rank[$own] )) ||
       { (( rank[$target] == rank[$own] )) && [ "$own/$target" != eval/study ]; }; then
      echo "$file:$line: $own must not include $header ($target)"
      faults=$((faults + 1))
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
           sed 's/^\([0-9]*\):[^"]*"\([^"]*\)".*/\1:\2/')
done < <(find common study eval reports render ilscalc ilseval ils -name '*.h' -print0 -o -name '*.cc' -print0 2>/dev/null)

if (( faults > 0 )); then
  echo "$faults include(s) from a layer above their own"
  exit 1
fi
echo "every include keeps to its layer"
