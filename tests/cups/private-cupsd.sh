#!/usr/bin/env bash
# A private CUPS scheduler for the printing tests, with one PDF queue as its
# default printer. It listens only on a Unix socket inside DIR and keeps its
# spool, logs and state there; the system's own scheduler is left alone.
#
#   private-cupsd.sh start DIR QUEUE [PID]
#                                      starts cupsd, adds QUEUE (cups-pdf, output
#                                      into DIR/pdf) and makes it the default;
#                                      prints the socket path on success. With
#                                      PID, everything is stopped also when that
#                                      process ends without calling stop.
#   private-cupsd.sh stop DIR QUEUE    stops that cupsd and removes the queue's
#                                      cups-pdf configuration
# Exit code 77 on start means "cannot run here" (no cupsd, no cups-pdf, not
# allowed to configure cups-pdf); the caller skips its tests then.
set -u
cmd=${1:-}; dir=${2:-}; queue=${3:-}; watch=${4:-}
[ -n "$cmd" ] && [ -n "$dir" ] && [ -n "$queue" ] || { echo "usage: $0 start|stop DIR QUEUE" >&2; exit 2; }

# cups-pdf reads a queue's own configuration from this fixed place.
pdfconf=/etc/cups/cups-pdf-$queue.conf

stop() {
    if [ -f "$dir/cupsd.pid" ]; then
        pid=$(cat "$dir/cupsd.pid")
        kill "$pid" 2>/dev/null
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null
        rm -f "$dir/cupsd.pid"
    fi
    rm -f "$pdfconf"
}

skip() { echo "private cupsd: $*" >&2; stop; exit 77; }

case "$cmd" in
stop) stop; exit 0 ;;
start) ;;
*) echo "unknown command $cmd" >&2; exit 2 ;;
esac

command -v cupsd >/dev/null || skip "cupsd is not installed (Debian package cups)"
command -v lpadmin >/dev/null || skip "lpadmin is not installed (Debian package cups-client)"
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
[ -f "$ppd" ] && [ -x /usr/lib/cups/backend/cups-pdf ] || skip "cups-pdf is not installed (Debian package printer-driver-cups-pdf)"
[ -w /etc/cups ] || skip "cannot write $pdfconf to send cups-pdf's output into the test folder (needs root)"

# cups-pdf's filters run as user lp: every folder on the way must be searchable.
mkdir -p "$dir"/{spool,spool/tmp,cache,state,log,pdf,ppd}
chmod 0755 "$dir" "$dir"/{cache,state,log,ppd}
chmod 0710 "$dir/spool"; chmod 1777 "$dir/spool/tmp" "$dir/pdf"
d=$dir
while [ "$d" != / ]; do d=$(dirname "$d"); chmod o+x "$d" 2>/dev/null || true; done

sock=$dir/cups.sock
cat > "$dir/cupsd.conf" <<CONF
Listen $sock
LogLevel warn
WebInterface No
Browsing No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
# Job titles are what the tests read back over IPP: show them to every user.
<Policy default>
  JobPrivateValues none
  SubscriptionPrivateValues none
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
cat > "$dir/cups-files.conf" <<CONF
ServerRoot $dir
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
SystemGroup root lpadmin
FileDevice No
CONF
cat > "$pdfconf" <<CONF
Out $dir/pdf
AnonDirName $dir/pdf
Spool $dir/cups-pdf-spool
Log $dir/log
Label 1
Grp root
CONF

cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 &
echo $! > "$dir/cupsd.pid"
export CUPS_SERVER=$sock
for _ in $(seq 50); do
    [ -S "$sock" ] && lpstat -r >/dev/null 2>&1 && break
    kill -0 "$(cat "$dir/cupsd.pid")" 2>/dev/null || skip "cupsd did not start: $(tail -3 "$dir/log/cupsd.out" "$dir/log/error_log" 2>/dev/null)"
    sleep 0.1
done
lpstat -r >/dev/null 2>&1 || skip "cupsd does not answer on $sock"
lpadmin -p "$queue" -v "cups-pdf:/$queue" -E -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd 2>"$dir/log/lpadmin.out" \
    || lpadmin -p "$queue" -v "cups-pdf:/$queue" -E -P "$ppd" 2>>"$dir/log/lpadmin.out" \
    || skip "lpadmin could not add the queue: $(cat "$dir/log/lpadmin.out")"
lpadmin -d "$queue" 2>>"$dir/log/lpadmin.out" || skip "lpadmin could not make $queue the default"

# A crashed or killed test must not leave the scheduler running.
if [ -n "$watch" ]; then
    (
        while kill -0 "$watch" 2>/dev/null && [ -f "$dir/cupsd.pid" ]; do sleep 1; done
        stop
    ) </dev/null >/dev/null 2>&1 &
    disown
fi
echo "$sock"
