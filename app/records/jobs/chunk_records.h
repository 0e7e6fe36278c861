// A chunk: the exact frames [lower, upper) of one found recording group, read out by the
// privileged helper into a folder handed to the user, with every frame's SHA-256 and the sound
// found between the frames (ChunkSound, beside the other records of found sound).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/records/sessions/sound_summaries.h"

namespace app {

// Half-open: frames lower, lower + 1, …, upper − 1.
struct FrameRange {
  int64_t lower = 0;
  int64_t upper = 0;
  int64_t count() const { return upper - lower; }
  friend bool operator==(const FrameRange&, const FrameRange&) = default;
};

// One SHA-256 per frame, in frame order, each 64 lower-case hexadecimal digits. Held as one
// text of 64 characters a frame: a chunk of 100,000 frames costs 6.4 MB, not a string each.
class FrameHashes {
 public:
  static constexpr size_t digits = 64;
  size_t size() const { return text_.size() / digits; }
  bool empty() const { return text_.empty(); }
  std::string_view operator[](size_t frame) const { return std::string_view(text_).substr(frame * digits, digits); }
  // `digest` must hold exactly 64 characters.
  void append(std::string_view digest) { text_.append(digest); }
  void reserve(size_t frames) { text_.reserve(frames * digits); }
  std::vector<std::string> list() const {
    std::vector<std::string> out;
    out.reserve(size());
    for (size_t i = 0; i < size(); ++i) out.emplace_back((*this)[i]);
    return out;
  }
  friend bool operator==(const FrameHashes&, const FrameHashes&) = default;

 private:
  std::string text_;
};

struct ExtractedChunk {
  FrameRange range;
  std::filesystem::path pack;  // group-<G>.frames.bin: the frames, one after another
  FrameHashes frameHashes;
  std::optional<ChunkSound> sound;  // gap k after frame gaps[k].afterFrame of the chunk
  std::filesystem::path artifact;  // the helper's hand-over folder
  std::string scanJobId;
  std::string extractionId;
};

}  // namespace app
