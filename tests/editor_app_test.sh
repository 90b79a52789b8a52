#!/bin/sh
# SPINAXED driven for real in a terminal: tmux gives it the TTY it needs.
# Usage: editor_app_test.sh SPINAXED WORKDIR [FAULT_SHIM]
set -u
BIN=$1
WORK=$2
SHIM=${3:-}
PRE=""  # environment for the next start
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
  $T new-session -d -s ed -x 100 -y 30 "cd '$WORK' && env LANG=C.UTF-8 $PRE '$BIN' $*; sleep 30" ||
    { sleep 0.5; $T new-session -d -s ed -x 100 -y 30 "cd '$WORK' && env LANG=C.UTF-8 $PRE '$BIN' $*; sleep 30"; } || exit 1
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

# caret_at "X,Y": true once the terminal's cursor shows at X,Y (from 0).
caret_at() {
  i=0
  while [ $i -lt 30 ]; do
    [ "$($T display -p -t ed '#{cursor_flag} #{cursor_x},#{cursor_y}')" = "1 $1" ] && return 0
    sleep 0.1
    i=$((i + 1))
  done
  echo "caret: $($T display -p -t ed '#{cursor_flag} #{cursor_x},#{cursor_y}'), not 1 $1"
  return 1
}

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
key Enter
# Rows: menu bar, window title, frame, then the text from row 3.
check "the caret shows on line 5 after the box" caret_at "1,7"
key Q
check "line 5 puts the cursor on line 5" wait_for "QZeile fünf"
check "the caret moves with the typing" caret_at "2,7"

# Line 0 and a word: the file, no box.
start A.TXT 0 x
check "line 0 opens the file" wait_for "Zeile eins"
check "line 0 shows no box" absent "Fehler"
check "the caret shows at the start of the text" caret_at "1,3"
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

# One argument: that file, as every editor opens it; F3 is the Open dialog.
start A.TXT
check "one argument opens the file" wait_for "Zeile eins"
check "one argument shows no About box" absent "SPINDEX - EDITOR"
key F3
check "after one argument F3 offers the Open dialog" wait_for "Open file"
key Escape
start NEU.TXT
check "one argument names a new file" wait_for "NEU.TXT"
key N e u F2
sleep 0.5
check "the new file is saved under that name" test "$(cat "$WORK/NEU.TXT")" = "Neu"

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
key M-s f "ö" Enter
check "Find takes a typed umlaut in CP437" caret_at "10,4"

# A UTF-8 file is shown and saved as UTF-8; a wide character takes two
# columns.
printf 'Gr\303\266\303\237e\n\346\227\245\346\234\254 Kaktus\n' > "$WORK/U.TXT"
start U.TXT
check "UTF-8 shown as it is" wait_for "Größe"
key Right Right Right "ä" F2
sleep 0.5
printf 'Gr\303\266\303\244\303\237e\n\346\227\245\346\234\254 Kaktus\n' > "$WORK/U.expected"
check "a typed umlaut is saved as UTF-8" cmp "$WORK/U.TXT" "$WORK/U.expected"
key M-s f "ß" Enter
check "Find takes a typed umlaut in UTF-8" caret_at "6,3"
key Down End
check "the caret passes a wide character by two columns" caret_at "12,4"

# F10: the menu bar on its first menu, then the keys of every menu.
start A.TXT 0 x
wait_for "Zeile eins"
key F10 Enter
check "F10 and Enter open the first menu" wait_for "About"
key Escape
check "Esc closes the menu" absent "About"
key Q
check "after Esc keys go to the text again" wait_for "QZeile eins"
key F10 Right Down
check "Right and Down open the next menu" wait_for "Change dir..."
key Down Enter
check "Enter takes the item under the bar" wait_for "Untitled"

# Save as: the mask is selected, so a typed name takes its place; the
# name comes back from the line's history.
mkdir -p "$WORK/sub"
start A.TXT 0 x
wait_for "Zeile eins"
key M-f a
check "Save as offers *.*" wait_for "*.*"
key s u b / P F L A N Z E . T X T
check "a typed name replaces the mask" wait_for " sub/PFLANZE.TXT "
key Enter
sleep 0.5
check "Save as writes the typed name" cmp "$WORK/A.TXT" "$WORK/sub/PFLANZE.TXT"
key M-f a
wait_for "*.*"
key Down
# The list opens below the line, inside the dialog's frame.
check "the name is offered again" wait_for "│ │ sub/PFLANZE.TXT"
key Enter
check "the picked name fills the line" wait_for "│   sub/PFLANZE.TXT"
key Escape

# Find: the last text is offered selected, typing replaces it, and the
# history lists the earlier ones.
start A.TXT 0 x
wait_for "Zeile eins"
key M-s f v i e r Enter
check "the caret shows after the match once Find is closed" caret_at "11,6"
key M-s f
check "Find offers the last text" wait_for "│   vier "
key s e c h s
check "typing replaces the offered text" wait_for "│   sechs "
key Enter M-s f Down
check "Find lists the earlier texts" wait_for "│ │ vier"
key Escape Escape

# A save that fails keeps the old file and says why.
if [ -n "$SHIM" ]; then
  printf 'alt\r\n' > "$WORK/E.TXT"
  PRE="SPINAX_FAULT_DIR='$WORK' SPINAX_FAULT_AT=2 SPINAX_FAULT_ACTION=enospc LD_PRELOAD='$SHIM'"
  PRE="$PRE ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
  start E.TXT 0 x
  PRE=""
  wait_for "alt"
  key Q F2
  check "a failed save names the file" wait_for "Error writing file E.TXT."
  check "a failed save names the reason" wait_for "No space left on device."
  printf 'alt\r\n' > "$WORK/E.expected"
  check "a failed save leaves the old file" cmp "$WORK/E.TXT" "$WORK/E.expected"
  check "a failed save leaves no hidden file" test -z "$(ls -A "$WORK" | grep spinaxed-)"
  key Enter
  check "the text stays after a failed save" wait_for "Qalt"
fi

# Files that cannot be read.
mkdir -p "$WORK/D.TXT"
start D.TXT 0 x
check "a directory gives the read error" wait_for "Error reading file D.TXT."
check "a directory is named as one" wait_for "Is a directory."
# A FIFO nobody writes to, and a device: refused at once, never waited on.
mkfifo "$WORK/F.TXT"
start F.TXT 0 x
check "a FIFO gives the read error" wait_for "Error reading file F.TXT."
check "a FIFO is no regular file" wait_for "Not a regular file."
start /dev/zero 0 x
check "a device gives the read error" wait_for "Error reading file /dev/zero."
head -c 17000000 /dev/zero | tr '\0' 'x' > "$WORK/BIG.TXT"
start BIG.TXT 0 x
check "an oversize file gives the memory error" wait_for "Not enough memory for this operation."

$T kill-server >/dev/null 2>&1
[ $FAILS -eq 0 ]
