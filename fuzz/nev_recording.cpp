// A whole NEV recording from outside: its head, the frame pattern and sound map it gives, the
// follower from where the head puts the first frame (or the first frame found), the survey, and
// the judgement of the bytes as one frame, and the rebuild.
//
// Beyond crashes the target checks what the readers promise: steps come in the order of the
// stretch and lie inside it, skipped stretches end where a frame head stands, the follower's end
// lies within the stretch, and neither the follower nor the survey counts more frames than the
// bytes could hold.
#include <algorithm>
#include <chrono>
#include <vector>

#include "common/sha256.h"
#include "engine/rebuild/nev/nev_rebuild.h"
#include "engine/tests/support/nev_builder.h"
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
  const std::span<const uint8_t> bytes(data, size);
  const fuzz::SpanSource source(bytes);
  const uint64_t end = source.len();
  (void)nev_rebuild::frame_holds(bytes);

  nev_rebuild::Pattern pattern;
  nev_rebuild::SoundMap map;
  uint64_t first = 0;
  auto head = nev_rebuild::head_of(source, 0, end, crm_rebuild::HeaderBasis::own);
  if (head.ok() && *head) {
    const auto& h = **head;
    pattern = nev_rebuild::pattern_of(h, 0);
    map = nev_rebuild::sound_map_of(h, 0);
    first = h.first_picture_chunk;
    if (h.sound && h.sound->chunks.size() > size) fuzz::fail("more sound chunks than bytes");
  } else {
    const auto found = nev_rebuild::next_frame(source, 0, end, std::nullopt);
    if (!found.ok() || !*found) return 0;
    pattern.frame_size = (*found)->size;
    first = (*found)->position;
  }
  const auto followed = nev_rebuild::follow(source, end, pattern, first, true, &map, 1'000'000);
  if (followed.ok()) {
    uint64_t last = 0, frames = 0;
    for (const auto& step : followed->steps) {
      if (step.position < last || step.position >= end) fuzz::fail("a step out of order or outside the stretch");
      last = step.position;
      if (step.kind == nev_rebuild::StepKind::skipped && (step.end <= step.position || step.end > end))
        fuzz::fail("a skipped stretch that is empty or passes the end");
      if (step.kind == nev_rebuild::StepKind::frame || step.kind == nev_rebuild::StepKind::laid_frame) {
        ++frames;
        if (step.position + pattern.frame_size > end) fuzz::fail("a frame passing the end");
      }
    }
    // With nothing taken the follower ends where it began, which a damaged head may put anywhere.
    if (followed->end > std::max(end, first)) fuzz::fail("a follower ending past the stretch");
    if (frames > size / nev_rebuild::kMinFrameBytes) fuzz::fail("more frames than the bytes hold");
  }
  // The rebuild into a counting sink under a ceiling: a summary's output is the bytes written
  // and its picture counts add up; a reason or failure leaves nothing past the ceiling.
  {
    nev_rebuild::Request request;
    request.source = &source;
    request.end = end;
    request.frame_limit = 1'000'000;
    request.byte_limit = 64u << 20;
    DigestSink sink;
    const auto rebuilt = nev_rebuild::rebuild(request, sink);
    if (rebuilt.ok()) {
      if (rebuilt->output.size_bytes != sink.count ||
          rebuilt->output.sha256 != common::to_hex(sink.digest.finish()))
        fuzz::fail("a summary whose output is not what was written");
      if (rebuilt->frames.found != rebuilt->frames.kept + rebuilt->frames.damaged ||
          rebuilt->output.frame_count != rebuilt->frames.found)
        fuzz::fail("picture counts that do not add up");
    } else if (rebuilt.error().reason && sink.count != 0) {
      fuzz::fail("a reason after bytes were written");
    }
  }
  const auto s = nev_rebuild::survey(source, std::chrono::steady_clock::now() + std::chrono::seconds(5));
  if (s.ok() && *s && (*s)->frames > size / nev_rebuild::kMinFrameBytes)
    fuzz::fail("a survey counting more frames than the bytes hold");
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  nev_builder::Spec spec;
  spec.frame_bytes = 1'024;
  spec.frames = 4;
  spec.samples_per_chunk = 100;
  spec.sound_rate = 4'800;
  const auto whole = nev_builder::build(spec);
  seeds.add("whole.bin", whole.bytes);
  auto damaged = whole;
  nev_builder::damage_frame(damaged, 1);
  nev_builder::fill(damaged, damaged.frames[2].position, 16, 0x33);
  seeds.add("damaged.bin", damaged.bytes);
  auto gone = whole;
  nev_builder::zero_index(gone);
  seeds.add("index_gone.bin", gone.bytes);
  nev_builder::Spec silent = spec;
  silent.sound = false;
  silent.co64 = true;
  seeds.add("silent.bin", nev_builder::build(silent).bytes);
  seeds.add("frame.bin", nev_builder::frame_bytes(1'024, 64, 32, 1));
}
