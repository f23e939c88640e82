#!/bin/bash
# peaks.sh BUILD WORK [RUNS]: the peak resident memory of each book of the year (the journal,
# the ledger, the cash book, the monthly trial balance and the balance sheet; BOOKS to choose),
# each a whole process under GNU time (%M), on trees of 25,000, 50,000 and 100,000 entries
# (WORK/t25000 ... written by BUILD/bench/journal_bench make when missing), pinned to CORES
# (default 6,7), the median of RUNS runs each (default 3). Prints each peak, then each book's
# 100,000/25,000 ratio, and last the largest of the ratios.
set -eu
build=$1 work=$2 runs=${3:-3}
cores=${CORES:-6,7}
sizes="25000 50000 100000"
books=${BOOKS:-diario razao caixa balancete balanco}
export QT_QPA_PLATFORM=offscreen
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
mkdir -p "$work"
for n in $sizes; do
  [ -d "$work/t$n" ] || "$build/bench/journal_bench" make "$work/t$n" "$n" >/dev/null
done
peak() {  # book n: the median peak in KiB
  local book=$1 n=$2 extra=""
  [ "$book" = razao ] && extra=--only-ours
  : >"$out/runs"
  for _ in $(seq "$runs"); do
    taskset -c "$cores" /usr/bin/time -f '%M' -o "$out/time" \
      "$build/bench/reports_bench" "$book" "$work/t$n" "$out/$book.pdf" $extra >/dev/null 2>&1
    tail -1 "$out/time" >>"$out/runs"
  done
  median <"$out/runs"
}
worst=0
for book in $books; do
  for n in $sizes; do
    kib=$(peak "$book" "$n")
    echo "$book $n peak_kib $kib"
    echo "$kib" >"$out/$book.$n"
  done
  ratio=$(awk -v a="$(cat "$out/$book.100000")" -v b="$(cat "$out/$book.25000")" 'BEGIN { printf "%.2f", a / b }')
  echo "$book ratio_100k_25k $ratio"
  worst=$(awk -v a="$worst" -v b="$ratio" 'BEGIN { print (b > a) ? b : a }')
done
echo "peak_ratio_100k_25k $worst"
