#!/usr/bin/env bash
# wine_run_test.sh WINE_RUN PROGRAM.exe STATE_DIR
# Starts PROGRAM four times at once through the Wine runner on a fresh state
# (so the first calls race to make the prefix), each with its output piped to
# `cat`: a process left holding the pipe would keep `cat` waiting. Then
# `--stop` must leave no process of that prefix, no display and no Wine server
# folder behind.
set -uo pipefail
wine_run=$1 program=$2 state=$3

rm -rf "$state"
export HDB_WINE_STATE=$state
fail() { echo "FAIL: $*" >&2; "$wine_run" --stop; exit 1; }

pids=()
for i in 1 2 3 4; do
  (timeout 240 bash -c '"$0" "$1" </dev/null 2>&1 | cat > "$2"; exit "${PIPESTATUS[0]}"' \
      "$wine_run" "$program" "$state.out$i") &
  pids+=($!)
done
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || fail "run $((i + 1)) ended with status $? (124: output held open)"
done

xvfb=$(cat "$state/xvfb.pid")
server=server-$(stat -c %D "$state/prefix")-$(printf %x "$(stat -c %i "$state/prefix")")
"$wine_run" --stop

compgen -G "/tmp/wine-*/$server" >/dev/null && fail "the Wine server's folder is left after --stop"

grep -qs "^State:[[:space:]]*[A-Y]" "/proc/$xvfb/status" && fail "the display still runs after --stop"
for environ in /proc/[0-9]*/environ; do
  if grep -qszxF "WINEPREFIX=$state/prefix" "$environ"; then
    fail "process ${environ//[^0-9]/} of the prefix still runs after --stop"
  fi
done
rm -rf "$state" "$state".out*
echo "ok"
