#!/usr/bin/env bash
# The auto-player from the command line: a short sitting writes a report that shows the first
# level won, the same report twice from one seed, and a picture and a table on request.
set -u
runner="$1"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$runner" --bot --sittings 1 --seed 1 --levels 2 --report "$out/one.json" --svg "$out/one.svg" --table \
  >"$out/table.md" || fail "the sitting did not play"
"$runner" --bot --sittings 1 --seed 1 --levels 2 --report "$out/two.json" || fail "the second sitting did not play"
cmp -s "$out/one.json" "$out/two.json" || fail "one seed gave two different reports"

# The report's first level: level 1, won by the one sitting. The report is indented JSON, one
# key a line, so its lines can be read in order.
first=$(sed -n '/"levels": \[/,/}/p' "$out/one.json")
echo "$first" | grep -q '"level": 1,' || fail "the first level of the report is not level 1: $first"
echo "$first" | grep -q '"won": 1,' || fail "level 1 was not won: $first"
grep -q '"totals": {' "$out/one.json" || fail "the report has no totals"
[ "$(head -c 1 "$out/one.json")" = "{" ] && [ "$(tail -c 2 "$out/one.json")" = "}" ] ||
  fail "the report is not one JSON object"

grep -q '^<svg ' "$out/one.svg" && grep -q '</svg>' "$out/one.svg" || fail "no SVG picture"
grep -q '^| 1 | Level 1 | 1 |' "$out/table.md" || fail "the table has no row for level 1: $(cat "$out/table.md")"

# Kinds of player: a named profile, a file of knobs over it, and the match list on request; the
# default report has no match list, as before.
! grep -q '"matches": \[' "$out/one.json" || fail "the default report lists matches"
"$runner" --bot --profile casual --sittings 1 --seed 1 --levels 1 --report "$out/casual.json" --report-matches ||
  fail "the casual player did not play"
grep -q '"matches": \[' "$out/casual.json" || fail "no match list with --report-matches"
cmp -s "$out/casual.json" "$out/one.json" && fail "the casual player played as the sharp one"
"$runner" --bot --profile lazy --levels 1 >/dev/null 2>&1
[ $? -eq 2 ] || fail "an unknown profile must be refused"
printf 'movesPerGlance = 2\nslowness = 3\n' >"$out/bad.profile"
said=$("$runner" --bot --profile-file "$out/bad.profile" --levels 1 2>&1 >/dev/null)
[ $? -eq 2 ] || fail "a faulty profile file must be refused"
echo "$said" | grep -q 'bad.profile:2: no such key "slowness"' || fail "the faulty line must be named: $said"

"$runner" --bot --sittings 0 >/dev/null 2>&1
[ $? -eq 2 ] || fail "zero sittings must be refused"

# A game that cannot start (damaged settings found when the loading screen hands over) stops the
# sitting as broken, with status 3, instead of playing a board with no level until the time limit.
printf 'content "Level Settings.json" /Levels 7\n' >"$out/damaged.mm"
said=$(timeout 120 "$runner" --bot --script "$out/damaged.mm" --levels 1 2>&1 >/dev/null)
[ $? -eq 3 ] || fail "a game that cannot start must exit with 3: $said"
echo "$said" | grep -q "could not start" || fail "the sitting must say the game could not start: $said"
echo "1 passed, 0 failed"
