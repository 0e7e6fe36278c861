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
