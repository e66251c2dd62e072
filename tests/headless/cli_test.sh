#!/usr/bin/env bash
# The runner as a player of the command line sees it: a script on standard input, the same trace
# twice, and the exit statuses of a failed check and of a malformed script.
set -u
runner="$1"
fail() { echo "FAIL: $*"; exit 1; }

script='boot SampleScene\nframes 1\ndump\n'
first=$(printf "$script" | "$runner" --memory --script -) || fail "the script did not run"
second=$(printf "$script" | "$runner" --memory --script -) || fail "the second run did not run"
[ "$first" = "$second" ] || fail "two runs of one script gave different traces"
echo "$first" | grep -q '"kind":"snapshot".*"state":"MainMenu"' || fail "no snapshot in the main menu: $first"

# A whole sitting, with its random spawns and shakes, plays the same twice from one seed.
scenarios="$(dirname "$0")/../scenarios"
one=$("$runner" --memory --seed 7 --script "$scenarios/first_sitting.mm") || fail "the first sitting did not play"
two=$("$runner" --memory --seed 7 --script "$scenarios/first_sitting.mm") || fail "the second sitting did not play"
[ "$one" = "$two" ] || fail "one seed gave two different sittings"
other=$("$runner" --memory --seed 8 --script "$scenarios/first_sitting.mm")
[ "$one" != "$other" ] || fail "another seed gave the very same sitting"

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
echo "1 passed, 0 failed"
