#!/bin/sh
# Remakes the engine's hand-overs the chunk tests read: in range-40-48, "group-1.frames.bin",
# "group-1.sound.bin" and "extraction.json" of frames [40, 48) of group 1 of the demo's card with
# sound; in samples-9, "group-1.frames.bin" and "extraction.json" of 9 samples of that group. Each
# is made by "dovrin extract-device-group" on a read-only loop device (see
# app/work/jobs/tests/physical_extraction_fixture.cpp) and gzipped here; command.txt keeps the
# extraction's command line (the scratch folder written as FOLDER, the loop device as DEVICE).
# Usage (as root): make_fixtures.sh BUILD_FOLDER (a build with the target physical-extraction-fixture).
set -eu
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
make() {
  name=$1
  shift
  "$build/app/tests/physical-extraction-fixture" "$work/$name" "$@" > "$work/$name.txt"
  mkdir -p "$here/$name"
  sed -e "s|$work/$name|FOLDER|g" -e 's|/dev/loop[0-9]*|DEVICE|g' -e 's|--checkpoint [^ ]*|--checkpoint CHECKPOINT|' \
    -e 's|--catalog [^ ]*|--catalog CATALOG|' "$work/$name.txt" > "$here/$name/command.txt"
  for file in "$work/$name"/*; do
    gzip -9n < "$file" > "$here/$name/$(basename "$file").gz"
  done
}
make range-40-48 --frame-range 40:48
make samples-9 --preview-samples 9
