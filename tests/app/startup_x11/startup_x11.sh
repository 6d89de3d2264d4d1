#!/usr/bin/env bash
# Start-up of the real program under a private Xvfb, answered the way a person would:
#   1. a first start creates the tables; Alt+X ends it with exit code 0;
#   2. with the users index gone and the users table held by another process, the program shows
#      its box, and after Return ends with exit code 0 without ever showing its main window;
#   3. a second copy ends at once with exit code 0 and brings the first copy's window forward.
# Every wait has a deadline and every process started here is ended on every way out.
# Usage: startup_x11.sh TELLWAVE DATA_TABLE_HOLDER
set -uo pipefail

# Absolute, since the steps run in a temporary working directory.
tellwave=$(realpath -e "${1:?usage: $0 TELLWAVE DATA_TABLE_HOLDER}") || exit 1
holder=$(realpath -e "${2:?usage: $0 TELLWAVE DATA_TABLE_HOLDER}") || exit 1
readonly tellwave holder
readonly main_title='^Tellwave 3\.1 for Windows$'
readonly box_title='^Information$'
readonly window_wait=30 exit_wait=15

for tool in Xvfb xdotool timeout; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (scripts/setup.sh installs it)"
        exit 77
    fi
done

started=()
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tellwave-x11.XXXXXX") || exit 1

cleanup() {
    local pid
    for pid in "${started[@]}"; do
        kill -TERM "$pid" 2>/dev/null
    done
    for pid in "${started[@]}"; do
        # A copy that ignores TERM is not allowed to keep the test alive.
        for _ in $(seq 30); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

fail() {
    echo "FAIL: $*"
    for log in "$tmp"/*.log; do
        [ -s "$log" ] && { echo "--- $(basename "$log")"; cat "$log"; }
    done
    exit 1
}

# Xvfb picks a free display itself and writes its number, so parallel runs never collide.
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
started+=($!)
for _ in $(seq 100); do
    [ -s "$tmp/display" ] && break
    sleep 0.1
done
[ -s "$tmp/display" ] || fail "Xvfb did not start"
DISPLAY=:$(tr -d '[:space:]' <"$tmp/display")
export DISPLAY QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

mkdir -p "$tmp/work" "$tmp/windows" "$tmp/runtime" "$tmp/config"
chmod 700 "$tmp/runtime"
export TELLWAVE_WINDIR=$tmp/windows XDG_RUNTIME_DIR=$tmp/runtime XDG_CONFIG_HOME=$tmp/config
# No port is configured, so the program looks for a modem: never on this machine's own ports.
for port in 1 2 3 4; do
    export "TELLWAVE_COM$port=$tmp/no-COM$port"
done
cd "$tmp/work" || fail "no working directory"

# Visible windows whose name matches the pattern, one id a line.
windows_named() {
    xdotool search --onlyvisible --name "$1" 2>/dev/null
}

# Waits up to SECONDS for the one visible window named PATTERN and leaves its id in $window_id.
wait_for_window() {
    local pattern=$1 seconds=$2 what=$3 ids
    for _ in $(seq $((seconds * 10))); do
        ids=$(windows_named "$pattern")
        if [ -n "$ids" ]; then
            [ "$(wc -l <<<"$ids")" -eq 1 ] || fail "more than one window named $pattern"
            window_id=$ids
            return 0
        fi
        sleep 0.1
    done
    fail "$what did not show within $seconds s"
}

# Starts a copy of the program in the background; its pid is in $program_pid. The outer timeout
# is only a backstop: the steps below check their own, shorter deadlines.
start_program() {
    timeout -k 5 120 "$tellwave" >"$tmp/$1.log" 2>&1 &
    program_pid=$!
    started+=("$program_pid")
}

# Any window of that name, shown or not: the main window must not even exist behind a box.
main_window_exists() {
    [ -n "$(xdotool search --name "$main_title" 2>/dev/null)" ]
}

# Waits up to $exit_wait seconds for the program to end with exit code 0. With NEVER_MAIN set,
# fails as soon as the main window exists.
expect_clean_exit() {
    local pid=$1 what=$2 never_main=${3:-} code
    for _ in $(seq $((exit_wait * 10))); do
        if [ -n "$never_main" ] && main_window_exists; then
            fail "$what: the main window appeared"
        fi
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"
            code=$?
            [ "$code" -eq 0 ] || fail "$what: exit code $code, expected 0"
            return 0
        fi
        sleep 0.1
    done
    fail "$what: the program did not end within $exit_wait s"
}

# Alt+X is the Exit shortcut of the main window.
close_main_window() {
    xdotool windowfocus --sync "$1" key alt+x || fail "could not send Alt+X"
}

echo "1. first start creates the tables"
start_program first
wait_for_window "$main_title" "$window_wait" "the main window"
main=$window_id
for table in busers.dbf busers.cdx groups.dbf pagecomp.dbf; do
    [ -s "$table" ] || fail "$table was not created"
done
close_main_window "$main"
expect_clean_exit "$program_pid" "closing the main window"

echo "2. users index missing while another process holds the table"
# The holder opened the table while its index was there (the engine refuses it without).
mkfifo "$tmp/holder.in"
# Opened read-write, the pipe never reports end of input, so the holder waits until it is killed.
"$holder" busers.dbf <>"$tmp/holder.in" >"$tmp/holder.log" 2>&1 &
holder_pid=$!
started+=("$holder_pid")
for _ in $(seq 100); do
    grep -qx open "$tmp/holder.log" && break
    kill -0 "$holder_pid" 2>/dev/null || fail "the holder could not open busers.dbf"
    sleep 0.1
done
grep -qx open "$tmp/holder.log" || fail "the holder did not open busers.dbf"
rm -f busers.cdx

start_program blocked
wait_for_window "$box_title" "$window_wait" "the box"
box=$window_id
main_window_exists && fail "the main window exists behind the box"
xdotool windowfocus --sync "$box" key Return || fail "could not press Return"
expect_clean_exit "$program_pid" "after the box" never_main
[ ! -e busers.cdx ] || fail "busers.cdx was built while the table was held"
kill "$holder_pid"
wait "$holder_pid" 2>/dev/null

echo "3. a second copy brings the first one forward"
[ ! -e debug ] || fail "a debug marker would let copies run side by side"
start_program first_copy
first_pid=$program_pid
wait_for_window "$main_title" "$window_wait" "the main window"
main=$window_id
# With no window manager, showing a window does not focus it: only the second copy's request can.
[ "$(xdotool getwindowfocus 2>/dev/null)" != "$main" ] || fail "the main window had the focus already"

timeout -k 2 "$exit_wait" "$tellwave" >"$tmp/second_copy.log" 2>&1
code=$?
[ "$code" -eq 0 ] || fail "second copy: exit code $code, expected 0"
focused=
for _ in $(seq $((window_wait * 10))); do
    focused=$(xdotool getwindowfocus 2>/dev/null)
    [ "$focused" = "$main" ] && break
    sleep 0.1
done
[ "$focused" = "$main" ] || fail "the first copy's window was not brought forward"
[ "$(windows_named "$main_title" | wc -l)" -eq 1 ] || fail "expected exactly one main window"

close_main_window "$main"
expect_clean_exit "$first_pid" "closing the first copy"
echo "PASS"
