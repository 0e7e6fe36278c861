// The ProRes rebuild's frame scan and plan over a stretch: every frame it finds lies in the
// input, the plan's samples are made of pieces inside the input, its counts add up, and a huge
// fill limit never plans more filled frames than the frame limit.
#include <variant>

#include "engine/quicktime/prores.h"
#include "engine/quicktime/prores_rebuild_plan.h"
#include "fuzz/support/fuzz_target.h"
#include "support/prores_frames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const fuzz::SpanSource source(bytes);
  constexpr uint64_t kLimit = 64;
  auto scan = prores::scan_frames(source, 0, size, kLimit);
  if (!scan.ok()) fuzz::fail("the scan failed on a readable input: " + scan.error().text());
  uint64_t previous = 0;
  for (const auto& e : scan->entries) {
    if (e.offset >= size || e.offset < previous || e.format >= scan->formats.size())
      fuzz::fail("a scan entry out of order or outside the input");
    previous = e.offset + 1;
  }
  if (scan->entries.empty()) return 0;
  std::vector<prores::ScanEntry> frames;
  for (const auto& e : scan->entries)
    if (e.format == 0) frames.push_back(e);
  // The input's last bytes, read as offsets, stand for an index.
  std::vector<uint64_t> indexed;
  for (size_t k = 0; k + 2 <= std::min<size_t>(size, 64); k += 2) indexed.push_back((data[size - 1 - k] << 8 | data[size - 2 - k]) % (size + 1));
  for (bool with_index : {false, true}) {
    auto plan = prores_rebuild::plan(source, {0, size, UINT64_MAX, kLimit}, frames, scan->formats[0],
                                     with_index ? std::span<const uint64_t>(indexed) : std::span<const uint64_t>(), 0, 0);
    if (!plan.ok()) {
      if (!plan.error().reason) fuzz::fail("the plan failed on a readable input: " + plan.error().error.text());
      continue;
    }
    const auto& c = plan->counts;
    if (c.recorded + c.repaired + c.beyond_repair != c.found) fuzz::fail("the frame counts do not add up");
    if (plan->samples.size() != c.found + c.missing_filled) fuzz::fail("a sample that no count names");
    if (plan->byte_order && c.missing_filled > kLimit) fuzz::fail("more frames filled than the frame limit");
    for (const auto& sample : plan->samples) {
      uint64_t total = 0;
      for (const auto& piece : sample.pieces) {
        if (const auto* s = std::get_if<prores_rebuild::Piece::Source>(&piece.value))
          if (s->offset > size || s->length > size - s->offset) fuzz::fail("a piece outside the input");
        total += piece.length();
      }
      if (total != sample.size) fuzz::fail("a sample's size is not its pieces'");
    }
  }
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  test_support::ProResFrameSpec plain;
  std::vector<uint8_t> run;
  for (int k = 0; k < 4; ++k) {
    auto frame = test_support::build_prores_frame(plain);
    if (k == 2) frame[frame.size() - 9] = 0;  // a damaged slice
    run.insert(run.end(), frame.begin(), frame.end());
    run.resize(run.size() + (k == 1 ? 700 : 16), 0);
  }
  seeds.add("frames-with-damage.bin", run);
  test_support::ProResFrameSpec interlaced = plain;
  interlaced.interlace = 1;
  seeds.add("frame-interlaced.bin", test_support::build_prores_frame(interlaced));
  for (const char* name : {"carve/prores_hq.mov", "carve/prores_interlaced.mov"}) seeds.add_data_file(name);
}
