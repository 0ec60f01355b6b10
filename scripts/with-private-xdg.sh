#!/usr/bin/env bash
# Runs a command with private, empty XDG folders, so that tests never read or
# write the user's real settings; the folders are removed afterwards.
# A test that passes but had to skip a case because the machine lacks
# something it needs (its output names it with "Voraussetzung fehlt:") ends
# with exit code 77, which CTest reports as skipped rather than passed.
set -u
tmp=$(mktemp -d)
mkdir -m 0700 "$tmp/runtime"
mkdir -p "$tmp/config" "$tmp/data" "$tmp/cache" "$tmp/state" "$tmp/home"
export XDG_RUNTIME_DIR="$tmp/runtime" XDG_CONFIG_HOME="$tmp/config" \
       XDG_DATA_HOME="$tmp/data" XDG_CACHE_HOME="$tmp/cache" \
       XDG_STATE_HOME="$tmp/state"
"$@" | tee "$tmp/ausgabe"
rc=${PIPESTATUS[0]}
if [ $rc -eq 0 ] && grep -q '^SKIP   : .*Voraussetzung fehlt: ' "$tmp/ausgabe"; then
    echo "Skipped: cases above could not run here (Voraussetzung fehlt)."
    rc=77
fi
rm -rf "$tmp"
exit $rc
