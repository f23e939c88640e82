#!/bin/bash
# first_pages.sh A B DIR [RUNS]: the first page of each book reports_bench prints, two builds'
# reports_bench (A, B) in turn on the tree DIR, pinned to cores 0 and 1, RUNS pairs each
# (default 3). Each line gives the load average of the minute before the pair and both times.
set -eu
a=$1 b=$2 dir=$3 runs=${4:-3}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export QT_QPA_PLATFORM=offscreen
first() {
  taskset -c 0,1 "$1" "$2" "$dir" "$out/$2.pdf" --first-page 2>/dev/null |
    awk '/^first_page_s/ { print $2 }'
}
for book in diario razao caixa balancete; do
  for _ in $(seq "$runs"); do
    load=$(cut -d' ' -f1 /proc/loadavg)
    echo "$book load $load  A $(first "$a" "$book") s  B $(first "$b" "$book") s"
  done
done
