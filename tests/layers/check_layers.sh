#!/usr/bin/env bash
# Which rooms of src/ may include which, checked on every #include line; the layers.check test.
#   check_layers.sh SRC_DIR [ROOMS_TABLE]
# The table (tests/layers/rooms.txt unless given) says what each room may include. Prints each
# include that breaks it as FILE:LINE: why, and exits 1 when there is one; 2 on a bad table.

# The standard library, with clang's coroutine header of old and the C++ runtime's ABI header.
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
  string.h tgmath.h time.h uchar.h wchar.h wctype.h
  experimental/coroutine cxxabi.h "
STANDARD_HEADERS=$(echo $STANDARD_HEADERS)
STANDARD_HEADERS=" $STANDARD_HEADERS "

set -u
if [ $# -lt 1 ] || [ $# -gt 2 ] || [ ! -d "$1" ]; then
  echo "usage: check_layers.sh SRC_DIR [ROOMS_TABLE]" >&2
  exit 2
fi
root=${1%/}
table=${2:-$(cd "$(dirname "$0")" && pwd)/rooms.txt}
[ -f "$table" ] || { echo "no table of rooms at $table" >&2; exit 2; }
table=$(cd "$(dirname "$table")" && pwd)/$(basename "$table")

# MAY[room] is the room's list, padded with spaces; TOPS holds the rooms' first folders, the names
# an include from src/ starts with.
declare -A MAY=() TOPS=() PARENT_OF=()
rooms=()
n=0
while IFS= read -r row || [ -n "$row" ]; do
  n=$((n + 1))
  row=${row%%#*}
  [[ $row =~ ^[[:space:]]*$ ]] && continue
  if [[ ! $row =~ ^[[:space:]]*([A-Za-z0-9_./-]+):(.*)$ ]]; then
    echo "$table:$n: not ROOM: ROOMS IT MAY INCLUDE" >&2
    exit 2
  fi
  room=${BASH_REMATCH[1]%/}
  if [ -n "${MAY[$room]+x}" ]; then
    echo "$table:$n: $room has a row already" >&2
    exit 2
  fi
  MAY[$room]=" $(echo ${BASH_REMATCH[2]}) "
  rooms+=("$room")
  TOPS[${room%%/*}]=1
done <"$table"
for room in "${rooms[@]}"; do
  for named in ${MAY[$room]}; do
    if [ "$named" != third-party ] && [ -z "${MAY[$named]+x}" ] &&
      [[ " ${rooms[*]} " != *" $named/"* ]]; then
      echo "$table: $room names $named, which is no room and holds none" >&2
      exit 2
    fi
  done
  # A room with rooms inside it holds only its own files.
  up=$room
  while [[ $up == */* ]]; do
    up=${up%/*}
    [ -n "${MAY[$up]+x}" ] && PARENT_OF[$up]=1
  done
done

cd "$root" || exit 2

# Sets `room` for a file of src/: the nearest room holding its folder, "" when there is none or
# when that room is split into rooms and the file lies in a folder that is none of them.
declare -A ROOM_OF_DIR=()
room_of() {
  local dir=${1%/*}
  [ "$dir" = "$1" ] && dir=
  if [ -n "${ROOM_OF_DIR[$dir]+x}" ]; then
    room=${ROOM_OF_DIR[$dir]}
    return
  fi
  local at=$dir
  room=
  while [ -n "$at" ]; do
    if [ -n "${MAY[$at]+x}" ]; then
      room=$at
      break
    fi
    [[ $at == */* ]] && at=${at%/*} || at=
  done
  [ -n "$room" ] && [ "$room" != "$dir" ] && [ -n "${PARENT_OF[$room]:-}" ] && room=
  ROOM_OF_DIR[$dir]=$room
}

# Whether room $1 may include a header of room $2.
may_include() {
  [ "$1" = "$2" ] && return 0
  local named
  for named in ${MAY[$1]}; do
    [ "$2" = "$named" ] || [[ $2 == "$named"/* ]] && return 0
  done
  return 1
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
  room_of "$file"
  dir=${file%/*}
  [ "$dir" = "$file" ] && dir=.
  if [ -z "$room" ] && [ -z "${unroomed[$dir]:-}" ]; then
    unroomed[$dir]=1
    report "$file" 1 "$dir is in no room of $table"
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
  room_of "$file"
  from=$room
  # A file in no room is reported once, above.
  [ -n "$from" ] || continue

  # A header of src/: beside the including file (quotes only), or named from src/.
  target=
  dir=${file%/*}
  if [ "$delim" = '"' ] && [ "$dir" != "$file" ] && [ -f "$dir/$name" ]; then
    normalize "$dir/$name"
    target=$path
  elif [ -n "${TOPS[${name%%/*}]:-}" ] && [[ $name == */* ]]; then
    target=$name
  fi

  if [ -z "$target" ]; then
    [ "$delim" = '<' ] && [[ $STANDARD_HEADERS == *" $name "* ]] && continue
    [[ ${MAY[$from]} == *" third-party "* ]] && continue
    close=$([ "$delim" = '<' ] && echo '>' || echo '"')
    report "$file" "$line" "$from includes the third-party $delim$name$close, but its row has no third-party"
    continue
  fi

  room_of "$target"
  to=$room
  [ -n "$to" ] || to=${target%/*}
  if ! may_include "$from" "$to"; then
    allowed=$(echo ${MAY[$from]})
    report "$file" "$line" "$from includes $target, but $from may include only ${allowed:-itself}"
  fi
done < <(grep -nH -E '^[[:space:]]*#[[:space:]]*include' "${files[@]}")

if [ $failures -gt 0 ]; then
  echo "$failures include(s) break the rooms of $table"
  exit 1
fi
echo "every include keeps to its room (${#files[@]} files, ${#rooms[@]} rooms)"
