// The engine's frame samples report ("extraction.json" of a frame-sampling extraction) as the
// application reads it: only the keys it uses, each required with its type; every other key is
// passed over. The bytes come from a run over a damaged disk through the helper: the reader
// never trusts them, and its caller bounds their size. No Qt, so the fuzz build links it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace app::FrameSamples {

// "schema_version", "samples", and per sample "output_path", "source_writes_performed",
// "output"."size_bytes" and "output"."frame_count".
struct Report {
  struct Sample {
    struct Output {
      uint64_t sizeBytes = 0;
      int64_t frameCount = 0;
      bool operator==(const Output&) const = default;
    };
    std::string outputPath;
    bool sourceWritesPerformed = false;
    Output output;
    bool operator==(const Sample&) const = default;
  };
  int64_t schemaVersion = 0;
  std::vector<Sample> samples;
  bool operator==(const Report&) const = default;

  // Fails (invalid_data, naming the key) on text that is not JSON, a missing key or a wrong type.
  static common::Result<Report> decode(std::string_view text);
};

}  // namespace app::FrameSamples
