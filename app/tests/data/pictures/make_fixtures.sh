#!/bin/sh
# Remakes the pictures the picture-analysis tests read: FFmpeg's HD colour bars as P6 PPMs, at
# 960x540 and at 1920x1080 (the second picture of the repaired-picture tests).
# (The 1920x1080 test pattern they also read is engine/tests/data/preview/testsrc2-1920x1080.ppm.gz.)
set -eu
cd "$(dirname "$0")"
for size in 960x540 1920x1080; do
  ffmpeg -v error -f lavfi -i "smptehdbars=s=$size" -frames:v 1 -c:v ppm -f image2 -y "smptehdbars-$size.ppm"
  gzip -9 -n -f "smptehdbars-$size.ppm"
done
# A pan across a larger still of FFmpeg's testsrc2: twelve 960x540 frames, each its neighbour
# moved 4 pixels (the first frame of the pattern held, so only the pan moves), for the alignment
# of repaired slices.
ffmpeg -v error -f lavfi -i "testsrc2=s=1280x540:r=25" \
  -vf "trim=end_frame=1,loop=loop=11:size=1:start=0,crop=960:540:x='n*4':y=0" \
  -frames:v 12 -c:v ppm -start_number 0 -f image2 -y "pan-%02d.ppm"
gzip -9 -n -f pan-*.ppm
