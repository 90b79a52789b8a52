#!/bin/sh
# ROSTER in a real terminal (tmux): single keys without Enter, the progress
# count on line 7, the paper prompt on line 23, a cursor key read as a key,
# and the terminal given back as it was, after the end and after Ctrl+C.
# Usage: roster_terminal_test.sh DIST_DIR SPINAX.CFG WORKDIR
set -u
DIST=$1
CFG=$2
WORK=$3
command -v tmux >/dev/null 2>&1 || { echo "tmux missing"; exit 77; }
SOCK="roster_test_$$"
T="tmux -L $SOCK"
FAILS=0
rm -rf "$WORK" && mkdir -p "$WORK/SPINDEX" || exit 1
trap '$T kill-server >/dev/null 2>&1' EXIT
cp "$DIST/spinax.7" "$WORK/SPINDEX/spinax.HLP" && cp "$DIST/spinax.8" "$WORK/SPINDEX/spinax.DAT" &&
  cp "$DIST/spinax.22" "$WORK/SPINDEX/roster.exe" && cp "$CFG" "$WORK/SPINDEX/SPINAX.CFG" || exit 1
# The collection counts as sorted by name: SPINAX is not started here.
printf '\001\000' > "$WORK/SPINDEX/SPINAX.IND"
head -c 201 /dev/zero >> "$WORK/SPINDEX/SPINAX.IND"

# The run in the terminal: ROSTER, its exit code, then the terminal's modes.
# The shell's own handler keeps it alive when Ctrl+C ends ROSTER.
{
  echo '#!/bin/bash'
  echo "trap 'echo caught' INT"
  echo "cd '$WORK/SPINDEX'"
  echo "env -u DISPLAY -u WAYLAND_DISPLAY LANG=C.UTF-8 SPINAX_DRIVE_C='$WORK' HOME='$WORK' SPINAX_PRINTER='file:$WORK/printed' ./roster.exe"
  echo 'echo "EXIT=$?"'
  echo "echo \"modes: \$(stty -a | tr ' ;' '\\n\\n' | grep -x -e -icanon -e icanon -e -echo -e echo | tr '\\n' ' ')\""
  echo 'sleep 30'
} > "$WORK/run.sh"
chmod +x "$WORK/run.sh"

screen_text() { $T capture-pane -t r -p 2>/dev/null; }
line() { screen_text | sed -n "$1p"; }

start() {
  $T kill-server >/dev/null 2>&1
  sleep 0.3
  $T new-session -d -s r -x 80 -y 25 "$WORK/run.sh" || exit 1
}

wait_for() {  # TEXT [SECONDS]
  i=0
  limit=$(( ${2:-5} * 10 ))
  while [ $i -lt $limit ]; do
    screen_text | grep -qF -- "$1" && return 0
    sleep 0.1
    i=$((i + 1))
  done
  return 1
}
key() { for k in "$@"; do $T send-keys -t r "$k"; sleep 0.2; done; }
check() {  # check NAME COMMAND...
  name=$1; shift
  if "$@"; then echo "ok   $name"; else echo "FAIL $name"; screen_text; FAILS=$((FAILS + 1)); fi
}
line_is() { [ "$(line "$1")" = "$2" ]; }
line_matches() { line "$1" | grep -qx -- "$2"; }

start
check "the first question" wait_for "Liste drucken (J/N)?"
key j
check "one key answers, echoed upper-cased" wait_for "Liste drucken (J/N)? J"
key n
check "the second question" wait_for "Zum Falten drucken (J/N)? N"
check "the paper prompt" wait_for "(Esc = Abbruch)"
check "the paper prompt on line 23" line_is 23 "Bitte Papier einlegen, dann Taste!"
check "the count on line 7" line_matches 7 "[0-9][0-9]* Namen"
key Up
check "a cursor key is a key: the list is printed" wait_for "EXIT=0"
check "ok at the end" wait_for "ok"
check "the terminal echoes and edits lines again" wait_for "modes: icanon echo"
check "the list went to the printer" test -s "$WORK/printed"

start
check "the question again" wait_for "Liste drucken (J/N)?"
key C-c
check "Ctrl+C ends ROSTER" wait_for "EXIT=130"
check "the terminal is given back after Ctrl+C" wait_for "modes: icanon echo"

[ $FAILS -eq 0 ] || exit 1
exit 0
