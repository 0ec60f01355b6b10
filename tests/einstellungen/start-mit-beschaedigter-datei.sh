#!/usr/bin/env bash
# The real program in a real X server with a settings file that is no file
# to read: a named pipe without writer, a link to /dev/zero, a file of 100 MB.
# Each time the window comes up at once (no hang, no memory growing into
# gigabytes), one German warning names the file, new pages (Ctrl+N) neither
# warn again nor read the file, and the file is left exactly as it was.
. "$(dirname "$0")/../e2e/e2e-lib.sh"
e2e_start

titel="Tarvek Pagolin 1   [V 1.1]"
einstellungen="$XDG_CONFIG_HOME/Tarvek/Pagolin1.reg"
mkdir -p "$(dirname "$einstellungen")"

jetzt_ms() { date +%s%3N; }

# Starts the program; MS: the milliseconds until its window is visible.
starte_und_miss() {
    local t0 t1
    t0=$(jetzt_ms)
    "$PAGOLIN_BIN" >"$E2E_TMP/program.log" 2>&1 </dev/null &
    E2E_PROGRAM_PID=$!
    E2E_PIDS+=($E2E_PROGRAM_PID)
    E2E_WINDOW=$(e2e_wait_window "$titel") || e2e_fail "main window did not appear"
    t1=$(jetzt_ms)
    MS=$((t1 - t0))
}

beende() {
    kill "$E2E_PROGRAM_PID" 2>/dev/null
    wait "$E2E_PROGRAM_PID" 2>/dev/null
}

zustand() { stat -c '%F %s %Y %i' "$einstellungen"; }

# The same start with an ordinary settings file, on this machine right now.
rm -f "$einstellungen"
starte_und_miss
basis=$MS
beende
grenze=$(( basis + 1000 ))
echo "start with an ordinary settings file: ${basis} ms (bound for the damaged cases: ${grenze} ms)"

for fall in fifo null gross; do
    rm -f "$einstellungen"
    case $fall in
        fifo) mkfifo "$einstellungen" ;;
        null) ln -s /dev/zero "$einstellungen" ;;
        gross) printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Tarvek\\Pagolin1]\n"Name"="Arial"\n' >"$einstellungen"
               truncate -s 100M "$einstellungen" ;;
    esac
    vorher=$(zustand)
    starte_und_miss
    ms=$MS
    echo "start with the settings file as $fall: ${ms} ms"
    [ "$ms" -le "$grenze" ] || e2e_fail "start with $fall took ${ms} ms"

    warnung=$(e2e_wait_window "Warnung") || e2e_fail "no warning about the damaged settings file ($fall)"
    baum=$(e2e_read_accessible)
    grep -q "Einstellungsdatei" <<<"$baum" || e2e_fail "warning does not name the settings file ($fall): $baum"
    e2e_screenshot "einstellungen-$fall"
    xdotool windowactivate --sync "$warnung" 2>/dev/null
    xdotool key Return
    e2e_wait_until bash -c "! xdotool search --onlyvisible --name '^Warnung\$'" || e2e_fail "warning did not close ($fall)"

    xdotool windowactivate --sync "$E2E_WINDOW" 2>/dev/null || true
    t0=$(jetzt_ms)
    xdotool key ctrl+n ctrl+n
    for i in $(seq 50); do
        [ "$(e2e_read_accessible | grep -c $'^karte\tUnbenannt')" -ge 3 ] && break
        sleep 0.1
    done
    t1=$(jetzt_ms)
    [ "$(e2e_read_accessible | grep -c $'^karte\tUnbenannt')" -ge 3 ] || e2e_fail "Ctrl+N made no new pages ($fall)"
    # Read back through AT-SPI, which itself takes most of a second: this
    # finds a hang (reading 100 MB took 11 s per page), not the exact time.
    echo "two new pages with the settings file as $fall, read back through AT-SPI: $((t1 - t0)) ms"
    [ $((t1 - t0)) -le 6000 ] || e2e_fail "two new pages with $fall took $((t1 - t0)) ms"
    if xdotool search --onlyvisible --name '^Warnung$' >/dev/null 2>&1; then
        e2e_fail "a second warning for $fall"
    fi
    beende
    [ "$(zustand)" = "$vorher" ] || e2e_fail "settings file $fall was changed: $vorher -> $(zustand)"
done
echo "PASS: the program starts at once with a damaged settings file and leaves it alone"
