#!/usr/bin/env bash
# Remakes the reference templates beside this script with Debian's ffmpeg: a real QuickTime
# container whose 2,048-byte pictures become builder BRAW frames (engine/tests/support/
# reference_template.h says how). The tests read the committed files; run this only to refresh
# them, naming a configured build folder:
#   engine/tests/data/synthesis/make_fixtures.sh build/dev
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:?usage: make_fixtures.sh BUILD_DIR}"
cmake --build "$build" --target reference-template-fixture
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/engine/tests/reference-template-fixture" "$work"
for name in template_in24.mov template_pcm16.mov; do
  gzip -9 -n -c "$work/$name" > "$here/$name.gz"
done
# Three seconds of real sound as a camera lays it between frames: 24-bit stereo at 48 kHz.
ffmpeg -v error -f lavfi -i sine=f=440:r=48000 -ac 2 -t 3 -f s24le - |
  gzip -9 -n -c > "$here/sine_440hz_s24le_stereo_48k_3s.raw.gz"
