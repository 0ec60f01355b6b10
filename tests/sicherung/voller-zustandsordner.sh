#!/usr/bin/env bash
# Recovery never deletes what it has not replaced, with the state folder on a
# real, full file system (a small tmpfs in a private mount namespace):
# 1. a page brought back from the journal keeps its journal although this
#    run cannot write a new one: a kill right after still loses nothing;
# 2. a save killed before its rename, while no record of it fits into the
#    state folder, leaves no temporary file beside the document.
# Needs root (or a user namespace) to mount; skipped (77) where that is not
# possible, but never under CI.
set -u
JOURNAL_HELFER=${JOURNAL_HELFER:?}
DATEIEN_HELFER=${DATEIEN_HELFER:?}

if [ -z "${IN_NAMENSRAUM:-}" ]; then
    if ! unshare -m true 2>/dev/null; then
        echo "SKIP: no private mount namespace (unshare -m) here"
        [ "${CI:-}" = true ] && exit 1
        exit 77
    fi
    IN_NAMENSRAUM=1 exec unshare -m "$0" "$@"
fi

tmp=$(mktemp -d)
zustand=$tmp/zustand
trap 'umount "$zustand" 2>/dev/null; rm -rf "$tmp"' EXIT

mkdir -p "$zustand" "$tmp/dokumente"
if ! mount -t tmpfs -o size=512k tmpfs "$zustand" 2>/dev/null; then
    echo "SKIP: cannot mount a tmpfs"
    [ "${CI:-}" = true ] && exit 1
    exit 77
fi
export XDG_STATE_HOME=$zustand XDG_CONFIG_HOME=$tmp/konfig XDG_RUNTIME_DIR=$tmp/laufzeit
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
fail() { echo "FAIL: $*"; exit 1; }
# Fills the state folder's file system up to the last 32 KB: room for a new
# run's folder, not for a journal of any size.
fuelle() {
    dd if=/dev/zero of="$zustand/fueller" bs=4k 2>/dev/null
    truncate -s -32k "$zustand/fueller"
}

# 1. A journal of about 200 KB, then the folder nearly filled up: the next
#    start brings the page back but cannot write anything new.
text=$(head -c 100000 /dev/zero | tr '\0' 'x')ENDE
"$JOURNAL_HELFER" tippen "$text" >/dev/null || fail "first run"
find "$zustand" -name '*.seite' | grep -q . || fail "no journal written"
fuelle
aus=$("$JOURNAL_HELFER" wiederherstellen) || fail "second run"
grep -q "^SEITE:x*ENDE$" <<<"$aus" || fail "page not brought back: ${aus:0:200}"
# The start after that (the second run was killed right after) still has it.
rm -f "$zustand/fueller"
aus=$("$JOURNAL_HELFER" wiederherstellen) || fail "third run"
grep -q "^SEITE:x*ENDE$" <<<"$aus" || fail "the only journal was deleted: ${aus:0:200}"

# 2. A save killed just before its rename, with no room for its record.
rm -rf "${zustand:?}"/*
printf 'alt' > "$tmp/dokumente/brief.txt"
dd if=/dev/zero of="$zustand/fueller" bs=4k 2>/dev/null
PAGOLIN_TEST_ABBRUCH=atomar-vor-umbenennen "$DATEIEN_HELFER" speichern-stuecke "$tmp/dokumente/brief.txt" 300000 n \
    >/dev/null 2>&1 && fail "the save was not killed"
[ "$(cat "$tmp/dokumente/brief.txt")" = alt ] || fail "the document changed"
reste=$(find "$tmp/dokumente" -name '.brief.txt.~*')
[ -z "$reste" ] || fail "temporary file left beside the document: $reste"
rm -f "$zustand/fueller"
"$DATEIEN_HELFER" aufraeumen >/dev/null || fail "cleanup at start"
[ -z "$(find "$tmp/dokumente" -name '.brief.txt.~*')" ] || fail "temporary file left after the next start"
echo "PASS: restored page keeps its journal in a full state folder; killed save without record leaves nothing"
