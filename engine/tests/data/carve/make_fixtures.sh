#!/usr/bin/env bash
# Remakes the small media files beside this script with Debian's ffmpeg and ImageMagick (and
# Python's zipfile for the archive). The tests read the committed files; run this only to
# refresh them. Every file is kept to a few KiB.
set -euo pipefail
cd "$(dirname "$0")"
ff=(ffmpeg -hide_banner -loglevel error -y -bitexact)
video=(-f lavfi -i testsrc=size=64x48:rate=25)
tone=(-f lavfi -i sine=frequency=440:sample_rate=8000:duration=0.1)

# ProRes in QuickTime, one recording per profile, and an interlaced one (top field first).
for p in proxy lt standard hq; do
  "${ff[@]}" "${video[@]}" -frames:v 3 -c:v prores_ks -profile:v "$p" -pix_fmt yuv422p10le "prores_$p.mov"
done
"${ff[@]}" "${video[@]}" -frames:v 3 -c:v prores_ks -profile:v 4444 -pix_fmt yuva444p10le prores_4444.mov
"${ff[@]}" "${video[@]}" -frames:v 3 -c:v prores_ks -profile:v 4444xq -pix_fmt yuv444p10le -vendor apl0 \
  prores_4444xq.mov
"${ff[@]}" "${video[@]}" -frames:v 3 -vf setfield=tff -flags +ildct -c:v prores_ks -profile:v standard \
  -pix_fmt yuv422p10le prores_interlaced.mov

# One file per container the carver walks.
"${ff[@]}" "${video[@]}" -frames:v 2 -c:v mpeg4 -q:v 31 -movflags +faststart clip.mp4
"${ff[@]}" "${video[@]}" -frames:v 2 -c:v mpeg2video -q:v 31 -f mxf clip.mxf
"${ff[@]}" "${video[@]}" -frames:v 2 -c:v mjpeg -q:v 31 clip.avi
"${ff[@]}" "${video[@]}" -frames:v 2 -c:v mpeg4 -q:v 31 clip.mkv
"${ff[@]}" "${video[@]}" -frames:v 6 -c:v mpeg2video -q:v 8 -f mpegts clip.ts
"${ff[@]}" "${video[@]}" -frames:v 2 -c:v mpeg2video -q:v 31 -f mpegts -mpegts_m2ts_mode 1 clip.m2ts
"${ff[@]}" "${tone[@]}" -c:a pcm_u8 tone.wav

# Images and documents.
convert -size 48x32 gradient:red-blue -strip -quality 60 photo.jpg
convert -size 16x12 gradient:green-yellow -strip -quality 60 thumb.jpg
convert -size 24x16 gradient:red-blue -strip png24:picture.png
python3 - <<'PY'
import struct, zipfile

# A camera-style photo: an Exif segment holding a thumbnail, whose own end marker comes long
# before the photo's.
photo, thumb = open("photo.jpg", "rb").read(), open("thumb.jpg", "rb").read()
ifd1 = struct.pack(">H", 2) + struct.pack(">HHII", 0x0201, 4, 1, 8 + 6 + 30) \
    + struct.pack(">HHII", 0x0202, 4, 1, len(thumb)) + struct.pack(">I", 0)
tiff = b"MM\x00\x2a" + struct.pack(">I", 8) + struct.pack(">HI", 0, 14) + ifd1 + thumb
assert len(tiff) == 8 + 6 + 30 + len(thumb)
app1 = b"Exif\x00\x00" + tiff
open("photo_thumbnail.jpg", "wb").write(b"\xff\xd8\xff\xe1" + struct.pack(">H", len(app1) + 2) + app1 + photo[2:])

# A one-page PDF with its cross-reference table, saved once and then updated once, so that it
# holds two end-of-file markers.
def pdf():
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>", b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
               b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 72 72] >>"]
    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for i, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % i + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    out += b"".join(b"%010d 00000 n \n" % o for o in offsets)
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    info = len(out)
    out += b"4 0 obj\n<< /Title (Shot list) >>\nendobj\n"
    xref2 = len(out)
    out += b"xref\n4 1\n%010d 00000 n \n" % info
    out += b"trailer\n<< /Size 5 /Root 1 0 R /Info 4 0 R /Prev %d >>\nstartxref\n%d\n%%%%EOF\r\n" % (xref, xref2)
    return bytes(out)
open("document.pdf", "wb").write(pdf())

with zipfile.ZipFile("archive.zip", "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("notes.txt", "shot list\n" * 20)
    z.comment = b"carved"
PY

# For the carve pass. A recording interrupted by power loss: the camera never wrote its index
# (the tests drop the moov and zero the mdat's size, as the recording stood when it stopped).
"${ff[@]}" -f lavfi -i testsrc=size=64x48:rate=25 -f lavfi -i sine=sample_rate=8000 -t 1 -c:v libx264 \
  -c:a pcm_s16le -f mov h264.mov
# A large picture whose chunk data is one long stretch a later file may be written into.
convert -size 256x256 xc: +noise Random big.png
python3 - <<'PY'
import struct

# A camera photo whose Exif segment is padded to 0x4720 bytes: its length bytes 47 20 pass the
# transport stream's one-byte test at byte 4.
photo = open("photo.jpg", "rb").read()
app1 = b"Exif\x00\x00" + b"\x00" * (0x4720 - 2 - 6)
open("photo_exif_4720.jpg", "wb").write(b"\xff\xd8\xff\xe1" + struct.pack(">H", len(app1) + 2) + app1 + photo[2:])

# A PDF whose binary image stream holds 47 12 on a sector boundary, saved twice (two %%EOF).
def binary_pdf():
    image = bytearray((i * 37 + 11) & 0x7F | 0x80 for i in range(3000))
    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = [len(out)]
    out += b"1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
    offsets.append(len(out))
    out += b"2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n"
    offsets.append(len(out))
    out += b"3 0 obj\n<< /Type /XObject /Subtype /Image /Length %d >>\nstream\n" % len(image)
    start = len(out)
    image[1024 - start] = 0x47
    image[1024 - start + 1] = 0x12
    out += image + b"\nendstream\nendobj\n"
    xref = len(out)
    out += b"xref\n0 4\n0000000000 65535 f \n" + b"".join(b"%010d 00000 n \n" % o for o in offsets)
    out += b"trailer\n<< /Size 4 /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % xref
    xref2 = len(out)
    out += b"xref\n0 1\n0000000000 65535 f \n"
    out += b"trailer\n<< /Size 4 /Root 1 0 R /Prev %d >>\nstartxref\n%d\n%%%%EOF\n" % (xref, xref2)
    return bytes(out)
open("binary.pdf", "wb").write(binary_pdf())
PY

# For the recording checks: a card's ffmpeg-made recordings, kept gzipped (the tests cut, drop
# and pad copies of them themselves). Whole H.264 and H.265 MP4s with the index after the media,
# as cameras write them, and a fragmented MP4 whose samples are indexed in its fragments.
"${ff[@]}" "${video[@]}" -frames:v 25 -c:v libx264 -preset ultrafast -x264-params keyint=5 -f mp4 card_h264.mp4
"${ff[@]}" "${video[@]}" -frames:v 25 -c:v libx265 -preset ultrafast -x265-params keyint=5:log-level=error \
  -tag:v hvc1 -f mp4 card_h265.mp4
"${ff[@]}" "${video[@]}" -frames:v 25 -c:v libx264 -preset ultrafast -x264-params keyint=5 \
  -movflags frag_keyframe+empty_moov -f mp4 card_fragmented.mp4
for f in card_h264 card_h265 card_fragmented; do gzip -n -9 -f "$f.mp4"; done
