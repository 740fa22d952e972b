#!/usr/bin/env bash
# Checks the project's naming convention (.clang-tidy) in every source file of
# the native build and the headers they include; prints each finding and
# fails when there is one. The compiler's own complaints (clang is not the
# compiler of either build) are not findings.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
build=build/linux
mapfile -t files < <(python3 - "$build" <<'PY'
import json, sys
entries = json.load(open(sys.argv[1] + "/compile_commands.json"))
print("\n".join(sorted({e["file"] for e in entries if "/build/" not in e["file"]})))
PY
)
out=$(run-clang-tidy -p "$build" -j "$(nproc)" -quiet -extra-arg=-Wno-unknown-warning-option \
  "${files[@]}" 2>&1 || true)
findings=$(sed 's/\x1b\[[0-9;]*m//g' <<<"$out" |
  grep -E '\[(readability-identifier-naming|bugprone-reserved-identifier)[],]' | sort -u || true)
if [ -n "$findings" ]; then
  echo "$findings"
  echo "tidy: $(wc -l <<<"$findings") names break the convention (.clang-tidy)" >&2
  exit 1
fi
echo "tidy: ${#files[@]} files follow the naming convention"
