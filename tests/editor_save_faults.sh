#!/bin/sh
# SPINAXED's save killed, or failed with EIO or ENOSPC, at each of its file
# changes in turn (tests/support/fault_shim.c): the file is always its old
# or its new bytes with its permission bits, a failure is reported with the
# system's reason, and no hidden file stays behind, except after a kill,
# until the next save.
# Usage: editor_save_faults.sh FAULT_SHIM SAVE_PROBE WORKDIR
set -u
SHIM=$1
PROBE=$2
WORK=$3
FAILS=0
rm -rf "$WORK" && mkdir -p "$WORK" || exit 1
DIR="$WORK/disk"
FILE="$DIR/PFLANZE.TXT"
umask 027
# The sanitizers' runtime does not mind being preloaded after the shim.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
export ASAN_OPTIONS

# The probe makes line 2 "Opuntia", CP437 and CR LF kept byte for byte.
printf 'Kaktus eins\r\nM\201ller \224\r\nsechs\r\n' > "$WORK/old"
printf 'Kaktus eins\r\nOpuntia\r\nsechs\r\n' > "$WORK/new"
printf 'Opuntia' > "$WORK/new_file"

fail() { echo "FAIL $*"; FAILS=$((FAILS + 1)); }

# setup CASE: the directory as it is before the save.
setup() {
  rm -rf "$DIR" && mkdir -p "$DIR" || exit 1
  if [ "$1" = existing ]; then
    cp "$WORK/old" "$FILE"
    chmod 604 "$FILE"  # unlike the umask, so that a new file would show
  fi
}

# probe [AT ACTION]: one save under the shim; sets RC and OUT.
probe() {
  # (Through a file: the shell would report a kill in the command's output.)
  SPINAX_FAULT_DIR="$DIR" SPINAX_FAULT_AT=${1:-0} SPINAX_FAULT_ACTION=${2:-eio} \
    SPINAX_FAULT_LOG="$WORK/log" LD_PRELOAD="$SHIM" "$PROBE" "$FILE" > "$WORK/out" 2>&1
  RC=$?
  OUT=$(cat "$WORK/out")
}

# content WHAT: the file holds WHAT ("old", "new", "none").
content() {
  case $1 in
    none) [ ! -e "$FILE" ] ;;
    old) cmp -s "$FILE" "$WORK/old" ;;
    new) cmp -s "$FILE" "$WORK/$NEW" ;;
  esac
}

left_over() { ls -A "$DIR" | grep -v '^PFLANZE\.TXT$'; }

for CASE in existing new; do
  if [ $CASE = existing ]; then OLD=old NEW=new MODE=604; else OLD=none NEW=new_file MODE=640; fi

  # A save without faults, counting its changes.
  setup $CASE
  rm -f "$WORK/log"
  probe
  [ $RC -eq 0 ] || fail "$CASE: save without faults gave $RC: $OUT"
  content new || fail "$CASE: save without faults did not write the new bytes"
  [ "$(stat -c %a "$FILE" 2>/dev/null)" = $MODE ] || fail "$CASE: mode $(stat -c %a "$FILE") after the save, not $MODE"
  [ -z "$(left_over)" ] || fail "$CASE: left behind: $(left_over)"
  COUNT=$(wc -l < "$WORK/log")
  # The new bytes reach the disk before the rename, the new name after it.
  RENAME=$(grep -n ' rename ' "$WORK/log" | head -1 | cut -d: -f1)
  [ -n "$RENAME" ] || { fail "$CASE: no rename among the changes:"; cat "$WORK/log"; RENAME=0; }
  head -n $((RENAME - 1)) "$WORK/log" | grep -q ' fsync .*\.PFLANZE\.TXT\.' ||
    fail "$CASE: the new file is not flushed before the rename"
  tail -n +$((RENAME + 1)) "$WORK/log" | grep -q " fsync $DIR\$" ||
    fail "$CASE: the directory is not flushed after the rename"

  N=1
  while [ $N -le "$COUNT" ]; do
    # Up to the rename the old file stands; after it the new one.
    if [ $N -le "$RENAME" ]; then WANT=$OLD; else WANT=new; fi
    for ACTION in kill eio enospc; do
      at="$CASE, $ACTION at change $N ($(sed -n "${N}p" "$WORK/log" | cut -d' ' -f2))"
      setup $CASE
      probe $N $ACTION
      content $WANT || fail "$at: the file is not the $WANT one"
      [ $WANT = none ] || [ "$(stat -c %a "$FILE")" = $MODE ] || fail "$at: mode $(stat -c %a "$FILE"), not $MODE"
      if [ $ACTION = kill ]; then
        [ $RC -eq 137 ] || fail "$at: exit code $RC, not killed"
        # A hidden file may stay; the next save takes it away.
        [ "$(left_over | wc -l)" -le 1 ] || fail "$at: left behind: $(left_over)"
        probe
        [ $RC -eq 0 ] && content new || fail "$at: the next save failed: $RC $OUT"
        [ -z "$(left_over)" ] || fail "$at: the next save left behind: $(left_over)"
      else
        [ $ACTION = eio ] && WHY="Input/output error" || WHY="No space left on device"
        [ $RC -eq 1 ] || fail "$at: exit code $RC, not the failure"
        echo "$OUT" | grep -qF "$WHY" || fail "$at: reason \"$OUT\", not \"$WHY\""
        [ -z "$(left_over)" ] || fail "$at: left behind: $(left_over)"
      fi
    done
    N=$((N + 1))
  done
  echo "$CASE file: $COUNT changes, each killed and failed"
done

# A hidden file of an editor still running is left alone.
NEW=new
setup existing
sleep 30 &
LIVE=$!
: > "$DIR/.PFLANZE.TXT.spinaxed-$LIVE"
probe
kill $LIVE
[ $RC -eq 0 ] && content new || fail "save beside a running editor's file: $RC $OUT"
[ -e "$DIR/.PFLANZE.TXT.spinaxed-$LIVE" ] || fail "a running editor's hidden file was removed"

[ $FAILS -eq 0 ]
