#!/usr/bin/env bash
# Runs a Windows program under Wine on a private virtual X display.
#
# State (the Wine prefix, the display number, a lock) lives in HDB_WINE_STATE,
# by default beside the Windows build. The first call starts Xvfb and makes the
# prefix; later calls, also parallel ones, reuse both. `wine-run.sh --stop`
# ends the display and the Wine server.
#
# `wine-run.sh --buffered PROGRAM ...` writes the program's output to a file
# and prints it once the program has ended: a Wine process that the program
# caused to start and that outlives it (the desktop process, explorer
# /desktop, starts with the first program that opens a window) then holds
# only that file, not the caller's pipe, which CTest would wait on for ever.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
state=${HDB_WINE_STATE:-$here/../build/windows/wine}
mkdir -p "$state"
state=$(cd "$state" && pwd)

export WINEPREFIX=$state/prefix
export WINEDEBUG=${WINEDEBUG:--all}
export WINEARCH=win64
# No Mono or Gecko downloads: this machine has no network for them.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

# Whether process $1 exists and is not a zombie.
running() {
  local status
  status=$(sed -n 's/^State:[[:space:]]*\([A-Z]\).*/\1/p' "/proc/$1/status" 2>/dev/null) || return 1
  [ -n "$status" ] && [ "$status" != Z ]
}

display_alive() {
  [ -f "$state/display" ] && [ -f "$state/xvfb.pid" ] &&
    running "$(cat "$state/xvfb.pid")"
}

# The name of the Wine server's folder for the prefix.
server_folder() {
  printf 'server-%s-%x' "$(stat -c %D "$WINEPREFIX")" "$(stat -c %i "$WINEPREFIX")"
}

buffered=false
if [ "${1:-}" = "--buffered" ]; then
  buffered=true
  shift
fi

if [ "${1:-}" = "--stop" ]; then
  # Under the lock, so that a start in progress is not cut in half.
  (
    flock 9
    if [ -d "$WINEPREFIX" ]; then
      wineserver -k 9>&- 2>/dev/null || true
      wineserver -w 9>&- 2>/dev/null || true
      # The Wine server's own folder for this prefix (named after the prefix's
      # device and inode, holding its socket and lock) outlives the server.
      for dir in /tmp/wine-*/"$(server_folder)"; do
        [ -d "$dir" ] || continue
        rm -rf "$dir"
        rmdir "$(dirname "$dir")" 2>/dev/null || true
      done
    fi
    if display_alive; then
      xvfb=$(cat "$state/xvfb.pid")
      kill "$xvfb" 2>/dev/null || true
      # Return only once it is gone (an unreaped zombie counts as gone).
      for _ in $(seq 1 50); do
        running "$xvfb" || break
        sleep 0.1
      done
    fi
    rm -f "$state/display" "$state/xvfb.pid" "$state/services-up"
  ) 9>"$state/lock"
  exit 0
fi

# Nothing started inside the locked block may inherit descriptor 9: a child
# that keeps it (Xvfb, the Wine server) would hold the lock for good.
(
  flock 9
  if ! display_alive; then
    # -displayfd picks a free display number and writes it once the server is up.
    exec 8> "$state/display.tmp"
    setsid Xvfb -displayfd 8 -screen 0 1920x1080x24 -nolisten tcp \
      </dev/null >"$state/xvfb.log" 2>&1 9>&- &
    echo $! > "$state/xvfb.pid"
    exec 8>&-
    for _ in $(seq 1 100); do
      [ -s "$state/display.tmp" ] && break
      sleep 0.1
    done
    [ -s "$state/display.tmp" ] || { echo "Xvfb did not start" >&2; exit 1; }
    mv "$state/display.tmp" "$state/display"
  fi
  export DISPLAY=:$(tr -d '[:space:]' < "$state/display")
  if [ ! -f "$WINEPREFIX/.hdb-ready" ]; then
    setsid wineboot -i </dev/null >"$state/wineboot.log" 2>&1 9>&-
    wineserver -w 9>&-
    touch "$WINEPREFIX/.hdb-ready"
  fi
  # The user's folders (Desktop, Documents, Downloads, ...) are the prefix's
  # own: Wine links them to the Linux home, which every checkout's prefix on
  # this machine would then share, so that tests running at the same time in
  # two checkouts would see each other's files.
  for folder in "$WINEPREFIX"/drive_c/users/*/{Desktop,Documents,Downloads,Music,Pictures,Videos}; do
    if [ -L "$folder" ]; then
      rm "$folder"
      mkdir "$folder"
    fi
  done
  # Keep one Wine server alive across the many short test programs.
  setsid wineserver -p </dev/null >/dev/null 2>&1 9>&- || true
  if [ ! -f "$WINEPREFIX/.hdb-unmanaged" ]; then
    # No window manager runs on the display: left "managed", every window that
    # was once active takes 2 s to close while Wine waits for one.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f \
      </dev/null >/dev/null 2>&1 9>&-
    touch "$WINEPREFIX/.hdb-unmanaged"
  fi
  # The test stand-ins of the services Wine lacks, where the build has them:
  # registered in this prefix only, and serving only a process whose
  # HDB_STANDIN_SCENE names a scene.
  standins=${HDB_STANDIN_DIR:-$state/../bin}
  if [ -f "$standins/hdb_uia_standin.dll" ]; then
    standins=$(cd "$standins" && pwd)
    winpath() { printf 'Z:%s' "$1" | sed 's|/|\\\\|g'; }
    reg_file=$state/standins.reg
    {
      printf 'Windows Registry Editor Version 5.00\r\n\r\n'
      printf '[HKEY_CLASSES_ROOT\\CLSID\\{FF48DBA4-60EF-4201-AA87-54103EEF594E}\\InprocServer32]\r\n'
      printf '@="%s"\r\n"ThreadingModel"="Both"\r\n\r\n' "$(winpath "$standins/hdb_uia_standin.dll")"
      for class in Windows.Media.Ocr.OcrEngine Windows.Graphics.Imaging.SoftwareBitmap \
                   Windows.Globalization.Language; do
        [ -f "$standins/hdb_ocr_standin.dll" ] || break
        printf '[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\WindowsRuntime\\ActivatableClassId\\%s]\r\n' "$class"
        printf '"DllPath"="%s"\r\n"ActivationType"=dword:00000000\r\n"Threading"=dword:00000000\r\n\r\n' \
          "$(winpath "$standins/hdb_ocr_standin.dll")"
      done
      # Our schtasks.exe (copied below) instead of Wine's built-in one.
      if [ -f "$standins/hdb_schtasks_standin.exe" ]; then
        printf '[HKEY_CURRENT_USER\\Software\\Wine\\DllOverrides]\r\n"schtasks.exe"="native"\r\n\r\n'
      fi
    } > "$reg_file.new"
    # regedit /S says nothing when it fails, and a registry that a restarted
    # Wine server had not yet saved comes back without it: the file is
    # imported again whenever the stand-in's class cannot be found.
    registered() {
      wine reg query 'HKCR\CLSID\{FF48DBA4-60EF-4201-AA87-54103EEF594E}\InprocServer32' \
        </dev/null >/dev/null 2>&1 9>&-
    }
    if ! cmp -s "$reg_file.new" "$reg_file" || ! registered; then
      for try in 1 2 3; do
        wine regedit /S "$(winpath "$reg_file.new" | sed 's|\\\\|\\|g')" </dev/null >/dev/null 2>&1 9>&-
        if registered; then
          mv "$reg_file.new" "$reg_file"
          break
        fi
        [ "$try" -lt 3 ] || { echo "the test stand-ins could not be registered" >&2; exit 1; }
        sleep 1
      done
    else
      rm -f "$reg_file.new"
    fi
  fi
  # Our schtasks.exe in the system folder. It keeps tasks only for a process
  # whose HDB_STANDIN_TASKS names a folder (the administrator-mode tests);
  # for any other it knows no task, as Wine's own.
  if [ -f "$standins/hdb_schtasks_standin.exe" ]; then
    system32=$WINEPREFIX/drive_c/windows/system32
    cmp -s "$standins/hdb_schtasks_standin.exe" "$system32/schtasks.exe" ||
      cp "$standins/hdb_schtasks_standin.exe" "$system32/schtasks.exe"
  fi
  # Wine's own background programs (services, winedevice) start with the first
  # program after the Wine server and inherit its output. Start them here with
  # no output of ours, or the first test's caller (CTest) waits on them for ever.
  if [ ! -f "$state/services-up" ]; then
    setsid wine cmd /c exit </dev/null >/dev/null 2>&1 9>&- || true
    touch "$state/services-up"
  fi
) 9>"$state/lock"

export DISPLAY=:$(tr -d '[:space:]' < "$state/display")
if $buffered; then
  output=$(mktemp "$state/output.XXXXXX")
  status=0
  wine "$@" >"$output" 2>&1 || status=$?
  cat "$output"
  rm -f "$output"
  exit "$status"
fi
exec wine "$@"
