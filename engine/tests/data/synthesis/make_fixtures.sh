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
