# shellcheck shell=bash
# Wine set-up for running and testing the Windows build. Source it from
# bash, then bring the environment up once and down at the end:
#
#   . scripts/wine-env.sh && pns_wine_up
#   ctest --test-dir build/win64 --output-on-failure
#   pns_wine_down
#
# The locale is a parameter: PNS_WINE_LOCALE=ja_JP (the default, system code
# page 932) or en_US (1252), to see the tool as a PC of another locale does.
# Each locale has a prefix of its own, so that both can be up at once, each
# with its own server: build/wineprefix for ja_JP, build/wineprefix-en for
# en_US (or $PNS_WINEPREFIX). Exports WINEPREFIX, a quiet Wine without the
# Mono/Gecko prompts, and the locale's UTF-8 form built into build/locale,
# since glibc here ships neither; Wine needs a UTF-8 locale for non-ASCII
# Linux file names.
#
# pns_wine_up: builds the locale and boots the prefix when they are missing,
# starts Xvfb when DISPLAY is unset, and starts a persistent wineserver.
# Cheap when everything is already there. pns_wine_down stops the server and
# the Xvfb that pns_wine_up started. pns_wine_unseen_display tells whether
# DISPLAY is that Xvfb, which nobody sees.

# How long each wait of the set-up may take (whole seconds), and the step of
# those that poll. Set once per shell: the file is sourced again in the same
# shell (scripts/test.sh does).
if [[ ! -v _pns_times_set ]]; then
  readonly _pns_times_set=1
  readonly PNS_WINE_POLL_SECONDS=0.02
  # Xvfb writes its display number once it takes connections.
  readonly PNS_XVFB_START_SECONDS=10
  # A prefix boot that fails is tried again, on an empty prefix, after a pause.
  readonly PNS_WINEBOOT_ATTEMPTS=3
  readonly PNS_WINEBOOT_RETRY_PAUSE_SECONDS=1
  # The boot's own server ends after `wineserver -k`.
  readonly PNS_SERVER_STOP_SECONDS=5
  # The persistent server answers on its socket.
  readonly PNS_SERVER_START_SECONDS=2
  # The persistent desktop: started, then checked this long after that it
  # stayed; tried this many times.
  readonly PNS_DESKTOP_SETTLE_SECONDS=2
  readonly PNS_DESKTOP_ATTEMPTS=5
fi

PNS_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

export PNS_WINE_LOCALE="${PNS_WINE_LOCALE:-ja_JP}"
case $PNS_WINE_LOCALE in
  ja_JP) _pns_default_prefix=$PNS_ROOT/build/wineprefix ;;
  en_US) _pns_default_prefix=$PNS_ROOT/build/wineprefix-en ;;
  *)
    echo "wine-env.sh: PNS_WINE_LOCALE must be ja_JP or en_US, not $PNS_WINE_LOCALE" >&2
    return 1
    ;;
esac
_pns_locale=$PNS_WINE_LOCALE.UTF-8

export WINEPREFIX="${PNS_WINEPREFIX:-$_pns_default_prefix}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LOCPATH="$PNS_ROOT/build/locale"
# Only once the locale exists: a shell warns about an unknown LC_ALL.
if [[ -f $LOCPATH/$_pns_locale/LC_CTYPE ]]; then
  { export LC_ALL=$_pns_locale; } 2>/dev/null
fi

# Bookkeeping of pns_wine_up lives inside the prefix, so each prefix has its
# own; "xvfb" holds "<pid> <display>" of the Xvfb we started.
_pns_state_dir() { printf '%s/.pns' "$WINEPREFIX"; }

# _pns_wait_until SECONDS COMMAND [ARG...]: runs COMMAND every poll step
# until it succeeds (0) or SECONDS (whole) have passed (1).
_pns_wait_until() {
  local seconds=$1 now deadline
  shift
  now=${EPOCHREALTIME//[!0-9]/}
  deadline=$((now + seconds * 1000000))
  until "$@"; do
    now=${EPOCHREALTIME//[!0-9]/}
    ((now < deadline)) || return 1
    sleep "$PNS_WINE_POLL_SECONDS"
  done
}

# Prints the display of our Xvfb if it is still running.
_pns_our_display() {
  local pid disp comm
  read -r pid disp 2>/dev/null <"$(_pns_state_dir)/xvfb" || return 1
  [[ -n $pid && -n $disp ]] || return 1
  read -r comm 2>/dev/null <"/proc/$pid/comm" || return 1
  [[ $comm == Xvfb ]] || return 1
  printf ':%s' "$disp"
}

# True when DISPLAY is the Xvfb that pns_wine_up started: nobody sees it.
pns_wine_unseen_display() {
  local ours
  ours=$(_pns_our_display) && [[ ${DISPLAY:-} == "$ours" ]]
}

# The server of a prefix keeps as its current folder server-DEV-INODE
# (device and inode of the prefix, in hex) inside a folder of /tmp whose
# name differs between Wine versions (/tmp/.wine-UID, /tmp/wine-XXXXXX).
# Every test start asks this, so the scan of /proc reads with the shell's
# own read: a command per process took seconds of CPU on a busy machine.
_pns_server_running() {
  local dev inode sname p comm cwd
  read -r dev inode < <(stat -c '%d %i' "$WINEPREFIX" 2>/dev/null) || return 1
  printf -v sname 'server-%x-%x' "$dev" "$inode"
  for p in /proc/[0-9]*; do
    read -r comm 2>/dev/null <"$p/comm" || continue
    [[ $comm == wineserver* ]] || continue
    cwd=$(readlink "$p/cwd" 2>/dev/null) || continue
    if [[ $cwd == /tmp/*/"$sname" && -S $cwd/socket ]]; then return 0; fi
  done
  return 1
}
_pns_server_stopped() { ! _pns_server_running; }

# True when wine can be run at once: used by scripts/wine-run to skip the
# set-up when pns_wine_up has been run already.
_pns_wine_ready() {
  [[ -f $(_pns_state_dir)/configured ]] || return 1
  [[ ${LC_ALL:-} == "$_pns_locale" ]] || return 1
  if [[ -z ${DISPLAY:-} ]]; then
    DISPLAY=$(_pns_our_display) || return 1
    export DISPLAY
  fi
  _pns_server_running
}

# Everything below must not hold the caller's stdout/stderr: ctest waits for
# its pipes to close, and a server or Xvfb that kept them would stall it.
# Nor the lock's descriptor 9: wineboot leaves services running, and one
# that inherited it would hold the lock for good.
_pns_start_xvfb() {
  local state fd xpid n=""
  state=$(_pns_state_dir)
  fd=$state/xvfb.displayfd
  : >"$fd"
  # -displayfd: Xvfb picks a free display itself and writes its number
  # once it accepts connections, so there is no race with another Xvfb.
  setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp \
    </dev/null >/dev/null 2>"$state/xvfb.log" 3>"$fd" 9>&- &
  xpid=$!
  _pns_wait_until "$PNS_XVFB_START_SECONDS" test -s "$fd" || true
  read -r n <"$fd" || true
  if [[ -z $n ]]; then
    echo "pns_wine_up: Xvfb did not start within ${PNS_XVFB_START_SECONDS} s (see $state/xvfb.log)" >&2
    kill "$xpid" 2>/dev/null || true
    return 1
  fi
  echo "$xpid $n" >"$state/xvfb"
}

# Booted and configured with a server of its own, which is ended afterwards:
# the desktop that the boot leaves behind ends by itself some seconds later,
# and takes the one started below with it.
# A boot that fails now and then in a clean clone is tried again on a fresh
# server and an empty prefix: a prefix that a failed boot left half made is
# taken as set up, and every later boot failed on it ("could not load
# kernel32.dll"). Its messages stay in the state folder.
_pns_boot_prefix() {
  local state attempt
  state=$(_pns_state_dir)
  for ((attempt = 1; ; attempt++)); do
    wineserver -k </dev/null >/dev/null 2>&1 9>&- || true
    echo "== wineboot -i, attempt $attempt" >>"$state/wineboot.log"
    wineboot -i </dev/null >/dev/null 2>>"$state/wineboot.log" 9>&- && break
    if ((attempt >= PNS_WINEBOOT_ATTEMPTS)); then
      echo "pns_wine_up: wineboot -i failed $attempt times (see $state/wineboot.log)" >&2
      return 1
    fi
    wineserver -k </dev/null >/dev/null 2>&1 9>&- || true
    find "$WINEPREFIX" -mindepth 1 -maxdepth 1 ! -name .pns -exec rm -rf {} + 2>/dev/null || true
    sleep "$PNS_WINEBOOT_RETRY_PAUSE_SECONDS"
  done
  # No window manager under Xvfb: unmanaged windows close in milliseconds
  # instead of blocking about 2 s on every hide. And a crash must end the
  # process, not wait in a modal dialog forever.
  if ! wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f \
    </dev/null >/dev/null 2>&1 9>&- ||
    ! wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog \
      /t REG_DWORD /d 0 /f </dev/null >/dev/null 2>&1 9>&-; then
    echo "pns_wine_up: registry settings failed" >&2
    return 1
  fi
  # Windows of any locale draws Japanese through the fonts its interface
  # fonts link to, MS UI Gothic first; so does Wine, but outside a Japanese
  # locale nothing stands in for that font here, and the tool's captions,
  # menus and boxes would show empty squares.
  if [[ $PNS_WINE_LOCALE != ja_JP ]] &&
    ! wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'MS UI Gothic' /d IPAGothic \
      /f </dev/null >/dev/null 2>&1 9>&-; then
    echo "pns_wine_up: the Japanese font's stand-in failed" >&2
    return 1
  fi
  wineserver -k </dev/null >/dev/null 2>&1 9>&- || true
  _pns_wait_until "$PNS_SERVER_STOP_SECONDS" _pns_server_stopped || true
  touch "$state/configured"
}

# Persistent, so each test does not pay for a server start and no
# short-lived server inherits a test's stderr.
_pns_start_server() {
  local attempt desktop state
  setsid wineserver -p </dev/null >/dev/null 2>&1 9>&- || true
  _pns_wait_until "$PNS_SERVER_START_SECONDS" _pns_server_running || true
  # A desktop that lives as long as the server. Otherwise the first window
  # of a test starts one that holds the test's output pipe open and ends
  # some 10 s after the last window, and every test that comes after it
  # waits seconds for a new one. One started while the session is still
  # coming up may end at once with the desktop it joined, so it is checked
  # and started again.
  for ((attempt = 1; attempt <= PNS_DESKTOP_ATTEMPTS; attempt++)); do
    setsid wine explorer.exe /desktop </dev/null >/dev/null 2>&1 9>&- &
    desktop=$!
    sleep "$PNS_DESKTOP_SETTLE_SECONDS"
    state=$(sed 's/.*) //' "/proc/$desktop/stat" 2>/dev/null | cut -c1)
    case "$state" in '' | Z | X) ;; *) break ;; esac
  done
}

_pns_up_locked() {
  if [[ ! -f $LOCPATH/$_pns_locale/LC_CTYPE ]]; then
    mkdir -p "$LOCPATH"
    # localedef exits 1 on mere warnings; the result decides.
    localedef -i "$PNS_WINE_LOCALE" -f UTF-8 "$LOCPATH/$_pns_locale" >/dev/null 2>&1 || true
    if [[ ! -f $LOCPATH/$_pns_locale/LC_CTYPE ]]; then
      echo "pns_wine_up: localedef of $_pns_locale failed" >&2
      return 1
    fi
  fi
  { export LC_ALL=$_pns_locale; } 2>/dev/null

  if [[ -z ${DISPLAY:-} ]]; then
    _pns_our_display >/dev/null || _pns_start_xvfb || return 1
    DISPLAY=$(_pns_our_display)
    export DISPLAY
  fi
  if [[ ! -f $(_pns_state_dir)/configured ]]; then
    _pns_boot_prefix || return 1
  fi
  _pns_server_running || _pns_start_server
}

pns_wine_up() {
  mkdir -p "$(_pns_state_dir)" || return 1
  _pns_wine_ready && return 0
  # Serialised: ctest -j may start several wine-run at once.
  (flock 9 && _pns_up_locked) 9>"$(_pns_state_dir)/lock" || return 1
  # The subshell's exports are lost; take them over.
  if [[ -f $LOCPATH/$_pns_locale/LC_CTYPE ]]; then
    { export LC_ALL=$_pns_locale; } 2>/dev/null
  fi
  if [[ -z ${DISPLAY:-} ]]; then
    DISPLAY=$(_pns_our_display) || return 1
    export DISPLAY
  fi
  return 0
}

pns_wine_down() {
  local d pid rest f
  f=$(_pns_state_dir)/xvfb
  if [[ -d $WINEPREFIX ]]; then
    wineserver -k </dev/null >/dev/null 2>&1 || true
  fi
  if [[ -f $f ]]; then
    if d=$(_pns_our_display); then
      read -r pid rest <"$f" || true
      kill "$pid" 2>/dev/null || true
      if [[ ${DISPLAY:-} == "$d" ]]; then unset DISPLAY; fi
    fi
    rm -f "$f"
  fi
  return 0
}
