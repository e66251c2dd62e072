#!/usr/bin/env bash
# mergemarch as the command line sees it: a screenshot of the runner's screen size from a script on
# standard input, a failed check's status passed on with the picture still drawn, a window that
# plays a few frames on SDL's offscreen driver and closes by itself, and the display probe.
set -u
game="$1"
fail() { echo "FAIL: $*"; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# The width and height of a PNG, from its header.
size() { od -An -tu1 -j16 -N8 "$1" | awk '{printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}'; }

printf 'boot SampleScene\nframes 2\n' | "$game" --memory --screen 360x780 --script - --screenshot "$dir/a.png" >"$dir/trace" \
  || fail "the screenshot run failed"
[ "$(head -c 8 "$dir/a.png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "no PNG written"
[ "$(size "$dir/a.png")" = "360x780" ] || fail "the PNG is $(size "$dir/a.png"), not the screen's 360x780"

# --pixel-ratio draws as the page does on such a device: at 2 the scene of 360 x 780 is within the
# page's budget, the same picture; at 3 it is drawn at 240 x 520 under the canvas, the picture's size
# the same.
for ratio in 2 3; do
  printf 'boot SampleScene\nframes 2\n' | "$game" --memory --screen 360x780 --pixel-ratio "$ratio" --script - \
    --screenshot "$dir/ratio$ratio.png" >/dev/null || fail "the screenshot at a pixel ratio of $ratio failed"
done
cmp -s "$dir/a.png" "$dir/ratio2.png" || fail "at a pixel ratio of 2 the picture is the one without a ratio"
[ "$(size "$dir/ratio3.png")" = "360x780" ] || fail "at a pixel ratio of 3 the PNG is $(size "$dir/ratio3.png")"
cmp -s "$dir/a.png" "$dir/ratio3.png" && fail "at a pixel ratio of 3 the scene is drawn at fewer pixels"

printf 'boot SampleScene\nexpect state == Pause\n' | "$game" --memory --screen 200x400 --script - \
  --screenshot "$dir/b.png" >/dev/null
[ $? -eq 1 ] || fail "a failed expect must exit with 1"
[ -s "$dir/b.png" ] || fail "the picture of a failed run helps find why: it must still be drawn"

printf 'boot SampleScene\nframes x\n' | "$game" --memory --script - --screenshot "$dir/c.png" >/dev/null 2>&1
[ $? -eq 2 ] || fail "a malformed script must exit with 2"

"$game" --memory --window 540 --frames 1 >/dev/null 2>&1
[ $? -eq 2 ] || fail "a window size that is not WxH must be refused"

SDL_VIDEODRIVER=offscreen "$game" --memory --frames 20 --window 270x585 >"$dir/window.out" 2>&1 \
  || fail "the window did not play 20 frames: $(cat "$dir/window.out")"

env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$game" --probe-display >"$dir/probe.out" 2>&1
[ $? -eq 4 ] || fail "with no display the probe must say 4"
[ -s "$dir/probe.out" ] && fail "the probe prints nothing: $(cat "$dir/probe.out")"
# The X server dying under the window: its own status (5) and one line of the game's, not Xlib's
# exit 1, and what was stored before is kept. Where Xvfb is installed.
if command -v Xvfb >/dev/null; then
  Xvfb -displayfd 3 -nolisten tcp 3>"$dir/display" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do [ -s "$dir/display" ] && break; sleep 0.1; done
  printf 'pref money 4321\nboot\nframes 2\n' >"$dir/lost.mm"
  ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" DISPLAY=":$(cat "$dir/display")" SDL_AUDIODRIVER=dummy \
    timeout 120 "$game" --data-dir "$dir/lost" --script "$dir/lost.mm" >/dev/null 2>"$dir/lost.err" &
  window=$!
  for _ in $(seq 600); do [ -s "$dir/lost/prefs.db" ] && break; sleep 0.1; done
  sleep 1
  kill "$xvfb"
  wait "$window"
  got=$?
  [ "$got" -eq 5 ] || fail "a lost display must exit with 5, not $got: $(cat "$dir/lost.err")"
  [ "$(grep -c 'the display went away' "$dir/lost.err")" -eq 1 ] || fail "no line of its own: $(cat "$dir/lost.err")"
  grep -q 'XIO\|X connection' "$dir/lost.err" && fail "Xlib's own message is not the game's: $(cat "$dir/lost.err")"
  printf 'boot SampleScene\nexpect prefs.money == 4321\n' | "$game" --data-dir "$dir/lost" --script - --screenshot "$dir/lost.png" \
    >/dev/null 2>&1 || fail "the progress stored before the display went away was lost"
fi

# Bad options and files end in a clear line and a non-zero status, never a crash: one row a fault,
# as "status|what the line says|arguments".
printf 'boot SampleScene\nframes 1\n' >"$dir/ok.mm"
while IFS='|' read -r want says args; do
  # These rows check the status and the line; the leak checker's exit-time tracer, on a run whose
  # software GL threads are still winding down, has been seen to crash on its own.
  out=$(ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" eval timeout 60 "\"$game\"" --memory $args 2>&1 </dev/null)
  got=$?
  [ "$got" -eq "$want" ] || fail "$args: exit $got, not $want: $out"
  echo "$out" | grep -q -- "$says" || fail "$args: the error must say \"$says\": $out"
done <<ROWS
2|folder|--script "$dir" --screenshot "$dir/d.png"
2|at most|--script /dev/zero --screenshot "$dir/d.png"
2|--dt|--dt nan --script "$dir/ok.mm" --screenshot "$dir/d.png"
3|cannot write the trace|--script "$dir/ok.mm" --screenshot "$dir/d.png" --trace /dev/full
3|cannot write the screenshot|--script "$dir/ok.mm" --screenshot /dev/full
3|cannot write the screenshot|--script "$dir/ok.mm" --screenshot "$dir/no/such/folder/d.png"
3|not a sound TrueType font|--font "$dir/ok.mm" --script "$dir/ok.mm" --screenshot "$dir/d.png"
ROWS
echo "1 passed, 0 failed"
