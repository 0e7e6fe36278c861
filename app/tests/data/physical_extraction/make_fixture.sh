#!/bin/sh
# Remakes the helper extraction folder the restore tests hand over: "group-1.frames.bin",
# "group-1.sound.bin" and "extraction.json" of a whole 12-frame group, made by
# "dovrin extract-device-group" on a read-only loop device of a generated card (see
# app/work/jobs/tests/physical_extraction_fixture.cpp), each gzipped here; command.txt keeps
# the extraction's command line (the scratch folder written as FOLDER, the loop device as DEVICE).
# Usage (as root): make_fixture.sh BUILD_FOLDER (a build with the target physical-extraction-fixture).
set -eu
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/app/tests/physical-extraction-fixture" "$work/out" > "$work/command.txt"
sed -e "s|$work/out|FOLDER|g" -e 's|/dev/loop[0-9]*|DEVICE|g' -e 's|--checkpoint [^ ]*|--checkpoint CHECKPOINT|' \
  -e 's|--catalog [^ ]*|--catalog CATALOG|' "$work/command.txt" > "$here/command.txt"
for name in group-1.frames.bin group-1.sound.bin extraction.json; do
  gzip -9n < "$work/out/$name" > "$here/$name.gz"
done
