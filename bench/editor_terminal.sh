#!/bin/bash
# SPINAXED beside vim in a real terminal (tmux), the whole process timed:
# the first screen of a 1 MB file, a typed key until it is on the screen,
# and the exit key until the program has ended. Both programs run on the
# same file in the same tmux server, one after the other. One tmux client
# in control mode sends the keys and polls the screen (capture-pane), so a
# poll costs well under a millisecond; the floor column shows what the
# method itself adds (a printf and the terminal's own echo, which answer
# at once). Medians of RUNS starts (keys: RUNS x 10) in ms, and the ratio.
#   bench/editor_terminal.sh [SPINAXED [RUNS]]
# Not a test: it prints figures and never fails on them.
set -u
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BIN=${1:-$ROOT/build/spinaxed/spinaxed}
RUNS=${2:-5}
command -v tmux >/dev/null 2>&1 || { echo "editor_terminal: tmux missing, skipped"; exit 0; }
command -v vim >/dev/null 2>&1 || { echo "editor_terminal: vim missing, skipped"; exit 0; }
[ -x "$BIN" ] || { echo "editor_terminal: no SPINAXED at $BIN, skipped"; exit 0; }

WORK=$(mktemp -d)
T="tmux -L spinaxed_bench_$$"
CTL_PID=""
# (The control client goes first: a server with a client nobody reads from
# does not end.)
trap '[ -n "$CTL_PID" ] && kill $CTL_PID 2>/dev/null; $T kill-server >/dev/null 2>&1; rm -rf "$WORK"' EXIT
trap 'exit 1' INT TERM HUP
exec </dev/null  # nothing here reads a terminal; tmux gets none to take
# 1 MB of CP437 text with CR LF, as an export of the collection looks.
awk 'BEGIN { for (i = 0; i < 15887; i++) {
  s = sprintf("Zeile %d Kaktus M\204rz ", i)
  while (length(s) < 64) s = s "x"
  printf "%s\r\n", s } }' > "$WORK/BIG.TXT"
# The first window ends the server should this script be killed outright.
$T new-session -d -s bench -x 100 -y 30 "while kill -0 $$ 2>/dev/null; do sleep 1; done; $T kill-server" ||
  exit 1
$T set-option -g remain-on-exit on

coproc CTL { exec $T -C attach-session -t bench 2>/dev/null; }
# reply: the next reply of the control client; its text in OUT.
reply() {
  local line in_block=0
  OUT=""
  while IFS= read -r line <&"${CTL[0]}"; do
    case $line in
      %begin*) in_block=1; OUT="" ;;
      %end* | %error*) [ $in_block = 1 ] && return 0 ;;
      *) [ $in_block = 1 ] && OUT+="$line"$'\n' ;;
    esac
  done
  return 1
}
# ctl COMMAND: one tmux command through the control client.
ctl() {
  printf '%s\n' "$1" >&"${CTL[1]}"
  reply
}
reply  # the attach's own
ctl "refresh-client -f no-output"

now() { echo "${EPOCHREALTIME/./}"; }  # microseconds, no process started
ms() { awk -v d=$(($2 - $1)) 'BEGIN { printf "%.1f\n", d / 1000 }'; }
# until_shown TEXT: polls until TEXT is on the screen (5 s at most).
until_shown() {
  local limit=$(($(now) + 5000000))
  while [ "$(now)" -lt $limit ]; do
    ctl "capture-pane -p -t bench:ed"
    case $OUT in *"$1"*) return 0 ;; esac
  done
  return 1
}
until_ended() {
  local limit=$(($(now) + 5000000))
  while [ "$(now)" -lt $limit ]; do
    ctl "display-message -p -t bench:ed '#{pane_dead}'"
    [ "$OUT" = $'1\n' ] && return 0
  done
  return 1
}
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
start() {  # start COMMAND: a fresh window with COMMAND in the benchmark's directory
  ctl "kill-window -t bench:ed"
  rm -f "$WORK"/.BIG.TXT.sw?  # vim's swap file of a killed run
  ctl "new-window -d -t bench -n ed \"cd '$WORK' && exec env LANG=C.UTF-8 $1\""
}

# measure NAME COMMAND PREP_KEYS QUIT_KEYS [after]: fills NAME.first, .key,
# .quit; the keys show before the text's first line (after it with "after").
measure() {
  local name=$1 cmd=$2 prep=$3 quit=$4 where=${5:-before} run=0 t0 typed k want
  : > "$WORK/$name.first"; : > "$WORK/$name.key"; : > "$WORK/$name.quit"
  while [ $run -lt "$RUNS" ]; do
    t0=$(now)
    start "$cmd"
    until_shown "Zeile 0 Kaktus" || { echo "$name: no first screen"; echo "$OUT"; return 1; }
    ms "$t0" "$(now)" >> "$WORK/$name.first"
    if [ -n "$quit" ]; then  # the text is still unchanged: nothing to ask
      sleep 0.2
      t0=$(now)
      ctl "send-keys -t bench:ed $quit"
      until_ended || { echo "$name: did not end"; return 1; }
      ms "$t0" "$(now)" >> "$WORK/$name.quit"
      start "$cmd"
      until_shown "Zeile 0 Kaktus" || return 1
    fi
    [ -n "$prep" ] && ctl "send-keys -t bench:ed $prep"
    sleep 0.3
    # Keys typed at the start of the text, each timed until it shows.
    typed=""
    for k in a b c d e f g h j k; do
      sleep 0.2  # from idle: more than the keyboard's 100 ms since the last key
      typed+=$k
      t0=$(now)
      ctl "send-keys -t bench:ed $k"
      [ "$where" = after ] && want="Zeile 0 Kaktus$typed" || want="${typed}Zeile 0 Kaktus"
      until_shown "$want" || { echo "$name: key $k not shown"; echo "$OUT"; return 1; }
      ms "$t0" "$(now)" >> "$WORK/$name.key"
    done
    run=$((run + 1))
  done
}

measure floor "sh -c 'printf \\\"Zeile 0 Kaktus\\\"; exec cat'" "" "" after || exit 0
measure spinaxed "'$BIN' BIG.TXT 0 x" "" "M-x" || exit 0
measure vim "vim -u NONE BIG.TXT" "i" "Escape : q ! Enter" || exit 0

printf '%-21s %9s %9s %7s %9s\n' "ms, median of $RUNS" SPINAXED vim ratio floor
for m in first key quit; do
  s=$(median < "$WORK/spinaxed.$m")
  v=$(median < "$WORK/vim.$m")
  f=$(median < "$WORK/floor.$m")
  case $m in first) label="first screen (1 MB)" ;; key) label="key to screen" ;; quit) label="exit key to end" ;; esac
  printf '%-21s %9s %9s %7s %9s\n' "$label" "$s" "$v" \
    "$(awk -v s="$s" -v v="$v" 'BEGIN { if (v > 0) printf "%.1fx", s / v; else print "-" }')" "$f"
done
