# Helpers for end-to-end tests: a private X server with a window manager, the
# real program started in it, driven by xdotool and read back through AT-SPI.
# Source this file; call e2e_start first. Everything is cleaned up on exit.
set -u

E2E_TMP=$(mktemp -d)
# The main window's caption.
E2E_CAPTION="Tarvek Pagolin 1   [V 1.1]"
E2E_PIDS=()
E2E_ARTIFACTS=${E2E_ARTIFACTS:-$PWD/e2e-artifacts}
mkdir -p "$E2E_ARTIFACTS"

e2e_cleanup() {
    local pid
    for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT

e2e_fail() {
    echo "FAIL: $*" >&2
    e2e_screenshot "failure-$(basename "$0" .sh)" || true
    exit 1
}

# Starts Xvfb on a free display, a German keyboard, openbox, and a private
# D-Bus session with the accessibility bus.
e2e_start() {
    mkdir -m 0700 "$E2E_TMP/runtime"
    mkdir -p "$E2E_TMP/config" "$E2E_TMP/home"
    export XDG_RUNTIME_DIR="$E2E_TMP/runtime" XDG_CONFIG_HOME="$E2E_TMP/config" HOME="$E2E_TMP/home"
    exec 3<> "$E2E_TMP/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$E2E_TMP/xvfb.log" 2>&1 &
    E2E_PIDS+=($!)
    local i
    for i in $(seq 50); do
        [ -s "$E2E_TMP/display" ] && break
        sleep 0.1
    done
    export DISPLAY=":$(head -n1 "$E2E_TMP/display")"
    setxkbmap de 2>/dev/null || true
    # Wait until openbox manages the screen: without it no window gets the
    # focus, and closing through the window manager (wmctrl) finds no client
    # list. Now and then it does not come up; it is started again then.
    local versuch
    for versuch in 1 2 3; do
        openbox >>"$E2E_TMP/openbox.log" 2>&1 &
        E2E_PIDS+=($!)
        for i in $(seq 100); do
            wmctrl -m >/dev/null 2>&1 && break 2
            sleep 0.1
        done
        kill "$!" 2>/dev/null || true
        echo "openbox did not come up (try $versuch): $(cat "$E2E_TMP/openbox.log")" >&2
    done
    wmctrl -m >/dev/null 2>&1 || e2e_fail "the window manager did not start"
    local bus
    bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1)
    export DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$bus")
    E2E_PIDS+=("$(sed -n 2p <<<"$bus")")
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    # The AT-SPI helpers share a module; its compiled copy stays out of the source tree.
    export PYTHONDONTWRITEBYTECODE=1
    # Bring the accessibility bus up before the program starts, so that the
    # program finds it and registers.
    /usr/bin/python3 -c 'import pyatspi; pyatspi.Registry.getDesktop(0).childCount' >/dev/null 2>&1 || true
}

# e2e_start for the journal tests: a private state folder, whose journal
# folder is $journal, and a folder $work for the documents.
e2e_start_with_journal() {
    e2e_start
    export XDG_STATE_HOME="$E2E_TMP/state"
    journal="$XDG_STATE_HOME/Tarvek/Pagolin1/journal"
    work="$E2E_TMP/work"
    mkdir -p "$work"
}

# Starts the program with the given arguments and waits for its main window.
e2e_run_program() {
    rm -f "$E2E_TMP/exit"
    ( "$PAGOLIN_BIN" "$@" >"$E2E_TMP/program.log" 2>&1; echo $? >"$E2E_TMP/exit" ) &
    E2E_PROGRAM_PID=$!
    E2E_PIDS+=($E2E_PROGRAM_PID)
    E2E_WINDOW=$(e2e_wait_window "$E2E_CAPTION") || e2e_fail "main window did not appear"
    xdotool windowactivate --sync "$E2E_WINDOW" 2>/dev/null || xdotool windowfocus --sync "$E2E_WINDOW"
    sleep 0.3
}

# Waits up to 10 s for a visible window with exactly this name; prints its id.
e2e_wait_window() {
    local i
    for i in $(seq 100); do
        e2e_find_window "$1" && return 0
        sleep 0.1
    done
    return 1
}

# The id of a visible window with exactly this name, if there is one now.
e2e_find_window() {
    local name=$1 id muster
    muster="^$(sed 's/[][\.*^$()+?{}|]/\\&/g' <<<"$name")\$"
    for id in $(xdotool search --onlyvisible --name "$muster" 2>/dev/null); do
        if [ "$(xdotool getwindowname "$id")" = "$name" ]; then
            echo "$id"
            return 0
        fi
    done
    return 1
}

# Closes the main window as its close box does (through the window manager)
# and checks that the program then ends with exit code 0. With "--frage",
# a page is modified: the save question must come, and Escape ("Nein")
# answers it; a second argument names a screenshot of the question.
e2e_close_program() {
    wmctrl -c "$E2E_CAPTION"
    if [ "${1:-}" = --frage ]; then
        local frage
        frage=$(e2e_wait_window "Bestätigen") || e2e_fail "no save question when closing a modified page"
        if [ -n "${2:-}" ]; then e2e_screenshot "$2"; fi
        xdotool windowactivate --sync "$frage" 2>/dev/null
        xdotool key Escape
    fi
    local rc
    rc=$(e2e_wait_exit) || e2e_fail "program did not end after its window was closed"
    [ "$rc" = 0 ] || e2e_fail "program ended with exit code $rc"
}

# Waits up to 10 s for the program to end; prints its exit code.
e2e_wait_exit() {
    local i
    for i in $(seq 100); do
        if [ -s "$E2E_TMP/exit" ]; then
            cat "$E2E_TMP/exit"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

e2e_screenshot() {
    import -window root "$E2E_ARTIFACTS/$1.png" 2>/dev/null
}

# Reads the program's accessible tree: window title, tab captions, status
# panels and the text of every editor, one "kind<TAB>text" line each.
e2e_read_accessible() {
    /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/lies-zugaenglich.py" pagolin
}

# Waits up to 10 s until the command succeeds (for results that come from
# the program with a delay, such as a saved file).
e2e_wait_until() {
    local i
    for i in $(seq 100); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

# Chooses a menu item by its name through AT-SPI, as a screen reader user
# does: e2e_menu MENU ITEM (e.g. e2e_menu Bearbeiten Ersetzen). Returns at
# once, also when the item opens a modal dialog. The menu bar may not be on
# the accessibility bus right after the start: tried for up to 10 s.
e2e_menu() {
    local i
    for i in $(seq 20); do
        /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/waehle-menue.py" pagolin "$1" "$2" 2>"$E2E_TMP/menue.err" && return 0
        sleep 0.5
    done
    e2e_fail "menu item $1/$2 not found: $(cat "$E2E_TMP/menue.err")"
}

# Presses a push button by its name through AT-SPI (in any window of the
# program, such as an open dialog).
e2e_button() {
    e2e_wait_until /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/drueck-knopf.py" pagolin "$1" \
        || e2e_fail "no button '$1'"
}

# Waits up to 10 s until the accessible tree (see e2e_read_accessible)
# holds a line that matches the extended regular expression.
e2e_wait_accessible() {
    local i baum
    for i in $(seq 50); do
        baum=$(e2e_read_accessible)
        grep -Eq "$1" <<<"$baum" && return 0
        sleep 0.2
    done
    return 1
}

# Waits up to 10 s until the window with this id has the keyboard focus.
e2e_wait_focus() {
    e2e_wait_until bash -c "[ \"\$(xdotool getactivewindow)\" = $1 ]"
}

# Waits up to 10 s until no visible window has exactly this name.
e2e_wait_gone() {
    local i
    for i in $(seq 100); do
        e2e_find_window "$1" >/dev/null || return 0
        sleep 0.1
    done
    return 1
}

# Makes the page tab of this name the current one through AT-SPI, as a
# screen reader user does, and waits until it is.
e2e_tab() {
    /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/waehle-karte.py" pagolin "$1" 2>"$E2E_TMP/karte.err" \
        || e2e_fail "cannot choose the tab $1: $(cat "$E2E_TMP/karte.err")"
}

# Waits up to 10 s until the program is in a state (see zustand.py):
# e2e_wait_state textfokus, e2e_wait_state menue-offen Datei; with "!"
# first, until it is not.
e2e_wait_state() {
    local nicht=
    if [ "$1" = "!" ]; then nicht=1; shift; fi
    local i
    for i in $(seq 50); do
        if /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/zustand.py" pagolin "$@"; then
            [ -z "$nicht" ] && return 0
        else
            [ -n "$nicht" ] && return 0
        fi
        sleep 0.2
    done
    return 1
}
