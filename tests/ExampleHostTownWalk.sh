#!/usr/bin/env bash
# The example host's town walk on the generated data set: a monster whose
# class may not enter a town finds no path toward the player, a town
# dweller's class walks up to the player (some squares passed), is knocked
# back and returns to the monsters' toward type, and both pools end empty.
#
#   ExampleHostTownWalk.sh <example host> <generated data folder>
set -uo pipefail

host=$1
data=$2

output=$("$host" "$data" 2>&1)
status=$?
if [ "$status" -ne 0 ]; then
    echo "$output" | tail -n 20
    echo "FAIL: the example host ended with $status"
    exit 1
fi

failures=0
expect() {
    local what=$1 pattern=$2
    if ! grep -Eq "$pattern" <<<"$output"; then
        echo "FAIL: $what (no line matches: $pattern)"
        failures=$((failures + 1))
    fi
}

expect "a monster that may not enter a town finds no path there" \
       '^a monster of class [0-9]+ \(may not enter a town\) at \([0-9]+, [0-9]+\) toward the player with type 2: 0 points$'
expect "a town dweller walks toward the player" \
       '^a town monster of class [0-9]+ at \([0-9]+, [0-9]+\) walks toward the player with type 2, stopping 3 squares short: [1-9][0-9]* points; squares passed: \([0-9]+, [0-9]+\) .*; [0-9]+ ticks'
expect "the town dweller is knocked back" \
       '^knocked back away from the player \(type 8, distance 6\): [1-9][0-9]* points; squares passed: \('
expect "and returns to the toward type" '^back to type 2 at velocity [0-9]+$'
expect "the town and the walkers leave nothing behind" \
       '^town freed; blocks left: 0 in its pool, 0 in the walkers'"'"' pool$'

[ "$failures" -eq 0 ] && echo "the town walk shows both monsters"
[ "$failures" -eq 0 ]
