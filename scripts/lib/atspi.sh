# shellcheck shell=bash
# A private desktop session bus with its accessibility bus, and boxes of a running program read
# back through its accessibility tree. Needs scripts/lib/xvfb.sh sourced first (for the clean
# end) and a display started, since the accessibility bus announces itself on the display.
#
#   source scripts/lib/atspi.sh
#   atspi_session_start "$work"          # exports DBUS_SESSION_BUS_ADDRESS; sets bus_socket
#   QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 program & program_pid=$!
#   atspi_probe_start 'Orvalen- '        # the start of the program's window title
#   atspi_expect "typing 12 into txtDaysCount" "$x $y $w $h" 12   # fails the script on timeout
#   atspi_expect_match "choosing a month" "$x $y $w $h" '0[1-9]|1[0-2]'
#
# Every wait is bounded by ORVALEN_WAIT_SECONDS (default 300: slow enough for a program under
# valgrind on two cores); a box that does not read as expected in time ends the script with a
# message naming the step and the text last seen. Scripts may define die() to add to that
# (a screenshot); otherwise the message goes to stderr and the script exits with status 1.

lib_dir=$(dirname "${BASH_SOURCE[0]}")
bus_socket=
atspi_work=

atspi_fail() {
  if declare -F die >/dev/null; then die "$@"; fi
  echo "$(basename "$0"): FAILED: $*" >&2
  exit 1
}

# atspi_session_start WORK: a session bus of the script's own, as a desktop session has one; the
# accessibility bus it starts on demand keeps its files in WORK, not in the program's folders.
atspi_session_start() {
  local work=$1 address=''
  atspi_work=$work
  mkdir -p "$work/bus-runtime"
  chmod 700 "$work/bus-runtime"
  : >"$work/bus.address"
  XDG_RUNTIME_DIR=$work/bus-runtime dbus-daemon --session --nofork --print-address=3 \
    3>"$work/bus.address" >/dev/null 2>&1 &
  xvfb_track $!
  for _ in $(seq 300); do
    [ "$(wc -l <"$work/bus.address")" -ge 1 ] && break
    sleep 0.1
  done
  address=$(head -n1 "$work/bus.address")
  [ -n "$address" ] || atspi_fail "dbus-daemon gave no address"
  export DBUS_SESSION_BUS_ADDRESS=$address
  bus_socket=${address#*=}
  bus_socket=${bus_socket%%,*}
}

# The accessibility bus's address, as the session bus hands it out (starting it if need be).
atspi_bus_address() {
  dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
    org.a11y.Bus.GetAddress 2>/dev/null | tr -d ' '
}

# atspi_probe_start TITLE: the reader of the program whose window title starts with TITLE. Its
# own complaints go to atspi-probe.log beside the bus's notes, out of the way of its answers.
atspi_probe_start() {
  coproc ATSPI_PROBE { exec /usr/bin/python3 "$lib_dir/atspi-probe" "$1" 2>>"${atspi_work:-.}/atspi-probe.log"; }
  xvfb_track "$ATSPI_PROBE_PID"
}

# atspi_ask VERB "X Y W H" [ARGUMENT]: one answer of the probe ("ok TEXT" or "timeout TEXT").
atspi_ask() {
  local answer
  echo "$1 ${ORVALEN_WAIT_SECONDS:-300} $2${3+ $3}" >&"${ATSPI_PROBE[1]}"
  IFS= read -r answer <&"${ATSPI_PROBE[0]}" ||
    atspi_fail "the accessibility probe ended: $(tail -n 5 "${atspi_work:-.}/atspi-probe.log" 2>/dev/null)"
  echo "$answer"
}

# atspi_expect STEP "X Y W H" TEXT: the box at those screen pixels reads TEXT, after STEP.
atspi_expect() {
  local answer
  answer=$(atspi_ask text "$2" "$3")
  [ "${answer%% *}" = ok ] ||
    atspi_fail "$1: the box reads '${answer#timeout }', expected '$3'"
}

# atspi_expect_match STEP "X Y W H" REGEX: the box's whole text matches REGEX, after STEP.
atspi_expect_match() {
  local answer
  answer=$(atspi_ask match "$2" "$3")
  [ "${answer%% *}" = ok ] ||
    atspi_fail "$1: the box reads '${answer#timeout }', expected a match of '$3'"
}
