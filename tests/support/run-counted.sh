#!/usr/bin/env bash
# Runs a test program as the scripts that give it a place of its own (a
# display, a share) end: its output shown, the number of cases that passed
# written to COUNT-FILE (scripts/test.sh adds them up).
#
#   run-counted.sh COUNT-FILE PROGRAM [ARGUMENTS...]
#
# Exits with the program's status; when the program passed but skipped or
# left out a case, with 77 (SKIP_RETURN_CODE: CTest reports it skipped).
set -uo pipefail
count_file=$1
shift

output=$(mktemp)
trap 'rm -f "$output"' EXIT
"$@" 2>&1 | tee "$output"
status=${PIPESTATUS[0]}
[[ $status -eq 0 ]] || exit "$status"

passed=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\{0,1\}\..*/\1/p' "$output" | tail -n 1)
mkdir -p "$(dirname "$count_file")"
echo "${passed:-0}" >"$count_file"
if grep -q -E '^\[  SKIPPED \]|YOU HAVE [0-9]+ DISABLED TESTS?' "$output"; then
  exit 77
fi
exit 0
