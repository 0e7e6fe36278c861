#include "engine/scan/validation_check_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/braw/braw.h"
#include "engine/tests/support/braw_builder.h"
#include "engine/tests/support/memory_source.h"

namespace {
namespace validation_check_file_cases {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dovrin-checks-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~TempDir() {
    if (!path_.empty()) std::filesystem::remove_all(path_);
  }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  bool ok() const { return !path_.empty(); }

 private:
  std::string path_;
};

std::vector<uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The text of a gzip file, decoded by zlib's own gzip reader; fails the test on a bad stream.
std::string gunzip(const std::vector<uint8_t>& bytes) {
  z_stream z{};
  EXPECT_EQ(inflateInit2(&z, 16 + MAX_WBITS), Z_OK);
  z.next_in = const_cast<Bytef*>(bytes.data());
  z.avail_in = static_cast<uInt>(bytes.size());
  std::string out;
  int rc = Z_OK;
  while (rc == Z_OK) {
    char chunk[4096];
    z.next_out = reinterpret_cast<Bytef*>(chunk);
    z.avail_out = sizeof chunk;
    rc = inflate(&z, Z_NO_FLUSH);
    out.append(chunk, sizeof chunk - z.avail_out);
    if (rc == Z_BUF_ERROR) break;
  }
  EXPECT_EQ(rc, Z_STREAM_END);
  EXPECT_EQ(z.avail_in, 0u) << "bytes after the gzip member";
  inflateEnd(&z);
  return out;
}

// Check-like lines cut to `size` bytes: repetitive, as the scan's lines are, so that deflate
// refers back across the pieces the file is compressed in.
std::string text_of_size(size_t size) {
  std::string text;
  for (uint64_t i = 0; text.size() < size; ++i)
    text += "{\"checks\":[{\"detail\":\"sample candidate begins at 0x" + std::to_string(i * 0x1800 + 0x178000) +
            "\",\"name\":\"bmdf_size_prefix_present\",\"passed\":true}],\"index\":" + std::to_string(i) + "}\n";
  text.resize(size);
  return text;
}

const std::vector<uint8_t> kHeader = {0x1f, 0x8b, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff};

TEST(ValidationCheckFile, NameCarriesTheProcessIdAndTheRunSuffix) {
  EXPECT_EQ(braw::validation_checks_file_name(4711, "0123456789abcdef"),
            "validation-checks-4711-0123456789abcdef.jsonl.gz");
}

TEST(ValidationCheckFile, OneGzipMemberWithTheFixedHeader) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  struct Case {
    const char* label;
    std::vector<std::string> writes;
  };
  std::string big;
  for (int i = 0; i < 40000; ++i) big += "{\"index\":" + std::to_string(i * 7919 % 100003) + "}\n";
  // Lines one by one, as a scan writes them, over several of the pieces the encoder takes.
  std::vector<std::string> lines;
  for (int i = 0; i < 150000; ++i) lines.push_back("{\"checks\":[],\"index\":" + std::to_string(i) + "}\n");
  // The encoders take the text in pieces of 256 KiB: a text that ends right at a piece's end
  // leaves an empty last piece, and one long write spans many pieces.
  constexpr size_t kPiece = 256 << 10;
  const std::string one_piece = text_of_size(kPiece);
  const std::vector<Case> cases = {
      {"no lines leave an empty member", {}},
      {"two lines", {"{\"a\":1}\n", "{\"b\":\"\\u00e9\"}\n"}},
      {"more than the 1 MiB buffer", {big, big}},
      {"many lines over several pieces", lines},
      {"exactly one piece", {one_piece}},
      {"one piece and one byte", {one_piece, "\n"}},
      {"a byte short of two pieces, then a byte", {text_of_size(2 * kPiece - 1), "\n"}},
      {"one write of ten pieces and a part", {text_of_size(10 * kPiece + 4099)}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = dir.file("case-" + std::to_string(n++) + ".jsonl.gz");
    auto file = braw::CheckLineFile::create_new(path);
    ASSERT_TRUE(file.ok()) << file.error().text();
    std::string expected;
    for (const auto& w : c.writes) {
      ASSERT_TRUE(file->write(w).ok());
      expected += w;
    }
    ASSERT_TRUE(file->finish().ok());
    const std::vector<uint8_t> bytes = read_file(path);
    ASSERT_GE(bytes.size(), 18u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 10), kHeader);
    EXPECT_EQ(gunzip(bytes), expected);
    // The trailer: CRC-32 and length, little-endian.
    const uint32_t crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(expected.data()), static_cast<uInt>(expected.size())));
    const uint8_t* t = bytes.data() + bytes.size() - 8;
    EXPECT_EQ(uint32_t{t[0]} | uint32_t{t[1]} << 8 | uint32_t{t[2]} << 16 | uint32_t{t[3]} << 24, crc);
    EXPECT_EQ(uint32_t{t[4]} | uint32_t{t[5]} << 8 | uint32_t{t[6]} << 16 | uint32_t{t[7]} << 24,
              static_cast<uint32_t>(expected.size()));
  }
}

// Check lines repeat their keys and texts from line to line: the file is a small part of them.
TEST(ValidationCheckFile, CheckLinesShrinkTenfoldAtLeast) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string text = text_of_size(1 << 20);
  const std::string path = dir.file("shrunk.jsonl.gz");
  auto file = braw::CheckLineFile::create_new(path);
  ASSERT_TRUE(file.ok());
  ASSERT_TRUE(file->write(text).ok());
  ASSERT_TRUE(file->finish().ok());
  const std::vector<uint8_t> bytes = read_file(path);
  EXPECT_EQ(gunzip(bytes), text);
  EXPECT_LE(bytes.size(), text.size() / 10);
}

// A text of many pieces, compressed on several threads: the bytes do not depend on which
// encoder finished first, and each piece is primed with the text before it (without it, every
// piece would start from an empty window).
TEST(ValidationCheckFile, PiecesMakeOneStreamWhateverTheirOrderOfCompression) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string text = text_of_size(6 << 20);
  std::vector<std::vector<uint8_t>> files;
  for (int run = 0; run < 3; ++run) {
    const std::string path = dir.file("run-" + std::to_string(run) + ".jsonl.gz");
    auto file = braw::CheckLineFile::create_new(path);
    ASSERT_TRUE(file.ok());
    // Lines of uneven sizes, as candidates give them.
    for (size_t at = 0; at < text.size();) {
      const size_t n = std::min<size_t>(text.size() - at, 1 + (at * 7919) % 3001);
      ASSERT_TRUE(file->write(std::string_view(text).substr(at, n)).ok());
      at += n;
    }
    ASSERT_TRUE(file->finish().ok());
    files.push_back(read_file(path));
  }
  EXPECT_EQ(files[0], files[1]);
  EXPECT_EQ(files[0], files[2]);
  EXPECT_EQ(gunzip(files[0]), text);

  // 4 KiB of noise over and over: only a piece that sees the text before it finds its first
  // 4 KiB there; one that starts afresh stores them again, so sixteen pieces would take more
  // than sixteen times the noise itself.
  std::string noise(4 << 10, '\0');
  uint32_t state = 2463534242u;
  for (char& c : noise) {
    state ^= state << 13, state ^= state >> 17, state ^= state << 5;
    c = static_cast<char>(state);
  }
  std::string repeated;
  while (repeated.size() < (4 << 20)) repeated += noise;
  const std::string path = dir.file("noise.jsonl.gz");
  auto file = braw::CheckLineFile::create_new(path);
  ASSERT_TRUE(file.ok());
  ASSERT_TRUE(file->write(repeated).ok());
  ASSERT_TRUE(file->finish().ok());
  const std::vector<uint8_t> bytes = read_file(path);
  EXPECT_EQ(gunzip(bytes), repeated);
  EXPECT_LT(bytes.size(), 16 * noise.size());
}

TEST(ValidationCheckFile, AnExistingFileIsRefusedWithTheSystemError) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string path = dir.file("taken.jsonl.gz");
  std::ofstream(path) << "earlier run";
  auto file = braw::CheckLineFile::create_new(path);
  ASSERT_FALSE(file.ok());
  EXPECT_EQ(file.error().text(), "File exists (os error 17)");
  EXPECT_EQ(read_file(path).size(), 11u);  // untouched
}

TEST(ValidationCheckFile, FrameLinesThenPictureLines) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  braw_builder::Image image;
  braw_builder::append_filler(image, 8);
  braw_builder::append_frame(image, braw_builder::FrameSpec{});
  braw_builder::append_picture(image, braw_builder::PictureSpec{});
  test_support::MemorySource source(image.bytes);

  const std::string path = dir.file(braw::validation_checks_file_name(static_cast<uint32_t>(getpid()), "00ff"));
  auto file = braw::CheckLineFile::create_new(path);
  ASSERT_TRUE(file.ok());
  braw::ValidationObserver observer;
  observer.write_line = [&](std::string_view line) { return file->write(line); };

  observer.total_candidates = image.marker_offsets.size();
  auto frames = braw::validate_frame_markers_observed(source, image.marker_offsets, false, observer);
  ASSERT_TRUE(frames.ok());
  observer.total_candidates = image.picture_offsets.size();
  auto pictures = braw::validate_picture_markers_observed(source, image.picture_offsets, false,
                                                          frames->candidates, observer);
  ASSERT_TRUE(pictures.ok());
  ASSERT_TRUE(file->finish().ok());

  std::string expected = braw::frame_check_line(frames->candidates[0], 0) + "\n";
  expected += braw::picture_check_line(pictures->candidates[0], 0) + "\n";
  expected += braw::picture_check_line(pictures->candidates[1], 1) + "\n";
  EXPECT_EQ(gunzip(read_file(path)), expected);
  EXPECT_NE(expected.find("\"index\":1,\"kind\":\"picture\",\"picture_offset\":"), std::string::npos);
}

}  // namespace validation_check_file_cases
}  // namespace
