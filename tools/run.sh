#!/usr/bin/env bash
# Sets up, builds, then runs the Windows server under Wine on the virtual
# display and drives it through a short session with a real MCP client.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

echo "== Setting up (Debian packages, the MCP client) and building both builds"
tools/setup.sh
tools/build.sh

export HDB_WINE_STATE=$root/build/windows/wine
trap 'tools/wine-run.sh --stop' EXIT
server=$root/build/windows/bin/HalvenorDeskbridge-Server.exe
# Start the virtual display and the Wine server first, so that the line below
# can name the display the session runs on.
tools/wine-run.sh cmd /c exit >/dev/null 2>&1
echo
echo "== Running the Windows server $server"
echo "   under $(wine --version 2>/dev/null) on the virtual X display :$(tr -d '[:space:]' < "$HDB_WINE_STATE/display") (Xvfb),"
echo "   driven by the MCP TypeScript SDK client (tests/interop/demo.mjs)."
echo "   The server's own answers are in Vietnamese, as the AI client reads them."
HDB_INTEROP_WRAPPER=$root/tools/wine-run.sh node tests/interop/demo.mjs "$server"
