#!/usr/bin/env bash
# Fails when a source file includes a header from a layer above its own. The layers, lowest
# first: common/platform, common/console, common/kit, then study and eval (eval may use study),
# the companion's evaluation (precision, beside reports), render, and the programs ilscalc,
# ilseval and ils. A layer includes its own headers
# and those of the layers below. tests/, bench/ and fuzz/ may include anything.
# The layers without a screen (study, eval, reports, precision, render) must not reach the console that
# the dialogues talk to (common/console/console.h), not even through another header.
# Usage: check_layers.sh [source root]
set -euo pipefail
cd "${1:-.}"

declare -A rank=([common/platform]=0 [common/console]=1 [common/kit]=2 [study]=3 [eval]=3
                 [reports]=4 [precision]=4 [render]=5 [ilscalc]=6 [ilseval]=6 [ils]=6)

# The layer of a repository path, or nothing outside every layer.
layer_of() {
  case "$1" in
    common/platform/*) echo common/platform ;;
    common/console/*) echo common/console ;;
    common/kit/*) echo common/kit ;;
    study/* | eval/* | reports/* | precision/* | render/* | ilscalc/* | ilseval/* | ils/*) echo "${1%%/*}" ;;
  esac
}

# The project headers a file includes, one a line.
includes_of() {
  grep '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$1" 2>/dev/null |
    sed 's/^[^"]*"\([^"]*\)".*/\1/' || true
}

# Sets `chain` to the includes by which a header reaches the dialogue console, or to nothing
# when it does not; each header is looked at once.
declare -A reach=()
console_chain() {
  local header=$1 inc found=""
  if [ -n "${reach[$header]+set}" ]; then chain=${reach[$header]}; return; fi
  reach[$header]=""  # an include cycle ends here
  if [ "$header" = common/console/console.h ]; then
    found=$header
  else
    for inc in $(includes_of "$header"); do
      console_chain "$inc"
      if [ -n "$chain" ]; then found="$header -> $chain"; break; fi
    done
  fi
  reach[$header]=$found
  chain=$found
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
done < <(find common study eval reports precision render ilscalc ilseval ils -name '*.h' -print0 -o -name '*.cc' -print0 2>/dev/null)

while IFS= read -r -d '' file; do
  file=${file#./}
  for inc in $(includes_of "$file"); do
    console_chain "$inc"
    if [ -n "$chain" ]; then
      echo "$file: ${file%%/*} must not reach the console: $chain"
      faults=$((faults + 1))
      break
    fi
  done
done < <(find study eval reports precision render -name '*.h' -print0 -o -name '*.cc' -print0 2>/dev/null)

if (( faults > 0 )); then
  echo "$faults include(s) that break the layers"
  exit 1
fi
echo "every include keeps to its layer"
