#!/usr/bin/env bash
# The example host on a data folder holding one broken file ends within
# seconds with a fatal report (exit code 255) that names the file, under a
# 2 GB address limit: one case for each kind of broken file.
#
#   ExampleHostBrokenData.sh <example host> <generated data folder> <work folder> <sanitized 0|1>
#
# Under AddressSanitizer the address limit cannot apply (the sanitizer
# reserves far more address space than it uses), so a sanitized build runs
# the cases with the time limit alone.
set -uo pipefail

host=$1
data=$2
work=$3
sanitized=$4

time_limit=30
address_limit_kb=2097152

mkdir -p "$work"
scratch=$(mktemp -d "$work/broken.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

failures=0
cases=0

# A fresh folder for each case: hard links to the generated files (the
# folder layer refuses links that leave the folder, not hard links), so a
# case must replace a file, never write into it.
new_folder() {
    rm -rf "$scratch/data"
    cp -al "$data" "$scratch/data" 2>/dev/null || cp -a "$data" "$scratch/data"
}

excel() { echo "$scratch/data/DATA/GLOBAL/EXCEL/$1.txt"; }

# Replaces a file with the output of a command that reads the original on
# stdin.
rewrite() {
    local file=$1
    shift
    "$@" <"$file" >"$file.new" && rm -f "$file" && mv "$file.new" "$file"
}

# Puts a row of one cell more than the header, that cell beginning with LF,
# before the first data row.
extra_lf_cell() {
    awk 'BEGIN { RS = "\r\n"; ORS = "\r\n" }
         NR == 1 { header = $0; print; next }
         NR == 2 { n = split(header, h, "\t"); row = ""
                   for (i = 1; i <= n; i++) row = row "0\t"
                   print row "\nx" }
         { print }'
}

# Turns the first tab of the first data row into a NUL byte: the row is
# then one cell short.
nul_for_tab() {
    awk 'BEGIN { RS = "\r\n"; ORS = "\r\n" }
         NR == 2 { i = index($0, "\t"); printf "%s%c%s\r\n", substr($0, 1, i - 1), 0, substr($0, i + 1); next }
         { print }'
}

# Sets the "Type" of the last lvlsub row.
last_type() {
    awk -v type="$1" 'BEGIN { RS = "\r\n"; ORS = "\r\n"; FS = OFS = "\t" }
         { line[NR] = $0 }
         END { for (i = 1; i <= NR; i++) {
                   if (i == NR) { $0 = line[i]; $1 = type; print } else print line[i] } }'
}

# The game path of the first preset map file that lvlprest names, and the
# file under the folder.
first_preset() {
    awk 'BEGIN { RS = "\r\n"; FS = "\t" }
         NR == 1 { for (i = 1; i <= NF; i++) if ($i == "File1") c = i; next }
         length($c) > 1 { print $c; exit }' "$(excel lvlprest)" | tr '/' '\\'
}
host_file() {
    local game=${1//\\//}
    find "$scratch/data" -ipath "$scratch/data/$game" -type f | head -n 1
}

# run_case <what> <name the report must hold> [preload]
run_case() {
    local what=$1 named=$2 preload=${3:-}
    cases=$((cases + 1))
    local limit="ulimit -v $address_limit_kb;"
    [ "$sanitized" = 1 ] && limit=""
    local started=$SECONDS
    timeout -k 5 "$time_limit" bash -c "$limit exec \"\$0\" \"\$@\"" \
        "$host" "$scratch/data" $preload >"$scratch/out" 2>"$scratch/err"
    local code=$?
    local took=$((SECONDS - started))
    if [ "$code" -ne 255 ] || ! grep -q '^Fatal' "$scratch/err" || ! grep -qF -- "$named" "$scratch/err"; then
        failures=$((failures + 1))
        echo "FAIL: $what: exit code $code after ${took}s; the report should name $named"
        sed 's/^/    /' "$scratch/err" | tail -n 8
    else
        echo "ok: $what: exit code 255 after ${took}s, naming $named"
    fi
}

# The data set as generated loads and the host ends well.
new_folder
if ! timeout "$time_limit" "$host" "$scratch/data" >"$scratch/out" 2>"$scratch/err"; then
    echo "FAIL: the generated data set does not load"
    sed 's/^/    /' "$scratch/err" | tail -n 8
    exit 1
fi

for type in 2147483647 1000000000 -1; do
    new_folder
    rewrite "$(excel lvlsub)" last_type "$type"
    run_case "lvlsub Type $type" 'Fatal data file error: DATA\GLOBAL\EXCEL\lvlsub.txt'
done

for table in weapons lvlsub; do
    new_folder
    rewrite "$(excel $table)" extra_lf_cell
    run_case "$table row with an extra cell beginning with LF" "Data file: DATA\\GLOBAL\\EXCEL\\$table.txt"
done

new_folder
rewrite "$(excel misc)" nul_for_tab
run_case "misc row with a NUL for a tab" 'Data file: DATA\GLOBAL\EXCEL\misc.txt'

new_folder
rm -f "$(excel lvlwarp)" && mkfifo "$(excel lvlwarp)"
run_case "lvlwarp a FIFO" 'Fatal data file error: DATA\GLOBAL\EXCEL\lvlwarp.txt'

new_folder
rewrite "$scratch/data/DATA/GLOBAL/expfield.quorl" head -c 200
run_case "expfield.quorl cut short" 'Fatal data file error: DATA\GLOBAL\expfield.quorl'

new_folder
preset=$(first_preset)
preset_file=$(host_file "DATA\\GLOBAL\\TILES\\$preset")
if [ -z "$preset" ] || [ -z "$preset_file" ]; then
    echo "FAIL: lvlprest names no preset map file in the data set"
    exit 1
fi
preset_file=${preset_file#"$scratch/data/"}
rewrite "$scratch/data/$preset_file" head -c 30
run_case "preset map file cut short" "Fatal data file error: DATA\\GLOBAL\\TILES\\$preset" preload

new_folder
rm -f "$scratch/data/$preset_file" && mkfifo "$scratch/data/$preset_file"
run_case "preset map file a FIFO" "Fatal data file error: DATA\\GLOBAL\\TILES\\$preset" preload

echo "$((cases - failures)) of $cases broken data folders named their file"
[ "$failures" -eq 0 ]
