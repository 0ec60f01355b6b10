#!/usr/bin/env bash
# Checks the Debian package that baue-paket.sh built: contents and control
# fields with dpkg-deb, dependencies resolvable by apt, and a real install
# and removal with dpkg in a throwaway root (no change to this system).
# Usage: pruefe-paket.sh PACKAGE_DIR
set -euo pipefail
out=$1
. "$(dirname "$0")/pruefe-gemeinsam.sh"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
debs=("$out"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb in $out, got: ${debs[*]}"
deb=${debs[0]}
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "tarvek-pagolin1_1.1_$arch.deb" ] || fail "package file name $(basename "$deb")"

# Control fields.
feld() { dpkg-deb -f "$deb" "$1"; }
[ "$(feld Package)" = tarvek-pagolin1 ] || fail "Package: $(feld Package)"
[ "$(feld Version)" = 1.1 ] || fail "Version: $(feld Version)"
[ "$(feld Architecture)" = "$arch" ] || fail "Architecture: $(feld Architecture)"
[ "$(feld Section)" = editors ] || fail "Section: $(feld Section)"
[[ "$(feld Maintainer)" == "Tarvek Pagolin 1 developers <"*"@"*">" ]] || fail "Maintainer: $(feld Maintainer)"
depends=$(feld Depends)
for paket in libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libqt6svg6 libc6 libstdc++6; do
    tr ',|' '\n\n' <<<"$depends" | awk '{ print $1 }' | grep -qxF "$paket" || fail "Depends lacks $paket: $depends"
done
grep -q 'qt6-translations-l10n' <<<"$(feld Recommends)" || fail "Recommends lacks the German Qt texts"
dpkg-deb -I "$deb" >/dev/null || fail "dpkg-deb -I cannot read the package"

# Contents: everything under /usr, owned by root, and the files a desktop needs.
dpkg-deb -c "$deb" >"$tmp/inhalt"
fremd=$(awk '{ print $6 }' "$tmp/inhalt" | grep -Ev '^\./(usr/.*)?$' || true)
[ -z "$fremd" ] || fail "files outside /usr: $fremd"
nichtroot=$(awk '$2 != "root/root"' "$tmp/inhalt")
[ -z "$nichtroot" ] || fail "files not owned by root: $nichtroot"
! grep -q '/usr/local/' "$tmp/inhalt" || fail "package installs into /usr/local"
mkdir "$tmp/entpackt"
dpkg-deb -x "$deb" "$tmp/entpackt"
pruefe_baum "$tmp/entpackt/usr"

# The dependencies are satisfiable from Debian's packages on this system.
if apt-get -s -q install "$deb" >"$tmp/apt.log" 2>&1; then
    grep -q '^Inst tarvek-pagolin1 ' "$tmp/apt.log" || { cat "$tmp/apt.log"; fail "apt would not install the package"; }
else
    cat "$tmp/apt.log"
    fail "apt cannot resolve the package's dependencies"
fi

# Install and remove with dpkg in an empty throwaway root. Its dpkg database
# knows no other packages, hence --force-depends; the files are real.
root="$tmp/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
: >"$root/var/lib/dpkg/status"
: >"$root/var/lib/dpkg/available"
dpkg --root="$root" --force-depends --force-script-chrootless -i "$deb" >"$tmp/dpkg.log" 2>&1 \
    || { cat "$tmp/dpkg.log"; fail "dpkg -i failed"; }
dpkg --root="$root" -s tarvek-pagolin1 | grep -q '^Status: install ok installed' || fail "dpkg does not list the package as installed"
pruefe_baum "$root/usr"
dpkg --root="$root" --force-script-chrootless -P tarvek-pagolin1 >"$tmp/dpkg.log" 2>&1 \
    || { cat "$tmp/dpkg.log"; fail "dpkg -P failed"; }
rest=$(find "$root" -path "$root/var/lib/dpkg" -prune -o -type f -print)
[ -z "$rest" ] || fail "files left after removal: $rest"
echo "PASS: $(basename "$deb") ($depends)"
