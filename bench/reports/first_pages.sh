#!/bin/bash
# first_pages.sh A B DIR [RUNS]: the first page of each book reports_bench prints, two builds'
# reports_bench (A, B) in turn on the tree DIR, pinned to CORES (default 6,7, away from the
# cores a CI run takes), RUNS pairs each (default 3). Each line gives the load average of the
# minute before the pair and both times; the medians of each book follow its pairs. BOOKS
# chooses the books (default: diario razao caixa balancete).
set -eu
a=$1 b=$2 dir=$3 runs=${4:-3}
cores=${CORES:-6,7}
books=${BOOKS:-diario razao caixa balancete}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export QT_QPA_PLATFORM=offscreen
first() {
  taskset -c "$cores" "$1" "$2" "$dir" "$out/$2.pdf" --first-page 2>/dev/null |
    awk '/^first_page_s/ { print $2 }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
for book in $books; do
  : >"$out/a" && : >"$out/b"
  for _ in $(seq "$runs"); do
    load=$(cut -d' ' -f1 /proc/loadavg)
    ta=$(first "$a" "$book") tb=$(first "$b" "$book")
    echo "$ta" >>"$out/a" && echo "$tb" >>"$out/b"
    echo "$book load $load  A $ta s  B $tb s"
  done
  echo "$book median  A $(median <"$out/a") s  B $(median <"$out/b") s"
done
