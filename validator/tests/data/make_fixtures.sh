#!/usr/bin/env bash
# Makes the committed picture fixture: one 128 x 72 frame of ffmpeg's test pattern as raw RGB
# rows (27,648 bytes), gzipped. Needs ffmpeg (Debian package ffmpeg).
set -euo pipefail
cd "$(dirname "$0")"
ffmpeg -v error -f lavfi -i testsrc=size=128x72 -frames:v 1 -pix_fmt rgb24 -f rawvideo -y testsrc_128x72.rgb
gzip -n -9 -f testsrc_128x72.rgb
