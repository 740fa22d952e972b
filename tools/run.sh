#!/usr/bin/env bash
# Sets up, builds, then runs the Windows server under Wine on the virtual
# display and drives it through a short session with a real MCP client.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

tools/setup.sh
tools/build.sh

export HDB_WINE_STATE=$root/build/windows/wine
trap 'tools/wine-run.sh --stop' EXIT
HDB_INTEROP_WRAPPER=$root/tools/wine-run.sh \
  node tests/interop/demo.mjs "$root/build/windows/bin/HalvenorDeskbridge-Server.exe"
