#!/usr/bin/env bash
# The layer check against small trees of its own (tests/fixtures/layers, whose rooms.txt splits
# every layer into rooms): whether it passes each tree, and the FILE:LINE of every include it must
# name there, and no other.
set -u
here=$(cd "$(dirname "$0")" && pwd)
trees="$here/../fixtures/layers"
failed=0

# expect TREE STATUS [FILE:LINE ...]
expect() {
  local tree=$1 status=$2 out got place
  shift 2
  out=$(bash "$here/check_layers.sh" "$trees/$tree" "$trees/rooms.txt" 2>&1)
  got=$?
  if [ $got -ne "$status" ]; then
    echo "FAIL $tree: exit status $got, not $status"$'\n'"$out"
    failed=1
    return
  fi
  local named
  named=$(grep -c "^$trees/$tree/[^:]*:[0-9]*: " <<<"$out")
  if [ "$named" -ne $# ]; then
    echo "FAIL $tree: named $named includes, not $#"$'\n'"$out"
    failed=1
  fi
  for place in "$@"; do
    if ! grep -qF "$trees/$tree/$place: " <<<"$out"; then
      echo "FAIL $tree: $place is not named"$'\n'"$out"
      failed=1
    fi
  done
}

expect clean 0
expect upward 1 framework/core/Brain.h:5
expect third_party_in_game 1 game/records/Table.h:2
expect room_circle 1 game/records/Table.h:2
expect render_and_relative 1 render/Draw.cpp:1 engine/world/World.cpp:1
expect top_and_unlisted 1 game/match/Fight.h:2 game/battle/Old.h:1
expect engine_upward 1 engine/scene/Object.h:3
expect framework_upward 1 framework/services/Pool.cpp:2
expect app_upward 1 app/session/Session.h:4 app/desktop/Window.h:2

# A table that names a room without a row, or gives a room two rows, is refused before any file.
table=$(mktemp)
for bad in $'game/match: game/recrods\ngame/records: engine' $'engine:\nengine: third-party'; do
  printf '%b\n' "$bad" >"$table"
  out=$(bash "$here/check_layers.sh" "$trees/clean" "$table" 2>&1)
  got=$?
  if [ $got -ne 2 ]; then
    echo "FAIL a bad table: exit status $got, not 2"$'\n'"$out"
    failed=1
  fi
done
rm -f "$table"

[ $failed -eq 0 ] && echo "every tree checked as expected"
exit $failed
