#!/usr/bin/env bash
# Which folders of src/ may include which, checked on every #include line; the layers.check test.
#   check_layers.sh SRC_DIR
# Prints each include that breaks a rule as FILE:LINE: why, and exits 1 when there is one.

# The rooms of src/game, bottom up: a file may include its own room and the rooms before it here.
# The files directly in src/game sit above every room. A new room goes into this list.
GAME_ROOMS=(screen records match tutorial board looks)

# What each layer may include of src/: the front ends (app) may include everything.
declare -A MAY_INCLUDE=(
  [engine]="engine"
  [framework]="engine framework"
  [game]="engine framework game"
  [render]="engine framework render"
)
# Only these layers talk to third-party libraries; the framework and the game see the standard
# library and src/engine.
THIRD_PARTY_LAYERS="engine render app"

STANDARD_HEADERS=" algorithm any array atomic barrier bit bitset cassert ccomplex cctype cerrno cfenv cfloat
  charconv chrono cinttypes ciso646 climits clocale cmath codecvt compare complex concepts
  condition_variable coroutine csetjmp csignal cstdalign cstdarg cstdbool cstddef cstdint cstdio cstdlib
  cstring ctgmath ctime cuchar cwchar cwctype deque exception execution expected filesystem flat_map
  flat_set format forward_list fstream functional future generator initializer_list iomanip ios iosfwd
  iostream istream iterator latch limits list locale map mdspan memory memory_resource mutex new numbers
  numeric optional ostream print queue random ranges ratio regex scoped_allocator semaphore set
  shared_mutex source_location span spanstream sstream stack stacktrace stdexcept stdfloat stop_token
  streambuf string string_view strstream syncstream system_error thread tuple type_traits typeindex
  typeinfo unordered_map unordered_set utility valarray variant vector version
  assert.h complex.h ctype.h errno.h fenv.h float.h inttypes.h iso646.h limits.h locale.h math.h
  setjmp.h signal.h stdalign.h stdarg.h stdatomic.h stdbool.h stddef.h stdint.h stdio.h stdlib.h
  string.h tgmath.h time.h uchar.h wchar.h wctype.h "
STANDARD_HEADERS=$(echo $STANDARD_HEADERS)
STANDARD_HEADERS=" $STANDARD_HEADERS "

set -u
if [ $# -ne 1 ] || [ ! -d "$1" ]; then
  echo "usage: check_layers.sh SRC_DIR" >&2
  exit 2
fi
root=${1%/}
cd "$root" || exit 2

ROOM_ORDER=$(printf ' < %s' "${GAME_ROOMS[@]}")
ROOM_ORDER=${ROOM_ORDER# < }

# Sets `layer` for a path inside src/ ("" when it is in no layer).
layer_of() {
  case $1 in
    engine/*) layer=engine ;;
    framework/*) layer=framework ;;
    game/*) layer=game ;;
    render/*) layer=render ;;
    app/*) layer=app ;;
    *) layer= ;;
  esac
}

# Sets `room` and `rank` for a path inside src/game: the files directly in src/game rank above
# every room, a folder missing from GAME_ROOMS ranks -1.
room_of() {
  local rest=${1#game/}
  if [[ $rest != */* ]]; then
    room=
    rank=${#GAME_ROOMS[@]}
    return
  fi
  room=${rest%%/*}
  rank=-1
  local i
  for i in "${!GAME_ROOMS[@]}"; do
    [ "${GAME_ROOMS[$i]}" = "$room" ] && rank=$i
  done
}

# Sets `path` to $1 with "." and ".." taken out.
normalize() {
  local part out=() IFS=/
  for part in $1; do
    case $part in
      '' | .) ;;
      ..) [ ${#out[@]} -gt 0 ] && unset 'out[${#out[@]}-1]' ;;
      *) out+=("$part") ;;
    esac
  done
  path="${out[*]}"
}

failures=0
report() {
  echo "$root/$1:$2: $3"
  failures=$((failures + 1))
}

declare -A unroomed=()
files=()
while IFS= read -r -d '' f; do files+=("${f#./}"); done < <(
  find . \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' -o -name '*.inl' \) -type f -print0 |
    sort -z)

for file in "${files[@]}"; do
  layer_of "$file"
  [ "$layer" = game ] || continue
  room_of "$file"
  if [ "$rank" -lt 0 ] && [ -z "${unroomed[$room]:-}" ]; then
    unroomed[$room]=1
    report "$file" 1 "game/$room is in no room of GAME_ROOMS ($ROOM_ORDER) in tests/layers/check_layers.sh"
  fi
done

include_re='^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"])([^>"]+)[>"]'
[ ${#files[@]} -gt 0 ] || exit 0
while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  line=${rest%%:*}
  text=${rest#*:}
  [[ $text =~ $include_re ]] || continue
  delim=${BASH_REMATCH[1]}
  name=${BASH_REMATCH[2]}
  layer_of "$file"
  from=$layer
  [ -n "$from" ] && [ "$from" != app ] || continue

  # A header of src/: beside the including file (quotes only), or named from src/.
  target=
  dir=${file%/*}
  if [ "$delim" = '"' ] && [ "$dir" != "$file" ] && [ -f "$dir/$name" ]; then
    normalize "$dir/$name"
    target=$path
  else
    layer_of "$name"
    [ -n "$layer" ] && target=$name
  fi

  if [ -z "$target" ]; then
    [ "$delim" = '<' ] && [[ $STANDARD_HEADERS == *" $name "* ]] && continue
    [[ " $THIRD_PARTY_LAYERS " == *" $from "* ]] && continue
    report "$file" "$line" "$from includes the third-party ${delim}${name}$([ "$delim" = '<' ] && echo '>' || echo '"'); only ${THIRD_PARTY_LAYERS// /, } may"
    continue
  fi

  layer_of "$target"
  to=$layer
  if [[ " ${MAY_INCLUDE[$from]} " != *" $to "* ]]; then
    report "$file" "$line" "$from includes $target, but $from may include only ${MAY_INCLUDE[$from]// /, }"
    continue
  fi

  if [ "$from" = game ] && [ "$to" = game ]; then
    room_of "$file"
    from_room=$room from_rank=$rank
    room_of "$target"
    # A folder in no room is reported once, above.
    [ "$from_rank" -ge 0 ] && [ "$rank" -ge 0 ] || continue
    if [ "$rank" -gt "$from_rank" ]; then
      above=${room:+game/$room}
      report "$file" "$line" "game/$from_room includes $target, but ${above:-the top of src/game} sits above it ($ROOM_ORDER < the top)"
    fi
  fi
done < <(grep -nH -E '^[[:space:]]*#[[:space:]]*include' "${files[@]}")

if [ $failures -gt 0 ]; then
  echo "$failures include(s) break the layers"
  exit 1
fi
echo "every include keeps to its layer (${#files[@]} files)"
