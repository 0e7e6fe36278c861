#!/usr/bin/env bash
# Makes the NTFS images the NTFS catalog tests read, with the real tools: mkntfs for the volume,
# ntfs-3g through FUSE to write and delete files, and The Sleuth Kit's fls and icat for the
# outside reference committed beside each image. Needs root (FUSE). The tests read only the
# gzipped images and the reference texts, so they need neither.
#   usage: make-fixtures.sh [OUTPUT_DIR]   (mkntfs gives every volume a new serial number, so a
#   remade image never equals the committed one byte for byte)
set -euo pipefail

out=${1:-$(cd "$(dirname "$0")" && pwd)}
work=$(mktemp -d)
mnt="$work/mnt"
mkdir -p "$mnt"
cleanup() {
  mountpoint -q "$mnt" && umount "$mnt" || true
  rm -rf "$work"
}
trap cleanup EXIT

# Distinct, compressible file contents: `pattern SEED COUNT_KIB`.
pattern() {
  local seed=$1 kib=$2
  awk -v s="$seed" -v n=$((kib * 64)) 'BEGIN { for (i = 1; i <= n; i++) printf "%-7.7s%08d\n", s, i }'
}

# Nested folders, a 400-byte resident text (written at once, so it lies across the record's
# first update sequence word at offset 510), a large file, a sparse file, a compressed file, a
# deleted file and a deleted folder with a file in it.
fill_volume() {
  local m=$1
  mkdir -p "$m/Clips/Day1/Scene2"
  pattern take 4 > "$m/Clips/Day1/Scene2/take-01.txt"
  head -c 400 < <(pattern note 1) > "$m/notes.txt"
  pattern big 512 > "$m/Clips/big.bin"
  truncate -s 1M "$m/sparse.bin"
  mkdir "$m/packed"
  setfattr -n system.ntfs_attrib_be -v 0x00000800 "$m/packed"
  pattern pack 64 > "$m/packed/packed.txt"
  pattern gone 64 > "$m/deleted.txt"
  mkdir "$m/gone"
  pattern lost 16 > "$m/gone/lost.txt"
  sync
  rm "$m/deleted.txt"
  rm -r "$m/gone"
}

# make_image NAME SECTOR_SIZE
make_image() {
  local name=$1 sector=$2 image="$work/$1.img"
  truncate -s 16M "$image"
  mkntfs -F -Q -q -L REEL -s "$sector" "$image"
  ntfs-3g -o compression "$image" "$mnt"
  fill_volume "$mnt"
  sync
  umount "$mnt"
  fls -r -p "$image" > "$out/$name.fls.txt"
  fls -r -p -d "$image" > "$out/$name.fls-deleted.txt"
  local inode
  inode=$(awk -F'\t' '$2 == "notes.txt" { split($1, a, " "); sub(":", "", a[2]); split(a[2], b, "-"); print b[1] }' \
    "$out/$name.fls.txt")
  icat "$image" "$inode" > "$out/$name.notes.icat"
  gzip -9 -n -c "$image" > "$out/$name.img.gz"
}

# A folder of 15 files deleted and its record then reused for a file: ntfs-3g hands out the
# lowest free record after a remount, so late_2.bin takes the folder's record while the 15 deleted
# records stay, still naming it as their parent.
make_reused_image() {
  local name=ntfs-reused image="$work/ntfs-reused.img"
  truncate -s 16M "$image"
  mkntfs -F -Q -q -L REEL -s 512 "$image"
  ntfs-3g "$image" "$mnt"
  mkdir "$mnt/Fill"
  pattern late0 4 > "$mnt/Fill/late_0.bin"
  pattern late1 4 > "$mnt/Fill/late_1.bin"
  mkdir "$mnt/Fill/shots"
  for i in $(seq 1 15); do pattern "shot$i" 4 > "$mnt/Fill/shots/shot_$i.bin"; done
  sync
  rm -r "$mnt/Fill/shots"
  umount "$mnt"
  ntfs-3g "$image" "$mnt"
  pattern late2 4 > "$mnt/Fill/late_2.bin"
  sync
  umount "$mnt"
  fls -r -p "$image" > "$out/$name.fls.txt"
  gzip -9 -n -c "$image" > "$out/$name.img.gz"
}

make_image ntfs-volume 512
make_image ntfs-4k 4096
make_reused_image
