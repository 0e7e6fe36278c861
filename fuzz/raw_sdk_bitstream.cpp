// The RAW SDK stand-in's reading of one frame's bitstream, as its read and decode jobs run it:
// the sensor rate, the picture layout, and the decode of every slice into RGBA. Checks beyond
// crashes: a layout has one offset per slice, no more slices are damaged than there are, and
// every decoded pixel is opaque.
#include "fuzz/support/fuzz_target.h"
#include "support/braw_builder.h"
#include "validator/sdk-standin/bitstream.h"

namespace {

// Pictures up to this many pixels are decoded; larger ones only have their layout read, so
// that each run stays fast.
constexpr size_t kMaxDecodedPixels = 1 << 18;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  (void)raw_standin::read_sensor_rate(bytes);
  auto layout = raw_standin::read_picture_layout(bytes);
  if (!layout.ok()) return 0;
  if (layout->slice_offsets.size() != size_t{layout->slice_columns} * layout->slice_rows)
    fuzz::fail("a layout's offset table does not match its raster");
  const size_t pixels = size_t{layout->width} * layout->height;
  if (pixels > kMaxDecodedPixels) return 0;
  static slice_coding::SliceDecoder decoder;
  std::vector<uint8_t> rgba(pixels * 4);
  const raw_standin::DecodeSummary summary = raw_standin::decode_picture(bytes, *layout, rgba, decoder);
  if (summary.damaged_slice_count > summary.slice_count) fuzz::fail("more damaged slices than slices");
  for (size_t k = 3; k < rgba.size(); k += 4) {
    if (rgba[k] != 255) fuzz::fail("a decoded pixel is not opaque");
  }
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  using namespace braw_builder;
  FrameSpec small;
  small.picture.pixels = sample_gradient(5);
  seeds.add("gradient-2x3.bin", build_frame(small).bytes);

  FrameSpec uneven = small;
  uneven.picture.width = 48;
  uneven.picture.height = 20;
  uneven.picture.slice_columns = 3;
  uneven.picture.slice_rows = 2;
  uneven.picture.slice_widths = std::vector<uint16_t>{5, 30, 13};
  seeds.add("uneven-columns.bin", build_frame(uneven).bytes);

  std::vector<uint8_t> cut = build_frame(small).bytes;
  cut.resize(cut.size() - 30);
  seeds.add("cut-short.bin", cut);

  std::vector<uint8_t> flipped = build_frame(small).bytes;
  flipped[flipped.size() - 50] ^= 0x20;
  seeds.add("flipped-byte.bin", flipped);

  seeds.add("filler-slices.bin", build_frame(FrameSpec{}).bytes);
}
