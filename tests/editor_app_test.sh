#!/bin/sh
# SPINAXED driven for real in a terminal: tmux gives it the TTY it needs.
# Usage: editor_app_test.sh SPINAXED WORKDIR
set -u
BIN=$1
WORK=$2
command -v tmux >/dev/null 2>&1 || { echo "tmux missing"; exit 77; }
SOCK="spinaxed_test_$$"
T="tmux -L $SOCK"
FAILS=0
rm -rf "$WORK" && mkdir -p "$WORK" || exit 1
trap '$T kill-server >/dev/null 2>&1' EXIT

screen_text() { $T capture-pane -t ed -p 2>/dev/null; }

start() {
  $T kill-server >/dev/null 2>&1
  sleep 0.3
  # One key per send below: the editor reads a burst of keys for one widget.
  $T new-session -d -s ed -x 100 -y 30 "cd '$WORK' && env LANG=C.UTF-8 '$BIN' $*; sleep 30" ||
    { sleep 0.5; $T new-session -d -s ed -x 100 -y 30 "cd '$WORK' && env LANG=C.UTF-8 '$BIN' $*; sleep 30"; } || exit 1
}

# wait_for TEXT [SECONDS]: true once TEXT is on the screen.
wait_for() {
  i=0
  limit=$(( ${2:-5} * 10 ))
  while [ $i -lt $limit ]; do
    screen_text | grep -qF -- "$1" && return 0
    sleep 0.1
    i=$((i + 1))
  done
  return 1
}

key() { for k in "$@"; do $T send-keys -t ed "$k"; sleep 0.2; done; }

check() {  # check NAME COMMAND...
  name=$1; shift
  if "$@"; then echo "ok   $name"; else echo "FAIL $name"; screen_text; FAILS=$((FAILS + 1)); fi
}
absent() { sleep 1; ! screen_text | grep -qF -- "$1"; }

printf 'Zeile eins\r\nZeile zwei\r\nZeile drei\r\nZeile vier\r\nZeile f\201nf\r\nsechs\r\n' > "$WORK/A.TXT"

# Line 1: the file, the box with the message, the cursor on line 1.
start A.TXT 1 Feld_fehlt_hier
check "line 1 shows the message" wait_for "Fehler: Feld fehlt hier"
check "line 1 names the line" wait_for "in Zeile 1"
key Enter Q
check "line 1 puts the cursor on line 1" wait_for "QZeile eins"

# Line 5: four lines down, then the box; the cursor on line 5.
start A.TXT 5 x
check "line 5 shows the box" wait_for "in Zeile 5"
key Enter Q
check "line 5 puts the cursor on line 5" wait_for "QZeile fünf"

# Line 0 and a word: the file, no box.
start A.TXT 0 x
check "line 0 opens the file" wait_for "Zeile eins"
check "line 0 shows no box" absent "Fehler"
start A.TXT zwei x
check "a word for the line opens the file" wait_for "Zeile eins"
check "a word for the line shows no box" absent "Fehler"

# F3 in parameter mode opens the file again, without the Open dialog.
key F3
check "F3 opens the parameter file" wait_for "Zeile eins"
check "F3 shows no Open dialog" absent "Open file"

# Two arguments: normal mode, the About box first.
start A.TXT 5
check "two arguments show the About box" wait_for "SPINDEX - EDITOR"

# Normal mode: Open dialog with its mask, then one replace round.
printf 'Kaktus eins\r\nkaktus zwei\r\nKaktus drei\r\n' > "$WORK/B.TXT"
: > "$WORK/klein.txt"
: > "$WORK/other.dat"
start
wait_for "SPINDEX - EDITOR"
key Enter F3
check "Open offers *.TXT" wait_for "*.TXT"
check "the mask takes names of any case" wait_for "klein.txt"
check "the mask leaves out other names" absent "other.dat"
key BSpace BSpace BSpace BSpace BSpace b.txt Enter
check "a name of another case opens the file" wait_for "Kaktus drei"
key M-s r
wait_for "New text"
key Kaktus Tab Opuntia M-c M-p M-r Enter
check "replace all, case sensitive" wait_for "Opuntia drei"
key F2
sleep 0.5
printf 'Opuntia eins\r\nkaktus zwei\r\nOpuntia drei\r\n' > "$WORK/B.expected"
check "replaced file saved" cmp "$WORK/B.TXT" "$WORK/B.expected"

# Prompt on replace, case ignored: No, Yes, Yes.
printf 'Kaktus eins\r\nkaktus zwei\r\nKaktus drei\r\n' > "$WORK/B.TXT"
start B.TXT 0 x
wait_for "Kaktus drei"
key M-s r
wait_for "New text"
key Kaktus Tab Opuntia M-r Enter
check "replace asks first" wait_for "Replace this occurence?"
key M-n M-y M-y
check "replace takes the answers" wait_for "Opuntia zwei"
check "a match answered No stays" wait_for "Kaktus eins"

# CP437 with umlauts and CR LF: edited, saved and read back byte for byte.
printf 'K\204ktus\r\nM\201ller \224\r\n' > "$WORK/C.TXT"
start C.TXT 2 x
wait_for "in Zeile 2"
check "CP437 shown as UTF-8" wait_for "Müller ö"
key Enter "ä" F2
sleep 0.5
printf 'K\204ktus\r\n\204M\201ller \224\r\n' > "$WORK/C.expected"
check "CP437 file saved byte for byte" cmp "$WORK/C.TXT" "$WORK/C.expected"
start C.TXT 0 x
check "saved file reads back" wait_for "äMüller ö"

# Files that cannot be read.
mkdir -p "$WORK/D.TXT"
start D.TXT 0 x
check "a directory gives the read error" wait_for "Error reading file D.TXT."
head -c 17000000 /dev/zero | tr '\0' 'x' > "$WORK/BIG.TXT"
start BIG.TXT 0 x
check "an oversize file gives the memory error" wait_for "Not enough memory for this operation."

$T kill-server >/dev/null 2>&1
[ $FAILS -eq 0 ]
