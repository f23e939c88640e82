#!/usr/bin/env bash
# fuzz/run.sh SECONDS [TARGET...]: builds every target with clang, then fuzzes each (or only
# those named) for SECONDS on its seed corpus, four at a time. New inputs go to
# $build/corpus/<target>, findings to $build/findings/<target>/, logs to $build/logs/; the
# summary gives each target's executions, coverage at the start (after the seeds) and at the
# end, and findings; the exit status is 1 when anything was found.
set -euo pipefail
seconds=${1:?usage: fuzz/run.sh SECONDS [TARGET...]}
shift
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
source fuzz/targets.sh
(($#)) && targets="$*"
mkdir -p "$build/logs"

run_one() {
  local t=$1 f
  mkdir -p "$build/corpus/$t" "$build/findings/$t"
  # The seeds are copied, never written: new inputs land in the build's corpus. Inputs that
  # still crash in code whose fix is on its way would stop the run at once.
  for f in fuzz/corpus/"$t"/*; do
    [[ -f "$f" && "$(basename "$f")" != pending-crash-* ]] && cp -n "$f" "$build/corpus/$t/"
  done
  "$build/$t" "$build/corpus/$t" -max_total_time="$seconds" -timeout=20 \
    -rss_limit_mb=1536 -malloc_limit_mb=1024 -print_final_stats=1 \
    -artifact_prefix="$build/findings/$t/" >"$build/logs/$t.log" 2>&1 || true
}
export -f run_one
export build seconds
printf '%s\n' $targets | xargs -P 4 -I{} bash -c 'run_one {}'

found=0
printf '%-22s %12s %14s %14s %s\n' target executions 'cov start/end' 'ft start/end' findings
for t in $targets; do
  log="$build/logs/$t.log"
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  cov=$( (grep -o 'cov: [0-9]*' "$log" || true) | tail -1 | cut -d' ' -f2)
  ft=$( (grep -o 'ft: [0-9]*' "$log" || true) | tail -1 | cut -d' ' -f2)
  # the INITED line is the coverage of the seeds alone
  cov0=$( (grep 'INITED' "$log" || true) | grep -o 'cov: [0-9]*' | head -1 | cut -d' ' -f2)
  ft0=$( (grep 'INITED' "$log" || true) | grep -o 'ft: [0-9]*' | head -1 | cut -d' ' -f2)
  n=$(find "$build/findings/$t" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  printf '%-22s %12s %14s %14s %s\n' "$t" "${execs:-?}" "${cov0:-?}/${cov:-?}" \
    "${ft0:-?}/${ft:-?}" "$n"
  ((n == 0)) || found=1
done
exit $found
