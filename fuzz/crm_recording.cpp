// A whole CRM recording from outside: its head, the survey, and the rebuild with and without a
// reference, into a counting sink under a ceiling.
//
// The first input byte picks the road: even, the rest is the recording; odd, the rest is split in
// two at the next two bytes' offset and the second half is the reference. Beyond crashes the
// target checks what the rebuild promises: a summary's output size and digest are those of the
// bytes the sink took, its frame counts add up (found = kept + damaged = frames written), and a
// failure or a reason leaves the sink untouched. The survey of a source it reads never counts
// more frames than the source could hold.
#include <algorithm>
#include <chrono>
#include <vector>

#include "common/sha256.h"
#include "engine/rebuild/crm/crm_rebuild.h"
#include "engine/tests/support/crm_builder.h"
#include "fuzz/support/fuzz_target.h"

namespace {

class DigestSink : public output::Sink {
 public:
  common::Status write(std::string_view bytes) override {
    count += bytes.size();
    digest.update(bytes);
    return common::ok();
  }
  common::Status finish() override { return common::ok(); }
  uint64_t count = 0;
  common::Sha256 digest;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  std::span<const uint8_t> recording(data + 1, size - 1);
  std::span<const uint8_t> reference_bytes;
  if (data[0] % 2 == 1) {
    const size_t cut = std::min<size_t>((size_t{data[1]} << 8 | data[2]), size - 3);
    recording = std::span<const uint8_t>(data + 3, cut);
    reference_bytes = std::span<const uint8_t>(data + 3 + cut, size - 3 - cut);
  }
  const fuzz::SpanSource source(recording), reference(reference_bytes);

  const auto survey = crm_rebuild::survey(source, std::chrono::steady_clock::now() + std::chrono::seconds(5));
  if (survey && survey->frames > recording.size()) fuzz::fail("a survey counting more frames than bytes");

  crm_rebuild::RebuildArgs args;
  args.source = &source;
  args.end = source.len();
  args.start = data[0] % 4 >= 2 ? std::min<uint64_t>(16, source.len()) : 0;
  args.reference = reference_bytes.empty() ? nullptr : &reference;
  args.max_frames = 1'000'000;
  args.max_output_bytes = 64 << 20;
  DigestSink sink;
  const auto result = crm_rebuild::rebuild(args, sink);
  if (!result.ok()) {
    if (sink.count != 0 && (result.error().reason || sink.count > 64u << 20))
      fuzz::fail("a reason after bytes were written, or bytes past the ceiling");
    return 0;
  }
  const auto& s = *result;
  if (s.output.size_bytes != sink.count || s.output.sha256 != common::to_hex(sink.digest.finish()))
    fuzz::fail("a summary whose output is not what was written");
  if (s.frames.found != s.frames.kept + s.frames.damaged || s.output.frame_count != s.frames.found)
    fuzz::fail("frame counts that do not add up");
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  crm_builder::Spec spec;
  spec.groups = 3;
  spec.data_bytes = 200;
  spec.uuid = false;
  const crm_builder::Recording whole = crm_builder::build(spec);
  auto with = [](uint8_t selector, const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> out = {selector};
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
  };
  seeds.add("whole.bin", with(0, whole.bytes));
  crm_builder::Recording damaged = whole;
  crm_builder::damage_frame(damaged, 2);
  seeds.add("damaged_frame.bin", with(0, damaged.bytes));
  // The index gone, the whole recording as the reference.
  crm_builder::Recording gone = whole;
  crm_builder::zero_index(gone);
  std::vector<uint8_t> both = {1, static_cast<uint8_t>(gone.bytes.size() >> 8), static_cast<uint8_t>(gone.bytes.size())};
  both.insert(both.end(), gone.bytes.begin(), gone.bytes.end());
  both.insert(both.end(), whole.bytes.begin(), whole.bytes.end());
  if (gone.bytes.size() <= 0xFFFF) seeds.add("with_reference.bin", both);
}
