#!/bin/sh
# Makes the movies the fragment export's check must judge, with ffmpeg, and gzips them here. All
# are ProRes 422 (profile standard, yuv422p10le) QuickTime movies of 64x48 pictures:
#   prores_30.mov        30 pictures at 25 a second, time scale 25: what the export writes
#   prores_30-sound.mov  the same with 1.2 s of sine sound beside it
#   prores_29.mov        one picture fewer
#   prores_30-wide.mov   66x48 pictures
#   prores_30-long.mov   30 pictures of 1201/30000 s each: 1.201 s, 0.001 s too long
#   prores_30-two.mov    two video tracks
#   prores_30-cut.mov    prores_30.mov with its index in front (faststart), cut in the middle of its
#                        samples
set -eu
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }
pr="-c:v prores_ks -profile:v 2 -pix_fmt yuv422p10le -fflags +bitexact -flags:v +bitexact"

ff -f lavfi -i testsrc2=s=64x48:r=25 -frames:v 30 $pr -video_track_timescale 25 "$work/prores_30.mov"
ff -f lavfi -i testsrc2=s=64x48:r=25 -f lavfi -i sine=d=1.2 -frames:v 30 $pr -c:a pcm_s16le -shortest \
  -video_track_timescale 25 "$work/prores_30-sound.mov"
ff -f lavfi -i testsrc2=s=64x48:r=25 -frames:v 29 $pr -video_track_timescale 25 "$work/prores_29.mov"
ff -f lavfi -i testsrc2=s=66x48:r=25 -frames:v 30 $pr -video_track_timescale 25 "$work/prores_30-wide.mov"
ff -f lavfi -i testsrc2=s=64x48:r=30000/1201 -frames:v 30 $pr -video_track_timescale 30000 "$work/prores_30-long.mov"
ff -f lavfi -i testsrc2=s=64x48:r=25 -f lavfi -i testsrc2=s=64x48:r=25 -map 0:v -map 1:v -frames:v 30 $pr \
  -video_track_timescale 25 "$work/prores_30-two.mov"
ff -i "$work/prores_30.mov" -c copy -movflags +faststart -fflags +bitexact "$work/front.mov"
size=$(stat -c %s "$work/front.mov")
head -c $((size / 2)) "$work/front.mov" > "$work/prores_30-cut.mov"

for f in prores_30.mov prores_30-sound.mov prores_29.mov prores_30-wide.mov prores_30-long.mov prores_30-two.mov \
  prores_30-cut.mov; do
  gzip -9n < "$work/$f" > "$f.gz"
done
