// The carver's format readers: the signature at the start of the input, then the measurement of
// the file that starts there, for the detected format and for every other one (a damaged file
// may be measured as any format the scan's candidate report names). A measurement never ends
// before it starts or past the input.
#include <array>

#include "engine/carve/file_carve.h"
#include "fuzz/support/fuzz_target.h"
#include "support/prores_frames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const fuzz::SpanSource source(bytes);
  (void)file_carve::detect_signature(bytes);
  for (size_t k = 0; k < file_carve::kCarveFormatNames.size(); ++k) {
    const auto format = static_cast<file_carve::CarveFormat>(k);
    const auto measured = file_carve::measure(source, format, 0);
    if (measured && (measured->end == 0 || measured->end > size))
      fuzz::fail(std::string("a ") + std::string(file_carve::format_name(format)) +
                 " measurement ends outside the input");
  }
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  for (const char* name : {"archive.zip", "clip.avi", "clip.m2ts", "clip.mkv", "clip.mp4", "clip.mxf", "clip.ts",
                           "document.pdf", "photo.jpg", "photo_thumbnail.jpg", "picture.png", "tone.wav",
                           "prores_proxy.mov", "prores_interlaced.mov"})
    seeds.add_data_file(std::string("carve/") + name);
  std::vector<uint8_t> frames;
  for (int k = 0; k < 2; ++k) {
    auto frame = test_support::build_prores_frame({});
    frames.insert(frames.end(), frame.begin(), frame.end());
  }
  seeds.add("prores-frames.bin", frames);
  // R3D has no committed fixture: a chunk header, a second chunk and the end.
  std::vector<uint8_t> r3d(1024, 0);
  const std::array<uint8_t, 8> header = {0, 0, 2, 0, 'R', 'E', 'D', '1'};
  std::copy(header.begin(), header.end(), r3d.begin());
  const std::array<uint8_t, 8> next = {0, 0, 1, 0, 'R', 'E', 'D', 'V'};
  std::copy(next.begin(), next.end(), r3d.begin() + 512);
  seeds.add("clip.r3d", r3d);
}
