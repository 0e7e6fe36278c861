#!/usr/bin/env bash
# Remakes the real movie without BRAW that the diagnosis job test reads (gzipped, about 3 KB)
# with Debian's ffmpeg. The test reads the committed file; run this only to refresh it.
set -euo pipefail
cd "$(dirname "$0")"
ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc=size=64x48:rate=24 -t 0.5 \
  -c:v prores_ks -profile:v 0 -bitexact -map_metadata -1 small.mov
gzip -9 -n -c small.mov > prores_no_braw.mov.gz
rm small.mov
