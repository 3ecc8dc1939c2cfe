# Sourced by the Windows test scripts: a private wine prefix in a build tree, code page 932.
# shellcheck shell=bash
#   . scripts/wine-env.sh; wine_env_start BUILD_DIR; wine_run SECONDS OUT ERR prog.exe args...
# Wine's helper processes inherit and keep open any pipe of whoever started them, so every
# output goes to a file and every wine call has a timeout.

# The prefix's ANSI code page follows the locale: Japanese gives 932. Only wine gets it, so
# other tools keep their usual messages. The locale is built into the build tree rather than
# into the system, where it needs root and the next locale-gen deletes it.
wine_env() { env LOCPATH="$WINE_LOCALES" LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 "$@"; }

wine_env_start() {
  local build
  build=$(cd "$1" && pwd)
  export WINEPREFIX="$build/wineprefix"
  export WINEARCH=win32
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  unset DISPLAY WAYLAND_DISPLAY
  WINE_LOGS="$build/wine-logs"
  WINE_LOCALES="$build/locales"
  mkdir -p "$WINE_LOGS" "$WINEPREFIX" "$WINE_LOCALES"
  if [ ! -f "$WINE_LOCALES/ja_JP.UTF-8/LC_CTYPE" ]; then
    localedef -i ja_JP -f UTF-8 "$WINE_LOCALES/ja_JP.UTF-8" >"$WINE_LOGS/localedef.out" 2>&1 || {
      echo "wine-env: localedef failed, see $WINE_LOGS/localedef.out" >&2
      return 1
    }
  fi
  wine_env timeout 60 wineserver -p30 >"$WINE_LOGS/wineserver.out" 2>&1 </dev/null || true
  if [ ! -f "$WINEPREFIX/.rokusho-ready" ]; then
    wine_env timeout 300 wine wineboot -i >"$WINE_LOGS/wineboot.out" 2>&1 </dev/null || {
      echo "wine-env: wineboot failed, see $WINE_LOGS/wineboot.out" >&2
      return 1
    }
    # No display: windows live on wine's null graphics driver.
    wine_env timeout 60 wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f \
      >"$WINE_LOGS/reg.out" 2>&1 </dev/null || true
    touch "$WINEPREFIX/.rokusho-ready"
  fi
}

# wine_run SECONDS OUT ERR PROGRAM ARGS...: runs a Windows program with its output in files.
wine_run() {
  local seconds=$1 out=$2 err=$3
  shift 3
  wine_env timeout "$seconds" wine "$@" >"$out" 2>"$err" </dev/null
}

# A Unix path as the Windows program sees it.
wine_path() {
  local out="$WINE_LOGS/winepath.out"
  wine_env timeout 60 winepath -w "$1" >"$out" 2>/dev/null </dev/null
  tr -d '\r\n' <"$out"
}

wine_env_stop() {
  wine_env timeout 30 wineserver -k >/dev/null 2>&1 </dev/null || true
}
