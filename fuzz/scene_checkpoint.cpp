// A group's checkpoint (frames.json) as scene preparation reads it back: any text, streamed in
// small pieces. The reader that only counts frames agrees with it. What reads is written again, and that text reads to the same checkpoint and
// writes the same text; the reuse check judges any checkpoint without failing otherwise.
#include <string>
#include <string_view>

#include "app/records/scene/scene_records.h"
#include "fuzz/support/fuzz_target.h"

namespace {

std::string written(const app::SceneGroupCheckpoint& c) {
  std::string out;
  if (!app::writeCheckpoint(c, [&out](std::string_view piece) -> common::Status {
        out.append(piece);
        return common::ok();
      }).ok())
    fuzz::fail("a checkpoint that read cannot be written");
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 262'144) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  json::TextByteSource source(text, 1 + size % 13);
  auto read = app::readCheckpoint(source);
  // The reader that only counts takes exactly what the full one takes, and counts the same.
  json::TextByteSource counted(text, 1 + size % 7);
  const auto summary = app::readCheckpointSummary(counted);
  if (summary.ok() != read.ok()) fuzz::fail("the counting reader and the full reader disagree");
  if (!read.ok()) return 0;
  if (summary->frames != read->frameCount()) fuzz::fail("the counting reader counts other frames");
  size_t pictures = 0;
  for (size_t i = 0; i < read->frameCount(); ++i) pictures += read->frame(i).image ? 1 : 0;
  if (summary->framesWithImage != pictures) fuzz::fail("the counting reader counts other pictures");
  const app::SceneGroupCheckpoint& c = *read;
  (void)c.reusable(c.scanID, c.sourceHash, c.groupID, c.profileHash, c.expectedFrames, c.decoderHash, c.engineHash);
  const std::string once = written(c);
  json::TextByteSource again(once);
  auto back = app::readCheckpoint(again);
  if (!back.ok()) fuzz::fail("a written checkpoint does not read back");
  if (written(*back) != once) fuzz::fail("a checkpoint read back is written otherwise");
  for (size_t i = 0; i < c.frameCount() && i < 64; ++i) (void)c.frame(i);
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  const std::string a(64, 'a');
  seeds.add("version2",
            R"({"damageSchema":4,"decoderHash":"decode-v3-sdk-5.1","engineHash":"pipeline-v3","expectedFrames":3,)"
            R"("frames":[{"image":"frame-0.jpg","index":0,"sha256":")" + a + R"(","sourceSha256":")" + a + R"("},)"
            R"({"damagedSlices":[3,17],"image":"frame-1.jpg","index":1,"sha256":")" + a + R"(","sourceSha256":")" + a +
                R"("},{"failure":"decode_failed","index":2}],"groupID":7,"profileHash":"p","scanID":"s",)"
                R"("sliceLayout":{"rawHeight":2160,"rawWidth":3840,"sliceColumns":2,"sliceHeight":540,"sliceRows":4,)"
                R"("sliceWidths":[1920,1920]},"sourceHash":"h","version":2})");
  seeds.add("version1", R"({"decoderHash":"d","engineHash":"e","expectedFrames":9,"frames":[{"image":"frame-07.jpg",)"
                        R"("index":0,"sha256":"x"},{"index":5,"failure":null}],"groupID":1,"packHash":")" +
                            a + R"(","profileHash":"p","scanID":"s","sourceHash":"h","version":1})");
}
