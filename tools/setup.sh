#!/usr/bin/env bash
# Installs everything both builds and all tests need on a Debian 12 machine.
# Safe to run again: it installs only what is missing.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)

packages=(
  # Native build and tests
  g++ cmake ninja-build python3 zlib1g-dev libssl-dev googletest libgtest-dev libgmock-dev
  libbenchmark-dev nlohmann-json3-dev libboost1.81-dev libstb-dev unicode-data
  # Windows cross-build
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-tools libz-mingw-w64-dev
  # Windows programs under Wine on a virtual display
  wine wine64 xvfb xauth x11-utils
  # Test and benchmark peers
  python3-pil
)
# Node.js and npm may come from elsewhere than Debian (a newer Node with its
# own npm); Debian's packages are only needed where there is none.
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  echo "setup: installing ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The MCP client used by the interop tests, pinned by its lock file.
if [ ! -d "$root/tests/interop/node_modules/@modelcontextprotocol/sdk" ] ||
   [ "$root/tests/interop/package-lock.json" -nt "$root/tests/interop/node_modules/.package-lock.json" ]; then
  (cd "$root/tests/interop" && npm ci --no-audit --no-fund --loglevel=error)
fi
