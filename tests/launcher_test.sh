#!/bin/sh
# The spinax command of the build (build/bin/spinax and its other names),
# run headless with a temporary HOME: the first run lays out the
# installation through INSTALL.EXE and starts SPINAX in it, later runs
# start it at once; the locale or a stored choice decides the language of
# the texts and pictures; ~/SPINDEX, --here, --empty, XDG_DATA_HOME, and a
# directory that is no installation.
# Usage: launcher_test.sh BIN_DIR DIST_DIR DEMO.CFG WORKDIR
set -u
absolute() { case $1 in /*) echo "$1" ;; *) echo "$(pwd)/$1" ;; esac; }
BIN=$(absolute "$1")
DIST=$(absolute "$2")
DEMO_CFG=$(absolute "$3")
WORK=$(absolute "$4")
FAILS=0
rm -rf "$WORK" && mkdir -p "$WORK" || exit 1
: > "$WORK/empty-input"

fail() { echo "FAIL: $*"; FAILS=$((FAILS + 1)); }
same() { cmp -s "$1" "$2" || fail "$3"; }

# run NAME HOME DIR [VAR=VALUE ...] -- [ARGUMENTS ...]: the command NAME
# headless in DIR with a clean environment; its code in CODE, its error
# output in $WORK/err.
run() {
  name=$1 home=$2 dir=$3
  shift 3
  vars=""
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do vars="$vars $1"; shift; done
  [ $# -gt 0 ] && shift
  rm -f "$WORK/shot.png"
  # shellcheck disable=SC2086
  (cd "$dir" && env -i PATH="$PATH" HOME="$home" $vars SPINAX_VIDEO=headless \
      SPINAX_INPUT="${INPUT:-$WORK/empty-input}" SPINAX_SCREENSHOT="$WORK/shot.png" SPINAX_PRINTER="file:$WORK/printed" \
      "$BIN/$name" "$@" < /dev/null > "$WORK/out" 2> "$WORK/err")
  CODE=$?
}

# language INST SET WHAT: the installation's texts, pictures, sample notes
# and map objects are SET's.
language() {
  for f in spinax.HLP spinax.T spinax.N spinax.S spinax.A spinax.INF spinax.ND spinax.NO spinax.SD spinax.SO \
      spinax.AD spinax.AO; do
    cmp -s "$DIST/$2/$f" "$1/$f" || { fail "$3: $f is not the $2 one"; return; }
  done
}

# --- the first run lays the installation out, SPINAX starts in it --------
H=$WORK/home
INST=$H/.local/share/spinax
run spinax "$H" / LANG=C.UTF-8 --
[ "$CODE" -eq 99 ] || fail "first run: exit $CODE, not 99 at the end of the input: $(cat "$WORK/err")"
[ -f "$INST/spinax.EXE" ] || fail "first run: no installation in $INST"
[ -f "$WORK/shot.png" ] || fail "first run: SPINAX wrote no screenshot"
same "$DIST/spinax.8" "$INST/spinax.DAT" "first run: not the sample collection"
same "$DEMO_CFG" "$INST/SPINAX.CFG" "first run: not the settings for photos in directories"
[ -f "$INST/1/IMG0001.JPG" ] || [ -d "$INST/1" ] || fail "first run: the sample's photos are missing"
language "$INST" ENGLISH "first run under LANG=C.UTF-8"
ls -a "$H/.local/share" | grep -q '^\.spinax-install' && fail "first run: the staging directory was left"
grep -q "laying out" "$WORK/err" || fail "first run: it does not say where it lays the installation out"

# --- later runs start at once, the collection as it is -------------------
echo kept > "$INST/NOTE.TXT"
cp "$INST/spinax.DAT" "$WORK/dat-before"
run spinax "$H" "$WORK" LANG=C.UTF-8 --
[ "$CODE" -eq 99 ] || fail "second run: exit $CODE: $(cat "$WORK/err")"
grep -q "laying out" "$WORK/err" && fail "second run: the installation was laid out again"
[ -f "$INST/NOTE.TXT" ] || fail "second run: a file of the collector's is gone"
same "$WORK/dat-before" "$INST/spinax.DAT" "second run: the collection changed"

# --- the locale decides while no choice is made ---------------------------
# (the environment of a case; the set expected)
while IFS='|' read -r vars set; do
  # shellcheck disable=SC2086
  run spinax "$H" "$WORK" $vars --
  [ "$CODE" -eq 99 ] || fail "locale $vars: exit $CODE"
  language "$INST" "$set" "locale '$vars'"
done <<'EOF'
LANG=de_DE.UTF-8|DEUTSCH
LANG=en_US.UTF-8|ENGLISH
LC_ALL=de_AT.UTF-8 LANG=en_GB.UTF-8|DEUTSCH
LC_MESSAGES=de_CH.UTF-8 LANG=C.UTF-8|DEUTSCH
LC_ALL=C.UTF-8 LANG=de_DE.UTF-8|ENGLISH
LC_MESSAGES=de|DEUTSCH
|ENGLISH
EOF

# --- --german and --english choose for good -------------------------------
run spinax "$H" "$WORK" LANG=en_US.UTF-8 -- --german
[ "$CODE" -eq 99 ] || fail "--german: exit $CODE"
language "$INST" DEUTSCH "--german"
run spinax "$H" "$WORK" LANG=en_US.UTF-8 --
language "$INST" DEUTSCH "the run after --german, under an English locale"
run spinax "$H" "$WORK" LC_ALL=de_DE.UTF-8 -- --english
language "$INST" ENGLISH "--english"
run spinax "$H" "$WORK" LC_ALL=de_DE.UTF-8 --
language "$INST" ENGLISH "the run after --english, under a German locale"

# --- a map of the collector's own stays when the language changes --------
printf 'own map' > "$INST/spinax.N"
run spinax "$H" "$WORK" -- --german
[ "$(cat "$INST/spinax.N")" = "own map" ] || fail "the collector's own map was replaced by the shipped one"
same "$DIST/DEUTSCH/spinax.S" "$INST/spinax.S" "with an own map: the other maps did not change language"
cp "$DIST/DEUTSCH/spinax.N" "$INST/spinax.N"
# A picture an older package put there (its sum in the launcher's list) is
# the launcher's to replace.
printf 'older package' > "$INST/spinax.S"
echo "$(md5sum < "$INST/spinax.S" | cut -d' ' -f1) spinax.S" >> "$INST/SPINAX.SUM"
run spinax "$H" "$WORK" -- --german
same "$DIST/DEUTSCH/spinax.S" "$INST/spinax.S" "a map an older package put there was not replaced"
# Notes of the collector's own stay when the language changes; the map
# objects' names follow it.
printf 'own notes' >> "$INST/spinax.INF"
cp "$INST/spinax.INF" "$WORK/own-notes"
run spinax "$H" "$WORK" -- --english
same "$WORK/own-notes" "$INST/spinax.INF" "the collector's own notes were replaced by the sample's"
same "$DIST/ENGLISH/spinax.ND" "$INST/spinax.ND" "the map objects did not change language with the notes kept"
# Back to German with the sample's notes, as the installation was.
cp "$DIST/DEUTSCH/spinax.INF" "$INST/spinax.INF"
run spinax "$H" "$WORK" -- --german
language "$INST" DEUTSCH "back to --german"

# --- the programs of the launcher's installation come from the package ---
printf 'old' >> "$INST/spinax.EXE"
run spinax "$H" "$WORK" --
[ "$CODE" -eq 99 ] || fail "after an update: exit $CODE"
same "$DIST/spinax.6" "$INST/spinax.EXE" "an older spinax.EXE was not replaced by the package's"

# --- the other names start their programs there ---------------------------
run spinax-setup "$H" "$WORK" --
[ "$CODE" -eq 99 ] && [ -f "$WORK/shot.png" ] || fail "spinax-setup: exit $CODE, no screenshot: $(cat "$WORK/err")"
rm -f "$INST/SPINAX.ALL"
(cd / && printf N | env -i PATH="$PATH" HOME="$H" "$BIN/roster" > "$WORK/out" 2>&1)
[ -s "$INST/SPINAX.ALL" ] || fail "roster: no species list SPINAX.ALL in the installation: $(cat "$WORK/out")"
run spinaxed "$H" "$WORK" -- "$WORK/no-such-dir/x.txt" 1 test
[ "$CODE" -ne 126 ] && [ "$CODE" -ne 127 ] || fail "spinaxed: not started (exit $CODE)"

# --- ~/SPINDEX is the collector's and is used as it is --------------------
H2=$WORK/home2
mkdir -p "$H2"
cp -Rp "$INST" "$H2/SPINDEX"
rm -f "$H2/SPINDEX/SPINAX.SUM" "$H2/SPINDEX/SPINAX.LNG"
printf 'their own' > "$H2/SPINDEX/README.TXT"
(cd "$H2/SPINDEX" && find . -type f ! -name 'spinax.[HTNSA]*' ! -name 'spinax.INF' -exec md5sum {} + | sort) > "$WORK/spindex-before"
run spinax "$H2" "$WORK" --
[ "$CODE" -eq 99 ] || fail "~/SPINDEX: exit $CODE: $(cat "$WORK/err")"
[ -e "$H2/.local/share/spinax" ] && fail "~/SPINDEX: a second installation was laid out"
(cd "$H2/SPINDEX" && find . -type f ! -name 'spinax.[HTNSA]*' ! -name 'spinax.INF' -exec md5sum {} + | sort) > "$WORK/spindex-after"
cmp -s "$WORK/spindex-before" "$WORK/spindex-after" || fail "~/SPINDEX: its files were changed"

# --- --here: the current directory's installation -------------------------
H3=$WORK/home3
mkdir -p "$H3"
cp -Rp "$INST" "$WORK/elsewhere"
run spinax "$H3" "$WORK/elsewhere" LANG=de_DE.UTF-8 -- --here
[ "$CODE" -eq 99 ] || fail "--here: exit $CODE: $(cat "$WORK/err")"
[ -e "$H3/.local/share/spinax" ] && fail "--here: an installation was laid out in the data directory"
mkdir -p "$WORK/nothing"
run spinax "$H3" "$WORK/nothing" -- --here
[ "$CODE" -eq 1 ] || fail "--here without an installation: exit $CODE, not 1"
grep -q "no SPINAX installation" "$WORK/err" || fail "--here without an installation: no message"
[ -z "$(ls -A "$WORK/nothing")" ] || fail "--here without an installation: files were made"

# --- --empty: no collection, SPINAX in the import window ------------------
H4=$WORK/home4
run spinax "$H4" "$WORK" XDG_DATA_HOME="$WORK/xdg" -- --empty
E=$WORK/xdg/spinax
[ "$CODE" -eq 99 ] || fail "--empty: exit $CODE: $(cat "$WORK/err")"
[ -f "$E/spinax.EXE" ] || fail "--empty: no installation in XDG_DATA_HOME/spinax"
[ -e "$H4/.local/share/spinax" ] && fail "--empty: XDG_DATA_HOME was passed by"
[ -e "$E/spinax.DAT" ] && fail "--empty: the installation has a collection"
[ -d "$E/1" ] && fail "--empty: the sample plants' photos are there"
[ -f "$E/spinax.CTL" ] || fail "--empty: the species dictionary is missing"
# Past the title SPINAX waits in the import's file name, where Esc ends
# it with 7; the sample installation goes to its card and asks Esc's quit
# question instead.
printf 'Enter\nEsc\n' > "$WORK/past-title"
INPUT=$WORK/past-title run spinax "$H4" "$WORK" XDG_DATA_HOME="$WORK/xdg" --
[ "$CODE" -eq 7 ] || fail "--empty: past the title Esc ended with $CODE, not 7 (no import window)"
INPUT=$WORK/past-title run spinax "$H" "$WORK" --
[ "$CODE" -eq 99 ] || fail "the sample installation: past the title Esc ended with $CODE, not 99"
unset INPUT

# --- a directory in the way is no installation and stays ------------------
H5=$WORK/home5
mkdir -p "$H5/.local/share/spinax"
echo mine > "$H5/.local/share/spinax/mine.txt"
run spinax "$H5" "$WORK" --
[ "$CODE" -eq 1 ] || fail "a directory in the way: exit $CODE, not 1"
[ "$(ls -A "$H5/.local/share/spinax")" = "mine.txt" ] || fail "a directory in the way: it was changed"
ls -a "$H5/.local/share" | grep -q '^\.spinax-install' && fail "a directory in the way: the staging directory was left"

[ "$FAILS" -eq 0 ] && echo "launcher: all cases pass"
[ "$FAILS" -eq 0 ]
