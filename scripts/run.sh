#!/usr/bin/env bash
# Set-up, Release build, and start of the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target orbalistra
exec ./build/app/orbalistra "$@"
