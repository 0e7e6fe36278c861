/*
 * Checks the reading and decoding of BRAW frame bitstreams against frames built in memory. A test
 * describes a frame as a FrameSpec, braw_builder turns it into bytes and also gives the expected
 * RGBA, and decode() takes the bytes through read_picture_layout and then decode_picture. Damage
 * is made by editing the built bytes, at positions counted from the frame's picture_offset. The
 * tests then check either that the harm stays within the expected slices or that the layout is
 * refused.
 */
#include "validator/sdk-standin/bitstream.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/braw_builder.h"
#include "support/external_tool.h"
#include "support/gz_fixture.h"

namespace {
namespace bitstream_cases {

using braw_builder::FrameSpec;
using braw_builder::PictureSpec;
using raw_standin::decode_picture;
using raw_standin::read_picture_layout;

// ffmpeg's test pattern, 128 x 72, as RGB rows.
std::vector<uint8_t> testsrc() { return load_gz_fixture("testsrc_128x72.rgb.gz"); }

// Sets the picture's shape and pixels and leaves the rest of the spec at its defaults; a test that
// needs uneven columns sets slice_widths afterwards.
FrameSpec coded_frame(uint16_t width, uint16_t height, uint8_t columns, uint8_t rows, uint16_t slice_height,
                      braw_builder::PixelFunction pixels) {
  FrameSpec spec;
  spec.picture.width = width;
  spec.picture.height = height;
  spec.picture.slice_columns = columns;
  spec.picture.slice_rows = rows;
  spec.picture.slice_height = slice_height;
  spec.picture.pixels = std::move(pixels);
  return spec;
}

// Twelve slices of 32 x 24 pixels: 128 / 4 columns and 72 / 3 rows.
FrameSpec testsrc_frame() { return coded_frame(128, 72, 4, 3, 24, braw_builder::pixels_from_rgb(testsrc(), 128)); }

struct Decoded {
  std::vector<uint8_t> rgba;
  raw_standin::DecodeSummary summary;
};

// A refused layout is recorded as a test failure and gives an empty result, so the caller's
// comparisons run on no pixels instead of on a bad layout.
Decoded decode(const std::vector<uint8_t>& bitstream) {
  auto layout = read_picture_layout(bitstream);
  // The message is evaluated only when the expectation fails, so error() is not asked of a good
  // layout.
  EXPECT_TRUE(layout.ok()) << layout.error().text();
  // EXPECT does not leave the function, and ASSERT cannot be used where a value is returned, so
  // the early return is written out.
  if (!layout.ok()) return {};
  Decoded out;
  // Four bytes a pixel, sized before the call because decode_picture fills a buffer it is given.
  // The product is taken in size_t: 16,384 x 16,384 x 4 would overflow 32 bits.
  out.rgba.resize(size_t{layout->width} * layout->height * 4);
  // A new decoder for each picture, so that no state from a damaged one can carry over to the
  // next.
  slice_coding::SliceDecoder decoder;
  out.summary = decode_picture(bitstream, *layout, out.rgba, decoder);
  return out;
}

// Which pixels differ between two pictures of `width` pixels a row: a count per slice
// rectangle would hide a stray one, so the test compares against a predicate.
void expect_only_differing_where(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want, uint32_t width,
                                 const std::function<bool(uint32_t x, uint32_t y)>& inside) {
  // The loop indexes both pictures by the size of the first, so unequal sizes must stop here. An
  // ASSERT leaves only this helper; the calling test goes on.
  ASSERT_EQ(got.size(), want.size());
  size_t differing_inside = 0;
  for (size_t px = 0; px < got.size() / 4; ++px) {
    // Pixel 3880 of a picture 128 wide is x 40, y 30, as 30 * 128 + 40 = 3880.
    const uint32_t x = px % width, y = static_cast<uint32_t>(px / width);
    const bool same = std::equal(got.begin() + 4 * px, got.begin() + 4 * px + 4, want.begin() + 4 * px);
    if (inside(x, y)) {
      // A damaged pixel may happen to keep its right value, so equal pixels inside the area are
      // allowed and only the differing ones are counted.
      differing_inside += same ? 0 : 1;
      // Damage may change the colours but not the opacity.
      ASSERT_EQ(got[4 * px + 3], 255);
    } else {
      ASSERT_TRUE(same) << "pixel " << x << "," << y << " changed outside the damaged slice";
    }
  }
  // Without this, damage that had no effect on the picture would pass.
  EXPECT_GT(differing_inside, 0u);
}

// Guards the stored fixture that the other tests take their pixels from: it must equal what the
// installed ffmpeg draws, byte for byte, 128 x 72 x 3 = 27,648 bytes of RGB.
TEST(StandinBitstream, CommittedPictureIsFfmpegsTestPattern) {
  if (!tool_available("ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed (scripts/setup installs it)";
  const auto made = run_tool({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc=size=128x72", "-frames:v", "1",
                              "-pix_fmt", "rgb24", "-f", "rawvideo", "-"});
  ASSERT_TRUE(made.has_value());
  const std::vector<uint8_t> fresh(made->begin(), made->end());
  EXPECT_EQ(fresh, testsrc());
}

TEST(StandinBitstream, CodedPicturesDecodeToTheirPixels) {
  struct Case {
    std::string name;
    FrameSpec spec;
  };
  const auto gradient = braw_builder::sample_gradient(1234);
  // The shapes cover the edges of the slice grid. With a slice height of 32, the third row of a
  // 72-line picture has 72 - 64 = 8 lines; 32 columns over 32 pixels leave one pixel each.
  std::vector<Case> cases = {
      {"testsrc in 4 x 3 slices", testsrc_frame()},
      {"a last slice row shorter than the slice height",
       coded_frame(128, 72, 4, 3, 32, braw_builder::pixels_from_rgb(testsrc(), 128))},
      {"8 columns of uneven widths", coded_frame(128, 72, 8, 3, 24, braw_builder::pixels_from_rgb(testsrc(), 128))},
      {"one slice", coded_frame(64, 40, 1, 1, 40, gradient)},
      {"32 columns of one pixel", coded_frame(32, 5, 32, 5, 1, gradient)},
  };
  // Changes the uneven-widths case by its position, so the order of the list matters. There is one
  // width per column, and they sum to the picture's 128.
  cases[2].spec.picture.slice_widths = std::vector<uint16_t>{1, 31, 16, 5, 20, 17, 30, 8};
  for (const Case& c : cases) {
    const std::vector<uint8_t> bitstream = braw_builder::build_frame(c.spec).bytes;
    const Decoded got = decode(bitstream);
    EXPECT_EQ(got.rgba, braw_builder::expected_rgba(c.spec.picture)) << c.name;
    EXPECT_EQ(got.summary.slice_count, uint32_t{c.spec.picture.slice_columns} * c.spec.picture.slice_rows) << c.name;
    EXPECT_EQ(got.summary.damaged_slice_count, 0u) << c.name;
  }
}

TEST(StandinBitstream, DamageShowsOnlyInTheSlicesItHits) {
  const FrameSpec spec = testsrc_frame();
  const braw_builder::BuiltFrame frame = braw_builder::build_frame(spec);
  const std::vector<uint8_t> want = braw_builder::expected_rgba(spec.picture);
  // A view into frame.bytes, so the damage below is done to copies. The range found for slice 4
  // counts from the start of the picture, which is why picture_offset is added back each time.
  const std::span<const uint8_t> picture(frame.bytes.data() + frame.picture_offset,
                                         frame.bytes.size() - frame.picture_offset);
  // Slices are numbered column by column: with 3 rows, slice 4 is column 1 of row 1, x 32..63,
  // y 24..47.
  const auto [begin, end] = braw_builder::slice_range(picture, 4);
  const auto in_slice_4 = [](uint32_t x, uint32_t y) { return x >= 32 && x < 64 && y >= 24 && y < 48; };

  std::vector<uint8_t> zeroed = frame.bytes;
  std::fill(zeroed.begin() + frame.picture_offset + begin, zeroed.begin() + frame.picture_offset + end, 0);
  Decoded got = decode(zeroed);
  EXPECT_EQ(got.summary.damaged_slice_count, 1u);
  expect_only_differing_where(got.rgba, want, 128, in_slice_4);
  // A zeroed slice's own bytes are all 0: black, opaque.
  EXPECT_EQ(got.rgba[(30 * 128 + 40) * 4], 0);

  std::vector<uint8_t> flipped = frame.bytes;
  // One flipped bit in the middle of the slice's data; the layout stays readable and the damage
  // must still be noticed.
  flipped[frame.picture_offset + begin + (end - begin) / 2] ^= 0x40;
  got = decode(flipped);
  EXPECT_EQ(got.summary.damaged_slice_count, 1u);
  expect_only_differing_where(got.rgba, want, 128, in_slice_4);

  // Cut inside slice 4: it and every slice after it lose their bytes, the rest of column 1 and
  // the columns to its right.
  const std::vector<uint8_t> cut(frame.bytes.begin(), frame.bytes.begin() + frame.picture_offset + begin + 20);
  got = decode(cut);
  // Slices 4 to 11 of the 12 are damaged. The area is the lower two rows of column 1 (x from 32, y
  // from 24) and the whole of columns 2 and 3 (x from 64).
  EXPECT_EQ(got.summary.damaged_slice_count, 8u);
  expect_only_differing_where(got.rgba, want, 128, [](uint32_t x, uint32_t y) { return x >= 64 || (y >= 24 && x >= 32); });
}

TEST(StandinBitstream, SensorRateComesFromTheMetadata) {
  FrameSpec spec;
  auto rate = raw_standin::read_sensor_rate(braw_builder::build_frame(spec).bytes);
  ASSERT_TRUE(rate.has_value());
  EXPECT_EQ(rate->numerator, 24000u);
  EXPECT_EQ(rate->denominator, 1001u);

  // Replaces the default metadata with a single atom that carries no sensor rate, so the answer is
  // empty and not a default rate.
  spec.atoms = {braw_builder::atom("cmod", {0, 0, 0, 3})};
  EXPECT_FALSE(raw_standin::read_sensor_rate(braw_builder::build_frame(spec).bytes).has_value());
  std::vector<uint8_t> hostile = braw_builder::build_frame(FrameSpec{}).bytes;
  braw_builder::put_be32(hostile, 0, 0xfffffff0u);  // a header past the bytes
  EXPECT_FALSE(raw_standin::read_sensor_rate(hostile).has_value());
}

// Each case starts from the same good frame and spoils one thing: `change` alters the spec before
// the frame is built, `damage` edits the bytes afterwards. The layout must be refused as
// invalid_data.
TEST(StandinBitstream, HostileLayoutsAreRefusedWithoutReadingPastTheBytes) {
  struct Case {
    std::string name;
    std::function<void(FrameSpec&)> change;
    std::function<void(std::vector<uint8_t>&, uint64_t picture)> damage;
  };
  const auto none = [](FrameSpec&) {};
  const auto untouched = [](std::vector<uint8_t>&, uint64_t) {};
  const std::vector<Case> cases = {
      {"width 0", [](FrameSpec& s) { s.picture.width = 0; }, untouched},
      {"height 0", [](FrameSpec& s) { s.picture.height = 0; }, untouched},
      {"width over 16,384",
       [](FrameSpec& s) { s.picture.width = 16385; s.picture.slice_columns = 1; s.picture.pixels = nullptr; },
       untouched},
      {"height over 16,384",
       [](FrameSpec& s) {
         // One slice row as tall as the picture covers it fully, so the case is about the height
         // limit and not about rows that fall short.
         s.picture.height = 16400;
         s.picture.slice_height = 16400;
         s.picture.slice_rows = 1;
         s.picture.pixels = nullptr;
       },
       untouched},
      {"slice columns 0", [](FrameSpec& s) { s.picture.slice_columns = 0; }, untouched},
      {"slice rows 0", [](FrameSpec& s) { s.picture.slice_rows = 0; }, untouched},
      {"slice height 0", [](FrameSpec& s) { s.picture.slice_height = 0; }, untouched},
      {"rows that do not cover the height", [](FrameSpec& s) { s.picture.slice_rows = 2; }, untouched},
      {"33 columns", [](FrameSpec& s) { s.picture.slice_columns = 33; }, untouched},
      {"slice widths not summing to the width",
       [](FrameSpec& s) { s.picture.slice_widths = std::vector<uint16_t>{30, 30}; }, untouched},
      {"offset table past the picture", none,
       [](std::vector<uint8_t>& b, uint64_t p) { braw_builder::put_be32(b, p + 4, 140); }},
      {"bitstream shorter than the offset table", none,
       [](std::vector<uint8_t>& b, uint64_t p) { b.resize(p + 130); }},
      {"bitstream shorter than the picture prefix", none, [](std::vector<uint8_t>& b, uint64_t p) { b.resize(p + 20); }},
      {"no braw magic", none, [](std::vector<uint8_t>& b, uint64_t p) { b[p + 3] = 'x'; }},
      {"no bmdf marker", none, [](std::vector<uint8_t>& b, uint64_t) { b[4] = 'B'; }},
      {"metadata header under 8 bytes", none, [](std::vector<uint8_t>& b, uint64_t) { braw_builder::put_be32(b, 0, 7); }},
      {"metadata header past the bitstream", none,
       [](std::vector<uint8_t>& b, uint64_t) { braw_builder::put_be32(b, 0, 0xffffffffu); }},
      {"empty bitstream", none, [](std::vector<uint8_t>& b, uint64_t) { b.clear(); }},
  };
  for (const Case& c : cases) {
    // Three rows of 16 cover the 40 lines; the case with two rows reaches only 32, and widths of
    // 30 + 30 make 60 of 64. The offset table starts 128 bytes into the picture, so a declared
    // size of 140 or a cut at 130 ends inside it.
    FrameSpec spec = coded_frame(64, 40, 2, 3, 16, braw_builder::sample_gradient(7));
    c.change(spec);
    braw_builder::BuiltFrame frame = braw_builder::build_frame(spec);
    // Shrinking a vector keeps its old allocation, so a read past the new end could go unnoticed
    // in this buffer.
    c.damage(frame.bytes, frame.picture_offset);
    // An exact-size copy: any read past it is a sanitizer report.
    const std::vector<uint8_t> bitstream(frame.bytes.begin(), frame.bytes.end());
    auto layout = read_picture_layout(bitstream);
    EXPECT_FALSE(layout.ok()) << c.name;
    if (!layout.ok()) {
      // The kind matters as well as the refusal: bad bytes must be reported as bad data, not as
      // some other failure.
      EXPECT_EQ(layout.error().kind, common::ErrorKind::invalid_data) << c.name;
    }
  }
}

// Offsets that point before the slice data, past the picture or backwards are refused as a
// layout by the engine's checks; a declared size past the bytes is let through and only the
// slices beyond the end are damaged.
TEST(StandinBitstream, APictureLongerThanItsBytesDecodesAsFarAsTheyGo) {
  FrameSpec spec = coded_frame(64, 40, 2, 3, 16, braw_builder::sample_gradient(3));
  const std::vector<uint8_t> whole = braw_builder::build_frame(spec).bytes;
  std::vector<uint8_t> longer = whole;
  const uint64_t p = braw_builder::build_frame(spec).picture_offset;
  // The word 4 bytes into the picture is its declared size; it now claims 4096 bytes more than
  // there are, while the slice offsets stay as built.
  braw_builder::put_be32(longer, p + 4, static_cast<uint32_t>(whole.size() - p + 4096));
  const Decoded got = decode(longer);
  // Only the last slice runs to the declared end; it has all its bytes, then nothing more.
  EXPECT_EQ(got.summary.damaged_slice_count, 0u);
  // The declared size alone must not change a pixel.
  EXPECT_EQ(got.rgba, braw_builder::expected_rgba(spec.picture));

  std::vector<uint8_t> backwards = whole;
  // Entry 2 of the offset table now says 100, which is before the table itself at 128 and so
  // before the slice that precedes it.
  braw_builder::put_be32(backwards, p + 128 + 4 * 2, 100);
  EXPECT_FALSE(read_picture_layout(backwards).ok());
}

}  // namespace bitstream_cases
}  // namespace
