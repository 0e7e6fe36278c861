// Answers of the frame validator as text, for the tests that drive its double: every key the
// engine reads, in the validator's order, plus keys it must pass over.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

// One validator answer as text, key by key in the validator's order; values are JSON text, so
// a test can put any damage in. "{clip}", "{frame}" and "{ppm}" are filled in by the double.
struct HelperReport {
  std::vector<std::pair<std::string, std::string>> fields;

  explicit HelperReport(uint64_t frames = 10) {
    fields = {{"schema_version", "7"},
              {"clip", "\"{clip}\""},
              {"compiled_header_sdk_version", "\"5.1\""},
              {"runtime_sdk_version", "\"5.1\""},
              {"sdk_framework", "{\"path\": \"/opt/x\", \"signed\": true}"},
              {"clip_frame_count", std::to_string(frames)},
              {"reference_frame", "{frame}"},
              {"clip_width", "64"},
              {"clip_height", "40"},
              {"clip_frame_rate", "23.976023976023978"},
              {"api_result", "\"0x00000000\""},
              {"failure_stage", "null"},
              {"decoded", "true"},
              {"processed", "true"},
              {"processed_width", "64"},
              {"processed_height", "40"},
              {"processed_resource_size", "7680"},
              {"processed_fnv1a64", "\"0x0123456789abcdef\""},
              {"slice_boundary_metrics", "[1, 2, 3]"},
              {"output_ppm", "null"},
              {"output_written", "false"}};
  }
  HelperReport& set(const std::string& key, std::string value) {
    for (auto& f : fields)
      if (f.first == key) {
        f.second = std::move(value);
        return *this;
      }
    fields.emplace_back(key, std::move(value));
    return *this;
  }
  // A clip of `width` x `height` pictures, decoded and processed at that size (four bytes a pixel).
  HelperReport& sized(uint32_t width, uint32_t height) {
    return set("clip_width", std::to_string(width))
        .set("clip_height", std::to_string(height))
        .set("processed_width", std::to_string(width))
        .set("processed_height", std::to_string(height))
        .set("processed_resource_size", std::to_string(uint64_t{width} * height * 4));
  }
  // The answer of picture mode: the picture asked for written.
  HelperReport& rendered() { return set("output_ppm", "\"{ppm}\"").set("output_written", "true"); }
  HelperReport& remove(const std::string& key) {
    std::erase_if(fields, [&](const auto& f) { return f.first == key; });
    return *this;
  }
  HelperReport& duplicate(const std::string& key) {
    for (const auto& f : fields)
      if (f.first == key) {
        fields.push_back(f);
        break;
      }
    return *this;
  }
  std::string text() const {
    std::string out = "{\n";
    for (size_t i = 0; i < fields.size(); ++i)
      out += "  \"" + fields[i].first + "\": " + fields[i].second + (i + 1 < fields.size() ? ",\n" : "\n");
    return out + "}\n";
  }
};

}  // namespace test_support
