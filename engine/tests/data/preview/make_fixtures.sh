#!/bin/sh
# Remakes the validator pictures the preview tests read: FFmpeg's test pattern as P6 PPMs.
set -eu
cd "$(dirname "$0")"
for size in 1920x1080 100x50; do
  ffmpeg -v error -f lavfi -i "testsrc2=s=$size" -frames:v 1 -c:v ppm -f image2 -y "testsrc2-$size.ppm"
  gzip -9 -n -f "testsrc2-$size.ppm"
done
