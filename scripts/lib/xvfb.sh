# shellcheck shell=bash
# A virtual X display of the script's own, and an end that leaves nothing of it running.
#
#   source scripts/lib/xvfb.sh          # from the repository's top (or "$(dirname "$0")/lib/...")
#   xvfb_start "$work" 1024x768x24      # exports DISPLAY; the size is optional (1024x768x24)
#   some-program & xvfb_track $!        # ended before the display when the script ends
#   xvfb_stop                           # optional: the same, earlier than the script's end
#
# Xvfb picks a free display itself (-displayfd) and writes its number once it accepts clients,
# so no display number is guessed and no other server is ever joined. It never resets: a server
# that resets when its last client leaves turns away whoever connects meanwhile (a window
# manager started right after a one-shot xdotool, say), which a loaded machine makes likely.
# The script's EXIT trap ends every tracked process, then Xvfb; INT, TERM and HUP end the script
# through that trap.
# Should the script itself be killed outright, Xvfb still ends: it runs with a parent-death
# signal, so it cannot outlive the shell that started it, and the X clients on it end with it.
# A script that needs an EXIT trap of its own adds it to xvfb_exit_hooks (names of functions,
# run first) instead of replacing this one.
#
# A script that uses one display after another calls xvfb_stop before the next xvfb_start: the
# hooks and tracked processes belong to the display they were added with, and xvfb_stop ends
# and forgets them. A process that does not end within ORVALEN_XVFB_STOP_SECONDS (default 10)
# of being asked is killed, so that stopping never hangs. A tracked process the script has
# already waited for is handed back with xvfb_untrack, so that its number, free for the system
# to reuse, is never signalled later.

xvfb_pid=
xvfb_tracked=()
xvfb_exit_hooks=()

xvfb_track() { xvfb_tracked+=("$@"); }

xvfb_untrack() {
  local pid gone kept=()
  for pid in "${xvfb_tracked[@]}"; do
    for gone; do [ "$pid" = "$gone" ] && continue 2; done
    kept+=("$pid")
  done
  xvfb_tracked=("${kept[@]}")
}

# xvfb_end PID...: asks each to end (in the order given), kills what still runs after the grace
# time, and reaps them.
xvfb_end() {
  local pid running=0 waited
  for pid; do kill "$pid" 2>/dev/null || true; done
  for ((waited = 0; waited < ${ORVALEN_XVFB_STOP_SECONDS:-10} * 10; waited++)); do
    running=0
    for pid; do kill -0 "$pid" 2>/dev/null && running=1; done
    [ $running = 1 ] || break
    sleep 0.1
  done
  if [ $running = 1 ]; then
    for pid; do kill -KILL "$pid" 2>/dev/null || true; done
  fi
  for pid; do wait "$pid" 2>/dev/null || true; done
}

xvfb_stop() {
  local hook i last_first=()
  for hook in "${xvfb_exit_hooks[@]}"; do "$hook" || true; done
  xvfb_exit_hooks=()
  # The last started first: a program before the window manager or compositor it runs in.
  for ((i = ${#xvfb_tracked[@]} - 1; i >= 0; i--)); do last_first+=("${xvfb_tracked[i]}"); done
  [ ${#last_first[@]} -eq 0 ] || xvfb_end "${last_first[@]}"
  xvfb_tracked=()
  if [ -n "$xvfb_pid" ]; then
    xvfb_end "$xvfb_pid"
    xvfb_pid=
  fi
  return 0
}

trap xvfb_stop EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# xvfb_start WORK [SCREEN]: starts Xvfb on a free display, waits until it answers (up to
# ORVALEN_XVFB_SECONDS, default 60) and exports DISPLAY. WORK is a folder for its notes.
xvfb_start() {
  local work=$1 screen=${2:-1024x768x24} number='' waited
  if [ -n "$xvfb_pid" ]; then
    echo "$(basename "$0"): FAILED: xvfb_start while a display runs (xvfb_stop it first)" >&2
    exit 1
  fi
  mkdir -p "$work"
  : >"$work/display.txt"
  setpriv --pdeathsig TERM -- Xvfb -displayfd 3 -screen 0 "$screen" -dpi 96 -nolisten tcp -noreset \
    3>"$work/display.txt" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for ((waited = 0; waited < ${ORVALEN_XVFB_SECONDS:-60} * 10; waited++)); do
    # The number is complete once its line has ended.
    if [ "$(wc -l <"$work/display.txt")" -ge 1 ]; then
      number=$(head -n1 "$work/display.txt")
      break
    fi
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$number" ]; then
    echo "$(basename "$0"): FAILED: Xvfb gave no display: $(tail -n 5 "$work/xvfb.log")" >&2
    exit 1
  fi
  export DISPLAY=":$number"
}
