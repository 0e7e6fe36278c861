#!/bin/sh
# Makes the movies of the application's media tests with ffmpeg and gzips them here.
#   avc_100.mp4      H.264, 320x240, 25 pictures a second, 100 pictures, index in front
#   avc_100-cut.mp4  the same cut inside the sample of picture 57 (56 whole samples)
#   avc_100-last.mp4 the same cut inside its last sample
#   avc_100-zero.mp4 the same with every media byte zeroed
#   ap4x_25.mov      ProRes 4444 XQ, 96x72, 25 pictures, index in front
#   ap4x_25-cut.mov  the same cut inside its 11th sample
#   sine.m4a         one second of sound, no pictures
#   area_8200.mp4    H.264, 8200x8200, one picture: larger than 8192x8192
#   wide_16400.mov   Motion JPEG, 16400x16, one picture: wider than 16384
set -eu
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }

ff -f lavfi -i testsrc2=s=320x240:r=25 -t 4 -c:v libx264 -pix_fmt yuv420p -movflags +faststart \
  -fflags +bitexact -flags:v +bitexact "$work/avc_100.mp4"
ff -f lavfi -i testsrc2=s=96x72:r=25 -t 1 -c:v prores_ks -profile:v 5 -pix_fmt yuv444p10le -movflags +faststart \
  -fflags +bitexact -flags:v +bitexact "$work/ap4x_25.mov"
ff -f lavfi -i sine -t 1 -c:a aac -fflags +bitexact "$work/sine.m4a"
ff -f lavfi -i color=s=8200x8200:d=0.04:r=25 -c:v libx264 -preset ultrafast -pix_fmt yuv420p \
  -fflags +bitexact -flags:v +bitexact "$work/area_8200.mp4"
ff -f lavfi -i color=s=16400x16:d=0.04:r=25 -c:v mjpeg -pix_fmt yuvj420p -fflags +bitexact -flags:v +bitexact \
  "$work/wide_16400.mov"

# "offset,size" of video sample N (from 0), in file order (ffprobe prints the size first).
sample() {
  ffprobe -v error -select_streams v:0 -show_entries packet=size,pos -of csv=p=0 "$1" |
    sed -n "$(($2 + 1))p" | awk -F, '{print $2 "," $1}'
}
cut_inside() {  # file sample out
  pos_size=$(sample "$1" "$2")
  pos=${pos_size%,*}
  size=${pos_size#*,}
  head -c $((pos + size / 2)) "$1" > "$3"
}
cut_inside "$work/avc_100.mp4" 56 "$work/avc_100-cut.mp4"
cut_inside "$work/avc_100.mp4" 99 "$work/avc_100-last.mp4"
cut_inside "$work/ap4x_25.mov" 10 "$work/ap4x_25-cut.mov"
# Zero the media data: every byte from the first sample to the end of the last.
first=$(sample "$work/avc_100.mp4" 0)
last=$(sample "$work/avc_100.mp4" 99)
start=${first%,*}
end=$((${last%,*} + ${last#*,}))
cp "$work/avc_100.mp4" "$work/avc_100-zero.mp4"
dd if=/dev/zero of="$work/avc_100-zero.mp4" bs=1 seek="$start" count=$((end - start)) conv=notrunc status=none

for f in avc_100.mp4 avc_100-cut.mp4 avc_100-last.mp4 avc_100-zero.mp4 ap4x_25.mov ap4x_25-cut.mov sine.m4a \
  area_8200.mp4 wide_16400.mov; do
  gzip -9n < "$work/$f" > "$f.gz"
done
