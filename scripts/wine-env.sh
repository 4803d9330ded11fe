# Wine set-up for running and testing the Windows build. Source it (bash or
# POSIX sh), then bring the environment up once and down at the end:
#
#   . scripts/wine-env.sh && pns_wine_up
#   ctest --test-dir build/win64 --output-on-failure
#   pns_wine_down
#
# Exports WINEPREFIX (build/wineprefix, or $PNS_WINEPREFIX), a quiet Wine
# without the Mono/Gecko prompts, and a Japanese locale (code page 932) built
# into build/locale, since glibc here ships no ja_JP locale.
#
# pns_wine_up: builds the locale and boots the prefix when they are missing,
# starts Xvfb when DISPLAY is unset, and starts a persistent wineserver.
# Cheap when everything is already there. pns_wine_down stops the server and
# the Xvfb that pns_wine_up started.
#
# Under sh (no BASH_SOURCE) set PNS_ROOT to the repository before sourcing,
# or source it from the repository's top folder.

if [ -z "${PNS_ROOT:-}" ]; then
  if [ -n "${BASH_SOURCE:-}" ]; then
    PNS_ROOT=$(cd "$(dirname "$BASH_SOURCE")/.." && pwd)
  else
    PNS_ROOT=$(pwd)
  fi
fi
export PNS_ROOT

export WINEPREFIX="${PNS_WINEPREFIX:-$PNS_ROOT/build/wineprefix}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LOCPATH="$PNS_ROOT/build/locale"
# Only once the locale exists: a shell warns about an unknown LC_ALL.
if [ -f "$LOCPATH/ja_JP.UTF-8/LC_CTYPE" ]; then
  { export LC_ALL=ja_JP.UTF-8; } 2>/dev/null
fi

# Bookkeeping of pns_wine_up lives inside the prefix, so each prefix has its
# own; "xvfb" holds "<pid> <display>" of the Xvfb we started.
_pns_state_dir() { printf '%s/.pns' "$WINEPREFIX"; }

# Prints the display of our Xvfb if it is still running.
_pns_our_display() {
  _pns_f="$(_pns_state_dir)/xvfb"
  [ -f "$_pns_f" ] || return 1
  read -r _pns_pid _pns_disp <"$_pns_f" || return 1
  [ -n "$_pns_pid" ] && [ -n "$_pns_disp" ] || return 1
  read -r _pns_comm 2>/dev/null <"/proc/$_pns_pid/comm" || return 1
  [ "$_pns_comm" = Xvfb ] || return 1
  printf ':%s' "$_pns_disp"
}

# The server of a prefix keeps as its current folder server-DEV-INODE
# (device and inode of the prefix, in hex) inside a folder of /tmp whose
# name differs between Wine versions (/tmp/.wine-UID, /tmp/wine-XXXXXX).
# Every test start asks this, so the scan of /proc reads with the shell's
# own read: a command per process took seconds of CPU on a busy machine.
_pns_server_running() {
  _pns_di=$(stat -c '%d %i' "$WINEPREFIX" 2>/dev/null) || return 1
  set -- $_pns_di
  _pns_sname=$(printf 'server-%x-%x' "$1" "$2")
  for _pns_p in /proc/[0-9]*; do
    read -r _pns_comm 2>/dev/null <"$_pns_p/comm" || continue
    case "$_pns_comm" in wineserver*) ;; *) continue ;; esac
    _pns_cwd=$(readlink "$_pns_p/cwd" 2>/dev/null) || continue
    case "$_pns_cwd" in /tmp/*/"$_pns_sname") [ -S "$_pns_cwd/socket" ] && return 0 ;; esac
  done
  return 1
}

# True when wine can be run at once: used by scripts/wine-run to skip the
# set-up when pns_wine_up has been run already.
_pns_wine_ready() {
  [ -f "$(_pns_state_dir)/configured" ] || return 1
  [ -n "${LC_ALL:-}" ] || return 1
  if [ -z "${DISPLAY:-}" ]; then
    DISPLAY=$(_pns_our_display) || return 1
    export DISPLAY
  fi
  _pns_server_running
}

# Everything below must not hold the caller's stdout/stderr: ctest waits for
# its pipes to close, and a server or Xvfb that kept them would stall it.
# Nor the lock's descriptor 9: wineboot leaves services running, and one
# that inherited it would hold the lock for good.
_pns_up_locked() {
  if [ ! -f "$LOCPATH/ja_JP.UTF-8/LC_CTYPE" ]; then
    mkdir -p "$LOCPATH"
    # localedef exits 1 on mere warnings; the result decides.
    localedef -i ja_JP -f UTF-8 "$LOCPATH/ja_JP.UTF-8" >/dev/null 2>&1
    if [ ! -f "$LOCPATH/ja_JP.UTF-8/LC_CTYPE" ]; then
      echo "pns_wine_up: localedef of ja_JP.UTF-8 failed" >&2
      return 1
    fi
  fi
  { export LC_ALL=ja_JP.UTF-8; } 2>/dev/null

  if [ -z "${DISPLAY:-}" ]; then
    if ! _pns_our_display >/dev/null; then
      _pns_fd="$(_pns_state_dir)/xvfb.displayfd"
      : >"$_pns_fd"
      # -displayfd: Xvfb picks a free display itself and writes its number
      # once it accepts connections, so there is no race with another Xvfb.
      setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp \
        </dev/null >/dev/null 2>"$(_pns_state_dir)/xvfb.log" 3>"$_pns_fd" 9>&- &
      _pns_xpid=$!
      _pns_i=0
      while [ ! -s "$_pns_fd" ] && [ $_pns_i -lt 100 ]; do
        sleep 0.05
        _pns_i=$((_pns_i + 1))
      done
      read -r _pns_n <"$_pns_fd" || _pns_n=""
      if [ -z "$_pns_n" ]; then
        echo "pns_wine_up: Xvfb did not start (see $(_pns_state_dir)/xvfb.log)" >&2
        kill "$_pns_xpid" 2>/dev/null
        return 1
      fi
      echo "$_pns_xpid $_pns_n" >"$(_pns_state_dir)/xvfb"
    fi
    DISPLAY=$(_pns_our_display)
    export DISPLAY
  fi

  if [ ! -f "$(_pns_state_dir)/configured" ]; then
    # Booted and configured with a server of its own, which is ended
    # afterwards: the desktop that the boot leaves behind ends by itself
    # some seconds later, and takes the one started below with it.
    # A boot that fails now and then in a clean clone is tried again on a
    # fresh server and an empty prefix: a prefix that a failed boot left
    # half made is taken as set up, and every later boot failed on it
    # ("could not load kernel32.dll"). Its messages stay in the state folder.
    _pns_i=0
    until wineserver -k </dev/null >/dev/null 2>&1 9>&-
      echo "== wineboot -i, attempt $((_pns_i + 1))" >>"$(_pns_state_dir)/wineboot.log"
      wineboot -i </dev/null >/dev/null 2>>"$(_pns_state_dir)/wineboot.log" 9>&-; do
      _pns_i=$((_pns_i + 1))
      if [ $_pns_i -ge 3 ]; then
        echo "pns_wine_up: wineboot -i failed (see $(_pns_state_dir)/wineboot.log)" >&2
        return 1
      fi
      wineserver -k </dev/null >/dev/null 2>&1 9>&- || true
      find "$WINEPREFIX" -mindepth 1 -maxdepth 1 ! -name .pns -exec rm -rf {} + 2>/dev/null || true
      sleep 1
    done
    # No window manager under Xvfb: unmanaged windows close in milliseconds
    # instead of blocking about 2 s on every hide.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f \
      </dev/null >/dev/null 2>&1 9>&- &&
    # A crash must end the process, not wait in a modal dialog forever.
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog \
      /t REG_DWORD /d 0 /f </dev/null >/dev/null 2>&1 9>&- || {
      echo "pns_wine_up: registry settings failed" >&2
      return 1
    }
    wineserver -k </dev/null >/dev/null 2>&1 9>&-
    _pns_i=0
    while _pns_server_running && [ $_pns_i -lt 250 ]; do
      sleep 0.02
      _pns_i=$((_pns_i + 1))
    done
    touch "$(_pns_state_dir)/configured"
  fi

  if ! _pns_server_running; then
    # Persistent, so each test does not pay for a server start and no
    # short-lived server inherits a test's stderr.
    setsid wineserver -p </dev/null >/dev/null 2>&1 9>&-
    _pns_i=0
    while ! _pns_server_running && [ $_pns_i -lt 100 ]; do
      sleep 0.02
      _pns_i=$((_pns_i + 1))
    done
    # A desktop that lives as long as the server. Otherwise the first
    # window of a test starts one that holds the test's output pipe open
    # and ends some 10 s after the last window, and every test that comes
    # after it waits seconds for a new one. One started while the session
    # is still coming up may end at once with the desktop it joined, so it
    # is checked and started again.
    _pns_i=0
    while [ $_pns_i -lt 5 ]; do
      setsid wine explorer.exe /desktop </dev/null >/dev/null 2>&1 9>&- &
      _pns_kpid=$!
      sleep 2
      _pns_state=$(sed 's/.*) //' "/proc/$_pns_kpid/stat" 2>/dev/null | cut -c1)
      case "$_pns_state" in '' | Z | X) ;; *) break ;; esac
      _pns_i=$((_pns_i + 1))
    done
  fi
}

pns_wine_up() {
  mkdir -p "$(_pns_state_dir)" || return 1
  _pns_wine_ready && return 0
  # Serialised: ctest -j may start several wine-run at once.
  ( flock 9 && _pns_up_locked ) 9>"$(_pns_state_dir)/lock" || return 1
  # The subshell's exports are lost; take them over.
  [ -f "$LOCPATH/ja_JP.UTF-8/LC_CTYPE" ] && { export LC_ALL=ja_JP.UTF-8; } 2>/dev/null
  if [ -z "${DISPLAY:-}" ]; then
    DISPLAY=$(_pns_our_display) || return 1
    export DISPLAY
  fi
  return 0
}

pns_wine_down() {
  if [ -d "$WINEPREFIX" ]; then
    wineserver -k </dev/null >/dev/null 2>&1
  fi
  _pns_f="$(_pns_state_dir)/xvfb"
  if [ -f "$_pns_f" ]; then
    if _pns_d=$(_pns_our_display); then
      read -r _pns_pid _pns_rest <"$_pns_f"
      kill "$_pns_pid" 2>/dev/null
      [ "${DISPLAY:-}" = "$_pns_d" ] && unset DISPLAY
    fi
    rm -f "$_pns_f"
  fi
  return 0
}
