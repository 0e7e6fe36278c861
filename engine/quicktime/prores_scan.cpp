// The frame scan: every ProRes frame of a stretch, found by its marker and judged by its slices.
#include <string.h>

#include <algorithm>
#include <string>
#include <unordered_map>

#include "engine/quicktime/prores.h"

namespace prores {
namespace {

// A frame needs its size, its marker and the fixed header fields before anything is judged.
constexpr uint64_t kShortestFrameStart = 28;

// Every field of a format in a few bytes, so that a stretch of many formats is looked up in
// constant time.
std::string format_key(const FrameFormat& f) {
  std::string key;
  key.reserve(32 + f.encoder.size() + 2 * 65);
  const auto put = [&](uint64_t v) { key.append(reinterpret_cast<const char*>(&v), sizeof v); };
  put(f.header_size);
  put(uint64_t{f.width} << 16 | f.height);
  put(uint64_t{static_cast<uint8_t>(f.chroma)} << 8 | static_cast<uint8_t>(f.field_order));
  put(uint64_t{f.bitstream_version} << 32 | uint64_t{f.color_primaries} << 24 |
      uint64_t{f.transfer_characteristic} << 16 | uint64_t{f.matrix_coefficients} << 8 | f.alpha_channel_type);
  for (const auto* matrix : {&f.luma_matrix, &f.chroma_matrix}) {
    key.push_back(matrix->has_value() ? '\1' : '\0');
    if (*matrix) key.append(reinterpret_cast<const char*>((*matrix)->data()), (*matrix)->size());
  }
  key.append(f.encoder);
  return key;
}

}  // namespace

bool frame_is_whole(const FrameState& state, const FrameFormat& format) {
  const size_t pictures = format.field_order == FieldOrder::progressive ? 1 : 2;
  if (state.size() != pictures) return false;
  for (const PictureState& picture : state)
    if (!picture.damaged.empty()) return false;
  return true;
}

uint64_t trusted_length(const FrameState& state, const FrameFormat& format, uint64_t frame_size_bytes) {
  for (const PictureState& picture : state) {
    if (picture.damaged.empty()) continue;
    const uint64_t first = picture.damaged.front().first;
    const auto& bounds = picture.layout.slice_boundaries;
    return first < bounds.size() ? bounds[first] : frame_size_bytes;
  }
  const size_t pictures = format.field_order == FieldOrder::progressive ? 1 : 2;
  if (state.size() < pictures && !state.empty())
    return state.front().layout.position + state.front().layout.picture_size_bytes;
  return frame_size_bytes;
}

common::Result<FrameScan> scan_frames(const source::ReadAt& source, uint64_t start, uint64_t end,
                                      uint64_t limit) {
  Window window{&source, std::min(end, source.len()), 0, {}};
  return scan_frames(window, start, end, limit);
}

common::Result<FrameScan> scan_frames(Window& window, uint64_t start, uint64_t end, uint64_t limit) {
  if (end > window.source->len() || end > window.limit || start > end)
    return common::Error("the range to scan lies outside the source", common::ErrorKind::invalid_input);
  FrameScan scan;
  if (end - start < kShortestFrameStart) return scan;
  // The window may reach past `end` (it serves several scans); nothing past `end` is looked at.
  const auto at = [&](uint64_t offset, uint64_t want) -> common::Result<std::span<const uint8_t>> {
    const auto bytes = TRY(window.at(offset, want));
    return bytes.first(std::min<uint64_t>(bytes.size(), end > offset ? end - offset : 0));
  };
  std::unordered_map<std::string, uint32_t> known;
  uint64_t position = start;
  while (end - position >= kShortestFrameStart) {
    const auto bytes = TRY(at(position, kFullHeaderBytes));
    // The marker lies four bytes into a frame, so it is searched from the fifth byte on.
    const void* hit = bytes.size() > 8 ? memmem(bytes.data() + 4, bytes.size() - 4, "icpf", 4) : nullptr;
    if (!hit) {
      if (position + bytes.size() >= end) break;
      // Step back over 7 bytes so that a marker cut by the window's end is seen whole.
      position += bytes.size() - 7;
      continue;
    }
    const uint64_t candidate = position + (static_cast<const uint8_t*>(hit) - bytes.data()) - 4;
    const auto head = TRY(at(candidate, kFullHeaderBytes));
    auto frame_start = read_frame_start(head.first(std::min<size_t>(head.size(), kFullHeaderBytes)));
    if (!frame_start.ok()) {
      scan.rejected_markers += 1;
      position = candidate + 1;
      continue;
    }
    const uint8_t code = head.size() > 21 ? (head[21] & 0x0F) : 0;
    const uint64_t size = frame_start->frame_size_bytes;  // at most kMaxFrameBytes: bounded by the header check
    const auto frame = TRY(at(candidate, size));
    auto state = assess_frame(frame.first(std::min<uint64_t>(frame.size(), size)), size, frame_start->format);
    if (!state.ok()) {
      scan.rejected_markers += 1;
      position = candidate + 1;
      continue;
    }
    const FrameFormat& format = frame_start->format;
    const bool whole = frame_is_whole(*state, format);
    const uint64_t trusted = std::max<uint64_t>(1, trusted_length(*state, format, size));

    const auto [it, added] = known.try_emplace(format_key(format), static_cast<uint32_t>(scan.formats.size()));
    if (added) scan.formats.push_back(std::move(frame_start->format));
    scan.entries.push_back({candidate, it->second, frame_start->frame_size_bytes, code, whole});
    if (scan.entries.size() >= limit) {
      scan.limit_reached = true;
      break;
    }
    position = end - candidate > trusted ? candidate + trusted : end;
  }
  return scan;
}

}  // namespace prores
