#!/usr/bin/env bash
# Rebuilds hfsplus-volume.img.gz and its reference listings: xorriso writes an HFS+ tree into an
# ISO image with an Apple partition map; the Apple_HFS partition is cut out so that the volume
# starts at byte 0 ("H+" at 1,024). Needs xorriso and The Sleuth Kit (mmls, fls).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tree="$work/tree"
mkdir -p "$tree/DCIM/100CANON" "$tree/Clips/Día 1/Nested" "$tree/空"
printf 'hello, volume\n' > "$tree/readme.txt"
: > "$tree/empty.bin"
printf 'first shot\n' > "$tree/DCIM/100CANON/IMG_0001.JPG"
printf 'nested text\n' > "$tree/Clips/Día 1/Nested/notes.txt"
printf 'wide name\n' > "$tree/空/ファイル.txt"
# A large file, more than one extent's worth of pattern that gzip folds.
python3 - "$tree/Clips/Día 1/take.mov" <<'PY'
import sys
with open(sys.argv[1], "wb") as f:
    f.write(b"\x00\x00\x00\x14ftypqt  \x00\x00\x00\x00qt  ")
    for k in range(768):
        f.write(bytes((k + j) % 251 for j in range(4096)))
PY
touch -d '2021-06-01 12:34:56 UTC' "$tree/readme.txt"

xorriso -as mkisofs -quiet -hfsplus -V FIXTURE -o "$work/x.iso" "$tree" 2>/dev/null
start=$(mmls "$work/x.iso" | awk '/Apple_HFS/ {print $3 + 0; exit}')
dd if="$work/x.iso" of="$work/hfsplus-volume.img" bs=512 skip="$start" status=none
fls -r -p -f hfs "$work/hfsplus-volume.img" > "$here/hfsplus-volume.fls.txt"
gzip -9 -n -c "$work/hfsplus-volume.img" > "$here/hfsplus-volume.img.gz"

# A card of 300 small files in three folders, its catalog 25 leaves under one index node, and a
# file the user named "take:2.txt" (stored in the catalog as "take/2.txt"). Cut to the partition,
# so that the alternate volume header lies in the image's last 1,024 bytes.
cards="$work/cards"
mkdir -p "$cards/DCIM/100CANON" "$cards/DCIM/101CANON" "$cards/Clips"
for i in $(seq -w 1 100); do
  printf 'jpeg %s\n' "$i" > "$cards/DCIM/100CANON/IMG_0$i.JPG"
  printf 'movie %s\n' "$i" > "$cards/DCIM/101CANON/MVI_0$i.MOV"
  printf 'clip %s\n' "$i" > "$cards/Clips/clip_$i.txt"
done
printf 'colon\n' > "$cards/Clips/take:2.txt"
xorriso -as mkisofs -quiet -hfsplus -V CARDS -o "$work/cards.iso" "$cards" 2>/dev/null
read -r start length < <(mmls "$work/cards.iso" | awk '/Apple_HFS/ {print $3 + 0, $5 + 0; exit}')
dd if="$work/cards.iso" of="$work/hfsplus-cards.img" bs=512 skip="$start" count="$length" status=none
gzip -9 -n -c "$work/hfsplus-cards.img" > "$here/hfsplus-cards.img.gz"
