#!/bin/sh
# SPINAX's start-up and memory on the collection of 8,184 plants, headless,
# each beside the measure to beat, in one run:
# - the shared libraries each program loads headless (LD_DEBUG=libs);
# - start-up to the first frame (the title, where the program first waits
#   for a key and, the empty key script used up, says so on its error
#   output before it ends; bench/first_frame_time) against `cat` of the
#   files it reads on the way (named by strace when it is there);
# - peak memory browsing the collection (the title, then through the
#   plants) against sqlite3 selecting the same plants and notes from a
#   table.
# Prints each figure and its ratio.
#   startup_time.sh [BUILD]     RUNS=n sets the runs timed (50)
set -e
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
RUNS=${RUNS:-50}
LARGE=$BUILD/bench/lay_out_large_collection
TIMER=$BUILD/bench/first_frame_time
for tool in "$LARGE" "$TIMER"; do
  [ -x "$tool" ] || { echo "no $tool: build the benchmarks first" >&2; exit 1; }
done
command -v sqlite3 >/dev/null || { echo "no sqlite3 (Debian package sqlite3)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "no /usr/bin/time (Debian package time)" >&2; exit 1; }

DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT
"$ROOT/scripts/lay-out-demo" "$BUILD/dist" "$DIR/inst" >/dev/null
"$LARGE" "$DIR/inst" "$DIR/plants.sql"
: >"$DIR/no-keys.txt"
printf '# past the title, then through the collection\nEnter\nDown*200\nPgDn*40\nEnd\nPgUp*40\nHome\n' \
  >"$DIR/browse.txt"
sqlite3 "$DIR/plants.db" <"$DIR/plants.sql"
cd "$DIR/inst"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

# SPINAX headless up to its first frame: exit code 99, the keys used up.
first_frame() {
  code=0
  SPINAX_VIDEO=headless SPINAX_INPUT="$DIR/no-keys.txt" ./spinax.EXE >/dev/null 2>&1 || code=$?
  [ "$code" -eq 99 ] || { echo "spinax.EXE ended with $code before its first frame" >&2; exit 1; }
}

# --- the libraries ---
libraries() {  # program, then how it is run headless
  program=$1
  shift
  # Only the program's own lines (each begins with its process id): ROSTER
  # starts SPINAX, which counts on its own line.
  env LD_DEBUG=libs "$@" 2>&1 >/dev/null </dev/null | grep 'calling init:' >"$DIR/libs" || true
  pid=$(awk 'NR == 1 { sub(/:.*/, ""); print $1 }' "$DIR/libs")
  awk -v pid="$pid" '{ p = $1; sub(/:.*/, "", p) } p == pid' "$DIR/libs" >"$DIR/own-libs"
  n=$(wc -l <"$DIR/own-libs")
  window=$(grep -c -E 'libSDL2|libcairo|libcups|libMagick|libX11|libpulse|libwayland' "$DIR/own-libs" || true)
  linked=$(readelf -d "$program" 2>/dev/null | grep -c NEEDED || true)
  echo "$program headless: $n shared libraries ($linked linked), $window of them window, sound," \
    "print or picture ones"
}
libraries spinax.EXE env SPINAX_VIDEO=headless SPINAX_INPUT="$DIR/no-keys.txt" ./spinax.EXE
libraries roster.exe ./roster.exe
libraries SETUP.EXE env SPINAX_VIDEO=headless SPINAX_INPUT="$DIR/no-keys.txt" ./SETUP.EXE

# --- start-up against cat ---
first_frame  # once before timing, so both run from the page cache
FILES=""
if command -v strace >/dev/null; then
  strace -f -qq -e trace=openat -o "$DIR/opened" -E SPINAX_VIDEO=headless \
    -E SPINAX_INPUT="$DIR/no-keys.txt" ./spinax.EXE >/dev/null 2>&1 || true
  # Every file opened with success, but the shared libraries and the
  # directories: what start-up reads.
  FILES=$(grep -v -e ENOENT -e O_DIRECTORY "$DIR/opened" | grep '= [0-9]' |
    sed -n 's/.*openat([^"]*"\([^"]*\)".*/\1/p' | grep -v -e '\.so' -e '^/proc/' -e '^/dev/' -e '^/sys/' |
    sort -u | while read -r f; do [ -f "$f" ] && printf '%s\n' "$f"; done)
fi
if [ -z "$FILES" ]; then
  FILES="spinax.IDX spinax.INF spinax.HLP SPINAX.CFG spinax.FAM spinax.T spinax.DCT spinax.CTL
/usr/share/consolefonts/cp865-8x8.psf.gz /usr/share/consolefonts/cp850-8x8.psf.gz"
fi
# shellcheck disable=SC2086  # one word a file
set -- $FILES
bytes=$(cat "$@" | wc -c)
# Taking turns, medians: other work on the machine weighs on both alike.
# Each gives the time on the clock and the processor time.
set -- $(env SPINAX_VIDEO=headless SPINAX_INPUT="$DIR/no-keys.txt" "$TIMER" "$RUNS" \
  headless: ./spinax.EXE -- - "$(command -v cat)" "$@")
echo "start-up to the first frame: $1 ms ($2 ms of processor time); cat of the files it reads" \
  "($bytes bytes): $3 ms ($4 ms); ratio $(ratio "$1" "$3") ($(ratio "$2" "$4")) (medians of $RUNS)"

# --- peak memory against sqlite3 ---
peak_kb() {  # the largest of three runs' peak resident set
  best=0
  for _ in 1 2 3; do
    kb=$(/usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -n 1)
    [ "$kb" -gt "$best" ] && best=$kb
  done
  echo "$best"
}
spinax_kb=$(peak_kb env SPINAX_VIDEO=headless SPINAX_INPUT="$DIR/browse.txt" ./spinax.EXE)
sqlite_kb=$(peak_kb sqlite3 "$DIR/plants.db" 'SELECT * FROM plants;')
echo "peak memory browsing 8,184 plants: spinax.EXE $spinax_kb KB, sqlite3 $sqlite_kb KB;" \
  "difference $((spinax_kb - sqlite_kb)) KB, ratio $(ratio "$spinax_kb" "$sqlite_kb")"
