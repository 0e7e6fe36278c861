#!/usr/bin/env bash
# Makes the exFAT and partition-table images that the file-system tests read, with the real
# tools: sfdisk for the tables, mkfs.exfat for the volumes, exfat-fuse on a loop device to
# write and delete files. Needs root (loop devices, FUSE). The tests read only the gzipped
# images committed beside this script, so they need neither.
#   usage: make-fixtures.sh [OUTPUT_DIR [IMAGE...]]   (default: the folder of this script, every
#   image; name images such as catalog-card to remake only those: mkfs.exfat gives every volume
#   a new serial number, so a remade image never equals the committed one byte for byte)
set -euo pipefail

out=${1:-$(cd "$(dirname "$0")" && pwd)}
shift || true
wanted=("$@")
want() {
  [ ${#wanted[@]} -eq 0 ] && return 0
  local w
  for w in "${wanted[@]}"; do [ "$w" = "$1" ] && return 0; done
  return 1
}
work=$(mktemp -d)
mnt="$work/mnt"
mkdir -p "$mnt"
loops=()
cleanup() {
  mountpoint -q "$mnt" && umount "$mnt" || true
  for l in "${loops[@]}"; do losetup -d "$l" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Distinct, compressible file contents: `pattern SEED COUNT_KIB`.
pattern() {
  local seed=$1 kib=$2
  awk -v s="$seed" -v n=$((kib * 64)) 'BEGIN { for (i = 1; i <= n; i++) printf "%-7.7s%08d\n", s, i }'
}

# Formats the byte range [OFFSET, OFFSET+SIZE) of IMAGE as exFAT and runs the function named
# FILL with the mounted volume's folder. Every volume gets a label: fsstat of The Sleuth Kit
# 4.11 never returns on an exFAT volume without one.
format_and_fill() {
  local image=$1 offset=$2 size=$3 sector=$4 fill=$5
  local loop
  loop=$(losetup -f --show -o "$offset" --sizelimit "$size" --sector-size "$sector" "$image")
  loops+=("$loop")
  mkfs.exfat -L REEL "$loop" >/dev/null
  mount.exfat-fuse "$loop" "$mnt"
  "$fill" "$mnt"
  sync
  umount "$mnt"
  losetup -d "$loop"
  loops=("${loops[@]/$loop}")
}

# The volume the scan analysis and the entry-set tests read: a contiguous clip, a clip
# with a long name, an upper-case .BRAW name, a deleted clip, two interleaved (fragmented)
# files, an empty file and a folder whose file is outside the root directory.
fill_volume() {
  local m=$1
  pattern a001 64 > "$m/A001.BRAW"
  pattern long 40 > "$m/a-long-clip-name-0001.braw"
  pattern gone 48 > "$m/deleted-clip.braw"
  : > "$m/empty.txt"
  mkdir "$m/DCIM"
  pattern sub 8 > "$m/DCIM/inside.braw"
  # Interleaved appends, one cluster at a time, leave both files fragmented.
  for i in 1 2 3 4; do
    pattern "f$i" 4 >> "$m/frag-one.mov"
    sync
    pattern "g$i" 4 >> "$m/frag-two.mov"
    sync
  done
  pattern tail 16 > "$m/after.txt"
  sync
  rm "$m/deleted-clip.braw"
}

fill_small() {
  local m=$1
  pattern part 20 > "$m/C0001.braw"
  pattern gone2 12 > "$m/erased.braw"
  sync
  rm "$m/erased.braw"
}

# A QuickTime file type box, so that a movie's first bytes match its name.
ftyp() { printf '\000\000\000\024ftypqt  \000\000\000\000qt  '; }

# A camera card for the file catalog: nested folders, a deleted folder that held a file, a
# deleted file, two fragmented files, an empty file, long and non-ASCII names, an AppleDouble
# companion and a type-declaration text.
fill_catalog_card() {
  local m=$1
  mkdir -p "$m/DCIM/100CAMRA/PROXY" "$m/PRIVATE/M4ROOT/CLIP" "$m/TRASHED"
  { ftyp; pattern a001 96; } > "$m/DCIM/100CAMRA/A001C001.MOV"
  { ftyp; pattern prx1 20; } > "$m/DCIM/100CAMRA/PROXY/A001C001_Proxy.mp4"
  pattern ad01 4 > "$m/DCIM/100CAMRA/._A001C001.MOV"
  pattern long 12 > "$m/PRIVATE/M4ROOT/CLIP/Opname één – 日本語 with a name far longer than fifteen characters.wav"
  pattern decl 1 > "$m/index.d.ts"
  : > "$m/empty.txt"
  { ftyp; pattern trs1 24; } > "$m/TRASHED/B002C003.braw"
  { ftyp; pattern gone 40; } > "$m/DCIM/100CAMRA/A001C002.MOV"
  # Interleaved appends, one cluster at a time, leave both files fragmented.
  ftyp > "$m/PRIVATE/M4ROOT/CLIP/C0001.MP4"
  ftyp > "$m/PRIVATE/M4ROOT/CLIP/C0002.MP4"
  for i in 1 2 3 4 5; do
    pattern "f$i" 4 >> "$m/PRIVATE/M4ROOT/CLIP/C0001.MP4"
    sync
    pattern "g$i" 4 >> "$m/PRIVATE/M4ROOT/CLIP/C0002.MP4"
    sync
  done
  sync
  rm "$m/DCIM/100CAMRA/A001C002.MOV"
  rm -r "$m/TRASHED"
}

# A card for the carve: photos, a movie and a document from the carve fixtures; the second movie
# is deleted and a photo is then written raw into its second cluster (fill_carve_card records
# where), as a later file reusing its clusters would.
carve=$(cd "$(dirname "$0")/../carve" && pwd)
fill_carve_card() {
  local m=$1
  mkdir -p "$m/DCIM/100CAMRA"
  cp "$carve/photo_thumbnail.jpg" "$m/DCIM/100CAMRA/IMG_0001.JPG"
  cp "$carve/prores_hq.mov" "$m/DCIM/100CAMRA/A001C001.MOV"
  cp "$carve/document.pdf" "$m/shot-list.pdf"
  cp "$carve/prores_standard.mov" "$m/DCIM/100CAMRA/A001C002.MOV"
  cp "$carve/photo.jpg" "$m/DCIM/100CAMRA/IMG_0002.JPG"
  sync
  rm "$m/DCIM/100CAMRA/A001C002.MOV"
}

made=()
if want exfat-volume; then
# 1. A whole-image exFAT volume, 8 MiB, 4 KiB clusters.
img="$work/exfat-volume.img"
truncate -s 8M "$img"
format_and_fill "$img" 0 $((8 * 1024 * 1024)) 512 fill_volume
made+=(exfat-volume)
fi

if want mbr-exfat; then
# 2. An MBR disk: an exFAT partition (type 0x07) and a Linux partition without a file system.
img="$work/mbr-exfat.img"
truncate -s 20M "$img"
printf 'label: dos\nstart=2048, size=16384, type=7\nstart=18432, size=20480, type=83\n' | sfdisk -q "$img"
format_and_fill "$img" $((2048 * 512)) $((16384 * 512)) 512 fill_small
made+=(mbr-exfat)
fi

if want gpt-exfat; then
# 3. A GPT disk: a Linux partition without a file system, then an exFAT partition.
img="$work/gpt-exfat.img"
truncate -s 24M "$img"
printf 'label: gpt\nstart=2048, size=4096, type=0FC63DAF-8483-4772-8E79-3D69D8477DE4\nstart=8192, size=16384, type=EBD0A0A2-B9E5-4433-87C0-68B6B72699C7\n' | sfdisk -q "$img"
format_and_fill "$img" $((8192 * 512)) $((16384 * 512)) 512 fill_small
made+=(gpt-exfat)
fi

if want gpt-4k-exfat; then
# 4. A GPT disk of 4096-byte logical sectors with one exFAT partition of 4096-byte sectors.
img="$work/gpt-4k-exfat.img"
truncate -s 24M "$img"
disk=$(losetup -f --show --sector-size 4096 "$img")
loops+=("$disk")
printf 'label: gpt\nstart=256, size=4096, type=EBD0A0A2-B9E5-4433-87C0-68B6B72699C7\n' | sfdisk -q "$disk"
losetup -d "$disk"
loops=("${loops[@]/$disk}")
format_and_fill "$img" $((256 * 4096)) $((4096 * 4096)) 4096 fill_small
made+=(gpt-4k-exfat)
fi

if want catalog-card; then
# 5. The catalog card: a whole-image exFAT volume, 16 MiB.
img="$work/catalog-card.img"
truncate -s 16M "$img"
format_and_fill "$img" 0 $((16 * 1024 * 1024)) 512 fill_catalog_card
made+=(catalog-card)
fi

if want carve-card; then
# 6. The carve card: a whole-image exFAT volume, 4 MiB, 4 KiB clusters. After the deletion the
# deleted movie's second cluster is overwritten in place by a photo.
img="$work/carve-card.img"
truncate -s 4M "$img"
format_and_fill "$img" 0 $((4 * 1024 * 1024)) 512 fill_carve_card
# The deleted movie is the only file that starts with its own bytes at a cluster: find it.
start=$(python3 -c "
import sys
d = open(sys.argv[1], 'rb').read(); m = open(sys.argv[2], 'rb').read()
print(d.find(m[:64]))" "$img" "$carve/prores_standard.mov")
[ "$start" -gt 0 ]
dd if="$carve/photo.jpg" of="$img" bs=1 seek=$((start + 4096)) conv=notrunc status=none
made+=(carve-card)
fi

for f in "${made[@]}"; do
  gzip -n -9 -c "$work/$f.img" > "$out/$f.img.gz"
done
echo "fixtures written to $out"
