#!/bin/sh
# The layer check on a small tree of its own: quiet where every include
# points down, and where one does not, each kind of wrong include named by
# file and line, and a folder of code without a layer named too.
# Usage: check_layers_test.sh CHECK_LAYERS WORKDIR
set -u
CHECK=$1
WORK=$2
FAILS=0
rm -rf "$WORK" && mkdir -p "$WORK/tree" || exit 1
TREE=$WORK/tree
fail() { echo "FAIL $*"; FAILS=$((FAILS + 1)); }

# put FILE LINE...: a file of the tree, one include a line.
put() {
  file=$TREE/$1
  shift
  mkdir -p "$(dirname "$file")"
  printf '%s\n' "$@" >"$file"
}

cat >"$WORK/layers.txt" <<'EOF'
low 0
mid 1
fa 2 feature
fb 2 feature
top 3
side 3
absent 3
tests outside
EOF

put low/low.h '#pragma once'
put mid/mid.cpp '#include "mid.h"' '#include "mid/mid.h"' '#include "low/low.h"'
put fa/fa.cpp '#include "mid/mid.h"' '#include "low/low.h"'
put fb/fb.h '#pragma once'
put top/top.cpp '#include "side/side.h"' '#include "fa/fa.h"' '#include "fb/fb.h"'
put side/side.h '#pragma once'
put tests/test.cpp '#include "top/top.h"' '#include "nowhere/x.h"'
put build-x/gen.cpp '#include "top/top.h"'

sh "$CHECK" "$WORK/layers.txt" "$TREE" >"$WORK/out" 2>"$WORK/err"
status=$?
[ $status -eq 0 ] || fail "a tree that keeps to its layers: exit $status: $(cat "$WORK/err")"
[ -s "$WORK/err" ] && fail "a tree that keeps to its layers: reported $(cat "$WORK/err")"

# Each wrong include, deeper in a folder too.
put mid/up.cpp '#include "low/low.h"' '#include "top/top.h"'
put fa/sub/other.h '#pragma once' '' '#include "fb/fb.h"'
put low/lost.cpp '#include "nowhere/x.h"'
put stray/stray.cpp '#include "low/low.h"'

sh "$CHECK" "$WORK/layers.txt" "$TREE" >"$WORK/out" 2>"$WORK/err"
status=$?
[ $status -eq 1 ] || fail "wrong includes: exit $status, not 1"
cat >"$WORK/expected" <<'EOF'
fa/sub/other.h:3: the feature fa includes the feature fb
low/lost.cpp:1: includes nowhere/, a folder without a layer
mid/up.cpp:2: mid (layer 1) includes top (layer 3), which is above it
stray/: a folder of system code without a layer in SPINAX_LAYERS (CMakeLists.txt)
EOF
LC_ALL=C sort "$WORK/err" | diff "$WORK/expected" - || fail "wrong includes: not the reports above"
[ -s "$WORK/out" ] && fail "wrong includes: the check still says $(cat "$WORK/out")"

# Without its list the check cannot tell anything.
sh "$CHECK" "$WORK/missing.txt" "$TREE" >/dev/null 2>&1
status=$?
[ $status -eq 2 ] || fail "no layer list: exit $status, not 2"

[ $FAILS -eq 0 ] || exit 1
echo "layer check: each wrong include named by file and line"
