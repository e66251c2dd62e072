#!/usr/bin/env bash
# The window under a virtual display (Xvfb), played with real input events (xdotool: clicks, a
# merge drag, random presses and waits) and recorded with --record; the native runner (and, when
# given, the runner under node) replays each recording and must meet every digest it holds. Two
# sittings on one data folder: the second starts from the first's stored progress, written as its
# `pref` lines. Usage: window_round_trip.sh GAME RUNNER [SECONDS] [NODE_RUNNER_JS]
# (MM_SOAK_SEED picks the random play.) Exit 77 (skipped) where Xvfb or xdotool is missing.
set -u
game=$1 runner=$2 seconds=${3:-6} node_runner=${4:-}
for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "SKIP: no $tool (scripts/install-deps installs it)"; exit 77; }
done
if [ -z "${MM_IN_XVFB:-}" ]; then
  exec env MM_IN_XVFB=1 xvfb-run -a -s "-screen 0 1024x1000x24" bash "$0" "$@"
fi
fail() { echo "FAIL: $*"; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
RANDOM=${MM_SOAK_SEED:-$$}
echo "seed ${MM_SOAK_SEED:-$$}"
export SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0

# Where the board's first areas lie on a 390x844 screen, from the lesson finger as the runner sees it
# (world points from the bottom left; the window's from the top left).
printf 'screen 390 844\nboot\nuntil state == MainMenu 30\ntap 195 408\nuntil tutorial.caption == "BUY EGG" 10\ndump\ntap area 0\nuntil tutorial.caption == "BUY ANOTHER EGG" 10\ndump\n' |
  "$runner" --memory --script - >"$dir/where.trace" || fail "the runner could not find the areas"
mapfile -t areas < <(grep -o '"finger":\[[^]]*\]' "$dir/where.trace" | tr -d '"finger:[]' |
  awk -F, '{printf "%d %d\n", $1, 844 - $2}')
[ ${#areas[@]} -eq 2 ] || fail "no lesson finger in the runner's dump"
read -r a0x a0y <<<"${areas[0]}"
read -r a1x a1y <<<"${areas[1]}"
start="195 436" pause="357 32" resume="195 393" save="195 335" no="260 407"

sitting() {
  local n=$1 wid pid
  "$game" --data-dir "$dir/data" --record "$dir/sitting$n.mm" --window 390x844 >"$dir/trace$n" 2>"$dir/err$n" &
  pid=$!
  wid=$(timeout 30 xdotool search --sync --onlyvisible --name "Merge March" | head -n 1)
  [ -n "$wid" ] || fail "no window came up: $(tail -n 3 "$dir/err$n")"
  click() { xdotool mousemove --window "$wid" "$1" "$2" click 1; sleep "0.$((RANDOM % 4))$((RANDOM % 10))"; }
  drag() {
    xdotool mousemove --window "$wid" "$1" "$2" mousedown 1
    for i in 1 2 3 4 5 6; do
      xdotool mousemove --window "$wid" $(($1 + ($3 - $1) * i / 6)) $(($2 + ($4 - $2) * i / 6))
      sleep "0.0$((RANDOM % 10))"
    done
    xdotool mouseup 1
    sleep "0.$((RANDOM % 3))"
  }
  # The game's own time, not the wall's, says when the menu and the lesson are up: a digest is
  # written every three seconds of it, and a sanitized window is slow.
  # Until the window has opened its recording there is no file: no digest yet.
  digests() { if [ -f "$dir/sitting$n.mm" ]; then grep -c '^digest ' "$dir/sitting$n.mm"; else echo 0; fi; }
  wait_digests() {
    for _ in $(seq 600); do [ "$(digests)" -ge "$1" ] && return; sleep 0.1; done
    fail "sitting $n: the game did not reach $1 digests"
  }
  wait_digests 1
  click $start
  wait_digests 2
  click $a0x $a0y
  click $a1x $a1y
  drag $a0x $a0y $a1x $a1y
  local end=$((SECONDS + seconds))
  while [ $SECONDS -lt $end ]; do
    case $((RANDOM % 6)) in
      0 | 1) click $((40 + RANDOM % 310)) $((480 + RANDOM % 300)) ;;
      2) drag $a1x $a1y $((40 + RANDOM % 310)) $((100 + RANDOM % 300)) ;;
      3) drag $a0x $a0y $a1x $a1y ;;
      4) click $pause; click $resume ;;
      5) sleep "0.$((RANDOM % 10))" ;;
    esac
  done
  wait_digests $(($(digests) + 1))
  # The pause panel's SAVE THIS SITTING writes the sitting so far into the data folder. The
  # random play may have left the exit question open (NO answers it) or a lesson on screen, which
  # hides the pause button: then the lessons are played out (buy, merge, send) and the pause tried
  # again.
  if [ "$n" = 2 ]; then
    for attempt in 1 2 3 4; do
      click $pause
      wait_digests $(($(digests) + 1))
      click $save
      sleep 1
      ls "$dir"/data/sittings/*.mm >/dev/null 2>&1 && break
      click $no
      click $resume
      click $a0x $a0y
      click $a1x $a1y
      drag $a0x $a0y $a1x $a1y
      drag $a1x $a1y 195 300
      wait_digests $(($(digests) + 1))
    done
  fi
  kill -TERM "$pid"  # SDL hands the signal to the game as a closed window
  wait "$pid" || fail "sitting $n: the window exited $?: $(tail -n 3 "$dir/err$n")"
}

replay() {
  local n=$1 digests
  digests=$(grep -c '^digest ' "$dir/sitting$n.mm")
  [ "$digests" -ge 2 ] || fail "sitting $n holds $digests digests"
  "$runner" --memory --script "$dir/sitting$n.mm" --trace "$dir/native$n.trace" ||
    fail "sitting $n does not replay natively: $(grep '"error"' "$dir/native$n.trace" | head -n 2)"
  if [ -n "$node_runner" ]; then
    node "$node_runner" --memory --script "$dir/sitting$n.mm" --trace "$dir/node$n.trace" ||
      fail "sitting $n does not replay under node: $(grep '"error"' "$dir/node$n.trace" | head -n 2)"
    cmp -s "$dir/native$n.trace" "$dir/node$n.trace" || fail "sitting $n: the native and node replays differ"
  fi
  echo "sitting $n: $(grep -c . "$dir/sitting$n.mm") lines, $digests digests met on replay$([ -n "$node_runner" ] && echo ", natively and under node")"
}

sitting 1
replay 1
sitting 2
grep -q '^pref ' "$dir/sitting2.mm" || fail "the second sitting starts from no stored settings"
replay 2
saved=$(ls "$dir"/data/sittings/*.mm 2>/dev/null | head -n 1)
[ -n "$saved" ] || fail "SAVE THIS SITTING saved nothing: $(tail -n 3 "$dir/err2")"
cp "$saved" "$dir/sitting3.mm"
replay 3
echo "ok"
