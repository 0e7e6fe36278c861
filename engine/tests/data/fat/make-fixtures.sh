#!/usr/bin/env bash
# Makes the FAT images that the FAT catalog tests read, with the real tools and without mount
# or root: mkfs.fat (dosfstools) formats an image file, mtools writes, fragments and deletes
# files in it. The tests read only the gzipped images committed beside this script.
#   usage: make-fixtures.sh [OUTPUT_DIR]   (default: the folder of this script)
# mkfs.fat gives every volume a new serial number unless told one, and mtools stamps the
# current time, so a remade image differs from the committed one in those bytes.
set -euo pipefail

out=${1:-$(cd "$(dirname "$0")" && pwd)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export MTOOLS_SKIP_CHECK=1 LANG=C.UTF-8 LC_ALL=C.UTF-8

# Distinct, compressible file contents: `pattern SEED COUNT_KIB`.
pattern() {
  local seed=$1 kib=$2
  awk -v s="$seed" -v n=$((kib * 64)) 'BEGIN { for (i = 1; i <= n; i++) printf "%-7.7s%08d\n", s, i }'
}

# mtools allocates from the FAT32 FSInfo sector's next-free hint, past the freed hole; with
# the hint set to "unknown" it searches from the start, as most systems do, and fills the hole.
forget_next_free() {
  local img=$1
  if [ "$(dd if="$img" bs=1 skip=82 count=5 status=none)" = "FAT32" ]; then
    printf '\xff\xff\xff\xff' | dd of="$img" bs=1 seek=$((512 + 492)) conv=notrunc status=none
  fi
}

# The same tree on every volume: nested folders, long, lower-case and non-ASCII names, a file
# fragmented around another, a deleted file and a deleted folder with files inside.
fill() {
  local img=$1 src="$work/src"
  rm -rf "$src" && mkdir -p "$src"
  mmd -i "$img" ::/DCIM ::/DCIM/100REEL ::/DCIM/100REEL/takes ::/GONE ::/GONE/sub
  pattern a001 6 > "$src/A001C001.TXT"
  pattern long 3 > "$src/A002 a long clip name.txt"
  pattern lowe 2 > "$src/lower.txt"
  pattern utf8 2 > "$src/Ünïcødé clip.txt"
  mcopy -i "$img" "$src/A001C001.TXT" "$src/A002 a long clip name.txt" ::/DCIM/100REEL/
  mcopy -i "$img" "$src/lower.txt" "$src/Ünïcødé clip.txt" ::/DCIM/100REEL/takes/
  # Fragmentation: a hole of two clusters between two files, then a larger file fills it
  # and goes on after the second one.
  pattern hole 2 > "$src/hole.bin"
  pattern keep 1 > "$src/keep.bin"
  pattern frag 9 > "$src/fragmented.txt"
  mcopy -i "$img" "$src/hole.bin" "$src/keep.bin" ::/
  mdel -i "$img" ::/hole.bin
  forget_next_free "$img"
  mcopy -i "$img" "$src/fragmented.txt" ::/
  pattern gone 5 > "$src/deleted clip.txt"
  mcopy -i "$img" "$src/deleted clip.txt" ::/
  mdel -i "$img" "::/deleted clip.txt"
  pattern in01 3 > "$src/inside one.txt"
  pattern in02 1 > "$src/INSIDE2.TXT"
  mcopy -i "$img" "$src/inside one.txt" ::/GONE/
  mcopy -i "$img" "$src/INSIDE2.TXT" ::/GONE/sub/
  mdeltree -i "$img" ::/GONE
}

mkfs.fat -C -F 32 -S 512 -s 1 -n REEL -i 0DA7A032 "$work/fat32.img" 34816 >/dev/null
fill "$work/fat32.img"
mkfs.fat -C -F 16 -S 512 -s 2 -n REEL -i 0DA7A016 "$work/fat16.img" 8192 >/dev/null
fill "$work/fat16.img"
mkfs.fat -C -F 12 -S 512 -s 1 -n REEL -i 0DA7A012 "$work/fat12.img" 1440 >/dev/null
fill "$work/fat12.img"

for name in fat32 fat16 fat12; do gzip -9 -n -c "$work/$name.img" > "$out/$name.img.gz"; done
