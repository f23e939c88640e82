#!/usr/bin/env bash
# Starts the program as a new user would (empty home, so the default data folder is new)
# under a virtual X server, lets the start-up pass the login, opens the first menu and
# saves a picture of the screen.
#   scripts/screenshot-main.sh [program] [picture.png]
# Installs xvfb, xdotool and imagemagick (import) when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
missing=()
for tool in xvfb-run:xvfb xdotool:xdotool import:imagemagick; do
  command -v "${tool%%:*}" >/dev/null || missing+=("${tool#*:}")
done
if ((${#missing[@]})); then
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends \
    "${missing[@]}"
fi
program=$(realpath "${1:-build/app/orbalistra}")
out=$(realpath -m "${2:-/tmp/orbalistra-main.png}")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A program folder of its own: layout.ini and inicio.log are written beside the program.
mkdir -p "$work/programa" "$work/home"
cp "$program" "$work/programa/"
cp "$(dirname "$program")"/GERAL.STR "$(dirname "$program")"/CONTABIL.STR "$work/programa/"

HOME="$work/home" xvfb-run -a -s "-screen 0 1280x900x24" sh -c '
  "$1/programa/orbalistra" &
  pid=$!
  sleep 4
  # Without a printer the start warns first: press OK at the bottom right of the box.
  box=$(xdotool search --onlyvisible --name "Aten" 2>/dev/null | head -n 1 || true)
  if [ -n "$box" ]; then
    eval "$(xdotool getwindowgeometry --shell "$box")"
    xdotool mousemove --window "$box" $((WIDTH - 52)) $((HEIGHT - 24)) click 1
  fi
  # A station without users enters by itself after five seconds.
  sleep 8
  main=$(xdotool search --onlyvisible --name "ORBALISTRA - Contabilidade" | head -n 1)
  xdotool mousemove --window "$main" 24 10 click 1
  sleep 2
  import -window root "$2"
  kill $pid
  cat "$1/programa/inicio.log"
' sh "$work" "$out"
echo "$out"
