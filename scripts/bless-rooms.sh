#!/bin/sh
# Replays every recorded room solution of data/inputs/rooms/replays.txt in varnok-headless and
# writes each final state hash back into the table, then shows which rooms changed. A line may end
# in the field "water": that replay starts in the water run (--water-run); further fields "hat=N"
# (--hat N) and "heart" (--heart-fixed) start it wearing a hat or with Squid's heart fixed.
# Run after an intended change to movement, the AI or a room:  scripts/bless-rooms.sh [BUILD_DIR]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
table=$root/data/inputs/rooms/replays.txt
headless=$build/varnok-headless
[ -x "$headless" ] || { echo "bless-rooms: no $headless (build first)" >&2; exit 2; }
tmp=$(mktemp)
trap 'rm -f "$tmp"' EXIT
status=0
while IFS= read -r line; do
    case "$line" in
    ''|'#'*) printf '%s\n' "$line" >>"$tmp"; continue ;;
    esac
    set -- $line
    room=$1 diff=$2 frames=$3 input=$4 exit_room=$5 old=$6
    shift 6
    water="$*"
    water_opt=
    for flag in "$@"; do
        case "$flag" in
        water) water_opt="$water_opt --water-run" ;;
        hat=*) water_opt="$water_opt --hat ${flag#hat=}" ;;
        heart) water_opt="$water_opt --heart-fixed" ;;
        esac
    done
    out=$("$headless" --room "$room" --frames "$frames" --difficulty "$diff" \
        --input "$root/data/inputs/rooms/$input" --state-hash $water_opt) || { echo "bless-rooms: $room failed" >&2; status=1; }
    hash=$(printf '%s' "$out" | sed -n 's/.*"state_hash":"\([0-9a-f]*\)".*/\1/p')
    ended=$(printf '%s' "$out" | sed -n 's/.*"room":"\([^"]*\)".*/\1/p')
    if [ "$ended" != "$exit_room" ]; then
        echo "bless-rooms: $room at difficulty $diff ends in $ended, not $exit_room: the solution is broken" >&2
        status=1
        hash=$old
    fi
    [ "$hash" != "$old" ] && echo "changed: $room difficulty $diff: $old -> $hash"
    printf '%s %s %s %s %s %s%s\n' "$room" "$diff" "$frames" "$input" "$exit_room" "$hash" "${water:+ $water}" >>"$tmp"
done <"$table"
cp "$tmp" "$table"
git -C "$root" --no-pager diff --stat -- data/inputs/rooms/replays.txt || true
exit $status
