#!/usr/bin/env bash
# Set-up, then every test headless: the Release build, then the sanitizer build.
# ORB_PRESETS="release" runs only the first.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# Printing tests use a local CUPS scheduler; they skip when it cannot run here.
if [ "$(id -u)" = 0 ]; then
  bash scripts/cups-test-setup.sh || echo "CUPS não preparado: os testes de impressão serão pulados"
fi
export QT_QPA_PLATFORM=offscreen
# ImageMagick, the picture tests' peer, starts a thread per core and spins them while CTest's
# other jobs hold those cores: one thread does the same work in less time.
export MAGICK_THREAD_LIMIT=1
# CI runs each gtest suite in one process, short suites several to a process (a process costs
# more than most cases); a developer's build keeps a CTest test per case unless its preset says
# otherwise.
# CI runs no benchmark: it builds them unoptimised, to prove they still build
# (ORB_BENCH_CHECK_ONLY, cmake/Orbalistra.cmake), in a folder of their own.
configure=()
[[ -n "${CI:-}" ]] && configure=(-DORB_TESTS_BY_SUITE=ON -DORB_BENCH_CHECK_ONLY=ON)
# The tests' temporary folders go to memory when the system has a tmpfs: every posting syncs its
# files, and on a disk shared with the build each sync waits for the compiler's writes too.
# What the tests prove (locks, kills between steps, the bytes in the files) is the same there.
tests_tmp=()
if [[ -d /dev/shm && -w /dev/shm ]]; then
  shm=$(mktemp -d /dev/shm/orbalistra-testes.XXXXXX)
  chmod 1777 "$shm"  # as /tmp: some tests run a second system user
  trap 'rm -rf "$shm"' EXIT
  tests_tmp=(env TMPDIR="$shm")
fi
for preset in ${ORB_PRESETS:-release asan}; do
  echo "== $preset"
  cmake --preset "$preset" "${configure[@]}" >/dev/null
  cmake --build --preset "$preset"
  # A clean clone has no record of how long each test takes, and CTest then starts the tests in
  # the order they are declared: the end-to-end test, declared last, ran alone at the end. The
  # times of an earlier run let it start the longest first; a test missing there runs at its turn.
  binary_dir=build
  [[ "$preset" == release ]] || binary_dir="build/$preset"
  costs="$binary_dir/Testing/Temporary/CTestCostData.txt"
  if [[ ! -f "$costs" && -f "scripts/ctest-costs-$preset.txt" ]]; then
    mkdir -p "$(dirname "$costs")"
    cp "scripts/ctest-costs-$preset.txt" "$costs"
  fi
  "${tests_tmp[@]}" ctest --preset "$preset"
  # A CI machine's disk is shared and may have little free: a build whose tests passed is not
  # needed again there (the sanitizer build alone takes about 4.6 GB). .ci/run asks for it.
  if [[ -n "${ORB_CLEAN_PASSED:-${CI:-}}" ]]; then
    cmake --build --preset "$preset" --target clean >/dev/null
  fi
done
# Every fuzz target once over its corpus (no fuzzing): the sanitizer build's tests do it with
# its own libraries; without that build, a clang build of the targets does, when clang is here.
if [[ " ${ORB_PRESETS:-release asan} " == *" asan "* ]]; then
  echo "fuzz: os corpos foram verificados pelos testes da compilação com sanitizadores"
elif command -v clang++ >/dev/null; then
  echo "== fuzz"
  bash fuzz/regress.sh
else
  echo "clang++ ausente: alvos de fuzz não verificados"
fi
