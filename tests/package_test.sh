#!/bin/sh
# The Debian package CPack makes of the build: its file list (dpkg-deb -c),
# the package unpacked into a temporary root and its spinax run headless
# with a temporary HOME (the installation made, SPINAX started in it, exit
# 99 at the end of its input), the desktop entry through
# desktop-file-validate with its command and icon in the package, and each
# manual page through man.
# Usage: package_test.sh BUILD_DIR SOURCE_DIR WORKDIR
set -u
BUILD=$1
SOURCE=$2
WORK=$3
FAILS=0
fail() { echo "FAIL: $*"; FAILS=$((FAILS + 1)); }
rm -rf "$WORK" && mkdir -p "$WORK" || exit 1
for tool in dpkg-deb cpack desktop-file-validate man; do
  command -v "$tool" >/dev/null 2>&1 || { echo "FAIL: $tool is missing (scripts/setup installs it)"; exit 1; }
done

(cd "$BUILD" && cpack -G DEB -B "$WORK/out" > "$WORK/cpack.log" 2>&1) || { cat "$WORK/cpack.log"; exit 1; }
DEB=$(ls "$WORK"/out/spinax_*.deb 2>/dev/null | head -n 1)
[ -n "$DEB" ] || { echo "FAIL: no package made"; cat "$WORK/cpack.log"; exit 1; }

# --- the file list ----------------------------------------------------------
dpkg-deb -c "$DEB" | awk '{ name = $6; sub("^\\./", "", name); print (substr($1, 1, 1) == "l" ? name " -> " $8 : name) }' \
  > "$WORK/list"
PAGES="spinax spinaxed roster spxview"
[ -f "$SOURCE/data/man/spinax-map.1" ] && PAGES="$PAGES spinax-map"
{
  cat <<'EOF'
usr/bin/spinax
usr/bin/roster -> spinax
usr/bin/spinaxed -> spinax
usr/bin/spinax-setup -> spinax
usr/bin/spxview -> ../lib/spinax/dist/SPXVIEW.EXE
usr/lib/spinax/DEMO.CFG
usr/lib/spinax/dist/INSTALL.EXE
usr/lib/spinax/dist/SPXVIEW.EXE
usr/lib/spinax/dist/spinax.6
usr/lib/spinax/dist/spinax.21
usr/lib/spinax/dist/spinax.22
usr/lib/spinax/dist/spinax-print.so
usr/lib/spinax/dist/spinax-sdl.so
usr/lib/spinax/dist/PHOTOS/1/
usr/share/applications/spinax.desktop
usr/share/icons/hicolor/128x128/apps/spinax.png
EOF
  for set in DEUTSCH ENGLISH; do
    for f in spinax.HLP spinax.T spinax.N spinax.S spinax.A; do echo "usr/lib/spinax/dist/$set/$f"; done
  done
  for page in $PAGES; do echo "usr/share/man/man1/$page.1"; done
} > "$WORK/expected"
while read -r entry; do
  grep -qxF "$entry" "$WORK/list" || fail "the package lacks $entry"
done < "$WORK/expected"
for n in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22; do
  grep -qxF "usr/lib/spinax/dist/spinax.$n" "$WORK/list" || fail "the distribution in the package lacks spinax.$n"
done
grep -v '/$' "$WORK/list" | grep -v -e '^usr/bin/' -e '^usr/lib/spinax/' -e '^usr/share/' > "$WORK/stray"
[ -s "$WORK/stray" ] && fail "files outside the package's places: $(cat "$WORK/stray")"
dpkg-deb -f "$DEB" Depends | grep -q 'libsdl2' || fail "the package does not depend on the libraries it links"

# --- unpacked anywhere, its spinax lays out the installation and starts ---
ROOT=$WORK/root
dpkg-deb -x "$DEB" "$ROOT" || exit 1
H=$WORK/home
mkdir -p "$H"
: > "$WORK/input"
(cd "$WORK" && env -i PATH="$PATH" HOME="$H" LANG=de_DE.UTF-8 SPINAX_VIDEO=headless SPINAX_INPUT="$WORK/input" \
    SPINAX_SCREENSHOT="$WORK/shot.png" "$ROOT/usr/bin/spinax" > "$WORK/run.out" 2>&1)
CODE=$?
INST=$H/.local/share/spinax
[ "$CODE" -eq 99 ] || fail "the unpacked spinax: exit $CODE, not 99: $(cat "$WORK/run.out")"
[ -f "$WORK/shot.png" ] || fail "the unpacked spinax: SPINAX wrote no screenshot"
cmp -s "$ROOT/usr/lib/spinax/dist/spinax.6" "$INST/spinax.EXE" || fail "the installation's SPINAX is not the package's"
cmp -s "$ROOT/usr/lib/spinax/dist/spinax.8" "$INST/spinax.DAT" || fail "the installation has not the sample collection"
cmp -s "$ROOT/usr/lib/spinax/dist/DEUTSCH/spinax.HLP" "$INST/spinax.HLP" || fail "German locale: the texts are not German"
# The viewer through its link, headless on a photo of the sample.
PHOTO=$(ls "$INST"/1/* 2>/dev/null | head -n 1)
(cd "$INST" && env -i PATH="$PATH" HOME="$H" SPINAX_VIDEO=headless SPINAX_INPUT="$WORK/input" \
    SPINAX_SCREENSHOT="$WORK/view.png" "$ROOT/usr/bin/spxview" "$PHOTO" > "$WORK/view.out" 2>&1)
[ -f "$WORK/view.png" ] || fail "spxview through its link shows nothing: $(cat "$WORK/view.out")"

# --- the desktop entry ----------------------------------------------------
DESKTOP=$ROOT/usr/share/applications/spinax.desktop
desktop-file-validate "$DESKTOP" > "$WORK/validate" 2>&1 || fail "desktop-file-validate: $(cat "$WORK/validate")"
[ -s "$WORK/validate" ] && fail "desktop-file-validate warns: $(cat "$WORK/validate")"
EXEC=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$DESKTOP")
[ -x "$ROOT/usr/bin/$EXEC" ] || fail "the desktop entry starts '$EXEC', which the package does not hold"
ICON=$(sed -n 's/^Icon=//p' "$DESKTOP")
ICON_FILE=$ROOT/usr/share/icons/hicolor/128x128/apps/$ICON.png
# A PNG of 128 x 128: the signature, then the header's width and height.
[ "$(od -An -tx1 -N8 "$ICON_FILE" 2>/dev/null | tr -d ' ')" = "89504e470d0a1a0a" ] &&
  [ "$(od -An -tu1 -j16 -N8 "$ICON_FILE" | tr -s ' ')" = " 0 0 0 128 0 0 0 128" ] ||
  fail "the icon $ICON is no 128 x 128 PNG"

# --- the manual pages -----------------------------------------------------
for page in $PAGES; do
  FILE=$ROOT/usr/share/man/man1/$page.1
  out=$(MANWIDTH=80 man --warnings -l "$FILE" 2>&1 >"$WORK/$page.txt") || fail "man -l $page.1 fails: $out"
  [ -z "$out" ] || fail "man -l $page.1 warns: $out"
  grep -q "^NAME" "$WORK/$page.txt" && grep -q "$page" "$WORK/$page.txt" || fail "$page.1 has no NAME naming $page"
done

[ "$FAILS" -eq 0 ] && echo "package: all checks pass"
[ "$FAILS" -eq 0 ]
