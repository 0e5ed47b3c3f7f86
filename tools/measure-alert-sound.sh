#!/usr/bin/env bash
# Measures what the first alert sound costs: resident memory before and after it, the
# largest delay of a 1 ms timer on the GUI thread, and the shared libraries it brings in
# (tools/alert-sound-probe.cpp plays resources/data/notify.mp3 through the program's player).
# Runs twice: with ALSA as the system configures it (on a machine without a sound card the
# sound fails, quietly), and with ALSA's default device replaced by its null sink, which
# takes every sample and plays none.
#
#   tools/measure-alert-sound.sh [BUILD_DIR]     (default build/release, built here if needed)
set -euo pipefail
cd "$(dirname "$0")/.."

source tools/release-build.sh
build=${1:-build/release}
build_release "$build" ambrolin-alert-sound-probe

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
probe=("$build/tools/ambrolin-alert-sound-probe" "$build" resources/data/notify.mp3)

echo "== ALSA as configured on this machine"
"${probe[@]}"

# The system's configuration, then the null sink as the default device. HOME and
# XDG_CONFIG_HOME point here, so that no user configuration loaded after it puts another back.
echo 'pcm.!default { type null }' >"$scratch/null.conf"
echo
echo "== ALSA null sink"
ALSA_CONFIG_PATH="${ALSA_CONFIG_DIR:-/usr/share/alsa}/alsa.conf:$scratch/null.conf" \
  HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" "${probe[@]}"
