#!/usr/bin/env bash
# Runs every target once over each input of its corpus (no fuzzing), so that a crash once found
# and fixed stays fixed. Inputs named "pending-crash-*" still crash in code whose fix is on its
# way; they run only with ORB_FUZZ_PENDING=1.
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
# Unoptimised, apart from run.sh's fuzzing build (see fuzz/CMakeLists.txt).
export ORB_FUZZ_BUILD=${ORB_FUZZ_BUILD:-build-fuzz-regress}
cmake -S fuzz -B "$ORB_FUZZ_BUILD" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DORB_FUZZ_OPT=-O0 >/dev/null
source fuzz/targets.sh
failed=()
for t in $targets; do
  inputs=()
  for f in fuzz/corpus/"$t"/*; do
    [[ -f "$f" ]] || continue
    [[ "$(basename "$f")" == pending-crash-* && "${ORB_FUZZ_PENDING:-0}" != 1 ]] && continue
    inputs+=("$f")
  done
  ((${#inputs[@]})) || continue
  if ! "$build/$t" -timeout=20 -rss_limit_mb=1536 -malloc_limit_mb=1024 "${inputs[@]}" \
      >"$build/regress-$t.log" 2>&1; then
    failed+=("$t")
    tail -n 40 "$build/regress-$t.log"
  fi
  echo "fuzz: $t ${#inputs[@]} entradas"
done
if ((${#failed[@]})); then
  echo "fuzz: falharam ${failed[*]}" >&2
  exit 1
fi
