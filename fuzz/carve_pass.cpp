// The carve pass over a hostile image: the own pass (every aligned offset, every frame marker,
// the stretches inside carved ranges) and the candidate pass given what a scan would record.
// Every file lies inside the image with ids in order, and where no frame marker can start a run
// of frames the two passes find the same files.
#include <cstring>

#include "engine/carve/carve_pass.h"
#include "fuzz/support/fuzz_target.h"
#include "support/carve_layout.h"

namespace {

void check(const file_carve::PassState& state, uint64_t size, const char* pass) {
  for (size_t i = 0; i < state.files.size(); ++i) {
    const auto& f = state.files[i];
    if (f.carve_id != i) fuzz::fail(std::string(pass) + ": carve ids out of order");
    if (f.start_offset >= f.end_offset_exclusive || f.end_offset_exclusive > size)
      fuzz::fail(std::string(pass) + ": a file outside the image");
    if (f.length_bytes != f.end_offset_exclusive - f.start_offset) fuzz::fail(std::string(pass) + ": a wrong length");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const fuzz::SpanSource source(bytes);
  file_carve::PassInputs in;
  in.source = &source;
  file_carve::PassState own;
  file_carve::OwnPassOptions options;
  options.chunk_bytes = file_carve::kMinChunkBytes;
  if (!file_carve::own_pass(in, options, nullptr, own).ok()) fuzz::fail("the own pass failed on a readable image");
  check(own, size, "own pass");

  std::vector<file_carve::SignatureCandidate> candidates;
  for (uint64_t o = 0; size >= 512 && o <= size - 512; o += 512)
    if (auto f = file_carve::detect_signature(bytes.subspan(o, 64))) candidates.push_back({o, *f});
  file_carve::PassState scanned;
  if (!file_carve::candidate_pass(in, candidates, nullptr, scanned).ok())
    fuzz::fail("the candidate pass failed on a readable image");
  check(scanned, size, "candidate pass");
  if (!fuzz::find_all(bytes, "icpf", 1).empty()) return 0;
  if (own.files.size() != scanned.files.size()) fuzz::fail("the passes found different numbers of files");
  for (size_t i = 0; i < own.files.size(); ++i)
    if (own.files[i].start_offset != scanned.files[i].start_offset ||
        own.files[i].end_offset_exclusive != scanned.files[i].end_offset_exclusive ||
        own.files[i].format != scanned.files[i].format)
      fuzz::fail("the passes found different files");
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  auto file = [](const char* name) { return test_support::carve_fixture(name); };
  std::vector<uint8_t> image(16'384, 0x80);
  auto place = [&](size_t at, const std::vector<uint8_t>& b) {
    if (image.size() < at + b.size()) image.resize(at + b.size(), 0x80);
    std::copy(b.begin(), b.end(), image.begin() + at);
  };
  place(0, file("prores_proxy.mov"));
  place(1024, file("photo.jpg"));
  seeds.add("photo-in-movie.img", image);
  image.assign(8192, 0x80);
  auto cut = file("photo_thumbnail.jpg");
  cut.resize(cut.size() - 100);
  place(0, cut);
  place(4096, file("photo_thumbnail.jpg"));
  seeds.add("cut-photo.img", image);
  image = test_support::interrupted_recording(file("h264.mov"));
  image.resize((image.size() + 511) / 512 * 512 + 512, 0x80);
  place(image.size() - 512, file("picture.png"));
  seeds.add("interrupted.img", image);
}
