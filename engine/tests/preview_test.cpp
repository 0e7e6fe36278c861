// Watermarked previews: the validator picture's header, the scaling and the burned-in watermark
// pixel by pixel, the frame choice, the new folder, and the whole command over a real SDK
// validation report made by the validation run with the validator's double, which copies a
// chosen PPM to the picture path it is given.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "common/json.h"
#include "common/sha256.h"
#include "engine/cli/render_watermarked_preview_command.h"
#include "engine/runs/recovery_preview.h"
#include "engine/runs/recovery_sdk_validate.h"
#include "support/engine_process.h"
#include "support/external_tool.h"
#include "support/gz_fixture.h"
#include "support/helper_report.h"
#include "support/movie_builder.h"
#include "support/png_file.h"
#include "support/scratch_dir.h"
#include "support/synthesis_run_report.h"
#include "build_paths.h"

namespace {
namespace preview_cases {

namespace fs = std::filesystem;
namespace rp = recovery_preview;
namespace rsv = recovery_sdk_validate;
using test_support::HelperReport;
using test_support::Png;
using test_support::read_png;
using test_support::read_file;
using test_support::ScratchDir;

// The same program serves as helper in the validation run and in the preview command, so its path
// and SHA-256 match what the validation report recorded. Cases that need another helper make a
// copy of it.
const std::string kDouble = DOVRIN_SDK_HELPER_DOUBLE;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A PPM byte by byte, so that a test can damage any part of the header.
struct PpmBytes {
  // With these defaults text() gives the 11 header bytes "P6 4 2 255\n" and 4 x 2 x 3 = 24 pixel
  // bytes of 200, which is a valid picture. A case then changes one field and leaves the rest
  // valid.
  std::string magic = "P6";
  std::string width = "4";
  std::string height = "2";
  std::string maximum = "255";
  // Goes between all four header tokens, so a changed separator appears three times in the header.
  std::string separator = " ";
  std::string after_maximum = "\n";
  int64_t pixel_bytes = -1;  // -1: width x height x 3
  uint8_t value = 200;

  std::string text() const {
    std::string out = magic + separator + width + separator + height + separator + maximum + after_maximum;
    // The count follows from the width and height text, so a case with changed dimensions still
    // gets matching pixels. A negative product would turn into a huge size in the cast below, so a
    // case with a negative dimension has to set pixel_bytes itself.
    const int64_t n = pixel_bytes >= 0 ? pixel_bytes : std::stoll(width) * std::stoll(height) * 3;
    return out + std::string(static_cast<size_t>(n), static_cast<char>(value));
  }
};

// A view without a copy: the string has to outlive the span and whatever is built on it. A
// temporary string is good only until the end of the full expression.
std::span<const uint8_t> bytes_of(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// A picture whose every pixel is (r, g, b), as the validator writes it.
std::string solid_ppm(uint64_t width, uint64_t height, uint8_t r, uint8_t g, uint8_t b) {
  std::string out = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  const size_t header = out.size();
  // The resize fills every channel with the red value, which is all a grey picture needs. Only
  // coloured pictures pay for the loop that overwrites green and blue. The pixel part is a
  // multiple of three bytes long, so i + 2 stays inside the string.
  out.resize(header + width * height * 3, static_cast<char>(r));
  if (r != g || r != b)
    for (size_t i = header; i < out.size(); i += 3) {
      out[i + 1] = static_cast<char>(g);
      out[i + 2] = static_cast<char>(b);
    }
  return out;
}

std::string fixture(const std::string& name) {
  const std::vector<uint8_t> bytes = load_gz_fixture("preview/" + name);
  return std::string(bytes.begin(), bytes.end());
}

// ---------------------------------------------------------------------------------------
// The validator picture

TEST(PreviewPpm, HeaderAsTheValidatorWritesIt) {
  // Kept in a named string because the view returned by read_ppm points into it and is compared
  // with its address below.
  const std::string good = PpmBytes().text();
  const auto ok = rp::read_ppm(bytes_of(good));
  ASSERT_TRUE(ok.ok()) << ok.error().text();
  EXPECT_EQ(ok.value().width, 4u);
  EXPECT_EQ(ok.value().height, 2u);
  EXPECT_EQ(ok.value().pixels.size(), 24u);
  // Equal addresses show that the pixels start right after the 11 header bytes and were not
  // copied, so the caller's buffer must live as long as the view.
  EXPECT_EQ(ok.value().pixels.data(), bytes_of(good).data() + good.size() - 24);  // used where read

  PpmBytes plus;
  // A leading plus sign is accepted, and so is a run of mixed blanks between tokens. The vertical
  // tab is left out of the run on purpose: a case below shows that it does not count as a blank.
  plus.width = "+4";
  plus.separator = "\t\n\f\r ";
  EXPECT_TRUE(rp::read_ppm(bytes_of(plus.text())).ok());

  const std::string early = "SDK preview PPM header ended early";
  const std::string not_rgb = "SDK preview is not an 8-bit RGB (P6, maxval 255) PPM";
  const std::string malformed = "SDK preview PPM header is malformed";
  const std::string mismatch = "SDK preview PPM pixel size does not match its dimensions";
  struct Case {
    std::string name;
    std::string bytes;
    std::string message;  // the first message, or a part of the number reader's
  };
  // Starts from a valid picture and applies one change, so the refusal can only come from that
  // change.
  auto with = [](std::function<void(PpmBytes&)> change) {
    PpmBytes p;
    change(p);
    return p.text();
  };
  // The numbers behind the last cases: with CR LF the CR is the single blank after the maximum and
  // the LF counts as a pixel, giving 25 bytes instead of 24. 4294967296 squared is 2^64, one more
  // than 64 bits hold. 6148914691236517206 x 1 still fits, but times three it is 2^64 + 2, so both
  // multiplications need their own overflow check.
  const std::vector<Case> cases = {
      {"empty", "", early},
      {"blank only", " \n\t", early},
      {"three tokens", "P6 4 2", early},
      {"nothing after the maximum", "P6 4 2 255", malformed},
      {"not UTF-8", with([](PpmBytes& p) { p.magic = "P\xff"; }), "SDK preview PPM header is not ASCII"},
      {"comment", with([](PpmBytes& p) { p.separator = "\n# made by hand\n"; }), "invalid digit"},
      {"P3", with([](PpmBytes& p) { p.magic = "P3"; }), not_rgb},
      {"maximum 65535", with([](PpmBytes& p) { p.maximum = "65535"; }), not_rgb},
      {"zero width", with([](PpmBytes& p) { p.width = "0"; }), not_rgb},
      {"zero height", with([](PpmBytes& p) { p.height = "0"; }), not_rgb},
      {"negative", with([](PpmBytes& p) {
         p.width = "-4";
         // Without a fixed count text() would work out -4 x 2 x 3 = -24 bytes and fail before the
         // reader was ever called.
         p.pixel_bytes = 24;
       }), "invalid digit"},
      {"too large a number", "P6 99999999999999999999 2 255\n", "number too large"},
      {"vertical tab after the maximum", with([](PpmBytes& p) {
         // A vertical tab does not end a token, so the maximum runs on through the pixels as
         // "255", the tab and 24 letters. The letters are ASCII so that the case reaches the
         // number reader; the default byte 200 would be refused earlier as not ASCII.
         p.after_maximum = "\v";
         p.value = 'A';
       }), "invalid digit"},
      {"CR LF after the maximum", with([](PpmBytes& p) { p.after_maximum = "\r\n"; }), mismatch},
      {"a pixel byte short", with([](PpmBytes& p) { p.pixel_bytes = 23; }), mismatch},
      {"a pixel byte over", with([](PpmBytes& p) { p.pixel_bytes = 25; }), mismatch},
      {"product overflows", "P6 4294967296 4294967296 255\n", "SDK preview dimensions overflow"},
      {"times three overflows", "P6 6148914691236517206 1 255\n", "SDK preview dimensions overflow"},
  };
  for (const Case& c : cases) {
    const auto r = rp::read_ppm(bytes_of(c.bytes));
    ASSERT_FALSE(r.ok()) << c.name;
    EXPECT_TRUE(has(r.error().text(), c.message)) << c.name << ": " << r.error().text();
    // These four texts come from the picture reader itself and must be the first message, word for
    // word. The other cases only need their text somewhere in the error, since part of it comes
    // from the number reader.
    if (c.message == early || c.message == not_rgb || c.message == malformed || c.message == mismatch) {
      EXPECT_EQ(r.error().messages.front(), c.message) << c.name;
    }
  }

  // Tokens stop at a blank byte and leave it unread.
  const std::string header = "  P6\n12";
  // The position is carried from call to call. The first call skips two blanks, takes "P6" and
  // stops at 4, on the line feed; the second skips that byte and reads "12" up to the end at 7;
  // the third finds no token and fails. Leaving the blank unread is what lets the picture reader
  // check the byte after the maximum.
  size_t at = 0;
  EXPECT_EQ(rp::ppm_token(bytes_of(header), at).value(), "P6");
  EXPECT_EQ(at, 4u);
  EXPECT_EQ(rp::ppm_token(bytes_of(header), at).value(), "12");
  EXPECT_EQ(at, header.size());
  EXPECT_FALSE(rp::ppm_token(bytes_of(header), at).ok());
}

TEST(PreviewPpm, FixturesAreWhatFfmpegMakes) {
  if (!tool_available("ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed: the PPM fixtures are not re-made";
  ScratchDir dir;
  // One size that the preview scales down and one that it keeps as it is; the command test further
  // down renders both.
  for (const std::string size : {"1920x1080", "100x50"}) {
    const std::string made = dir.file(size + ".ppm");
    ASSERT_TRUE(run_tool({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc2=s=" + size, "-frames:v", "1",
                          "-c:v", "ppm", "-f", "image2", "-y", made})
                    .has_value());
    // Compared byte for byte, header included, so a stored fixture cannot drift from what the tool
    // writes.
    EXPECT_EQ(read_file(made), fixture("testsrc2-" + size + ".ppm.gz")) << size;
  }
}

// ---------------------------------------------------------------------------------------
// Scaling and the watermark

TEST(PreviewPicture, ScalesToFitAndKeepsSmallPictures) {
  // The picture shrinks to fit 960 x 540, keeps its shape and is never enlarged. 4096 x 2160 is
  // limited by width: 2160 x 960 / 4096 = 506.25, rounded down to 506. 720 x 900 is limited by
  // height: 720 x 540 / 900 = 432. For 3000 x 1 and 1 x 5000 the shorter side would round to 0 and
  // is held at 1.
  struct Case {
    uint64_t width, height, preview_width, preview_height, scale;
  };
  for (const Case& c : std::vector<Case>{{1920, 1080, 960, 540, 4},
                                         {4096, 2160, 960, 506, 4},
                                         {1280, 720, 960, 540, 4},
                                         {100, 50, 100, 50, 2},
                                         {720, 900, 432, 540, 2},
                                         {3000, 1, 960, 1, 4},
                                         {1, 5000, 1, 540, 2}}) {
    const std::string ppm = solid_ppm(c.width, c.height, 1, 2, 3);
    const rp::PreviewPicture p = rp::scale_to_preview(rp::read_ppm(bytes_of(ppm)).value());
    EXPECT_EQ(p.width, c.preview_width) << c.width << "x" << c.height;
    EXPECT_EQ(p.height, c.preview_height) << c.width << "x" << c.height;
    EXPECT_EQ(rp::watermark_scale(p.width), c.scale) << c.width << "x" << c.height;
  }
  // The steps of the text scale from both sides: 719 gives 2, 720 and 959 give 3, and the width of
  // 960 in the table above gives 4.
  EXPECT_EQ(rp::watermark_scale(719), 2u);
  EXPECT_EQ(rp::watermark_scale(720), 3u);
  EXPECT_EQ(rp::watermark_scale(959), 3u);

  // Nearest neighbour: preview pixel x takes source column x * width / W', rounded down.
  std::string ppm = "P6\n1920 2\n255\n";
  // Each column carries its own number, low byte in red and high byte in green, because 1920
  // columns do not fit in one byte. Column 958, for example, is stored as 190 and 3, since 3 x 256
  // + 190 = 958.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 1920; ++x) ppm += {static_cast<char>(x & 0xff), static_cast<char>(x >> 8), static_cast<char>(y)};
  const rp::PreviewPicture p = rp::scale_to_preview(rp::read_ppm(bytes_of(ppm)).value());
  ASSERT_EQ(p.width, 960u);
  ASSERT_EQ(p.height, 1u);
  for (uint64_t x : {0u, 1u, 479u, 959u}) {
    // 1920 / 960 = 2, so the last preview column, 959, takes source column 1918 and not 1919. A
    // scaler that averaged neighbours or rounded up would give other bytes.
    const uint64_t source = x * 2;
    EXPECT_EQ(p.pixels[x * 3], source & 0xff) << x;
    EXPECT_EQ(p.pixels[x * 3 + 1], source >> 8) << x;
  }
}

// Runs a grey picture through the reader, the scaler and the watermark in the order of a real
// render. The scaled picture has its own pixels, so it may be returned after the PPM string is
// gone.
rp::PreviewPicture watermarked(uint64_t width, uint64_t height, uint8_t v) {
  const std::string ppm = solid_ppm(width, height, v, v, v);
  rp::PreviewPicture p = rp::scale_to_preview(rp::read_ppm(bytes_of(ppm)).value());
  rp::burn_watermark(p);
  return p;
}

// Pixels lie row by row, three bytes each. One channel is enough here because the pictures
// examined are grey and the watermark keeps them grey. Nothing checks the range, so x must stay
// below the width and y below the height.
uint8_t red(const rp::PreviewPicture& p, uint64_t x, uint64_t y) { return p.pixels[(y * p.width + x) * 3]; }

TEST(PreviewPicture, WatermarkOfAFullHdFrame) {
  // At width 960 the text scale is 4. The band is 13 x 4 = 52 rows high, so it starts at 540 - 52
  // = 488, and its text starts 2 x 4 rows lower, at 496. Sixteen characters in cells of 6 x 4
  // pixels make 384, and (960 - 384) / 2 = 288 centres them.
  const rp::PreviewPicture p = watermarked(1920, 1080, 255);
  ASSERT_EQ(p.width, 960u);
  // The band: rows 488 to 539 darkened to 105, white text from column 288, row 496 (the "R"'s
  // top stroke), 384 pixels wide.
  EXPECT_EQ(red(p, 0, 487), 255);
  EXPECT_EQ(red(p, 0, 488), 105);
  EXPECT_EQ(red(p, 959, 539), 105);
  EXPECT_EQ(red(p, 287, 496), 105);
  EXPECT_EQ(red(p, 288, 496), 255);
  EXPECT_EQ(red(p, 288, 495), 105);
  // The picture was white but the band's background is now 105, so any 255 found in these rows is
  // text. The badge ends at row 47 and cannot disturb the search.
  uint64_t rightmost = 0, lowest = 0;
  for (uint64_t y = 488; y < 540; ++y)
    for (uint64_t x = 0; x < 960; ++x)
      if (red(p, x, y) == 255) {
        rightmost = std::max(rightmost, x);
        lowest = std::max(lowest, y);
      }
  EXPECT_LT(rightmost, 288u + 384u);
  EXPECT_GE(rightmost, 288u + 384u - 6u * 4u);  // the last "W" reaches into its cell
  // Glyphs are seven rows high, which at scale 4 is 28 pixels: rows 496 to 523.
  EXPECT_EQ(lowest, 496u + 28u - 1u);
  // The badge: columns 4 to 179, rows 4 to 47 at 80, "PREVIEW" from (8, 12).
  EXPECT_EQ(red(p, 3, 4), 255);
  EXPECT_EQ(red(p, 4, 4), 80);
  EXPECT_EQ(red(p, 179, 47), 80);
  EXPECT_EQ(red(p, 180, 47), 255);
  EXPECT_EQ(red(p, 179, 48), 255);
  EXPECT_EQ(red(p, 7, 12), 80);
  EXPECT_EQ(red(p, 8, 12), 255);
  // Walks the badge outside its text. Seven cells of 24 pixels from column 8 end at 176, but the
  // last 4 columns of a cell are the gap between letters, so nothing may be lit from column 172
  // on. The glyph rows are 12 to 39.
  for (uint64_t y = 0; y < 540; ++y)
    for (uint64_t x = 0; x < 960; ++x)
      if ((y < 12 || y >= 40 || x < 8 || x >= 172) && x >= 4 && x < 180 && y >= 4 && y < 48) {
        // An assertion that stops at the first wrong pixel, instead of reporting thousands of
        // them.
        ASSERT_EQ(red(p, x, y), 80) << x << "," << y;  // badge text inside its cells only
      }

  // v = 1 becomes 0 in the band and the badge.
  const rp::PreviewPicture dim = watermarked(1920, 1080, 1);
  EXPECT_EQ(red(dim, 0, 539), 0);
  EXPECT_EQ(red(dim, 4, 4), 0);
  EXPECT_EQ(red(dim, 0, 0), 1);
}

TEST(PreviewPicture, WatermarkOfSmallPictures) {
  // 100 x 50: s = 2, band rows 24 to 49, its text from column 0 and cut at the right edge,
  // the badge over columns 2 to 89 and rows 2 to 23.
  const rp::PreviewPicture p = watermarked(100, 50, 255);
  EXPECT_EQ(red(p, 0, 23), 255);
  EXPECT_EQ(red(p, 50, 24), 105);
  EXPECT_EQ(red(p, 0, 28), 255);  // the "R"'s top-left cell at (0, 24 + 4)
  EXPECT_EQ(red(p, 2, 2), 80);
  EXPECT_EQ(red(p, 89, 23), 80);
  EXPECT_EQ(red(p, 90, 23), 255);
  EXPECT_EQ(red(p, 4, 6), 255);  // "PREVIEW" from (4, 6)

  // Fewer rows than 13 x s: the band covers the whole height, the badge reaches into it, and
  // band text inside the badge becomes 80.
  const rp::PreviewPicture low = watermarked(30, 20, 255);
  EXPECT_EQ(red(low, 29, 0), 105);
  EXPECT_EQ(red(low, 29, 3), 105 * 80 / 255);
  EXPECT_EQ(red(low, 0, 4), 255);   // band text left of the badge
  EXPECT_EQ(red(low, 2, 4), 80);    // band text inside the badge, darkened again
  EXPECT_EQ(red(low, 4, 6), 255);   // badge text on top

  // A character without a glyph takes its width; text is clipped, never wrapped.
  rp::PreviewPicture blank{20, 8, std::vector<uint8_t>(20 * 8 * 3, 0)};
  // The second character is two bytes of UTF-8 but takes one cell, so the "L" starts at 2 x 6 =
  // 12. Counting bytes would move it to column 18.
  rp::draw_text(blank, 0, 1, 1, " \xc3\xa9L");
  EXPECT_EQ(red(blank, 12, 1), 255);  // the "L" in the third cell
  EXPECT_EQ(red(blank, 0, 1), 0);
  // At scale 2 from column 18, only the first glyph column, pixels 18 and 19, fits into the 20
  // pixels. The rest of the letter is cut off.
  rp::draw_text(blank, 18, 0, 2, "E");
  EXPECT_EQ(red(blank, 19, 0), 255);
  EXPECT_EQ(red(blank, 0, 0), 0);
}

// ---------------------------------------------------------------------------------------
// Frames and folder

TEST(PreviewFrames, EvenlySpacedIndices) {
  // With c = min(frames, maximum) entries, entry n is n x (frames - 1) / (c - 1), rounded down, so
  // the first and last frame are both included. For 100 frames and 9 entries, n = 3 gives 297 / 8
  // = 37. A single entry has to avoid dividing by zero, and 0 frames still give index 0. In the
  // UINT64_MAX row, 2 x (frames - 1) no longer fits in 64 bits.
  const std::vector<std::tuple<uint64_t, uint64_t, std::vector<uint64_t>>> cases = {
      {10, 9, {0, 1, 2, 3, 4, 5, 6, 7, 9}},
      {100, 9, {0, 12, 24, 37, 49, 61, 74, 86, 99}},
      {5, 9, {0, 1, 2, 3, 4}},
      {1, 12, {0}},
      {0, 12, {0}},
      {100, 1, {0}},
      {100, 2, {0, 99}},
      {UINT64_MAX, 3, {0, UINT64_MAX / 2, UINT64_MAX - 1}},
  };
  for (const auto& [frames, maximum, expected] : cases)
    EXPECT_EQ(rp::evenly_spaced_indices(frames, maximum), expected) << frames << " " << maximum;
}

TEST(PreviewFolder, CreatedNewUnderItsCanonicalParent) {
  ScratchDir dir;
  // The function returns a canonical path, while the scratch path may lead through a link, so
  // expected paths are built on the resolved base.
  const std::string base = fs::canonical(dir.path()).string();
  const auto made = rp::create_new_output_directory(dir.file("p") + "/./");
  ASSERT_TRUE(made.ok()) << made.error().text();
  EXPECT_EQ(made.value(), base + "/p");
  EXPECT_TRUE(fs::is_directory(base + "/p"));

  const std::string must = "preview output must name a directory";
  // None of these ends in a name that could be created: they are empty, a root, or end in a dot or
  // two dots. The one through "p" is refused although that folder exists by now.
  for (const std::string& path : std::vector<std::string>{"", "/", ".", "./", dir.file("p") + "/..", "//"}) {
    const auto r = rp::create_new_output_directory(path);
    ASSERT_FALSE(r.ok()) << path;
    EXPECT_EQ(r.error().messages.front(), must) << path;
  }
  // Only the last folder is created; a parent that does not exist is an error and is not made
  // along the way.
  const auto missing = rp::create_new_output_directory(dir.file("none") + "/p");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().messages.front(), "cannot resolve preview output parent");
  // An existing folder, file or link is refused and left as it was.
  dir.write("p/kept", "x");
  fs::create_symlink(dir.file("p"), dir.file("link"));
  // The link points to an existing folder and is still refused, under its own name and not that of
  // its target.
  for (const std::string name : {"p", "p/kept", "link"}) {
    const auto r = rp::create_new_output_directory(dir.file(name));
    ASSERT_FALSE(r.ok()) << name;
    EXPECT_EQ(r.error().messages.front(), "refusing to reuse or create watermarked preview directory " + base + "/" + name);
  }
  EXPECT_EQ(read_file(dir.file("p/kept")), "x");

  // A bare name lands in the working folder.
  const fs::path before = fs::current_path();
  fs::current_path(dir.path());
  const auto bare = rp::create_new_output_directory("bare");
  fs::current_path(before);
  ASSERT_TRUE(bare.ok());
  EXPECT_EQ(bare.value(), base + "/bare");

  // Removal takes the folder's own entries, links unfollowed, nothing beyond it.
  fs::create_directory(dir.file("outside"));
  const std::string outside = dir.write("outside/keep", "k");
  dir.write("bare/a.png", "a");
  // A link inside the folder that leads out of it: removal has to delete the link itself, and the
  // file behind it must survive.
  fs::create_symlink(dir.file("outside"), dir.file("bare/out"));
  rp::remove_preview_directory(base + "/bare");
  EXPECT_FALSE(fs::exists(base + "/bare"));
  EXPECT_EQ(read_file(outside), "k");
  // A link given as the folder is not followed.
  rp::remove_preview_directory(dir.file("link"));
  EXPECT_EQ(read_file(dir.file("p/kept")), "x");
}

// ---------------------------------------------------------------------------------------
// The command

std::string file_sha256(const std::string& path) { return common::sha256_hex(read_file(path)); }

// Holds one clip with its two reports and the command's arguments. A test calls make() first, then
// changes args, the scenario or the files, and calls run(). The members are public because the
// refusal cases reach them through a PreviewCommand reference and member pointers, which protected
// access would not allow from a derived test class.
class PreviewCommand : public ::testing::Test {
 public:
  // Has to stay the first member: the paths below are initialised from it, and members are
  // initialised in the order of declaration.
  ScratchDir dir;
  std::string braw;
  std::string synthesis_path = dir.file("synthesis.json");
  std::string sdk_path;
  std::string preview = dir.file("PREVIEW");
  // Path of the JSON answer the double prints for a rendered frame. make() fills it in, so
  // pictures() is of use only after make().
  std::string answer;
  cli::RenderWatermarkedPreviewArgs args;

  // A builder movie of `frames` frames, its synthesis run report, and the SDK validation run's
  // own report of it through the double.
  void make(uint64_t frames) {
    // The order matters, because each file is bound to the one before: the synthesis report
    // records the movie's size and digest, and the validation run takes the digests of movie,
    // synthesis report and helper. Changing an earlier file later breaks that chain, which the
    // refusal cases rely on.
    movie_builder::BrawMovieSpec spec;
    spec.frames.assign(frames, braw_builder::FrameSpec{});
    braw = dir.write("clip.braw", movie_builder::braw_movie(spec).bytes);
    json::Value report = synthesis_run_report::build({braw, fs::file_size(braw), file_sha256(braw), frames});
    ScratchDir::write_at(synthesis_path, json::write_pretty(report));
    fs::create_directory(dir.file("runs"));
    // During validation the double only prints a plain report and delivers no picture. pictures()
    // replaces this scenario once the validation report exists.
    dir.write("clip.braw.scenario", "print " + dir.write("plain.json", HelperReport(frames).text()) + "\n");
    rsv::SdkValidationRequest request;
    request.synthesized_braw = braw;
    request.synthesis_report = synthesis_path;
    request.sdk_helper = kDouble;
    request.job_id = "j";
    request.operation_id = "v";
    request.output_role = "sdk";
    request.source_size_bytes = fs::file_size(braw);
    request.source_sha256 = file_sha256(braw);
    request.synthesis_report_sha256 = file_sha256(synthesis_path);
    request.sdk_helper_sha256 = file_sha256(kDouble);
    const auto root = run_output::RunOutputRoot::open_existing(dir.file("runs"));
    const auto run = rsv::execute_sdk_validation(request, root.value());
    ASSERT_TRUE(run.ok()) << run.error().text();
    sdk_path = run.value().report_path;
    answer = dir.write("picture.json", HelperReport(frames).rendered().text());
    // Three different channel values, so that swapped colours would show in the finished PNG.
    pictures(dir.write("frame.ppm", solid_ppm(1920, 1080, 200, 100, 50)));
    // The baseline that succeeds: at most 9 frames, a ceiling of 64 MiB, the acknowledgement given
    // and JSON output.
    args = cli::RenderWatermarkedPreviewArgs{braw,  synthesis_path, sdk_path, kDouble, preview, 9, 67'108'864,
                                             true, cli::OutputFormat::json};
  }
  // The double copies `ppm` to the picture path and answers; `extra` lines come first.
  void pictures(const std::string& ppm, const std::string& extra = "") {
    // Writes the whole scenario anew, so nothing of an earlier one remains.
    dir.write("clip.braw.scenario", extra + "copy " + ppm + "\nprint " + answer + "\n");
  }
  // Calls the command in this process with args as they are at that moment, and returns its
  // printed text or its error.
  common::Result<std::string> run() {
    std::string out;
    const common::Status s = cli::render_watermarked_preview_command(args, out);
    if (!s.ok()) return s.error();
    return out;
  }
};

TEST_F(PreviewCommand, RendersEvenlySpacedWatermarkedPngsAndTheReportLast) {
  make(100);
  const auto r = run();
  ASSERT_TRUE(r.ok()) << r.error().text();
  // The report names its files by canonical path, so the expected names are built on the resolved
  // folder.
  const std::string folder = fs::canonical(preview).string();
  EXPECT_EQ(read_file(folder + "/preview-report.json"), r.value());
  const json::Value doc = json::parse(r.value()).value();
  // Collected in document order, so the comparison fixes the order of the members as well as their
  // names.
  std::vector<std::string> keys;
  for (const auto& member : *doc.as_object()) keys.push_back(member.first);
  EXPECT_EQ(keys, (std::vector<std::string>{"schema_version", "purpose", "source", "validation_chain", "safety",
                                            "group_id", "source_frame_count", "selected_frame_indices",
                                            "preview_width", "preview_height", "playback", "watermark", "frames",
                                            "preview_media_bytes", "maximum_output_bytes", "output_directory",
                                            "report_path", "limitations"}));
  const std::vector<uint64_t> indices = {0, 12, 24, 37, 49, 61, 74, 86, 99};
  std::vector<std::string> expected_files = {"preview-report.json"};
  uint64_t total = 0;
  const json::Array& frames = *doc.find("frames")->as_array();
  ASSERT_EQ(frames.size(), indices.size());
  for (size_t n = 0; n < indices.size(); ++n) {
    // The running number has three digits and the frame index is not padded: the fourth file is
    // preview-003-frame-37.png. The literal "00" is enough because there are only nine files.
    const std::string name = "preview-00" + std::to_string(n) + "-frame-" + std::to_string(indices[n]) + ".png";
    expected_files.push_back(name);
    EXPECT_EQ(*frames[n].find("path")->as_string(), folder + "/" + name);
    EXPECT_EQ(*frames[n].find("sha256")->as_string(), file_sha256(folder + "/" + name));
    EXPECT_EQ(*frames[n].find("size_bytes")->as_u64(), fs::file_size(folder + "/" + name));
    total += fs::file_size(folder + "/" + name);
  }
  std::sort(expected_files.begin(), expected_files.end());
  EXPECT_EQ(test_support::list_dir(folder), expected_files);
  // The sum covers the PNG files alone; the report's own size is not part of it.
  EXPECT_EQ(*doc.find("preview_media_bytes")->as_u64(), total);
  EXPECT_EQ(*doc.find("group_id")->as_u64(), 2u);
  EXPECT_EQ(*doc.find("playback")->find("frame_interval_milliseconds")->as_u64(), 650u);
  EXPECT_EQ(doc.find("safety")->as_object()->size(), 9u);
  EXPECT_EQ(doc.find("limitations")->as_array()->size(), 4u);
  EXPECT_EQ(*doc.find("validation_chain")->find("sdk_helper_sha256")->as_string(), file_sha256(kDouble));
  EXPECT_EQ(*doc.find("source")->find("open_mode")->as_string(), "retained-read-only-handle");

  // The picture as any PNG reader sees it: 8-bit RGB, not interlaced, the watermark burned in.
  const Png png = read_png(folder + "/preview-008-frame-99.png");
  ASSERT_EQ(png.width, 960u);
  ASSERT_EQ(png.height, 540u);
  EXPECT_EQ(png.bit_depth, 8);
  EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_RGB);
  EXPECT_EQ(png.interlace, PNG_INTERLACE_NONE);
  ASSERT_FALSE(png.pixels.empty());
  // (500, 300) lies outside the band and the badge, so the source colour must come through
  // unchanged.
  EXPECT_EQ(std::vector<uint8_t>(png.at(500, 300), png.at(500, 300) + 3), (std::vector<uint8_t>{200, 100, 50}));
  // The band scales each channel on its own: 200, 100 and 50 become 82, 41 and 20, rounded down.
  EXPECT_EQ(std::vector<uint8_t>(png.at(0, 539), png.at(0, 539) + 3),
            (std::vector<uint8_t>{200 * 105 / 255, 100 * 105 / 255, 50 * 105 / 255}));
  EXPECT_EQ(std::vector<uint8_t>(png.at(288, 496), png.at(288, 496) + 3), (std::vector<uint8_t>{255, 255, 255}));
  EXPECT_EQ(png.at(4, 4)[0], 200 * 80 / 255);
  if (tool_available("identify")) {
    const auto judged = run_tool({"identify", "-format", "%w %h %[bit-depth] %[channels] %[interlace]",
                                  folder + "/preview-000-frame-0.png"});
    ASSERT_TRUE(judged.has_value());
    // Only the start and the end of the answer are compared, which leaves room for what the tool
    // may print after "srgb".
    EXPECT_TRUE(judged->starts_with("960 540 8 srgb") && judged->ends_with(" None")) << *judged;
  } else {
    std::printf("ImageMagick identify is not installed: the outside check of the PNG was skipped\n");
  }

  // A second run into the same folder is refused and leaves it untouched.
  const std::string report_before = read_file(folder + "/preview-report.json");
  const auto again = run();
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error().messages.front(), "refusing to reuse or create watermarked preview directory " + folder);
  EXPECT_EQ(read_file(folder + "/preview-report.json"), report_before);
  // Nine PNGs and the report.
  EXPECT_EQ(test_support::list_dir(folder).size(), 10u);
}

TEST_F(PreviewCommand, FixturePicturesAndTheTextForm) {
  make(3);
  struct Case {
    std::string ppm;
    uint64_t width, height;
  };
  const std::string big = dir.write("big.ppm", solid_ppm(4096, 2160, 9, 9, 9));
  for (const Case& c : std::vector<Case>{{dir.write("hd.ppm", fixture("testsrc2-1920x1080.ppm.gz")), 960, 540},
                                         {dir.write("small.ppm", fixture("testsrc2-100x50.ppm.gz")), 100, 50},
                                         {big, 960, 506}}) {
    // The command refuses a folder that exists, so the one from the round before has to go first.
    fs::remove_all(preview);
    pictures(c.ppm);
    args.format = cli::OutputFormat::text;
    // With one frame allowed the choice is always frame 0, which gives the fixed file name read
    // below.
    args.maximum_frames = 1;
    const auto r = run();
    ASSERT_TRUE(r.ok()) << c.ppm << ": " << r.error().text();
    const std::string folder = fs::canonical(preview).string();
    EXPECT_EQ(r.value(), "Reelkeep watermarked customer preview\n\nFrames: 1\nDimensions: " +
                             std::to_string(c.width) + "x" + std::to_string(c.height) +
                             "\nWatermark: REELKEEP PREVIEW\nSource writes: none\nPreview directory: " + folder +
                             "\nReport: " + folder + "/preview-report.json\n");
    const Png png = read_png(folder + "/preview-000-frame-0.png");
    EXPECT_EQ(png.width, c.width);
    EXPECT_EQ(png.height, c.height);
  }
  // The 100 x 50 test pattern keeps its pixels above the band and outside the badge.
  const std::string small = fixture("testsrc2-100x50.ppm.gz");
  // The view points into the string above, which must stay alive until the last comparison.
  const rp::PpmView source = rp::read_ppm(bytes_of(small)).value();
  fs::remove_all(preview);
  // args still holds the text form and the single frame from the loop, so this run also writes
  // just frame 0.
  pictures(dir.file("small.ppm"));
  ASSERT_TRUE(run().ok());
  const Png png = read_png(fs::canonical(preview).string() + "/preview-000-frame-0.png");
  // The badge covers columns 2 to 89 and rows 2 to 23, and the band starts at row 24, so all
  // twelve points lie outside both. A 100 x 50 picture is not scaled, so its pixels must equal the
  // source at (y x 100 + x) x 3.
  for (uint32_t y : {0u, 1u, 23u})
    for (uint32_t x : {0u, 1u, 95u, 99u})
      EXPECT_EQ(std::vector<uint8_t>(png.at(x, y), png.at(x, y) + 3),
                std::vector<uint8_t>(source.pixels.begin() + (y * 100 + x) * 3, source.pixels.begin() + (y * 100 + x) * 3 + 3))
          << x << "," << y;
}

// Each refusal: its message, and no preview folder afterwards.
TEST_F(PreviewCommand, RefusalsLeaveNoPreviewFolder) {
  make(10);
  const std::string not_eligible = "synthesis report is not eligible for customer preview rendering";
  const std::string not_passing = "SDK-validation report is not a passing cross-bound preview prerequisite";
  const std::string bad_ppm_size = "SDK preview PPM is outside bounded size limits";
  // damage gets the whole fixture after it was reset to a state that renders, and spoils one thing
  // in it. message may be the start of the first message or any part of the error's text.
  struct Case {
    std::string name;
    std::function<void(PreviewCommand&)> damage;
    std::string message;
  };
  // One member of a report file rewritten, at a member path such as {"safety", "passed"}.
  auto member_set = [](std::string PreviewCommand::*file, std::initializer_list<std::string_view> path,
                       json::Value value) {
    // The path is copied into a vector because the array behind an initializer list is gone when
    // the returned function runs. The string views themselves point to literals, which last.
    return [file, path = std::vector<std::string_view>(path), value](PreviewCommand& t) {
      json::Value doc = json::parse(read_file(t.*file)).value();
      json::Value* at = &doc;
      // Goes down to the parent of the last key. The members on the way have to exist; a path of
      // one key changes the document itself.
      for (size_t i = 0; i + 1 < path.size(); ++i) at = at->find(path[i]);
      at->set(std::string(path.back()), value);
      ScratchDir::write_at(t.*file, json::write_pretty(doc));
    };
  };
  auto synthesis_set = [&](std::initializer_list<std::string_view> path, json::Value value) {
    return member_set(&PreviewCommand::synthesis_path, path, std::move(value));
  };
  auto sdk_set = [&](std::initializer_list<std::string_view> path, json::Value value) {
    return member_set(&PreviewCommand::sdk_path, path, std::move(value));
  };
  auto frame_set = [](std::string key, json::Value value) {
    return [key, value](PreviewCommand& t) {
      // Changes the second frame's entry only, so one bad frame among ten good ones must be enough
      // for a refusal.
      json::Value doc = json::parse(read_file(t.sdk_path)).value();
      (*doc.find("frame_results")->as_array())[1].set(key, value);
      ScratchDir::write_at(t.sdk_path, json::write_pretty(doc));
    };
  };
  auto picture = [](std::string bytes, std::string extra = "") {
    return [bytes, extra](PreviewCommand& t) { t.pictures(t.dir.write("bad.ppm", bytes), extra); };
  };
  // The limit cases sit one step outside the range: 0 and 13 frames, 65535 and 268435457 bytes.
  // The values just inside are used elsewhere: 65536 gets as far as rendering before the PNGs
  // exceed it, and 268435456 succeeds in the next test.
  const std::vector<Case> cases = {
      {"no acknowledgement, all else wrong too",
       [](PreviewCommand& t) {
         // Everything else is wrong as well, yet the error must be about the acknowledgement, so
         // that is checked before the limits and before any file is looked up.
         t.args.acknowledge_derived_watermarked_preview = false;
         t.args.maximum_frames = 0;
         t.args.maximum_output_bytes = 1;
         t.args.synthesized_braw = t.dir.file("none");
       },
       "preview rendering requires --acknowledge-derived-watermarked-preview"},
      {"0 frames", [](PreviewCommand& t) { t.args.maximum_frames = 0; }, "maximum preview frames must be between 1 and 12"},
      {"13 frames", [](PreviewCommand& t) { t.args.maximum_frames = 13; }, "maximum preview frames must be between 1 and 12"},
      {"65535 bytes", [](PreviewCommand& t) { t.args.maximum_output_bytes = 65'535; },
       "preview output ceiling is outside the supported bounds"},
      {"268435457 bytes", [](PreviewCommand& t) { t.args.maximum_output_bytes = 268'435'457; },
       "preview output ceiling is outside the supported bounds"},
      {"BRAW missing", [](PreviewCommand& t) { t.args.synthesized_braw = t.dir.file("none"); },
       "cannot resolve synthesized BRAW for preview"},
      {"BRAW a folder", [](PreviewCommand& t) { t.args.synthesized_braw = t.dir.file("runs"); },
       "preview source is not a regular file"},
      {"synthesis report empty", [](PreviewCommand& t) { ScratchDir::write_at(t.synthesis_path, ""); },
       "preview input is not a bounded regular file"},
      // Over their bounds, refused on their size alone (the files are sparse).
      {"synthesis report over its bound",
       [](PreviewCommand& t) { fs::resize_file(t.synthesis_path, rp::kSynthesisReportMaxBytes + 1); },
       "preview input is not a bounded regular file"},
      {"SDK report over its bound", [](PreviewCommand& t) { fs::resize_file(t.sdk_path, 33'554'433); },
       "preview input is not a bounded regular file"},
      {"synthesis report missing", [](PreviewCommand& t) { t.args.synthesis_report = t.dir.file("none"); },
       "cannot resolve preview input"},
      {"synthesis report not JSON", [](PreviewCommand& t) { ScratchDir::write_at(t.synthesis_path, "{\"a\": "); },
       "synthesis report is not compatible JSON"},
      {"synthesis report without group", [](PreviewCommand& t) {
         json::Value doc = json::parse(read_file(t.synthesis_path)).value();
         // The replacement has the operation and its count but no group, and a report that lacks a
         // needed member counts as incompatible, not as ineligible.
         json::Value execution = json::Value::object();
         execution.add("operation", "synthesize_video_only_v1");
         execution.add("operations_executed", 1);
         doc.set("execution", execution);
         ScratchDir::write_at(t.synthesis_path, json::write_pretty(doc));
       }, "synthesis report is not compatible JSON"},
      {"upper-case digest", [](PreviewCommand& t) {
         // The same digest in other letters: the report's text is held to lower case and not
         // folded before the comparison.
         std::string upper = file_sha256(t.braw);
         for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
         json::Value doc = json::parse(read_file(t.synthesis_path)).value();
         synthesis_run_report::set(doc, {"synthesis", "output_sha256"}, upper);
         ScratchDir::write_at(t.synthesis_path, json::write_pretty(doc));
       }, not_eligible},
      {"one audio chunk", synthesis_set({"synthesis", "audio_chunks"}, 1), not_eligible},
      {"an audio track", synthesis_set({"post_validation", "audio_track_count"}, 1), not_eligible},
      {"no frames", synthesis_set({"synthesis", "video_frames"}, 0), not_eligible},
      {"output gone", synthesis_set({"synthesis", "output"}, "/nonexistent/x.braw"),
       "cannot resolve output named by synthesis report"},
      // The synthesis report changed after the SDK validation run bound it.
      {"another synthesis report", synthesis_set({"extra"}, 1), not_passing},
      {"SDK report empty", [](PreviewCommand& t) { ScratchDir::write_at(t.sdk_path, ""); },
       "preview input is not a bounded regular file"},
      {"SDK report without passed", [](PreviewCommand& t) {
         // The report is rebuilt without the one member. An absent "passed" makes the report
         // incompatible, while a "passed" that is false, in the next case, makes it a report that
         // does not pass.
         json::Value doc = json::parse(read_file(t.sdk_path)).value();
         json::Value kept = json::Value::object();
         for (const auto& [key, value] : *doc.as_object())
           if (key != "passed") kept.add(key, value);
         ScratchDir::write_at(t.sdk_path, json::write_pretty(kept));
       }, "SDK-validation report is not compatible JSON"},
      {"SDK report not passed", sdk_set({"passed"}, false), not_passing},
      {"empty frame results", sdk_set({"frame_results"}, json::Value::array()), not_passing},
      {"version adds a component", sdk_set({"execution", "expected_sdk_version"}, "5.1.1"), not_passing},
      {"a frame not decoded", frame_set("decoded", false), not_passing},
      {"preview files created", sdk_set({"safety", "preview_files_created"}, true), not_passing},
      {"another helper recorded", [](PreviewCommand& t) {
         // The copy has the same bytes and so the same digest, and is made executable. Only its
         // path differs from the recorded helper, and that alone must be refused.
         const std::string copy = t.dir.write("helper-copy", read_file(kDouble));
         ::chmod(copy.c_str(), 0755);
         t.args.sdk_helper = copy;
       }, not_passing},
      {"helper recorded gone", sdk_set({"sdk_helper", "path"}, "/nonexistent/helper"), "cannot resolve SDK report helper"},
      {"helper mode 0644", [](PreviewCommand& t) {
         // This copy also has a path the report does not know, but the expected error is about the
         // mode.
         t.args.sdk_helper = t.dir.write("helper-0644", read_file(kDouble));
         ::chmod(t.args.sdk_helper.c_str(), 0644);
       }, "SDK helper is not executable"},
      {"existing output folder", [](PreviewCommand& t) { fs::create_directory(t.preview); },
       "refusing to reuse or create watermarked preview directory "},
      {"output the root", [](PreviewCommand& t) { t.args.output_directory = "/"; }, "preview output must name a directory"},
      {"output ..", [](PreviewCommand& t) { t.args.output_directory = t.dir.file("runs/.."); },
       "preview output must name a directory"},
      {"output parent missing", [](PreviewCommand& t) { t.args.output_directory = t.dir.file("none/PREVIEW"); },
       "cannot resolve preview output parent"},
      // Rendering: the folder existed and is removed again.
      {"empty PPM", picture(""), bad_ppm_size},
      {"no picture", [](PreviewCommand& t) { t.dir.write("clip.braw.scenario", "print " + t.answer + "\n"); },
       "No such file or directory"},
      {"picture a folder",
       [](PreviewCommand& t) { t.dir.write("clip.braw.scenario", "mkdir-ppm\nprint " + t.answer + "\n"); }, bad_ppm_size},
      {"P3 picture", picture("P3\n1 1\n255\n0 0 0\n"), "SDK preview is not an 8-bit RGB (P6, maxval 255) PPM"},
      {"CR LF after the maximum", picture("P6\n1 1\n255\r\nabc"),
       "SDK preview PPM pixel size does not match its dimensions"},
      {"failed decode", [](PreviewCommand& t) {
         // Frame 5 is one of the chosen frames. The double delivers the picture and a valid answer
         // for it and then exits with 3, so the exit status alone has to fail the frame.
         t.dir.write("clip.braw.scenario", "copy " + t.dir.file("frame.ppm") + "\nprint " + t.answer + "\n@5 exit 3\n");
       }, "SDK helper did not produce a valid rendered preview frame"},
      {"another size at the third frame", [](PreviewCommand& t) {
         // 1280 x 1024 scales to 675 x 540, while the other frames give 960 x 540.
         const std::string other = t.dir.write("other.ppm", solid_ppm(1280, 1024, 1, 2, 3));
         const std::string first = t.dir.write("first.ppm", solid_ppm(1920, 1080, 1, 2, 3));
         // For 10 frames and 9 entries this is frame 2. Its lines stand first and end in "exit 0",
         // so the double stops there and does not go on to copy the general picture over the
         // special one.
         const uint64_t third = rp::evenly_spaced_indices(10, 9)[2];
         t.dir.write("clip.braw.scenario", "@" + std::to_string(third) + " copy " + other + "\n@" +
                                               std::to_string(third) + " print " + t.answer + "\n@" +
                                               std::to_string(third) + " exit 0\ncopy " + first + "\nprint " +
                                               t.answer + "\n");
       }, "SDK preview dimensions changed within one clip"},
      {"budget of 65536", [](PreviewCommand& t) { t.args.maximum_output_bytes = 65'536; },
       "watermarked previews exceed the configured output ceiling"},
      {"BRAW grows while rendering", [](PreviewCommand& t) {
         // Frame 9 is the last one chosen, so the movie changes when the other pictures are
         // already done. Only a check of the inputs after rendering can notice it.
         t.pictures(t.dir.file("frame.ppm"), "@9 append " + t.braw + "\n");
       }, "a preview input changed while frames were rendered"},
      {"SDK report rewritten while rendering", [](PreviewCommand& t) {
         t.pictures(t.dir.file("frame.ppm"), "@9 poke " + t.sdk_path + "\n");
       }, "a preview input changed while frames were rendered"},
  };
  // The good state is kept in memory, since the cases overwrite the files in place.
  const std::string kept_sdk = read_file(sdk_path), kept_synthesis = read_file(synthesis_path);
  const std::string kept_braw = read_file(braw);
  const cli::RenderWatermarkedPreviewArgs kept_args = args;
  for (const Case& c : cases) {
    ScratchDir::write_at(braw, kept_braw);
    ScratchDir::write_at(sdk_path, kept_sdk);
    ScratchDir::write_at(synthesis_path, kept_synthesis);
    args = kept_args;
    // The normal scenario comes before the damage, so that a case can replace it. The preview
    // folder is removed too, because one case creates it.
    pictures(dir.file("frame.ppm"));
    fs::remove_all(preview);
    c.damage(*this);
    // Taken after the damage: the case that creates the folder itself must find it still there,
    // and in all the others there must be no folder before or after.
    const bool existed = fs::exists(preview);
    const auto r = run();
    ASSERT_FALSE(r.ok()) << c.name;
    EXPECT_TRUE(r.error().messages.front().starts_with(c.message) || has(r.error().text(), c.message))
        << c.name << ": " << r.error().text();
    EXPECT_EQ(fs::exists(preview), existed) << c.name;
  }
}

TEST_F(PreviewCommand, LimitsAtTheirEdgesAndOneFrameClips) {
  make(1);
  // Both ends of the allowed range, on a clip with a single frame: asking for 12 still yields one
  // picture, because the choice never exceeds the frames there are.
  for (const uint64_t frames : {1u, 12u}) {
    fs::remove_all(preview);
    args.maximum_frames = frames;
    args.maximum_output_bytes = 268'435'456;
    const auto r = run();
    ASSERT_TRUE(r.ok()) << r.error().text();
    EXPECT_EQ(test_support::list_dir(preview), (std::vector<std::string>{"preview-000-frame-0.png", "preview-report.json"}));
  }
}

TEST_F(PreviewCommand, ThroughTheEngineProgram) {
  make(10);
  const test_support::EngineRun engine = test_support::run_engine(
      {"render-watermarked-preview", braw, synthesis_path, sdk_path, kDouble, preview, "--maximum-frames", "3",
       "--maximum-output-bytes", "67108864", "--acknowledge-derived-watermarked-preview", "--format", "json"});
  ASSERT_EQ(engine.status, 0) << engine.err;
  // What the program prints must be the saved report byte for byte, with nothing added around it.
  EXPECT_EQ(engine.out, read_file(preview + "/preview-report.json"));
  EXPECT_EQ(test_support::list_dir(preview).size(), 4u);

  // Leaves out the limits and the format, so their defaults must carry the command as far as the
  // folder check. The folder from the first run is still there, which gives exit status 1 and the
  // message on the error stream.
  const test_support::EngineRun refused = test_support::run_engine(
      {"render-watermarked-preview", braw, synthesis_path, sdk_path, kDouble, preview,
       "--acknowledge-derived-watermarked-preview"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_TRUE(has(refused.err, "error: refusing to reuse or create watermarked preview directory ")) << refused.err;
}

}  // namespace preview_cases
}  // namespace
