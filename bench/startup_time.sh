#!/bin/sh
# Start-up to the first browse frame, headless, on the sample installation:
# a key script (no title pause) that quits at once. Prints the mean of
# 20 runs in milliseconds.
set -e
BUILD=${1:-$(dirname "$0")/../build}
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT
"$(dirname "$0")/../scripts/lay-out-demo" "$BUILD/dist" "$DIR"
printf 'QZ\033j' > "$DIR/quit.kbd"
cd "$DIR"
start=$(date +%s%N)
for i in $(seq 20); do SPINAX_VIDEO=headless ./spinax.EXE quit.kbd 0 >/dev/null; done
end=$(date +%s%N)
echo "start-up to first browse frame and quit: $(( (end - start) / 20000000 )) ms a run (mean of 20)"
