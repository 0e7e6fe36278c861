#!/bin/sh
# Remakes the engine's rebuild reports the application's report tests read: the standard output
# of a real run of each rebuild command ("--format json", one compact line), gzipped.
#   prores.json.gz  rebuild-prores on engine/tests/data/quicktime/prores_aac_tc.mov
#   h26x.json.gz    rebuild-h26x on lost_index/avc_pcm-lost.mov with avc_pcm.mov as reference
#   crm.json.gz, nev.json.gz, r3d.json.gz
#                   rebuild-crm, -nev and -r3d on the damaged recordings camera-raw-fixture
#                   writes, each with its whole recording as reference
# Usage: make_reports.sh BUILD_FOLDER (a build with the targets dovrin and camera-raw-fixture).
set -eu
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
data="$here/../../../../engine/tests/data"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dovrin="$build/engine/dovrin"
[ -x "$dovrin" ] || dovrin="$build/dovrin"

report() {  # name command arguments...
  name=$1
  shift
  "$dovrin" "$@" --output "$work/$name.out" --report "$work/$name.report.json" --format json > "$work/$name.json"
  gzip -9n < "$work/$name.json" > "$here/$name.json.gz"
}

cp "$data/quicktime/prores_aac_tc.mov" "$work/prores.mov"
report prores rebuild-prores "$work/prores.mov"
gunzip -c "$data/lost_index/avc_pcm-lost.mov.gz" > "$work/lost.mov"
gunzip -c "$data/lost_index/avc_pcm.mov.gz" > "$work/whole.mov"
report h26x rebuild-h26x "$work/lost.mov" --reference "$work/whole.mov"
"$build/engine/tests/camera-raw-fixture" "$work"
report crm rebuild-crm "$work/crm-damaged.crm" --reference "$work/crm-whole.crm"
report nev rebuild-nev "$work/nev-damaged.nev" --reference "$work/nev-whole.nev"
report r3d rebuild-r3d "$work/r3d-damaged.R3D" --reference "$work/r3d-whole.R3D"
