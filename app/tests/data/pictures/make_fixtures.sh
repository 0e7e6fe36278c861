#!/bin/sh
# Remakes the pictures the picture-analysis tests read: FFmpeg's HD colour bars as a P6 PPM.
# (The 1920x1080 test pattern they also read is engine/tests/data/preview/testsrc2-1920x1080.ppm.gz.)
set -eu
cd "$(dirname "$0")"
ffmpeg -v error -f lavfi -i "smptehdbars=s=960x540" -frames:v 1 -c:v ppm -f image2 -y smptehdbars-960x540.ppm
gzip -9 -n -f smptehdbars-960x540.ppm
