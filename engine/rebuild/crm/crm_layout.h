// The media plan of a rebuilt CRM file and the writer that lays the file out around it. Inside
// the CRM rebuild only.
//
// Besides bytes made anew and stretches of the source, a plan holds pieces that are generated
// while they are written, so that what a damaged header asks for (a long silence, a long run of
// timecode values, notes repeated) never has to be held in memory: a run of zeros, a stretch
// of the source written again and again, and big-endian 32-bit values counting up.
#pragma once

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "engine/rebuild/crm/crm_rebuild.h"

namespace crm_rebuild::layout {

struct Zeros {
  uint64_t length = 0;
};
// The `unit` bytes at `offset` of the source, `count` times.
struct Repeat {
  uint64_t offset = 0;
  uint64_t unit = 0;
  uint64_t count = 0;
};
// `count` big-endian 32-bit values from `first` up (wrapping past 0xFFFFFFFF).
struct Counting {
  uint32_t first = 0;
  uint64_t count = 0;
};

using MediaPiece = std::variant<std::vector<uint8_t>, SourceStretch, Zeros, Repeat, Counting>;

// The length of a piece; callers bound every product before the piece is made.
uint64_t length_of(const MediaPiece& piece);

// Appends a piece, merging a stretch into a stretch before it that ends where it starts.
void add(std::vector<MediaPiece>& media, MediaPiece piece);

// Lays the file out (file type, index written anew, "uuid" atoms of an own head, filler, media
// header, media), checks the ceiling and writes it through the hashed writer. The chunk offsets
// of `tables` are inside the media on entry; the layout adds where the media starts.
// `stretch_start` is where the recording begins in the source.
common::Result<output::Written> write_file(const Head& head, std::vector<Tables>& tables,
                                           const std::vector<MediaPiece>& media,
                                           uint64_t media_length, uint64_t stretch_start,
                                           const source::ReadAt& source,
                                           std::optional<uint64_t> ceiling, output::Sink& sink);

}  // namespace crm_rebuild::layout
