#!/bin/sh
# Remakes the pictures the watermarked preview player's tests read: twelve frames of FFmpeg's
# testsrc2 as the engine's preview run writes them (PNG), made at 960x540 and scaled to 320x180
# to keep them small; and three files that are no picture to show: a PNG cut short, a text file
# named .png, and a PNG whose header claims 60000 x 60000 (no pixels follow).
set -eu
cd "$(dirname "$0")"
ffmpeg -v error -f lavfi -i "testsrc2=s=960x540" -vf "scale=320:180" -frames:v 12 -start_number 1 \
  -f image2 -y "preview-%03d.png"
head -c 600 preview-001.png > truncated.png
printf 'Dit is geen plaatje, alleen tekst met de naam van een PNG.\n' > text.png
python3 - <<'PY'
import struct, zlib
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
header = struct.pack(">IIBBBBB", 60000, 60000, 8, 6, 0, 0, 0)
idat = zlib.compress(b"\x00" * 64)
open("huge-header.png", "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", idat) + chunk(b"IEND", b""))
PY
