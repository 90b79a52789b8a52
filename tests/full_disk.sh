#!/bin/sh
# A full disk: the probe's writes all fail with ENOSPC. Afterwards the
# directory must hold exactly what it held before.
set -e
FIU_RUN=$1
PROBE=$2
DIR=$3
rm -rf "$DIR"
mkdir -p "$DIR"
printf 'old collection' > "$DIR/KEEP.DAT"
printf 'old backup' > "$DIR/OLD.DAT"
# The sanitizer runtime does not mind being preloaded after libfiu.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
  "$FIU_RUN" -x -c 'enable name=posix/io/rw/write,failinfo=28' "$PROBE" "$DIR" || {
  echo "probe failed with exit code $?"; exit 1; }
[ "$(cat "$DIR/KEEP.DAT")" = "old collection" ] || { echo "KEEP.DAT was changed"; exit 1; }
[ "$(cat "$DIR/OLD.DAT")" = "old backup" ] || { echo "OLD.DAT was changed"; exit 1; }
LEFT=$(ls -A "$DIR" | tr '\n' ' ')
[ "$LEFT" = "KEEP.DAT OLD.DAT " ] || { echo "left behind: $LEFT"; exit 1; }
echo "full disk: 101 reported, nothing left behind"
