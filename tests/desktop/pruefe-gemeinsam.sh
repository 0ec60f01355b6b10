# Checks shared by the install test and the package test. Source this file.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

ICON_NAME=tarvek-pagolin1
ICON_SIZES="16 22 32 48 64 128 256"

# Width and height of a PNG file from its header, as "WxH".
png_groesse() {
    od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d\n", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'
}

# Everything under ROOT (an install prefix such as /usr) that the desktop
# needs: programs, desktop entry, metadata, icons in every size, man pages,
# licence;
# each checked by its validator.
pruefe_baum() {
    local root=$1 f n png
    for f in bin/pagolin bin/pagolin-convert; do
        [ -x "$root/$f" ] || fail "$f is missing or not executable"
    done
    for f in share/applications/pagolin.desktop share/metainfo/de.tarvek.pagolin1.metainfo.xml \
             share/icons/hicolor/scalable/apps/$ICON_NAME.svg \
             share/man/man1/pagolin.1.gz share/man/man1/pagolin-convert.1.gz; do
        [ -s "$root/$f" ] || fail "$f is missing or empty"
    done
    for n in $ICON_SIZES; do
        png="$root/share/icons/hicolor/${n}x${n}/apps/$ICON_NAME.png"
        [ -s "$png" ] || fail "icon ${n}x${n} is missing"
        [ "$(png_groesse "$png")" = "${n}x${n}" ] || fail "icon ${n}x${n} is $(png_groesse "$png")"
    done
    local doc="$root/share/doc/tarvek-pagolin1"
    cmp -s "$doc/LICENSE" "$(dirname "${BASH_SOURCE[0]}")/../../LICENSE" || fail "the licence text is missing from $doc"
    grep -qx 'License: GPL-3+' "$doc/copyright" || fail "the copyright file does not name the licence"
    grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$doc/copyright" \
        || fail "the copyright file is not machine-readable"
    grep -q '<svg' "$root/share/icons/hicolor/scalable/apps/$ICON_NAME.svg" || fail "scalable icon is no SVG"

    local desktop="$root/share/applications/pagolin.desktop"
    desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop entry"
    grep -qx 'Exec=pagolin %f' "$desktop" || fail "Exec does not pass the chosen file as the first argument"
    grep -qx "Icon=$ICON_NAME" "$desktop" || fail "Icon is not the installed program symbol"
    grep -qx 'Name=Tarvek Pagolin 1' "$desktop" || fail "Name"
    grep -qx 'GenericName=Texteditor' "$desktop" || fail "GenericName"
    grep -qx 'Categories=Utility;TextEditor;' "$desktop" || fail "Categories"
    grep -qx 'MimeType=text/plain;text/rtf;application/rtf;' "$desktop" || fail "MimeType"

    appstreamcli validate --no-net --pedantic "$root/share/metainfo/de.tarvek.pagolin1.metainfo.xml" \
        || fail "appstreamcli rejects the metadata"

    local seite text fehler
    for seite in pagolin pagolin-convert; do
        fehler=$(mktemp)
        text=$(LANG=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$root/share/man/man1/$seite.1.gz" 2>"$fehler") \
            || fail "man cannot render $seite.1"
        [ ! -s "$fehler" ] || { cat "$fehler" >&2; fail "man warns about $seite.1"; }
        rm -f "$fehler"
        grep -q "^BEZEICHNUNG" <<<"$text" || fail "$seite.1 has no BEZEICHNUNG section"
        grep -q "^ÜBERSICHT" <<<"$text" || fail "$seite.1: umlauts do not render"
        grep -q "^       $seite " <<<"$text" || fail "$seite.1 does not show the call"
    done
}
