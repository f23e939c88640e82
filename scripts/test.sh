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
for preset in ${ORB_PRESETS:-release asan}; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
# Every fuzz target once over its corpus (seconds, no fuzzing), when clang is here to build them.
if command -v clang++ >/dev/null; then
  echo "== fuzz"
  bash fuzz/regress.sh
else
  echo "clang++ ausente: alvos de fuzz não verificados"
fi
