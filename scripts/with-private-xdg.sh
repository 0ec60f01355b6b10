#!/usr/bin/env bash
# Runs a command with private, empty XDG folders, so that tests never read or
# write the user's real settings; the folders are removed afterwards.
set -u
tmp=$(mktemp -d)
mkdir -m 0700 "$tmp/runtime"
mkdir -p "$tmp/config" "$tmp/data" "$tmp/cache" "$tmp/state" "$tmp/home"
export XDG_RUNTIME_DIR="$tmp/runtime" XDG_CONFIG_HOME="$tmp/config" \
       XDG_DATA_HOME="$tmp/data" XDG_CACHE_HOME="$tmp/cache" \
       XDG_STATE_HOME="$tmp/state"
"$@"
rc=$?
rm -rf "$tmp"
exit $rc
