// The engine's own command-line value types and their parsers. Each parser receives the
// option's value as the user wrote it; its message ends with that value where it says so.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/result.h"

namespace cli {

enum class OutputFormat { text, json };
enum class SourceKind { regular_file, forensic_image };

struct FrameRate {
  uint32_t numerator = 1;
  uint32_t denominator = 1;
  friend bool operator==(const FrameRate&, const FrameRate&) = default;
};

// Frame positions within a recording group; `end` is exclusive and above `start`.
struct FrameRange {
  uint64_t start = 0;
  uint64_t end = 1;
  friend bool operator==(const FrameRange&, const FrameRange&) = default;
};

// Decimal with an optional unit (b, kb, mb, gb, kib, mib, gib), or 0x hexadecimal.
common::Result<uint64_t> parse_byte_size(std::string_view value);
common::Result<FrameRate> parse_frame_rate(std::string_view value);
common::Result<FrameRange> parse_frame_range(std::string_view value);

// Plain unsigned decimal with an optional leading "+", fitting in `max`.
common::Result<uint64_t> parse_count(std::string_view value, uint64_t max = UINT64_MAX);
common::Result<int64_t> parse_signed_count(std::string_view value);

const char* output_format_name(OutputFormat f);
const char* source_kind_name(SourceKind k);

}  // namespace cli
