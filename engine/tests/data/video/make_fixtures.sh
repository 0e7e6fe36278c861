#!/usr/bin/env bash
# Remakes the small H.264, H.265 and MPEG-2 clips beside this script with Debian's ffmpeg
# (libx264, libx265, mpeg2video). Each clip is written once as an elementary stream with start
# codes (.h264, .hevc, .m2v) and, for H.264 and H.265, the same coded pictures copied into a
# QuickTime movie (.mov) for its avcC or hvcC record. The tests read the gzipped files; run
# this only to refresh them.
set -euo pipefail
cd "$(dirname "$0")"
ff=(ffmpeg -hide_banner -loglevel error -y -nostdin)
# 176x100 is not a whole number of 16-sample blocks, so every clip carries a crop.
src=(-f lavfi -i testsrc=size=176x100:rate=25)
frames=(-frames:v 12)

# x264: NAME, then encoder options.
avc() {
  local name=$1
  shift
  "${ff[@]}" "${src[@]}" "${frames[@]}" -c:v libx264 "$@" -f h264 "$name.h264"
  "${ff[@]}" -r 25 -i "$name.h264" -c copy -movflags +faststart "$name.mov"
}
avc avc_baseline -pix_fmt yuv420p -profile:v baseline
avc avc_main -pix_fmt yuv420p -profile:v main
avc avc_high_pyramid -pix_fmt yuv420p -profile:v high -bf 3 -x264-params b-pyramid=normal
avc avc_no_b -pix_fmt yuv420p -profile:v high -bf 0
avc avc_slices -pix_fmt yuv420p -profile:v high -x264-params slices=4
avc avc_high422_10 -pix_fmt yuv422p10le -profile:v high422
avc avc_mbaff -pix_fmt yuv420p -profile:v high -flags +ildct+ilme
avc avc_open_gop -pix_fmt yuv420p -profile:v high -g 5 -x264-params open-gop=1:keyint-min=5:scenecut=0

# x265: its default open GOP makes CRA pictures with RASL pictures before them.
hevc() {
  local name=$1
  shift
  "${ff[@]}" "${src[@]}" "${frames[@]}" -c:v libx265 "$@" -f hevc "$name.hevc"
  "${ff[@]}" -r 25 -i "$name.hevc" -c copy -tag:v hvc1 -movflags +faststart "$name.mov"
}
x265=(-x265-params log-level=error:keyint=6:min-keyint=6:scenecut=0)
hevc hevc_main -pix_fmt yuv420p -profile:v main "${x265[@]}"
hevc hevc_main10 -pix_fmt yuv420p10le -profile:v main10 "${x265[@]}"
hevc hevc_422_10 -pix_fmt yuv422p10le -profile:v main422-10 "${x265[@]}"

# mpeg2video: 176x144 so that a frame of an interlaced sequence has more macroblock rows (10)
# than a progressive one (9).
m2v() {
  local name=$1
  shift
  "${ff[@]}" -f lavfi -i testsrc=size=176x144:rate=25 "${frames[@]}" -c:v mpeg2video -q:v 12 -g 6 "$@" \
    -f mpeg2video "$name.m2v"
}
m2v mpeg2_progressive -pix_fmt yuv420p -bf 0
m2v mpeg2_interlaced -pix_fmt yuv420p -bf 2 -flags +ildct+ilme
m2v mpeg2_422 -pix_fmt yuv422p -bf 2
m2v mpeg2_closed_gop -pix_fmt yuv420p -bf 2 -flags +cgop -sc_threshold 1000000000
m2v mpeg2_open_gop -pix_fmt yuv420p -bf 2 -flags -cgop

gzip -9 -n -f -- *.h264 *.hevc *.m2v *.mov
