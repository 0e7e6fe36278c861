// The list of stretches between the frames in its two shapes ({"gaps": [...]} and the group
// extraction report's "sound" object). Beyond crashes it checks that what it accepts is a JSON
// document the tree reader accepts too, and that the stretches written as a gaps list read back
// the same.
#include <string>

#include "common/json.h"
#include "engine/synthesis/synthesize_sound.h"
#include "fuzz/support/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::SpanSource source(std::span<const uint8_t>(data, size));
  auto manifest = synthesize::read_found_sound_manifest(source);
  if (!manifest.ok()) return 0;
  if (!json::parse(fuzz::text_of(data, size)).ok()) fuzz::fail("a manifest the tree reader refuses");
  json::Value list = json::Value::object();
  list.add("gaps", json::to_json(manifest->gaps));
  const std::string text = json::write_pretty(list);
  const fuzz::SpanSource again(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  auto back = synthesize::read_found_sound_manifest(again);
  if (!back.ok() || back->gaps != manifest->gaps) fuzz::fail("the stretches do not read back");
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  const std::string stretch = R"({"after_frame": 23, "length_bytes": 291840, "output_offset": 0})";
  seeds.add("gaps.json", "{\"gaps\": [" + stretch + R"(, {"after_frame": 47, "length_bytes": 288000, "output_offset": 291840}]})");
  seeds.add("report.json", R"({"schema_version": 1, "output": {"path": "p", "size_bytes": 9}, "sound": {"path": "s",
  "format": "bytes_between_consecutive_frames_v1", "gaps": [{"after_frame": 0, "source_offset": 4096, "length_bytes": 40000,
  "output_offset": 0}], "gaps_left_out": 0}, "frames": [{"sha256": "00"}]})");
  seeds.add("neither.json", R"({"gaps": 7, "sound": {"gaps": [[1, 2, 3]]}})");
  seeds.add("empty.json", R"({"gaps": []})");
}
