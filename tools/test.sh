#!/usr/bin/env bash
# Sets up, builds both builds, checks the naming convention and runs every
# test: one CTest run covers the native tests, the Windows programs under
# Wine and the MCP client interop.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
tools/setup.sh
tools/build.sh
tools/tidy.sh
# The virtual display and the Wine server must not outlive the run.
trap 'HDB_WINE_STATE=build/windows/wine tools/wine-run.sh --stop' EXIT
ctest --preset linux -j "$(nproc)" "$@"
