#!/usr/bin/env bash
# Remakes the engine's documents beside this script with the built engine, so that the
# application's tests read what the engine really prints. The tests read the committed files;
# run this only to refresh them, naming a configured build folder (as root, for the USB card):
#   app/tests/data/engine_documents/make_fixtures.sh build/dev
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../../.." && pwd)"
build="$(cd "${1:?usage: make_fixtures.sh BUILD_DIR}" && pwd)"
cmake --build "$build" --target dovrin dovrin-sample-image app-document-fixtures sdk-helper-double \
  dovrin-frameverify-5.1 raw_sdk_standin_signature
dovrin="$build/engine/dovrin"
tools="$build/engine/tests/app-document-fixtures"
work="$(mktemp -d /tmp/engine-documents.XXXXXX)"
trap 'rm -rf "$work"' EXIT
keep() { gzip -9 -n -c > "$here/$1.json.gz"; }

# Disk discovery as this machine sees it, and the preflight of an identity no disk has.
"$dovrin" physical-devices --format json | keep physical_devices
"$dovrin" physical-device-preflight "$(printf '0%.0s' {1..64})" --format json | keep physical_device_preflight_unknown
# The same on a loop card that the system takes for an external USB disk (root only).
if [ "$(id -u)" = 0 ]; then
  "$tools" usb-disk "$dovrin" "$work"
  keep physical_devices_usb < "$work/devices.json"
  keep physical_device_preflight_usb < "$work/preflight.json"
else
  echo "not root: the USB card's documents are left as they are" >&2
fi

# Durable jobs on a sample card, as a regular file and as a forensic image, run to the end.
"$build/engine/tools/dovrin-sample-image" "$work/card.img" --size-mib 16
for kind in regular-file forensic-image; do
  name="${kind//-/_}"
  mkdir -p "$work/$name"
  "$dovrin" local-job-create "$work/$name" "$work/card.img" --source-kind "$kind" --job-id "job-$name" \
    --format json | keep "local_job_create_$name"
  job="$work/$name/jobs/job-$name"
  "$dovrin" local-job-run "$job" --format json | keep "local_job_run_$name"
  "$dovrin" local-job-status "$job" --format json > "$work/status.json"
  keep "local_job_status_$name" < "$work/status.json"
done
# The diagnosis report the last job's result names.
report="$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["snapshot"]["result"]["canonical_path"])' \
  "$work/status.json")"
keep diagnosis_report < "$report"

# Reference-audio profiles: the FFmpeg-made templates, and a clip without sound.
synthesis="$root/engine/tests/data/synthesis"
for template in template_in24 template_pcm16; do
  gzip -dc "$synthesis/$template.mov.gz" > "$work/$template.mov"
  "$dovrin" profile-reference-audio "$work/$template.mov" --format json | keep "reference_audio_$template"
done
"$tools" silent-clip "$work/silent.braw"
"$dovrin" profile-reference-audio "$work/silent.braw" --format json | keep reference_audio_silent

# The advanced recovery chain on a builder card (the validator's double answering for the SDK):
# the three runs' reports, the watermarked preview's report with its pictures, the two synthesis
# commands' reports and the double's batch answer.
"$tools" recovery-chain "$dovrin" "$build/engine/tests/sdk-helper-double" "$work/chain"
for name in extraction synthesis sdk_validation; do keep "recovery_$name" < "$work/chain/$name.json"; done
keep watermarked_preview < "$work/chain/preview.json"
keep synthesize_video_only < "$work/chain/video_only.json"
keep synthesize_with_sound < "$work/chain/with_sound.json"
keep sdk_helper_batch < "$work/chain/batch.json"
rm -rf "$here/preview"
mkdir -p "$here/preview"
cp "$work"/chain/work/outputs/PREVIEW/*.png "$here/preview/"

# The frame validator itself on the rebuilt file, one frame and a batch, with the signed stand-in
# SDK installed root-owned in a scratch root as `cmake --install --component sdk-standin` lays it
# (root only: the validator accepts a framework only when root owns it).
if [ "$(id -u)" = 0 ]; then
  sdk="$(mktemp -d /run/dovrin-sdk-fixtures.XXXXXX)"
  chmod 0755 "$sdk"
  trap 'rm -rf "$work" "$sdk"' EXIT
  DESTDIR="$sdk" cmake --install "$build" --component sdk-standin > /dev/null
  libraries="$sdk/opt/Blackmagic RAW/Blackmagic RAW SDK/Linux/Libraries"
  clip="$work/chain/work/outputs/recovery-run-job-synthesize-braw.braw"
  rm -f "$clip.scenario"
  mkdir -p "$work/frames"
  "$build/validator/dovrin-frameverify-5.1" --clip "$clip" --reference-frame 1 --output-ppm "$work/frames/one.ppm" \
    --preview-max-dimension 960 --sdk-libraries "$libraries" | keep frameverify_single
  "$build/validator/dovrin-frameverify-5.1" --clip "$clip" --batch-frames 0,2,3 --output-directory "$work/frames" \
    --preview-max-dimension 960 --sdk-libraries "$libraries" | keep frameverify_batch
else
  echo "not root: the frame validator's reports are left as they are" >&2
fi
