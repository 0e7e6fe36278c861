// Slices in the order of the picture's offset table, column by column, from the test builder
// through the engine's synthesis to the validator's decode on the installed stand-in: one slice
// of a picture of distinct colours, zeroed in the frame pack, is named by the synthesis report's
// slice-damage map and comes back from the validator damaged in exactly its rectangle.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "common/json.h"
#include "support/braw_builder.h"
#include "support/external_tool.h"
#include "support/movie_builder.h"
#include "support/program_process.h"
#include "support/scratch_dir.h"
#include "validator/tests/scratch_installation.h"
#include "build_paths.h"

namespace {
namespace slice_order_cases {

namespace bb = braw_builder;

constexpr uint16_t kWidth = 96;
constexpr uint16_t kHeight = 64;
constexpr uint16_t kSliceHeight = 16;
constexpr uint8_t kColumns = 3;
constexpr uint8_t kRows = 4;
constexpr uint32_t kColumnWidth = kWidth / kColumns;

// Slice (c, r) in a colour of its own, textured in the low bits so that its coded bytes are
// more than the 512 that make a zeroed slice a long zero run.
bb::Rgb pixel(uint32_t x, uint32_t y) {
  const uint32_t c = x / kColumnWidth, r = y / kSliceHeight;
  uint32_t h = (x * 73'856'093u) ^ (y * 19'349'663u);
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return {uint8_t(30 + 70 * c + (h & 15)), uint8_t(20 + 55 * r + ((h >> 4) & 15)),
          uint8_t(230 - 40 * c - 30 * r + ((h >> 8) & 15))};
}

bb::FrameSpec frame() {
  bb::FrameSpec spec;
  spec.picture.width = kWidth;
  spec.picture.height = kHeight;
  spec.picture.slice_columns = kColumns;
  spec.picture.slice_rows = kRows;
  spec.picture.slice_height = kSliceHeight;
  spec.picture.pixels = pixel;
  return spec;
}

struct Ppm {
  uint32_t width = 0, height = 0;
  std::string rgb;
};

// The validator's pictures: "P6\n<width> <height>\n255\n" and the RGB rows.
Ppm read_ppm(const std::string& bytes) {
  Ppm p;
  int header = 0;
  if (std::sscanf(bytes.c_str(), "P6\n%u %u\n255\n%n", &p.width, &p.height, &header) != 2 || header == 0) return {};
  p.rgb = bytes.substr(static_cast<size_t>(header));
  return p;
}

uint64_t u64(const json::Value& v) { return v.as_u64().value_or(UINT64_MAX); }

TEST(SliceOrder, AZeroedSliceIsNamedByTheDamageMapAndDecodedDamagedInItsRectangle) {
  if (::geteuid() != 0) GTEST_SKIP() << "installing the stand-in root-owned, as the validator demands, needs root";
  if (!tool_available("cmake")) GTEST_SKIP() << "cmake is not on PATH";
  const validator_test::RootInstallation installation;
  ASSERT_TRUE(installation.installed) << "cmake --install of the sdk-standin component failed";
  const test_support::ScratchDir dir;

  movie_builder::ReferenceClipSpec healthy;
  healthy.frames = {frame(), frame()};
  healthy.sound.clear();
  const std::string profile =
      dir.write("template.braw", movie_builder::braw_movie(movie_builder::reference_clip(healthy)).bytes);

  // Three frames; in the middle one slice 5, column 1 of row 1 when slices go column by column,
  // is zeroed.
  bb::Image pack;
  for (int i = 0; i < 3; ++i) bb::append_frame(pack, frame());
  const uint64_t picture = pack.picture_offsets[1];
  const auto [begin, end] = bb::slice_range(std::span<const uint8_t>(pack.bytes).subspan(picture), 5);
  ASSERT_GE(end - begin, 512u);
  std::fill(pack.bytes.begin() + static_cast<ptrdiff_t>(picture + begin),
            pack.bytes.begin() + static_cast<ptrdiff_t>(picture + end), 0);
  const std::string pack_path = dir.write("pack.braw", pack.bytes);

  const std::string output = dir.file("out.braw");
  const test_support::ProgramRun synthesis = test_support::run_program(
      DOVRIN_BINARY, {"synthesize-video-only", pack_path, "--profile-template", profile, "--output", output, "--report",
                      dir.file("report.json"), "--format", "json"});
  ASSERT_EQ(synthesis.status, 0) << synthesis.err;
  const json::Value report = json::parse(synthesis.out).value();
  const json::Value* map = report.find("slice_damage");
  ASSERT_NE(map, nullptr) << synthesis.out;
  const json::Value& layout = *map->find("layout");
  ASSERT_EQ(u64(*layout.find("slice_columns")), kColumns);
  ASSERT_EQ(u64(*layout.find("slice_rows")), kRows);
  const json::Array& frames = *map->find("frames")->as_array();
  ASSERT_EQ(frames.size(), 3u);
  for (size_t k : {0, 2}) EXPECT_TRUE(frames[k].find("damaged_slices")->as_array()->empty()) << k;
  const json::Array& damaged = *frames[1].find("damaged_slices")->as_array();
  ASSERT_EQ(damaged.size(), 1u);
  ASSERT_EQ(u64(damaged[0]), 5u);
  EXPECT_EQ(u64(*frames[1].find("zeroed_bytes")), end - begin);

  // The rectangle the map names, read as the application reads it.
  const uint64_t slice = u64(damaged[0]);
  const uint64_t column = slice / kRows, row = slice % kRows;
  const json::Array& widths = *layout.find("slice_widths")->as_array();
  uint64_t x0 = 0;
  for (uint64_t c = 0; c < column; ++c) x0 += u64(widths[c]);
  const uint64_t x1 = x0 + u64(widths[column]);
  const uint64_t y0 = row * u64(*layout.find("slice_height")), y1 = y0 + u64(*layout.find("slice_height"));

  const std::string ppm_path = dir.file("frame1.ppm");
  const test_support::ProgramRun decoded = test_support::run_program(
      DOVRIN_FRAMEVERIFY_5_1,
      {"--clip", output, "--reference-frame", "1", "--output-ppm", ppm_path, "--sdk-libraries", installation.libraries});
  ASSERT_EQ(decoded.status, 0) << decoded.err << decoded.out;
  const Ppm ppm = read_ppm(test_support::read_file(ppm_path));
  ASSERT_EQ(ppm.width, kWidth);
  ASSERT_EQ(ppm.height, kHeight);
  ASSERT_EQ(ppm.rgb.size(), size_t{kWidth} * kHeight * 3);
  // A zeroed slice decodes black; every other slice to its own colours in its own place.
  size_t wrong = 0;
  for (uint32_t y = 0; y < kHeight; ++y) {
    for (uint32_t x = 0; x < kWidth; ++x) {
      const bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
      const bb::Rgb want = inside ? bb::Rgb{} : pixel(x, y);
      const char* got = &ppm.rgb[(size_t{y} * kWidth + x) * 3];
      if (bb::Rgb{uint8_t(got[0]), uint8_t(got[1]), uint8_t(got[2])} != want && wrong++ < 5) {
        ADD_FAILURE() << "pixel " << x << "," << y << (inside ? " inside" : " outside") << " the damaged rectangle";
      }
    }
  }
  EXPECT_EQ(wrong, 0u);
  EXPECT_EQ(std::make_pair(x0, y0), std::make_pair(uint64_t{kColumnWidth}, uint64_t{kSliceHeight}));
}

}  // namespace slice_order_cases
}  // namespace
