#!/usr/bin/env bash
# Remakes the recordings beside this script with Debian's ffmpeg, and damages copies of them as
# a card does when a recording's index is lost: the moov zeroed, and on top of that a stretch
# zeroed, a JPEG written over a stretch, or the file cut off in the middle of a picture.
#
# For every original NAME.EXT it writes
#   NAME.EXT.gz           the undamaged recording (its index gives the configuration and layout)
#   NAME.packets          ffprobe's "pos,size" of every picture, the ground truth
#   NAME-DAMAGE.EXT.gz    a damaged copy
#   NAME-DAMAGE.damage    "START END": the bytes the damage touched besides the index (a cut
#                         gives the cut offset and the original's length)
# and the sound-only movies pcm_only.mov.gz and aac_only.mov.gz with their index zeroed.
# The tests read these files; run this only to refresh them.
set -euo pipefail
cd "$(dirname "$0")"
ff=(ffmpeg -hide_banner -loglevel error -y -nostdin)
video=(-f lavfi -i testsrc2=size=192x108:rate=25 -t 2)
sound=(-f lavfi -i sine=frequency=440:sample_rate=48000 -t 2)
x264=(-c:v libx264 -pix_fmt yuv420p -profile:v high -g 12 -bf 2)
x265=(-c:v libx265 -pix_fmt yuv420p -x265-params log-level=error:keyint=12:min-keyint=12:scenecut=0)

"${ff[@]}" "${video[@]}" "${sound[@]}" "${x264[@]}" -c:a pcm_s16le avc_pcm.mov
"${ff[@]}" "${video[@]}" "${sound[@]}" "${x264[@]}" -c:a aac -b:a 96k avc_aac.mp4
"${ff[@]}" "${video[@]}" "${x265[@]}" -tag:v hvc1 hevc_hvc1.mov
"${ff[@]}" "${video[@]}" -c:v libx265 -pix_fmt yuv420p \
  -x265-params log-level=error:keyint=12:min-keyint=12:scenecut=0:repeat-headers=1 -tag:v hev1 hevc_hev1.mov
"${ff[@]}" "${sound[@]}" -c:a pcm_s16le pcm_only.mov
"${ff[@]}" "${sound[@]}" -c:a aac -b:a 96k aac_only.mov
"${ff[@]}" -f lavfi -i testsrc=size=160x120 -frames:v 1 -q:v 3 over.jpg

# The same H.265 recording with its sample entry named "dvh1".
cp hevc_hvc1.mov hevc_dvh1.mov
for at in $(grep -obUa hvc1 hevc_dvh1.mov | cut -d: -f1); do
  printf 'dvh1' | dd of=hevc_dvh1.mov bs=1 seek="$at" conv=notrunc status=none
done

size_of() { stat -c %s "$1"; }
# Zeroes the top-level moov, which ffmpeg writes last.
zero_index() {
  local at
  at=$(($(grep -obUa moov "$1" | tail -n 1 | cut -d: -f1) - 4))
  dd if=/dev/zero of="$1" bs=1 seek="$at" count=$(($(size_of "$1") - at)) conv=notrunc status=none
}
# "pos,size" per picture in decode order (ffprobe prints its fields in an order of its own).
packets() {
  ffprobe -v error -select_streams v:0 -show_entries packet=pos,size -of compact=p=0 "$1" |
    tr '|' '\n' | awk -F= '$1 == "pos" { pos = $2 } $1 == "size" { size = $2 } NF == 0 || /^$/ { next }
      { if (pos != "" && size != "") { print pos "," size; pos = ""; size = "" } }'
}
# The middle of picture number N (in file order).
middle_of() { packets "$1" | sort -n | sed -n "$(($2 + 1))p" | awk -F, '{ print $1 + int($2 / 2) }'; }

for f in avc_pcm.mov avc_aac.mp4 hevc_hvc1.mov hevc_hev1.mov; do
  packets "$f" > "${f%.*}.packets"
done

# NAME EXT DAMAGE
damaged() {
  local name=$1 ext=$2 kind=$3 out="$1-$3.$2" start end
  cp "$name.$ext" "$out"
  zero_index "$out"
  start=$(middle_of "$name.$ext" 20)
  case $kind in
    lost) start=0 end=0 ;;
    zeroed)
      end=$(middle_of "$name.$ext" 23)
      dd if=/dev/zero of="$out" bs=1 seek="$start" count=$((end - start)) conv=notrunc status=none ;;
    jpeg)
      end=$((start + $(size_of over.jpg)))
      dd if=over.jpg of="$out" bs=1 seek="$start" conv=notrunc status=none ;;
    cut)
      end=$(size_of "$out")
      truncate -s "$start" "$out" ;;
  esac
  echo "$start $end" > "$1-$3.damage"
  gzip -9 -n -f "$out"
}
for kind in lost zeroed jpeg cut; do damaged avc_pcm mov "$kind"; done
damaged avc_aac mp4 lost
damaged avc_aac mp4 jpeg
damaged hevc_hvc1 mov lost
damaged hevc_hvc1 mov zeroed
damaged hevc_hev1 mov lost
damaged hevc_hev1 mov cut
zero_index pcm_only.mov
zero_index aac_only.mov
rm over.jpg
gzip -9 -n -f avc_pcm.mov avc_aac.mp4 hevc_hvc1.mov hevc_hev1.mov hevc_dvh1.mov pcm_only.mov aac_only.mov
