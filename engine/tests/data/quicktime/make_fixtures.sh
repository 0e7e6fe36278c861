#!/usr/bin/env bash
# Remakes the small QuickTime and MP4 recordings beside this script with Debian's ffmpeg. The
# tests read the committed files; run this only to refresh them. Every file is a few KiB.
set -euo pipefail
cd "$(dirname "$0")"
ff=(ffmpeg -hide_banner -loglevel error -y -bitexact)
video=(-f lavfi -i testsrc=size=32x32:rate=25)
tone=(-f lavfi -i sine=frequency=440:sample_rate=8000)
prores=(-c:v prores_ks -profile:v hq -pix_fmt yuv422p10le)

# ProRes with sound and a timecode track: apch, then sowt, in24 or mp4a, then tmcd.
"${ff[@]}" "${video[@]}" "${tone[@]}" -t 0.4 "${prores[@]}" -c:a pcm_s16le -timecode 01:00:00:00 \
  -f mov prores_pcm_tc.mov
"${ff[@]}" "${video[@]}" "${tone[@]}" -t 0.4 "${prores[@]}" -c:a pcm_s24be -timecode 01:00:00:00 \
  -f mov prores_in24_tc.mov
"${ff[@]}" "${video[@]}" "${tone[@]}" -t 0.4 "${prores[@]}" -c:a aac -timecode 01:00:00:00 \
  -f mov prores_aac_tc.mov
# ProRes of a size no camera makes: the rebuilt recording writer's odd-size frames.
"${ff[@]}" -f lavfi -i testsrc=size=67x37:rate=25 -frames:v 2 -c:v prores_ks -profile:v proxy \
  -pix_fmt yuv422p10le prores_odd.mov

# H.264 with AAC, the index moved in front of the media and an ISO meta under udta.
"${ff[@]}" "${video[@]}" "${tone[@]}" -t 0.4 -c:v libx264 -g 5 -c:a aac -metadata title=shot \
  -movflags +faststart h264_aac.mp4
# A fragmented MP4: an empty moov with mvex, then moof/mdat pairs and an mfra.
"${ff[@]}" "${video[@]}" -t 0.4 -c:v libx264 -movflags frag_keyframe+empty_moov frag.mp4
# H.265 tagged hvc1 in QuickTime.
"${ff[@]}" "${video[@]}" -t 0.4 -c:v libx265 -x265-params log-level=error -tag:v hvc1 hevc.mov

# ProRes proxy with AAC-LC sound, stereo and mono: the silent frames of a carried AAC track.
aac=(-t 0.4 -c:v prores_ks -profile:v proxy -c:a aac -b:a 32k -f mov)
"${ff[@]}" "${video[@]}" "${tone[@]}" -ac 2 "${aac[@]}" prores_aac.mov
"${ff[@]}" "${video[@]}" "${tone[@]}" -ac 1 "${aac[@]}" prores_aac_mono.mov
# ProRes with sound and timecode, its index in front of the media: cut short, it keeps its index.
"${ff[@]}" "${video[@]}" "${tone[@]}" -t 0.4 "${prores[@]}" -c:a pcm_s16le -timecode 01:00:00:00 \
  -movflags +faststart -f mov prores_pcm_front.mov
