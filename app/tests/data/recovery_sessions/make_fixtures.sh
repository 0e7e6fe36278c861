#!/usr/bin/env bash
# Remakes the catalogs and the carve report beside this script with the built engine, from the
# engine's own catalog and carve cards, so that the guided recovery's loaders are tested on what
# the engine really writes. The tests read the committed files; run this only to refresh them:
#   app/tests/data/recovery_sessions/make_fixtures.sh build/dev
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../../.." && pwd)"
build="$(cd "${1:?usage: make_fixtures.sh BUILD_DIR}" && pwd)"
cmake --build "$build" --target dovrin
dovrin="$build/engine/dovrin"
work="$(mktemp -d /tmp/recovery-documents.XXXXXX)"
trap 'rm -rf "$work"' EXIT
keep() { gzip -9 -n -c "$work/$1" > "$here/$1.gz"; }

for card in catalog carve; do
  gunzip -c "$root/engine/tests/data/exfat/$card-card.img.gz" > "$work/$card-card.img"
  "$dovrin" catalog-files "$work/$card-card.img" --report "$work/$card-card.catalog.json" > /dev/null
  keep "$card-card.catalog.json"
done
"$dovrin" carve-files "$work/carve-card.img" --report "$work/carve-card.carve.json" \
  --catalog "$work/carve-card.catalog.json" > /dev/null
keep carve-card.carve.json
