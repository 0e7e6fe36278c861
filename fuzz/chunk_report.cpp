// The reading of a chunk's extraction report, from any text, whole and in small pieces: both
// views accept or refuse alike either way, accepted hashes are lower-case digests of the range,
// and an accepted sound lies within its file in frame order.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/records/jobs/chunk_report.h"
#include "common/json_stream.h"
#include "fuzz/support/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Larger inputs are skipped, which bounds the cost of the four decodes made of each text.
  if (size > 65'536) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The end is exclusive: frames 40, 41 and 42, hence the count of 3 checked and passed on below.
  const app::FrameRange range{40, 43};
  json::TextByteSource whole(text);
  // Pieces of 3 bytes split keys, numbers and digests across reads. Each decode gets a source of
  // its own, so none starts where another stopped.
  json::TextByteSource pieces(text, 3);
  const auto a = app::decodeChunkFrameHashes(whole, range);
  const auto b = app::decodeChunkFrameHashes(pieces, range);
  if (a.ok() != b.ok()) fuzz::fail("the whole text and its pieces read different hashes");
  if (a.ok()) {
    if (!(a.value() == b.value())) fuzz::fail("the whole text and its pieces give different hashes");
    if (a->size() != 3) fuzz::fail("hashes accepted for another number of frames");
    for (size_t i = 0; i < a->size(); ++i)
      for (const char c : (*a)[i])
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) fuzz::fail("a hash that is not lower-case hex");
  }
  json::TextByteSource wholeSound(text);
  json::TextByteSource soundPieces(text, 3);
  const auto s = app::decodeChunkSound(wholeSound, 3);
  const auto t = app::decodeChunkSound(soundPieces, 3);
  if (s.has_value() != t.has_value() || (s && !(*s == *t))) fuzz::fail("the whole text and its pieces give different sound");
  if (s) {
    // Running end of the gaps' bytes: each gap must start where the one before it ended. In the
    // first seed it goes from 0 to 10 to 30, which is the sound's size_bytes.
    uint64_t end = 0;
    // Starting at -1 lets the first gap follow frame 0. Gap frames count from the chunk's start,
    // so 0 to 2 are accepted, not 40 to 42.
    int64_t previous = -1;
    for (const app::SoundGap& gap : s->gaps) {
      if (gap.afterFrame <= previous || gap.afterFrame >= 3 || gap.outputOffset != end || gap.lengthBytes == 0)
        fuzz::fail("a sound gap out of order");
      end += gap.lengthBytes;
      previous = gap.afterFrame;
    }
    // The gaps may end before the sound file does, but not after it.
    if (end > s->sizeBytes) fuzz::fail("sound gaps beyond the sound file");
  }
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  const std::string digest(64, 'a');
  std::string frames;
  // Three entries, to match the range 40 to 43, with a comma before each but the first.
  for (int i = 0; i < 3; ++i) frames += std::string(i ? "," : "") + R"({"length_bytes":10,"sha256":")" + digest + R"("})";
  seeds.add("range with sound",
            R"({"schema_version":1,"frame_range":[40,43],"sound":{"size_bytes":30,"gaps":[)"
            R"({"after_frame":0,"length_bytes":10,"output_offset":0},{"after_frame":2,"length_bytes":20,"output_offset":10}]},)"
            R"("frames":[)" + frames + "]}");
  seeds.add("whole group", R"({"frame_range":null,"frames":[]})");
}
