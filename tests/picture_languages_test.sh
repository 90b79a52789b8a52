#!/bin/sh
# The English picture sources draw what the German ones draw: the same
# commands line for line, only their quoted words differ (and comments);
# and the English pictures built from them are other files than the German.
# Usage: picture_languages_test.sh PICTURE_SOURCES DIST_DIR
set -u
SOURCES=$1
DIST=$2
FAILS=0
# A source without its comments and the words of its texts.
drawing() {
  sed -e 's/^[[:space:]]*#.*//' -e 's/"\([^"\\]\|\\.\)*"/"..."/g' -e 's/[[:space:]]#.*//' \
      -e 's/[[:space:]]*$//' "$1" | grep -v '^$'
}
for german in "$SOURCES"/spinax_*.txt; do
  name=${german##*/}
  english=$SOURCES/english/$name
  if [ ! -f "$english" ]; then
    echo "FAIL: no English version of $name"; FAILS=$((FAILS + 1)); continue
  fi
  drawing "$german" > /tmp/picture_languages_de.$$
  drawing "$english" > /tmp/picture_languages_en.$$
  if ! diff /tmp/picture_languages_de.$$ /tmp/picture_languages_en.$$ > /tmp/picture_languages_diff.$$; then
    echo "FAIL: english/$name draws otherwise than $name:"; cat /tmp/picture_languages_diff.$$
    FAILS=$((FAILS + 1))
  fi
done
rm -f /tmp/picture_languages_*.$$
for f in spinax.T spinax.N spinax.S spinax.A; do
  cmp -s "$DIST/DEUTSCH/$f" "$DIST/ENGLISH/$f" && { echo "FAIL: the English $f is the German one"; FAILS=$((FAILS + 1)); }
  cmp -s "$DIST/DEUTSCH/$f" "$DIST/spinax.$(case $f in *T) echo 2;; *N) echo 3;; *S) echo 4;; *A) echo 5;; esac)" ||
    { echo "FAIL: the German $f is not the distribution's"; FAILS=$((FAILS + 1)); }
done
[ "$FAILS" -eq 0 ]
