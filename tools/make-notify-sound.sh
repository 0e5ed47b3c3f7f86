#!/usr/bin/env bash
# Makes the new-listing alert: a short two-note chime (E6 then B5 over a soft E5), synthesised
# with sox and encoded with lame into resources/data/notify.mp3. Run by hand; the result is
# committed. Installs sox and lame with apt-get when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-resources/data/notify.mp3}

if ! command -v sox >/dev/null || ! command -v lame >/dev/null; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends sox lame
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One bell-like note: a sine with a quieter octave partial, fast attack, long logarithmic decay.
note() { # file frequency octave length fade-out delay gain
  sox -R -n -r 44100 -b 16 -c 2 "$1" synth "$4" sine "$2" sine "$3" \
    remix 1v0.8,2v0.2 fade h 0.012 fade l 0 "$4" "$5" pad "$6" 0.5 gain "$7"
}
note "$work/a.wav" 1318.51 2637.02 0.55 0.54 0 -4
note "$work/b.wav" 987.77 1975.53 0.9 0.89 0.18 -4
note "$work/c.wav" 659.26 1318.51 1.0 0.99 0.18 -12

sox -R -m "$work/a.wav" "$work/b.wav" "$work/c.wav" "$work/chime.wav" \
  reverb 25 50 60 trim 0 1.4 fade t 0 1.4 0.3 norm -3
lame --quiet -m m -b 128 --resample 44.1 --noreplaygain --tt "notify" "$work/chime.wav" "$out"
echo "wrote $out ($(stat -c %s "$out") bytes)"
