#!/bin/sh
# CPU use of a screensaver: the CPU time (user + system) the program spends
# over SECONDS of wall time drawing into the whole screen of a private Xvfb,
# as a share of one core. skiprock runs the way XScreenSaver runs it
# (--root: into the root window), beside two of XScreenSaver's own hacks run
# the same way.
#   bench/screensaver_cpu.sh [SKIPROCK] [SECONDS]
set -eu
skiprock=${1:-build/skiprock}
seconds=${2:-10}
size=${BENCH_SCREEN:-1920x1080}

# What this measurement needs beyond the build's own packages.
BENCH_DEPS="xscreensaver-data xvfb time"
missing=""
for p in $BENCH_DEPS; do dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"; done
if [ -n "$missing" ]; then
  echo "screensaver_cpu: installing$missing"
  SUDO=""; [ "$(id -u)" = 0 ] || SUDO=sudo
  $SUDO apt-get update >/dev/null && DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends $missing >/dev/null
fi
hacks=/usr/libexec/xscreensaver

work=$(mktemp -d)
fifo="$work/display"
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$fifo" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
read -r number <"$fifo"
export DISPLAY=":$number"
# A data folder of its own, so the run uses the default 80 balls.
export HOME="$work" XDG_DATA_HOME="$work/data"

# Runs a program for SECONDS, ends it with SIGTERM; prints its CPU share.
measure() {
  name=$1
  shift
  /usr/bin/time -f '%U %S %e' -o "$work/time" timeout -s TERM "$seconds" "$@" >/dev/null 2>&1 || true
  # The last line holds the figures (a line about the signal may come first).
  tail -n 1 "$work/time" | awk -v name="$name" '{ printf "%-12s cpu %5.2f s  wall %5.2f s  %5.1f%% of one core\n", name, $1 + $2, $3, 100 * ($1 + $2) / $3 }'
}

echo "screen ${size}, ${seconds} s each"
measure skiprock "$skiprock" --root
measure fuzzyflakes "$hacks/fuzzyflakes" -root
measure galaxy "$hacks/galaxy" -root
