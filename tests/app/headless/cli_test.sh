#!/usr/bin/env bash
# The runner as a player of the command line sees it: a script on standard input, the same trace
# twice, the exit statuses of a failed check and of a malformed script, and included scripts.
set -u
runner=$(realpath "$1")
fail() { echo "FAIL: $*"; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

script='boot SampleScene\nframes 1\ndump\n'
first=$(printf "$script" | "$runner" --memory --script -) || fail "the script did not run"
second=$(printf "$script" | "$runner" --memory --script -) || fail "the second run did not run"
[ "$first" = "$second" ] || fail "two runs of one script gave different traces"
echo "$first" | grep -q '"kind":"snapshot".*"state":"MainMenu"' || fail "no snapshot in the main menu: $first"

# A whole sitting, with its random spawns and shakes, plays the same twice from one seed.
scenarios="$(dirname "$0")/../../scenarios"
# The three play side by side: each is a long run under the sanitizers.
"$runner" --memory --seed 7 --script "$scenarios/first_sitting.mm" >"$dir/one" & one_pid=$!
"$runner" --memory --seed 7 --script "$scenarios/first_sitting.mm" >"$dir/two" & two_pid=$!
"$runner" --memory --seed 8 --script "$scenarios/first_sitting.mm" >"$dir/other" & other_pid=$!
wait "$one_pid" || fail "the first sitting did not play"
wait "$two_pid" || fail "the second sitting did not play"
wait "$other_pid"
cmp -s "$dir/one" "$dir/two" || fail "one seed gave two different sittings"
cmp -s "$dir/one" "$dir/other" && fail "another seed gave the very same sitting"

printf 'boot SampleScene\nexpect state == Pause\n' | "$runner" --memory --script - >/dev/null
[ $? -eq 1 ] || fail "a failed expect must exit with 1"

out=$(printf 'boot SampleScene\nframes x\n' | "$runner" --memory --script - 2>&1)
[ $? -eq 2 ] || fail "a malformed script must exit with 2"
echo "$out" | grep -q 'line 2' || fail "the error must name line 2: $out"
echo "$out" | grep -q '"kind"' && fail "nothing may run after a malformed line: $out"

"$runner" --memory --dt 0 --script - </dev/null >/dev/null 2>&1
[ $? -eq 2 ] || fail "a frame duration of 0 must be refused"

"$runner" --memory --screen 1080 --script - </dev/null >/dev/null 2>&1
[ $? -eq 2 ] || fail "a screen size that is not WxH must be refused"
# An include is found beside the script that names it, wherever the runner is started from; a
# script on standard input includes from the working directory.
mkdir -p "$dir/play/common" "$dir/elsewhere"
printf 'pref levelnum 9\n' >"$dir/play/common/nine.mm"
printf 'include common/nine.mm\nboot SampleScene\nexpect level.number == 9\n' >"$dir/play/main.mm"
(cd "$dir/elsewhere" && "$runner" --memory --script ../play/main.mm >/dev/null) \
  || fail "an include beside the script was not found from another folder"
(cd "$dir/play" && printf 'include common/nine.mm\nboot SampleScene\nexpect level.number == 9\n' \
  | "$runner" --memory --script - >/dev/null) || fail "standard input must include from the working directory"

# A missing include and an include cycle are malformed scripts: status 2, the line named, nothing run.
printf 'boot SampleScene\nframes 1\ninclude common/gone.mm\n' >"$dir/play/missing.mm"
out=$("$runner" --memory --script "$dir/play/missing.mm" 2>&1)
[ $? -eq 2 ] || fail "a missing include must exit with 2"
echo "$out" | grep -q 'line 3' || fail "the error must name line 3: $out"
echo "$out" | grep -q '"kind"' && fail "nothing may run after a missing include: $out"
printf 'include b.mm\n' >"$dir/play/a.mm"
printf 'boot SampleScene\ninclude a.mm\n' >"$dir/play/b.mm"
out=$("$runner" --memory --script "$dir/play/a.mm" 2>&1)
[ $? -eq 2 ] || fail "an include cycle must exit with 2"
echo "$out" | grep -q 'b.mm line 2' || fail "the error must name line 2 of b.mm: $out"
echo "$out" | grep -q '"kind"' && fail "nothing may run after an include cycle: $out"
# Four instances started at once on one data folder all run: each waits for the others' writes.
printf 'pref money 100\nboot SampleScene\nframes 2\npref money 200\nexpect prefs.money == 200\n' >"$dir/four.mm"
pids=()
for i in 1 2 3 4; do
  "$runner" --data-dir "$dir/shared" --script "$dir/four.mm" >"$dir/four-$i.trace" 2>&1 &
  pids+=($!)
done
for i in 0 1 2 3; do
  wait "${pids[$i]}" || fail "instance $((i + 1)) of four started together failed: $(grep -m1 error "$dir/four-$((i + 1)).trace")"
done

# Bad options and files end in a clear line and a non-zero status, never a crash or a hang: one row
# a fault, as "status|what the line says|arguments".
printf 'boot SampleScene\nframes 1\n' >"$dir/ok.mm"
while IFS='|' read -r want says args; do
  out=$(eval timeout 60 "\"$runner\"" --memory $args 2>&1 </dev/null)
  got=$?
  [ "$got" -eq "$want" ] || fail "$args: exit $got, not $want: $out"
  echo "$out" | grep -q -- "$says" || fail "$args: the error must say \"$says\": $out"
done <<ROWS
2|--dt|--dt 1e308 --script "$dir/ok.mm"
2|--dt|--dt nan --script "$dir/ok.mm"
2|--dt|--dt 0.00001 --script "$dir/ok.mm"
2|folder|--script "$dir"
2|at most|--script /dev/zero
3|cannot write the trace|--script "$dir/ok.mm" --trace /dev/full
ROWS
# scripts/play runs the headless demo where no window opens, with the window's command line: the
# runner gets only the options it takes, and the window's own are named as left out.
source "$(dirname "$0")/../../../scripts/runner-options.sh"
while IFS='|' read -r args kept dropped; do
  eval headless_demo_args $args
  [ "${demo_args[*]}" = "$kept" ] || fail "play $args: the runner got \"${demo_args[*]}\", not \"$kept\""
  [ "${dropped_args[*]-}" = "$dropped" ] || fail "play $args: left out \"${dropped_args[*]-}\", not \"$dropped\""
done <<ROWS
--window 400x800|--memory --script scripts/demo.mm|--window 400x800
--window=400x800 --seed 3 --frames 20|--memory --script scripts/demo.mm --seed 3|--window=400x800 --frames 20
--screen 360x780 --screenshot a.png --font f.ttf --trace-prefs|--memory --script scripts/demo.mm --screen 360x780 --trace-prefs|--screenshot a.png --font f.ttf
--memory --script=x.mm --dt 0.02|--memory --script=x.mm --dt 0.02|
|--memory --script scripts/demo.mm|
ROWS
headless_demo_args --window 400x800 --frames 3 --script "$dir/ok.mm" --seed 2
out=$(timeout 60 "$runner" "${demo_args[@]}" 2>&1 </dev/null) || fail "the runner refused the demo's options ${demo_args[*]}: $out"

echo "1 passed, 0 failed"
