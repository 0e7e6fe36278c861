#!/usr/bin/env bash
# Remakes the MXF recordings beside this script with Debian's ffmpeg: OP1a files with a system
# item per content package (rate code, continuity count, SMPTE 12M timecode), picture elements
# 0x15 and sound elements 0x16.
#
# For every recording NAME.mxf it writes
#   NAME.mxf.gz     the undamaged recording
#   NAME.packets    ffprobe's "stream,pos,size" of every picture (0) and sound (1) element, the
#                   ground truth
# The tests damage copies of them in memory. Run this only to refresh them.
set -euo pipefail
cd "$(dirname "$0")"
ff=(ffmpeg -hide_banner -loglevel error -y -nostdin)
sound=(-f lavfi -i sine=frequency=440:sample_rate=48000)
tc=(-timecode 10:00:00:00)

# MPEG-2 standard definition, 25 frames a second, interlaced, 16-bit stereo.
"${ff[@]}" -f lavfi -i testsrc2=size=720x576:rate=25 "${sound[@]}" -t 0.6 -c:v mpeg2video -flags +ildct+ilme \
  -q:v 16 -g 6 -c:a pcm_s16le -ac 2 "${tc[@]}" -f mxf m2_sd.mxf
# MPEG-2 4:2:2 1920x1080 interlaced (an XDCAM type), 16-bit mono.
"${ff[@]}" -f lavfi -i testsrc2=size=1920x1080:rate=25 "${sound[@]}" -t 0.24 -c:v mpeg2video -pix_fmt yuv422p \
  -flags +ildct+ilme -q:v 24 -c:a pcm_s16le "${tc[@]}" -f mxf m2_hd.mxf
# H.264 4:2:2 10-bit with 24-bit sound: the parameter sets come in band with every IDR picture.
"${ff[@]}" -f lavfi -i testsrc2=size=320x180:rate=25 "${sound[@]}" -t 0.8 -c:v libx264 -pix_fmt yuv422p10le \
  -x264-params keyint=5:min-keyint=5:scenecut=0 -c:a pcm_s24le "${tc[@]}" -f mxf h264.mxf
# The same with a single IDR picture: once it is cut away, a reference must lend the sets.
"${ff[@]}" -f lavfi -i testsrc2=size=320x180:rate=25 "${sound[@]}" -t 0.8 -c:v libx264 -pix_fmt yuv422p10le \
  -x264-params keyint=1000 -c:a pcm_s24le "${tc[@]}" -f mxf h264_long.mxf
# ProRes (the muxer takes only prores_aw, and sound only at 48 kHz).
"${ff[@]}" -f lavfi -i testsrc2=size=192x108:rate=25 "${sound[@]}" -t 0.4 -c:v prores_aw -profile:v 3 \
  -c:a pcm_s24le "${tc[@]}" -f mxf prores.mxf

for f in m2_sd m2_hd h264 h264_long prores; do
  ffprobe -v error -show_entries packet=stream_index,pos,size -of csv=p=0 "$f.mxf" |
    awk -F, '{ print $1 "," $3 "," $2 }' > "$f.packets"
  gzip -9nf "$f.mxf"
done
