// The readers of RED recordings: the walk through a stretch with the frames it judges, the
// choice of frames kept and the rebuilt file written from them; a first chunk read alone.
//
// The first input byte picks the reader: even, the whole rebuild of the rest (the second byte
// chooses whether the frames of another first chunk, the input's own from byte 2 on, may be
// lent one); odd, `header_of` over the rest. Beyond crashes the target checks what each
// promises: frames within the stretch and in walk order, kept numbers rising, gaps that add
// up, an output whose size and digest are the ones reported, and a head whose notes record
// lies inside its chunk.
#include <algorithm>

#include "common/sha256.h"
#include "engine/rebuild/r3d/r3d_rebuild.h"
#include "fuzz/support/fuzz_target.h"
#include "support/r3d_builder.h"

namespace {

using Bytes = std::vector<uint8_t>;

class HashSink final : public output::Sink {
 public:
  common::Sha256 digest;
  uint64_t count = 0;
  common::Status write(std::string_view bytes) override {
    digest.update(bytes);
    count += bytes.size();
    return common::ok();
  }
  common::Status finish() override { return common::ok(); }
};

void check_rebuild(std::span<const uint8_t> bytes, bool with_reference) {
  const fuzz::SpanSource source(bytes);
  const auto walked = r3d_rebuild::walk(source, 0, bytes.size(), 10'000);
  if (walked.ok()) {
    uint64_t last = 0;
    for (const auto& f : walked->frames) {
      if (f.position < last || f.size > bytes.size() || f.position > bytes.size() - f.size)
        fuzz::fail("a frame outside the stretch or out of walk order");
      last = f.position + f.size;
      if (f.holds && f.signature >= walked->signature_lengths.size()) fuzz::fail("an unknown signature");
    }
    const auto choice = r3d_rebuild::choose(*walked);
    uint64_t missing = 0;
    for (size_t i = 1; i < choice.kept.size(); ++i)
      if (choice.kept[i].number <= choice.kept[i - 1].number) fuzz::fail("kept numbers that do not rise");
    for (const auto& g : choice.gaps) missing += g.missing_frames;
    if (missing != choice.missing || choice.kept.size() > walked->frames.size()) fuzz::fail("counts that do not add up");
  }
  HashSink sink;
  r3d_rebuild::Request request;
  request.source = &source;
  request.end = bytes.size();
  request.reference = with_reference ? &source : nullptr;
  request.frame_limit = 10'000;
  const auto summary = r3d_rebuild::rebuild(request, sink);
  if (!summary.ok()) return;
  if (summary->output.size_bytes != sink.count ||
      summary->output.sha256 != common::to_hex(sink.digest.finish()) ||
      summary->frames.kept + summary->frames.damaged != summary->frames.found)
    fuzz::fail("a rebuilt file other than the one reported");
}

void check_header(std::span<const uint8_t> bytes) {
  const auto head = r3d_rebuild::header_of(Bytes(bytes.begin(), bytes.end()), crm_rebuild::HeaderBasis::own);
  if (!head.ok() || !*head) return;
  const r3d_rebuild::Head& h = **head;
  if (h.bytes.size() > bytes.size() || h.notes_start > h.notes_end || h.notes_end > h.bytes.size())
    fuzz::fail("a notes record outside its chunk");
  (void)r3d_rebuild::version_text(h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  if (data[0] % 2 == 0)
    check_rebuild(std::span(data + 2, size - 2), data[1] % 2 == 1);
  else
    check_header(std::span(data + 1, size - 1));
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  namespace r3d = test_support::r3d;
  auto with = [](std::initializer_list<uint8_t> selector, Bytes bytes) {
    bytes.insert(bytes.begin(), selector);
    return bytes;
  };
  const Bytes red1 = r3d::red1_recording(r3d::red1_first_chunk({}),
                                         {r3d::redv({.number = 1, .data_bytes = 200}), r3d::reda(100, 1),
                                          r3d::redv({.number = 3, .data_bytes = 200, .seed = 2})}).bytes;
  seeds.add("red1.bin", with({0, 0}, red1));
  const Bytes red1_v3 = r3d::red1_recording(r3d::red1_first_chunk({.major = 3}),
                                            {r3d::redv({.number = 1, .major = 3, .codestreams = 2, .data_bytes = 100})}).bytes;
  seeds.add("red1_v3.bin", with({0, 0}, red1_v3));
  const r3d::Red2Header h;
  const Bytes red2 = r3d::red2_recording(r3d::red2_first_chunk(h), {r3d::rdi(h, {.number = 1, .data_bytes = 40})}).bytes;
  seeds.add("red2.bin", with({0, 0}, red2));
  Bytes lost = red2;
  std::fill(lost.begin(), lost.begin() + 64, 0);
  seeds.add("red2_lost_first_chunk.bin", with({0, 1}, lost));
  seeds.add("red2_first_chunk.bin", with({1}, r3d::red2_first_chunk(h)));
  seeds.add("red1_first_chunk.bin", with({1}, r3d::red1_first_chunk({})));
}
