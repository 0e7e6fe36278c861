// What the application keeps of the engine's index of a clip ("index"): its schema version, how
// many tracks are BRAW video and the first sample of the first of them. The index lists every
// sample of every track (about 460 bytes a sample), so it is read as a stream: each track's kind
// and first sample are kept, every other sample is decoded and dropped. Every key named here is
// required (snake_case converted as in engine_document.h), every other key is skipped.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/records/engine/document_filter.h"
#include "app/records/engine/engine_document.h"

namespace app {

struct ClipIndexSample {
  uint64_t offset = 0;
  uint64_t size = 0;
  friend bool operator==(const ClipIndexSample&, const ClipIndexSample&) = default;
};

struct ClipIndexView {
  int64_t schemaVersion = 0;
  int64_t brawVideoTracks = 0;
  // The first sample of the first BRAW video track; none when that track has no sample.
  std::optional<ClipIndexSample> firstBrawSample;
};

// Decodes the whole document, all or nothing, in memory that does not grow with it.
common::Result<ClipIndexView> readClipIndex(json::ByteSource& bytes);

// The index passed on without the samples after each track's first and every value the reader
// skips (document_filter.h), so that a long clip's index (hundreds of megabytes, nearly all
// per-sample lists) is read at about the speed of the pipe. `readClipIndex` of what it passes on
// gives the view it gives of the whole document whenever it accepts the whole document.
class ClipIndexFilter : public DocumentFilter {
 public:
  ClipIndexFilter() : DocumentFilter(&valueOf) {}

 private:
  static Value valueOf(std::string_view key);
};

}  // namespace app
