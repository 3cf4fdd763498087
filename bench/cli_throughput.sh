#!/usr/bin/env bash
# Lines per second of `quorvane eval` reading expressions from standard input
# and writing to a pipe, against `bc -l` on the same arithmetic lines in the
# same run.
#
#   bench/cli_throughput.sh [QUORVANE_PROGRAM [LINES [ROUNDS]]]
#
# QUORVANE_PROGRAM defaults to build/cli/quorvane, LINES to 100000 and ROUNDS
# to 5; each program's best round counts. The ratio is quorvane's lines/s
# divided by bc's: above 1 quorvane is the faster.
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/cli/quorvane}
lines=${2:-100000}
rounds=${3:-5}
command -v bc >/dev/null || { echo "cli_throughput: bc is not installed" >&2; exit 1; }
[ -x "$program" ] || { echo "cli_throughput: $program is not built" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Sums, products, quotients, powers and parentheses of integers and decimals
# in the form both programs read (no trailing zero after a decimal point).
awk -v n="$lines" 'BEGIN {
  srand(20240601)
  for (i = 0; i < n; i++) {
    a = int(rand() * 1000); b = int(rand() * 99) + 1
    c = int(rand() * 100); d = int(rand() * 9) + 1
    e = int(rand() * 5) + 1
    printf "(%d.%d+%d)*%d/%d-%d^%d\n", a, d, c, b, d, d, e
  }
}' >"$work/input"

# Best wall-clock seconds of ROUNDS runs of the command, output into a pipe.
best_seconds() {
  local best="" start end elapsed
  for ((round = 0; round < rounds; round++)); do
    start=$(date +%s.%N)
    "$@" <"$work/input" | cat >"$work/output"
    end=$(date +%s.%N)
    elapsed=$(echo "$end - $start" | bc -l)
    if [ -z "$best" ] || [ "$(echo "$elapsed < $best" | bc -l)" = 1 ]; then
      best=$elapsed
    fi
  done
  echo "$best"
}

quorvane_seconds=$(best_seconds "$program" eval --separator .)
produced=$(wc -l <"$work/output")
if [ "$produced" -ne "$lines" ]; then
  echo "cli_throughput: quorvane printed $produced lines for $lines" >&2
  exit 1
fi
bc_seconds=$(best_seconds bc -l)

quorvane_rate=$(echo "$lines / $quorvane_seconds" | bc -l)
bc_rate=$(echo "$lines / $bc_seconds" | bc -l)
printf 'lines           %d\n' "$lines"
printf 'quorvane eval   %.0f lines/s\n' "$quorvane_rate"
printf 'bc -l           %.0f lines/s\n' "$bc_rate"
printf 'ratio           %.2f\n' "$(echo "$quorvane_rate / $bc_rate" | bc -l)"
