#!/usr/bin/env bash
# Makes the APFS containers that the catalog tests read, with mkapfs of apfsprogs: one empty
# volume named REEL each, case-insensitive (apfs-ci), case-sensitive (apfs-cs) and with neither
# feature (apfs-plain). mkapfs refuses small containers, so each is made in a sparse 512 MiB file
# and cut after its last written block before it is gzipped (the objects lie below block 21,018).
#   usage: make-fixtures.sh [OUTPUT_DIR]
set -euo pipefail

out=${1:-$(cd "$(dirname "$0")" && pwd)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
keep_blocks=21018
for spec in ci: cs:-s plain:-z; do
  name=${spec%%:*}
  option=${spec#*:}
  truncate -s 512M "$work/$name.img"
  # shellcheck disable=SC2086
  mkapfs $option -L REEL "$work/$name.img" >/dev/null
  head -c $((keep_blocks * 4096)) "$work/$name.img" | gzip -9n > "$out/apfs-$name.img.gz"
done
