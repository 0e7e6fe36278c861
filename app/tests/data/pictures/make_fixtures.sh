#!/bin/sh
# Remakes the pictures the picture-analysis tests read: FFmpeg's HD colour bars as P6 PPMs, at
# 960x540 and at 1920x1080 (the second picture of the repaired-picture tests).
# (The 1920x1080 test pattern they also read is engine/tests/data/preview/testsrc2-1920x1080.ppm.gz.)
# With a folder as argument the pictures are made there instead (the test that remakes them).
set -eu
cd "${1:-$(dirname "$0")}"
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
# The calibration pictures of the scene feature print, 960x540: pictures of one scene (testsrc2
# frames 0 and 10, mandelbrot frames 0 and 25) and different scenes (frame 0 of each pattern; the
# random patterns with a fixed seed). smptehdbars-960x540 above is one of them.
for frame in 0 10; do
  ffmpeg -v error -f lavfi -i "testsrc2=s=960x540:r=25" -vf "select='eq(n\,$frame)'" -vsync 0 -frames:v 1 \
    -c:v ppm -f image2 -y "scene-testsrc2-$frame.ppm"
done
for frame in 0 25; do
  ffmpeg -v error -f lavfi -i "mandelbrot=s=960x540:r=25" -vf "select='eq(n\,$frame)'" -vsync 0 -frames:v 1 \
    -c:v ppm -f image2 -y "scene-mandelbrot-$frame.ppm"
done
# (The colours and points of gradients are given, for a picture that is not mostly one colour.)
for pattern in testsrc cellauto:seed=1 life:seed=1 sierpinski:seed=1 \
  gradients:c0=0x1030c0:c1=0xf0a020:c2=0x20c060:n=3:x0=0:y0=0:x1=960:y1=540:seed=1; do
  name=${pattern%%:*}
  options=${pattern#"$name"}
  ffmpeg -v error -f lavfi -i "$name=s=960x540:r=25$options" -frames:v 1 -c:v ppm -f image2 -y "scene-$name.ppm"
done
gzip -9 -n -f scene-*.ppm
