/*
 * Builds byte images in memory, from stored sample files or by hand, and checks which carve format
 * their first bytes announce and where a file starting at a given offset ends. Most tests follow
 * one path: bytes are joined with cat, wrapped in a MemorySource, measured through the measured
 * helper and compared with the expected end, completeness, length method and detail strings. The
 * helper also holds measurements to the source's bounds, refusals included. Cases cover whole
 * files, truncated copies, damaged headers, failing reads and neighbouring files. Tests share no
 * mutable state, so they may run in any order.
 */
#include "engine/carve/file_carve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "support/data_file.h"
#include "support/memory_source.h"
#include "support/prores_frames.h"

namespace {
namespace file_carve_cases {

using file_carve::CarveFormat;
using file_carve::LengthMethod;
using file_carve::Measurement;
using test_support::MemorySource;
using Bytes = std::vector<uint8_t>;

// A missing or empty file is recorded as a failure, but the empty vector is still returned and the
// caller runs on. A test that would index into the bytes has to stop itself, as the parameterised
// test does with its ASSERT.
Bytes fixture(const std::string& name) {
  Bytes b = test_support::read_data_file("carve/" + name);
  EXPECT_FALSE(b.empty()) << "missing test file carve/" << name;
  return b;
}

// The conversion from a plain literal stops at its first zero byte. Text with zeros inside needs
// an explicit length, as in std::string("RIFF\x10\0\0\0AVI ", 12), which keeps all twelve bytes.
Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Bytes zeros(size_t n) { return Bytes(n, 0); }

// Writes big-endian, the order of QuickTime, RED and PNG size fields: 1000 becomes 00 00 03 E8.
// There is no bounds check, so b must already hold at + 4 bytes.
void put32be(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// A QuickTime atom: 32-bit size (or `declared` when given), type, payload.
Bytes atom(const char* type, const Bytes& payload, std::optional<uint32_t> declared = std::nullopt) {
  const size_t n = payload.size();
  Bytes b(8 + n);
  // A declared size changes only the field, not the bytes stored: an mdat with 100 payload bytes
  // and 1'000'000 declared is still 108 bytes long. Two values are special in QuickTime: 0 means
  // the atom runs to the end, and 1 means a 64-bit size follows the type.
  put32be(b, 0, declared.value_or(static_cast<uint32_t>(8 + n)));
  std::memcpy(b.data() + 4, type, 4);
  std::copy_n(payload.begin(), n, b.begin() + 8);
  return b;
}

// A RED chunk: 32-bit size, four type bytes, payload.
Bytes red_chunk(const char* type, size_t payload) { return atom(type, Bytes(payload, 0x11)); }

// The result counts from the start of hay, not from `from`, so a caller can pass a hit plus the
// needle's length to go on searching. `from` must not exceed hay.size().
size_t find(const Bytes& hay, const Bytes& needle, size_t from = 0) {
  auto it = std::search(hay.begin() + from, hay.end(), needle.begin(), needle.end());
  return it == hay.end() ? std::string::npos : static_cast<size_t>(it - hay.begin());
}

// Measures and also checks the contract every measurement keeps: no read outside the source,
// an end beyond the start and never past the source.
std::optional<Measurement> measured(const MemorySource& src, CarveFormat format, uint64_t start) {
  auto m = file_carve::measure(src, format, start);
  // Checked before looking at the result, so a refused measurement is held to the same read bound
  // as an accepted one. All three checks are non-fatal, and the result goes back to the caller
  // either way.
  EXPECT_LE(src.furthest_end, src.len());
  if (m) {
    EXPECT_GT(m->end, start);
    EXPECT_LE(m->end, src.len());
  }
  return m;
}

// ---- Signatures --------------------------------------------------------------------------

std::optional<CarveFormat> detect(const Bytes& b) { return file_carve::detect_signature(b); }

// Only lengthens: input already longer than n is kept whole. Detection wants sixteen bytes, so
// short signatures are filled with zeros before they are tried.
Bytes padded(Bytes b, size_t n = 16) {
  b.resize(std::max(b.size(), n), 0);
  return b;
}

TEST(CarveSignature, RecognisesEachFormatByItsFirstSixteenBytes) {
  const Bytes mxf_header = {0x06, 0x0E, 0x2B, 0x34, 0x02, 0x05, 0x01, 0x01,
                            0x0D, 0x01, 0x02, 0x01, 0x01, 0x02, 0x04, 0x00};
  Bytes mxf_body = mxf_header;
  // Byte 13 tells the partition kinds apart: 0x02 is a header, 0x03 a body and 0x04 a footer. Only
  // the header begins a file, so changing this one byte must lose the match.
  mxf_body[13] = 0x03;
  struct Case {
    const char* name;
    Bytes bytes;
    std::optional<CarveFormat> format;
  };
  // The transport stream rows probe two positions. A sync byte 0x47 counts at offset 0, or at
  // offset 4 for packets with a four-byte prefix, and only if the top bit of the byte after it is
  // clear. In 47 80 11 00 47 01 the first position fails on 0x80 and the second passes on 0x01.
  // The row starting 47 00 00 00 "ftyp" satisfies both the sync test and the QuickTime test, which
  // fixes their precedence. The two PDF rows differ in length, 16 against 15 bytes, to pin the
  // minimum.
  const Case cases[] = {
      {"mxf header partition", mxf_header, CarveFormat::mxf},
      {"mxf body partition", mxf_body, std::nullopt},
      {"ftyp", padded(atom("ftyp", text("qt  "))), CarveFormat::quick_time},
      {"wide then mdat", padded(cat({atom("wide", {}), atom("mdat", {})})), CarveFormat::quick_time},
      {"wide alone", padded(atom("wide", {})), std::nullopt},
      {"RED1", padded(red_chunk("RED1", 8)), CarveFormat::r3d},
      {"RED2", padded(red_chunk("RED2", 8)), CarveFormat::r3d},
      {"EBML", padded({0x1A, 0x45, 0xDF, 0xA3}), CarveFormat::matroska},
      {"RIFF AVI", padded(text(std::string("RIFF\x10\0\0\0AVI ", 12))), CarveFormat::riff_avi},
      {"RIFF WAVE", padded(text(std::string("RIFF\x10\0\0\0WAVE", 12))), CarveFormat::riff_wave},
      {"RIFF WEBP", padded(text(std::string("RIFF\x10\0\0\0WEBP", 12))), std::nullopt},
      {"sync byte at 0", padded({0x47, 0x40, 0x11}), CarveFormat::mpeg_transport_stream},
      {"sync byte with error bit", padded({0x47, 0x80, 0x11}), std::nullopt},
      {"error bit but sync at 4", padded({0x47, 0x80, 0x11, 0x00, 0x47, 0x01}), CarveFormat::mpeg_transport_stream},
      {"sync at 4 with error bit", padded({0x00, 0x00, 0x00, 0x00, 0x47, 0x81}), std::nullopt},
      {"jpeg", padded({0xFF, 0xD8, 0xFF, 0xE0}), CarveFormat::jpeg},
      {"png", padded({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}), CarveFormat::png},
      {"pdf in 16 bytes", padded(text("%PDF-")), CarveFormat::pdf},
      {"pdf in 15 bytes", text("%PDF-1.4\n%abcde"), std::nullopt},
      {"zip", padded({'P', 'K', 3, 4}), CarveFormat::zip},
      {"zip end record", padded({'P', 'K', 5, 6}), std::nullopt},
      {"ftyp wins over a sync byte", padded(cat({{0x47, 0x00, 0x00, 0x00}, text("ftyp")})), CarveFormat::quick_time},
      {"zeros", zeros(64), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(detect(c.bytes), c.format) << c.name;
}

TEST(CarveSignature, NamesFormatsAndMethodsAsTheDocumentsDo) {
  EXPECT_EQ(file_carve::format_name(CarveFormat::mpeg_transport_stream), "mpeg_transport_stream");
  EXPECT_EQ(file_carve::format_from_name("prores_frames"), CarveFormat::prores_frames);
  EXPECT_EQ(file_carve::format_from_name("mov"), std::nullopt);
  EXPECT_EQ(file_carve::suggested_extension(CarveFormat::riff_wave), "wav");
  EXPECT_EQ(file_carve::method_name(LengthMethod::truncated_at_last_valid_unit), "truncated_at_last_valid_unit");
  EXPECT_EQ(file_carve::method_from_name("unit_run_end"), LengthMethod::unit_run_end);

  auto read = file_carve::format_from_json(json::Value("riff_wave"));
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(*read, CarveFormat::riff_wave);
  // "mov" is a file extension and not a format name, so the JSON reader must refuse it just as
  // format_from_name does above.
  auto unknown = file_carve::format_from_json(json::Value("mov"));
  ASSERT_FALSE(unknown.ok());
  const std::string message = unknown.error().text();
  EXPECT_NE(message.find("unknown variant `mov`"), std::string::npos) << message;
  // The error has to list each accepted name in backquotes. Looping over the table means a newly
  // added format is checked here without touching the test.
  for (auto name : file_carve::kCarveFormatNames)
    EXPECT_NE(message.find("`" + std::string(name) + "`"), std::string::npos) << name;
  EXPECT_FALSE(file_carve::format_from_json(json::Value(3)).ok());
  auto method = file_carve::method_from_json(json::Value("structural_end"));
  ASSERT_TRUE(method.ok());
  EXPECT_EQ(*method, LengthMethod::structural_end);
}

// ---- Files made by ffmpeg and ImageMagick ------------------------------------------------

struct MadeFile {
  // Path below carve/. It also supplies the test instance's name, so two entries may not differ
  // only in '.' against '_'.
  const char* file;
  CarveFormat format;
  LengthMethod method;
  std::vector<std::string> details;  // "{end}" stands for the measured end offset
};

class CarveMadeFile : public ::testing::TestWithParam<MadeFile> {};

TEST_P(CarveMadeFile, DetectedAndMeasuredToItsLengthAtZeroAndInsideADisk) {
  const auto& f = GetParam();
  const Bytes file = fixture(f.file);
  ASSERT_FALSE(file.empty());
  Bytes noise(8192);
  // Setting the top bit in every byte keeps ASCII letters and the sync byte 0x47 out of the noise,
  // so no text signature can arise in it. The first bytes are 0x87 and 0x8A.
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 131 + 7) | 0x80;
  // The second round puts the file at 8192, which exposes any offset taken from the start of the
  // source instead of the start of the file. Both rounds append 8192 zeros, so the right end must
  // come from the file's own structure and not from the end of the source.
  for (uint64_t offset : {uint64_t{0}, uint64_t{8192}}) {
    const Bytes disk = offset == 0 ? cat({file, zeros(8192)}) : cat({noise, file, zeros(8192)});
    MemorySource src(disk);
    EXPECT_EQ(detect(Bytes(disk.begin() + offset, disk.begin() + offset + 64)), f.format) << f.file;
    auto m = measured(src, f.format, offset);
    ASSERT_TRUE(m) << f.file << " at " << offset;
    EXPECT_EQ(m->end, offset + file.size()) << f.file << " at " << offset;
    EXPECT_TRUE(m->complete) << f.file;
    EXPECT_EQ(m->length_method, f.method) << f.file;
    std::vector<std::string> details;
    // Taken by value because the parameter is shared and const. The marker offset in the JPEG
    // details is absolute, so the same expectation must become a different number in each round;
    // the 5 is the length of "{end}".
    for (std::string d : f.details) {
      if (auto at = d.find("{end}"); at != std::string::npos) d.replace(at, 5, std::to_string(m->end));
      details.push_back(d);
    }
    EXPECT_EQ(m->details, details) << f.file;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, CarveMadeFile,
    ::testing::Values(
        MadeFile{"clip.mp4", CarveFormat::quick_time, LengthMethod::structural_end, {"atoms: ftyp moov free mdat"}},
        MadeFile{"prores_hq.mov", CarveFormat::quick_time, LengthMethod::structural_end,
                 {"atoms: ftyp wide mdat moov"}},
        MadeFile{"clip.mxf", CarveFormat::mxf, LengthMethod::structural_end,
                 {"41 KLV packets, 3 partitions, RIP present"}},
        MadeFile{"clip.avi", CarveFormat::riff_avi, LengthMethod::structural_end, {"1 RIFF list(s)"}},
        MadeFile{"tone.wav", CarveFormat::riff_wave, LengthMethod::structural_end, {"1 RIFF list(s)"}},
        MadeFile{"clip.mkv", CarveFormat::matroska, LengthMethod::structural_end,
                 {"2 top-level elements, segment closed"}},
        MadeFile{"clip.ts", CarveFormat::mpeg_transport_stream, LengthMethod::unit_run_end,
                 {"16 packets of 188 bytes"}},
        MadeFile{"clip.m2ts", CarveFormat::mpeg_transport_stream, LengthMethod::unit_run_end,
                 {"32 packets of 192 bytes"}},
        MadeFile{"photo.jpg", CarveFormat::jpeg, LengthMethod::structural_end, {"end marker at {end}"}},
        // The thumbnail in the Exif segment ends long before the photo does.
        MadeFile{"photo_thumbnail.jpg", CarveFormat::jpeg, LengthMethod::structural_end, {"end marker at {end}"}},
        MadeFile{"picture.png", CarveFormat::png, LengthMethod::structural_end, {"3 PNG chunks"}},
        MadeFile{"document.pdf", CarveFormat::pdf, LengthMethod::structural_end, {"last %%EOF in the search window"}},
        MadeFile{"archive.zip", CarveFormat::zip, LengthMethod::structural_end, {"end of central directory found"}}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in parameter names, so "clip.mp4"
      // becomes "clip_mp4". The names must stay unique within the suite.
      std::string name = info.param.file;
      std::replace(name.begin(), name.end(), '.', '_');
      return name;
    });

TEST(CarveMadeFile, MxfDetailsCountPacketsAndPartitions) {
  const Bytes file = fixture("clip.mxf");
  MemorySource src(file);
  auto m = measured(src, CarveFormat::mxf, 0);
  ASSERT_TRUE(m);
  ASSERT_EQ(m->details.size(), 1u);
  // ffmpeg writes a header, a body and a footer partition; the primer pack and the random
  // index pack share the partition key's first 13 bytes but are no partitions.
  EXPECT_EQ(m->details[0], "41 KLV packets, 3 partitions, RIP present");
}

// ---- Truncated copies --------------------------------------------------------------------

// The offsets of the ProRes frames in the first mdat of a recording made by ffmpeg.
std::vector<uint64_t> frame_ends(const Bytes& mov) {
  std::vector<uint64_t> ends;
  for (size_t at = find(mov, text("icpf")); at != std::string::npos; at = find(mov, text("icpf"), at + 4)) {
    const uint64_t start = at - 4;
    // A ProRes frame opens with a big-endian 32-bit size that counts the whole frame, size field
    // included, and "icpf" follows it. The frame therefore starts four bytes before the tag and
    // ends at start plus size. With the tag at 40, the size is read from 36 to 39. The first byte
    // is widened to 64 bits before its shift by 24.
    ends.push_back(start + (uint64_t{mov[start]} << 24 | mov[start + 1] << 16 | mov[start + 2] << 8 | mov[start + 3]));
  }
  return ends;
}

TEST(CarveTruncated, CutCopiesAreMeasuredIncompleteOrRefusedAsEachFormatAllows) {
  const Bytes mov = fixture("prores_standard.mov");
  const auto ends = frame_ends(mov);
  // The cuts below are built from ends[1], so the recording must hold exactly the three frames
  // that the expected details mention.
  ASSERT_EQ(ends.size(), 3u);
  // 5173 is the mdat's declared size with its own 8-byte header, so the media ends at 5201 and the
  // moov starts there.
  const uint64_t mdat_end = 20 + 8 + 5173;  // ftyp, wide, mdat of the recording

  const Bytes mkv = fixture("clip.mkv");
  struct Case {
    const char* file;
    CarveFormat format;
    uint64_t cut;  // bytes of the file left
    // True means the measurement must be refused; the loop then skips the remaining fields, which
    // such rows leave at their defaults.
    bool none;
    bool complete;
    uint64_t end;  // relative to the file's start
    LengthMethod method;
    std::vector<std::string> details;
  };
  // Each cut lands at a telling place. ends[1] + 100 leaves a partial third frame, so two frames
  // count. clip.mp4's mdat starts at 897 and declares 331 bytes, so 1000 falls inside it. The
  // Matroska end is the EBML header alone: four ID bytes, one size byte and the payload length,
  // which is that size byte less its 0x80 length marker. PNG falls back to 33, the 8-byte
  // signature plus the 25-byte IHDR chunk. At 134 bytes the ZIP end record is still found, but at
  // 100 it is not.
  const std::vector<Case> cases = {
      {"prores_standard.mov", CarveFormat::quick_time, ends[1] + 100, false, false, ends[1], LengthMethod::unit_run_end,
       {"atoms: ftyp wide", "mdat declares 5173 bytes beyond the region",
        "mdat was never closed: 2 ProRes frame(s) follow it"}},
      {"prores_standard.mov", CarveFormat::quick_time, mdat_end, false, false, mdat_end,
       LengthMethod::truncated_at_last_valid_unit,
       {"atoms: ftyp wide mdat", "no index: 3 ProRes frame(s) lie in the media"}},
      {"prores_standard.mov", CarveFormat::quick_time, mdat_end + 100, false, false, mdat_end,
       LengthMethod::truncated_at_last_valid_unit, {"atoms: ftyp wide mdat", "moov declares 718 bytes beyond the region"}},
      // An index-first file cut in its media keeps the media it still has.
      {"clip.mp4", CarveFormat::quick_time, 1000, false, false, 1000, LengthMethod::unit_run_end,
       {"atoms: ftyp moov free", "mdat declares 331 bytes beyond the region",
        "mdat was never closed: carved to the region end"}},
      {"clip.mkv", CarveFormat::matroska, mkv.size() / 2, false, false, 4 + 1 + uint64_t{mkv[4]} - 0x80,
       LengthMethod::truncated_at_last_valid_unit, {"element exceeds the region"}},
      {"clip.ts", CarveFormat::mpeg_transport_stream, 188 * 10 + 50, false, false, 188 * 10, LengthMethod::unit_run_end,
       {"10 packets of 188 bytes", "stream cut short"}},
      {"picture.png", CarveFormat::png, 60, false, false, 33, LengthMethod::truncated_at_last_valid_unit,
       {"1 PNG chunks, IEND missing"}},
      {"archive.zip", CarveFormat::zip, 134, false, false, 134, LengthMethod::structural_end,
       {"end of central directory found"}},
      // The first revision of an updated PDF stands whole by itself.
      {"document.pdf", CarveFormat::pdf, 400, false, true, 0, LengthMethod::structural_end,
       {"last %%EOF in the search window"}},
      // No end marker, RIFF list or end of central directory within reach: nothing to carve.
      {"photo.jpg", CarveFormat::jpeg, 300, true},
      {"clip.avi", CarveFormat::riff_avi, 7000, true},
      {"tone.wav", CarveFormat::riff_wave, 800, true},
      {"archive.zip", CarveFormat::zip, 100, true},
  };
  for (const auto& c : cases) {
    Bytes file = fixture(c.file);
    // resize shortens only while the cut lies below the file's length; a larger value would append
    // zeros instead. The 4096 zeros in front keep the file's start away from offset 0, so ends are
    // compared as 4096 plus a relative end.
    file.resize(c.cut);
    MemorySource src(cat({zeros(4096), file}));
    auto m = measured(src, c.format, 4096);
    const std::string label = std::string(c.file) + " cut to " + std::to_string(c.cut);
    if (c.none) {
      EXPECT_FALSE(m) << label;
      continue;
    }
    ASSERT_TRUE(m) << label;
    EXPECT_EQ(m->complete, c.complete) << label;
    EXPECT_EQ(m->length_method, c.method) << label;
    EXPECT_EQ(m->details, c.details) << label;
    // The 0 in the PDF row is not used. The expected end is worked out from the first marker in
    // the cut copy, and the 6 is the length of "%%EOF" with its newline.
    if (c.format == CarveFormat::pdf) {
      EXPECT_EQ(m->end, 4096 + find(file, text("%%EOF\n")) + 6) << label;
    } else {
      EXPECT_EQ(m->end, 4096 + c.end) << label;
    }
  }
}

TEST(CarveTruncated, FollowedFramesTravelWithTheMeasurement) {
  const Bytes mov = fixture("prores_lt.mov");
  const auto ends = frame_ends(mov);
  // ends[2] - 1 removes exactly the final byte of the third frame, the smallest cut that stops it
  // from being whole.
  Bytes cut(mov.begin(), mov.begin() + ends[2] - 1);
  MemorySource src(cut);
  auto m = measured(src, CarveFormat::quick_time, 0);
  // A last frame cut short by a byte is not whole: the run, and the range, end before it.
  ASSERT_TRUE(m && m->followed_frames);
  EXPECT_EQ(m->followed_frames->count, 2u);
  EXPECT_EQ(m->followed_frames->end, ends[1]);
  EXPECT_EQ(m->end, ends[1]);
  EXPECT_FALSE(m->complete);
  EXPECT_EQ(m->length_method, LengthMethod::unit_run_end);

  // The frames alone, without the start of their file.
  auto frames = measured(src, CarveFormat::prores_frames, 36);
  ASSERT_TRUE(frames);
  EXPECT_EQ(frames->end, ends[1]);
  EXPECT_FALSE(frames->complete);
  EXPECT_EQ(frames->length_method, LengthMethod::unit_run_end);
  EXPECT_EQ(frames->details, std::vector<std::string>{"2 ProRes frame(s) without the start of their file"});
  ASSERT_TRUE(frames->followed_frames);
  EXPECT_EQ(frames->followed_frames->count, 2u);
  // The start must fall on a frame's size field. The first frame lies at 36, after the ftyp, the
  // wide atom and the mdat's 8-byte header; one byte later the size and tag no longer line up.
  EXPECT_FALSE(measured(src, CarveFormat::prores_frames, 37));
}

// ---- Damaged headers ---------------------------------------------------------------------

Bytes head(const char* name, size_t n) {
  Bytes b = fixture(name);
  // n has to be below the sample's length, since resize would otherwise pad with zeros and the
  // header would not be cut.
  b.resize(n);
  return b;
}

// damage is a plain function pointer, so only lambdas without captures can be passed. It edits a
// fresh copy, and each case starts from the undamaged sample.
Bytes damaged(const char* name, void (*damage)(Bytes&)) {
  Bytes b = fixture(name);
  damage(b);
  return b;
}

// Each packet has the sync byte, then 0x01 to keep the error bit clear, then 0xFF. The filler
// contains no 0x47, so no other alignment can look like a stream.
Bytes transport_packets(size_t good) {
  Bytes b;
  for (size_t i = 0; i < good; ++i) {
    Bytes p(188, 0xFF);
    p[0] = 0x47;
    p[1] = 0x01;
    b.insert(b.end(), p.begin(), p.end());
  }
  return b;
}

TEST(CarveDamaged, HeadersThatDoNotHoldAreRefused) {
  struct Case {
    const char* name;
    Bytes bytes;
    CarveFormat format;
  };
  // Each row breaks one header rule. In MXF, byte 16 is the first length byte after the 16-byte
  // key; 0x84 announces four more, and a leading 0x7F makes the length over two billion. The
  // Matroska size 10 0F FF FF is a four-byte number worth 1,048,575, far past the sample. Writing
  // 0x10 into the top byte of the little-endian RIFF size adds 268,435,456. The last row needs no
  // damage: offset 0 of a recording holds its ftyp and not a frame.
  const std::vector<Case> cases = {
      {"quicktime unknown first atom", damaged("clip.mp4", [](Bytes& b) { std::memcpy(&b[4], "ftyq", 4); }),
       CarveFormat::quick_time},
      {"quicktime first atom below 8 bytes", damaged("clip.mp4", [](Bytes& b) { put32be(b, 0, 7); }),
       CarveFormat::quick_time},
      {"quicktime first atom past the source", damaged("clip.mp4", [](Bytes& b) { put32be(b, 0, 5000); }),
       CarveFormat::quick_time},
      {"quicktime 64-bit size cut off", Bytes{0, 0, 0, 1, 'f', 't', 'y', 'p', 0, 0, 0, 0}, CarveFormat::quick_time},
      {"mxf key", damaged("clip.mxf", [](Bytes& b) { b[3] = 0x35; }), CarveFormat::mxf},
      {"mxf length form 0x89", damaged("clip.mxf", [](Bytes& b) { b[16] = 0x89; }), CarveFormat::mxf},
      {"mxf length form 0x80", damaged("clip.mxf", [](Bytes& b) { b[16] = 0x80; }), CarveFormat::mxf},
      {"mxf length past the source", damaged("clip.mxf", [](Bytes& b) { b[16] = 0x84; b[17] = 0x7F; }), CarveFormat::mxf},
      {"mxf 16 bytes", head("clip.mxf", 16), CarveFormat::mxf},
      {"red kind", cat({red_chunk("RED3", 8), red_chunk("REOB", 8)}), CarveFormat::r3d},
      {"red first chunk below 8 bytes", Bytes{0, 0, 0, 7, 'R', 'E', 'D', '1', 0, 0, 0, 0}, CarveFormat::r3d},
      {"red first chunk past the source", Bytes{0, 0, 1, 0, 'R', 'E', 'D', '1', 0, 0, 0, 0}, CarveFormat::r3d},
      {"matroska first element", damaged("clip.mkv", [](Bytes& b) { b[0] = 0x1B; }), CarveFormat::matroska},
      {"matroska zero id byte", damaged("clip.mkv", [](Bytes& b) { b[0] = 0; }), CarveFormat::matroska},
      {"matroska zero size byte", damaged("clip.mkv", [](Bytes& b) { b[4] = 0; }), CarveFormat::matroska},
      {"matroska header past the source", damaged("clip.mkv", [](Bytes& b) { b[4] = 0x10; b[5] = 0x0F; b[6] = b[7] = 0xFF; }),
       CarveFormat::matroska},
      {"transport stream of 7 packets", transport_packets(7), CarveFormat::mpeg_transport_stream},
      {"transport stream error bit in packet 5",
       [] {
         Bytes b = transport_packets(20);
         // Packet 5 has index 4, so its second byte is at 753. Twenty packets are present, but
         // only four good ones come before the error bit, too few for a stream.
         b[188 * 4 + 1] |= 0x80;
         return b;
       }(),
       CarveFormat::mpeg_transport_stream},
      {"jpeg without end marker", damaged("photo.jpg", [](Bytes& b) { b.resize(b.size() - 2); }), CarveFormat::jpeg},
      {"png chunk type", damaged("picture.png", [](Bytes& b) { b[13] = '1'; }), CarveFormat::png},
      {"png chunk past the source", damaged("picture.png", [](Bytes& b) { put32be(b, 8, 1000); }), CarveFormat::png},
      {"png 19 bytes", head("picture.png", 19), CarveFormat::png},
      {"pdf without end marker",
       damaged("document.pdf",
               [](Bytes& b) {
                 // The search starts again from the beginning each time. It ends because every
                 // pass turns one marker into "%%EOX", which no longer matches.
                 for (size_t at = find(b, text("%%EOF")); at != std::string::npos; at = find(b, text("%%EOF")))
                   b[at + 4] = 'X';
               }),
       CarveFormat::pdf},
      {"zip without end of directory", damaged("archive.zip", [](Bytes& b) { b[find(b, {'P', 'K', 5, 6}) + 3] = 7; }),
       CarveFormat::zip},
      {"riff list below 4 bytes", damaged("tone.wav", [](Bytes& b) { b[4] = 3; b[5] = b[6] = b[7] = 0; }),
       CarveFormat::riff_wave},
      {"riff list past the source", damaged("clip.avi", [](Bytes& b) { b[7] = 0x10; }), CarveFormat::riff_avi},
      {"riff 11 bytes", head("tone.wav", 11), CarveFormat::riff_wave},
      {"no prores frame", damaged("prores_hq.mov", [](Bytes&) {}), CarveFormat::prores_frames},
  };
  for (const auto& c : cases) {
    MemorySource src(c.bytes);
    EXPECT_FALSE(measured(src, c.format, 0)) << c.name;
  }
  MemorySource empty;
  // The names table also stands in for the list of formats: its indexes are cast to enumerators,
  // so the enum must count from 0 in step with the table. An empty source must give no measurement
  // for any of them.
  for (size_t i = 0; i < file_carve::kCarveFormatNames.size(); ++i)
    EXPECT_FALSE(file_carve::measure(empty, static_cast<CarveFormat>(i), 0));
}

TEST(CarveDamaged, AFailedReadAnywhereDropsTheMeasurement) {
  // Each read fails at the first byte, or at a header the walk reads last.
  const struct {
    const char* file;
    CarveFormat format;
    uint64_t failing_offset;
    // Only the ProRes row sets this. Its frames begin at 36, and the failing byte 100 lies inside
    // the first one.
    uint64_t start = 0;
  } cases[] = {{"clip.mp4", CarveFormat::quick_time, 0},
               {"clip.mp4", CarveFormat::quick_time, 897},  // the mdat's header
               {"prores_proxy.mov", CarveFormat::prores_frames, 100, 36},  // inside the first frame
               {"clip.mxf", CarveFormat::mxf, 8704},        // the random index pack
               {"clip.mkv", CarveFormat::matroska, 0},
               {"clip.ts", CarveFormat::mpeg_transport_stream, 3000},
               {"photo.jpg", CarveFormat::jpeg, 332},
               {"picture.png", CarveFormat::png, 80},
               {"document.pdf", CarveFormat::pdf, 478},
               {"archive.zip", CarveFormat::zip, 136},
               {"clip.avi", CarveFormat::riff_avi, 0}};
  for (const auto& c : cases) {
    MemorySource src(fixture(c.file));
    // The same source must measure well before the failure is switched on. Without this, a sample
    // that could not be measured at all would satisfy the second check for the wrong reason.
    ASSERT_TRUE(file_carve::measure(src, c.format, c.start)) << c.file;
    src.failing_offset = c.failing_offset;
    EXPECT_FALSE(file_carve::measure(src, c.format, c.start)) << c.file << " failing at " << c.failing_offset;
  }
}

// ---- QuickTime walks ---------------------------------------------------------------------

Bytes prores_frames(int count) {
  // The frames come from the same default spec and are laid end to end without gaps, so the end of
  // a run is also the end of the vector.
  Bytes out;
  for (int i = 0; i < count; ++i) {
    auto f = test_support::build_prores_frame(test_support::ProResFrameSpec{});
    out.insert(out.end(), f.begin(), f.end());
  }
  return out;
}

TEST(CarveQuickTime, EndsAtTheWholeAtomsAndFollowsFramesWhereTheIndexIsMissing) {
  const Bytes ftyp = atom("ftyp", text("qt  \0\0\0\0"));
  const Bytes frames = prores_frames(3);
  {
    // ftyp, moov, mdat and then zero bytes: complete at the mdat's end.
    Bytes file = cat({ftyp, atom("moov", zeros(40)), atom("mdat", zeros(100))});
    // The 1000 zeros would read as an atom of size 0 with a zero type. That must end the walk, and
    // must not be taken for a last atom running to the end of the region.
    MemorySource src(cat({file, zeros(1000)}));
    auto m = measured(src, CarveFormat::quick_time, 0);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->end, file.size());
    EXPECT_TRUE(m->complete);
    EXPECT_EQ(m->details, std::vector<std::string>{"atoms: ftyp moov mdat"});
  }
  {
    // An mdat of size 0 runs to the region end: the frames after its header give the end.
    Bytes file = cat({ftyp, atom("mdat", frames, 0)});
    // The 5000 zeros separate the two possible answers: going by the size field the mdat would
    // reach the source's end, but the expected end is that of the third frame. This mdat appears
    // in the atom list, whereas one declared past the region does not.
    MemorySource src(cat({file, zeros(5000)}));
    auto m = measured(src, CarveFormat::quick_time, 0);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->end, file.size());
    EXPECT_FALSE(m->complete);
    EXPECT_EQ(m->length_method, LengthMethod::unit_run_end);
    EXPECT_EQ(m->details, (std::vector<std::string>{"atoms: ftyp mdat", "mdat extends to end of region",
                                                    "mdat was never closed: 3 ProRes frame(s) follow it"}));
    ASSERT_TRUE(m->followed_frames);
    EXPECT_EQ(m->followed_frames->count, 3u);
  }
  {
    // An mdat declared past the region with no ProRes frames in it is still the recording's
    // media: measured alone, it runs to the region end, and the pass may end it sooner.
    Bytes file = cat({ftyp, atom("mdat", zeros(100), 1'000'000)});
    MemorySource src(file);
    // measure_walk returns the measurement with extra state from the walk: where open media
    // begins, and which stretches were stepped over without being read.
    auto walk = file_carve::measure_walk(src, CarveFormat::quick_time, 0);
    ASSERT_TRUE(walk);
    const Measurement& m = walk->measurement;
    EXPECT_EQ(m.end, file.size());
    EXPECT_FALSE(m.complete);
    EXPECT_EQ(m.length_method, LengthMethod::unit_run_end);
    EXPECT_EQ(m.details, (std::vector<std::string>{"atoms: ftyp", "mdat declares 1000000 bytes beyond the region",
                                                   "mdat was never closed: carved to the region end"}));
    // The media begins after the mdat's 8-byte header. The ftyp is 12 bytes, so this is 20 in a
    // file of 120.
    EXPECT_EQ(walk->open_media_from, ftyp.size() + 8);
    // The ftyp's payload and the media, joined over the mdat's header.
    EXPECT_EQ(walk->unread, (std::vector<file_carve::Stretch>{{8, file.size()}}));
  }
  {
    // A 64-bit atom size.
    Bytes big = atom("mdat", zeros(108), 1);
    // A size field of 1 sends the reader to the eight bytes after the type. They take the place of
    // the first eight payload bytes here, and 116 counts everything: the 8-byte header, the 8-byte
    // size and 100 bytes of media.
    Bytes size64 = {0, 0, 0, 0, 0, 0, 0, 116};
    std::copy(size64.begin(), size64.end(), big.begin() + 8);
    Bytes file = cat({ftyp, atom("moov", {}), big});
    MemorySource src(cat({file, zeros(100)}));
    auto m = measured(src, CarveFormat::quick_time, 0);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->end, file.size());
    EXPECT_TRUE(m->complete);
  }
}

TEST(CarveQuickTime, TheNextRecordingIsNotSwallowed) {
  // Cameras write clips back to back; the second clip's file type atom opens a new file.
  const Bytes first = fixture("prores_proxy.mov");
  const Bytes second = fixture("clip.mp4");
  MemorySource src(cat({first, second, zeros(512)}));
  auto m = measured(src, CarveFormat::quick_time, 0);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->end, first.size());
  EXPECT_TRUE(m->complete);
  // The end of the first clip serves directly as the start of the second, with no gap. The second
  // must in turn stop before the 512 zeros.
  auto next = measured(src, CarveFormat::quick_time, first.size());
  ASSERT_TRUE(next);
  EXPECT_EQ(next->end, first.size() + second.size());
}

TEST(CarveQuickTime, StopsAfterSixtyFourAtoms) {
  Bytes file = atom("ftyp", zeros(8));
  for (int i = 0; i < 100; ++i) file = cat({file, atom("free", {})});
  MemorySource src(file);
  auto m = measured(src, CarveFormat::quick_time, 0);
  ASSERT_TRUE(m);
  // The 16-byte ftyp is the first of the 64 atoms, leaving 63 free atoms of 8 bytes: the end is
  // 520, though the file goes on to 816.
  EXPECT_EQ(m->end, 16 + 63 * 8);
}

// ---- MXF ---------------------------------------------------------------------------------

TEST(CarveMxf, CompleteOnlyWithAFooterPartition) {
  Bytes file = fixture("clip.mxf");
  const Bytes footer_key = {0x06, 0x0E, 0x2B, 0x34, 0x02, 0x05, 0x01, 0x01, 0x0D, 0x01, 0x02, 0x01, 0x01, 0x04};
  const size_t footer = find(file, footer_key);
  ASSERT_NE(footer, std::string::npos);
  file[footer + 13] = 0x03;  // now a body partition
  MemorySource src(file);
  auto m = measured(src, CarveFormat::mxf, 0);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->end, file.size());
  // Changing the partition kind leaves all packet lengths alone, so the walk still reaches the
  // file's end. Only the verdict changes, because no footer partition is counted any more.
  EXPECT_FALSE(m->complete);
  EXPECT_EQ(m->length_method, LengthMethod::structural_end);
}

TEST(CarveMxf, AFileWithoutARandomIndexPackEndsBeforeTheNextFile) {
  const Bytes file = fixture("clip.mxf");
  const Bytes rip_key = {0x06, 0x0E, 0x2B, 0x34, 0x02, 0x05, 0x01, 0x01,
                         0x0D, 0x01, 0x02, 0x01, 0x01, 0x11, 0x01, 0x00};
  const size_t rip = find(file, rip_key);
  ASSERT_NE(rip, std::string::npos);
  const Bytes without(file.begin(), file.begin() + rip);
  // The second copy starts with a header partition, whose key is a valid MXF key. The walk has to
  // recognise it as a new file, or it would run on to the second copy's end.
  MemorySource src(cat({without, file}));
  auto m = measured(src, CarveFormat::mxf, 0);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->end, rip);
  EXPECT_FALSE(m->complete);
  EXPECT_EQ(m->length_method, LengthMethod::truncated_at_last_valid_unit);
  ASSERT_EQ(m->details.size(), 1u);
  EXPECT_NE(m->details[0].find(" partitions, no RIP"), std::string::npos);

  // A packet whose length passes the region is reported before the counts.
  Bytes cut(file.begin(), file.begin() + rip + 24);
  // The cut keeps the index pack's 16-byte key and eight bytes more, so its length can be read but
  // its value does not fit. The end falls back to the start of that packet.
  MemorySource src2(cut);
  auto m2 = measured(src2, CarveFormat::mxf, 0);
  ASSERT_TRUE(m2);
  EXPECT_EQ(m2->end, rip);
  ASSERT_EQ(m2->details.size(), 2u);
  EXPECT_EQ(m2->details[0], "KLV length exceeds the region");
}

// ---- RED ---------------------------------------------------------------------------------

// A RED2 chunk padded with zeros to the next 4 KiB.
Bytes red2_page(const char* type, size_t payload) {
  Bytes b = red_chunk(type, payload);
  // Rounds up to whole pages, header included: 100 payload bytes give 108 and fill 4096, while
  // 5000 give 5008 and fill 8192. A chunk that already ends on a page boundary gets no padding.
  b.resize((b.size() + 4095) / 4096 * 4096, 0);
  return b;
}

TEST(CarveRed, WalksChunksToTheEndChunk) {
  struct Case {
    const char* name;
    Bytes file;
    uint64_t end;
    bool complete;
    LengthMethod method;
    std::string detail;
  };
  const Bytes red1 = cat({red_chunk("RED1", 100), red_chunk("REDV", 300), red_chunk("REDA", 50), red_chunk("REOB", 8)});
  const Bytes red2 = cat({red2_page("RED2", 100), red2_page("REDV", 5000), red2_page("RIX\x01", 20),
                          red2_page("REOB", 8)});
  Bytes dirty = red2;
  // The frame chunk starts at 4096 and ends at 9104, and its padding should be zero up to 12288.
  // The byte at 9114 breaks that, so the file ends at 9104, with the padding left out and only two
  // chunks counted.
  dirty[4096 + 5008 + 10] = 1;  // in the padding after the frame chunk
  // 108 + 308 bytes without an end chunk. Placed twice in a row, the walk must stop at 416, where
  // the second RED1 begins.
  const Bytes unfinished = cat({red_chunk("RED1", 100), red_chunk("REDV", 300)});
  const std::vector<Case> cases = {
      {"red1", red1, red1.size(), true, LengthMethod::structural_end, "4 RED chunks"},
      {"red2", red2, red2.size(), true, LengthMethod::structural_end, "4 RED chunks; zero-padded 4 KiB RED2 layout"},
      {"red2 with a dirty pad", dirty, 4096 + 5008, false, LengthMethod::unit_run_end,
       "2 RED chunks; zero-padded 4 KiB RED2 layout"},
      {"lower-case chunk type", cat({red_chunk("RED1", 100), red_chunk("REdV", 300)}), 108, false,
       LengthMethod::unit_run_end, "1 RED chunks"},
      // The next file of a clip begins with its own first chunk.
      {"next file", cat({unfinished, unfinished}), unfinished.size(), false, LengthMethod::unit_run_end,
       "2 RED chunks"},
  };
  for (const auto& c : cases) {
    MemorySource src(cat({c.file, zeros(64)}));
    EXPECT_EQ(detect(padded(c.file)), CarveFormat::r3d) << c.name;
    auto m = measured(src, CarveFormat::r3d, 0);
    ASSERT_TRUE(m) << c.name;
    EXPECT_EQ(m->end, c.end) << c.name;
    // The same inside a disk, on a sector boundary: the RED2 pages count from the file's start.
    MemorySource disk(cat({Bytes(4608, 0x5A), c.file, zeros(64)}));
    // 4608 is nine 512-byte sectors but not a multiple of 4096. Padding rounded to absolute source
    // offsets would miss the next chunk, so this fails unless pages are counted from the file's
    // start.
    auto inside = measured(disk, CarveFormat::r3d, 4608);
    ASSERT_TRUE(inside) << c.name;
    EXPECT_EQ(inside->end, 4608 + c.end) << c.name;
    EXPECT_EQ(m->complete, c.complete) << c.name;
    EXPECT_EQ(m->length_method, c.method) << c.name;
    EXPECT_EQ(m->details, std::vector<std::string>{c.detail}) << c.name;
  }
}

// ---- Matroska ----------------------------------------------------------------------------

TEST(CarveMatroska, UnknownSizesAndStrayElements) {
  // Nine bytes: a four-byte ID, the size byte 0x84, meaning a one-byte size with value 4, and four
  // bytes of payload.
  const Bytes header = {0x1A, 0x45, 0xDF, 0xA3, 0x84, 1, 2, 3, 4};
  {
    // The size starting with 0x01 takes eight bytes, and all its value bits are ones, which
    // Matroska reserves for an unknown size. With nothing to step over, the segment takes the rest
    // of the source: 9 + 12 + 50 = 71.
    Bytes file = cat({header, {0x18, 0x53, 0x80, 0x67, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, zeros(50)});
    MemorySource src(file);
    auto m = measured(src, CarveFormat::matroska, 0);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->end, file.size());
    EXPECT_EQ(m->length_method, LengthMethod::unit_run_end);
    EXPECT_EQ(m->details, std::vector<std::string>{"segment has unknown size; carved to the region end"});
  }
  {
    // Void, then an element that is no top-level one.
    Bytes file = cat({header, {0xEC, 0x82, 0, 0}, {0x1F, 0x43, 0xB6, 0x75, 0x81, 0}, zeros(20)});
    MemorySource src(file);
    auto m = measured(src, CarveFormat::matroska, 0);
    ASSERT_TRUE(m);
    // The Void element is one ID byte, the size byte 0x82 and two payload bytes, so the last good
    // end is 13. The element after it stops the walk without adding a detail line.
    EXPECT_EQ(m->end, header.size() + 4);
    EXPECT_FALSE(m->complete);
    EXPECT_EQ(m->length_method, LengthMethod::truncated_at_last_valid_unit);
    EXPECT_TRUE(m->details.empty());
  }
}

// ---- Transport streams -------------------------------------------------------------------

TEST(CarveTransportStream, EightGoodPacketsMakeAStream) {
  // The zeros fill the place of an eighth packet, so the refusal comes from the missing sync byte
  // and not from the source being too short.
  MemorySource seven(cat({transport_packets(7), zeros(188)}));
  EXPECT_FALSE(measured(seven, CarveFormat::mpeg_transport_stream, 0));
  MemorySource eight(cat({transport_packets(8), zeros(188)}));
  auto m = measured(eight, CarveFormat::mpeg_transport_stream, 0);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->end, 8 * 188u);
  EXPECT_TRUE(m->complete);
  // More than one batch of 512 packets, ending with a partial packet at the source's end.
  MemorySource many(cat({transport_packets(1300), Bytes{0x47, 0x00}}));
  // 1300 packets take two full batches of 512 and one of 276, which checks that the count carries
  // over between batches. The two trailing bytes look like a packet start but are too few to be
  // one.
  auto m2 = measured(many, CarveFormat::mpeg_transport_stream, 0);
  ASSERT_TRUE(m2);
  EXPECT_EQ(m2->end, 1300 * 188u);
}

TEST(CarveTransportStream, CompleteOnlyWhereItsEndShows) {
  // A run of packets stops wherever the packets stop; only an end as a recorder leaves it
  // makes the stream complete.
  struct Case {
    const char* name;
    Bytes bytes;
    uint64_t end;
    bool complete;
  };
  // Each 192-byte unit is a four-byte prefix, zeros here, followed by an ordinary 188-byte packet.
  const auto m2ts = [](size_t n) {
    Bytes out;
    for (size_t i = 0; i < n; ++i) out = cat({out, Bytes{0, 0, 0, 0}, transport_packets(1)});
    return out;
  };
  Bytes noise(300);
  // The top bit is set in every byte, so the noise has neither a sync byte nor a zero that could
  // pass for padding.
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(0x80 | i);
  // Nine packets end at 1692, and 356 zeros fill up to 2048. Zeros or the region's end after
  // 188-byte packets count as a proper end; a broken packet or other bytes do not. For 192-byte
  // packets the length itself decides: 32 of them make one 6144-byte unit, so even noise may
  // follow, while 33 end 192 bytes into the next unit.
  const std::vector<Case> cases = {
      {"188 to the region end", transport_packets(9), 9 * 188, true},
      {"188 then zeros to the sector end", cat({transport_packets(9), zeros(2048 - 9 * 188)}), 9 * 188, true},
      {"188 then zeros past the sector end", cat({transport_packets(9), zeros(4000)}), 9 * 188, true},
      {"188 then a cut packet", cat({transport_packets(9), Bytes{0x47, 0x80, 1, 2}, zeros(500)}), 9 * 188, false},
      {"188 then other bytes", cat({transport_packets(9), noise}), 9 * 188, false},
      {"192 in whole aligned units", cat({m2ts(32), noise}), 32 * 192, true},
      {"192 cut inside a unit", cat({m2ts(33), noise}), 33 * 192, false},
  };
  for (const Case& c : cases) {
    MemorySource src(c.bytes);
    auto m = measured(src, CarveFormat::mpeg_transport_stream, 0);
    ASSERT_TRUE(m) << c.name;
    EXPECT_EQ(m->end, c.end) << c.name;
    EXPECT_EQ(m->complete, c.complete) << c.name;
    EXPECT_EQ(m->length_method, LengthMethod::unit_run_end) << c.name;
    // The packet count is always the first detail, and an incomplete stream adds exactly one more.
    EXPECT_EQ(m->details.size(), c.complete ? 1u : 2u) << c.name;
    if (!c.complete) {
      EXPECT_EQ(m->details.back(), "stream cut short") << c.name;
    }
  }
}

// ---- PDF ---------------------------------------------------------------------------------

Bytes png_signature() { return padded({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, 64); }

// A PDF body of `size` bytes of text with no end marker and no signature on a sector boundary.
Bytes pdf_body(size_t size) {
  // The opening line is 9 bytes long, so a smaller size still gives 9. The filler is lower-case
  // letters only and so cannot form "%%EOF" or the 'G' of a sync byte.
  Bytes b = text("%PDF-1.4\n");
  while (b.size() < size) b.push_back(static_cast<uint8_t>('a' + b.size() % 26));
  return b;
}

// Overwrites in place and grows the disk only when needed, filling any gap with zeros. Bytes past
// the placed range are kept.
void place(Bytes& disk, size_t at, const Bytes& what) {
  if (disk.size() < at + what.size()) disk.resize(at + what.size(), 0);
  std::copy(what.begin(), what.end(), disk.begin() + at);
}

TEST(CarvePdf, TheLastEndMarkerBeforeTheNextSignature) {
  {
    // Two markers, then another file on a later sector boundary.
    const Bytes doc = fixture("document.pdf");
    Bytes disk = doc;
    // The sample must be shorter than 1024 bytes, or the signature would overwrite its tail. 1024
    // is a sector boundary, where a following file is looked for.
    place(disk, 1024, png_signature());
    MemorySource src(cat({disk, zeros(100)}));
    auto m = measured(src, CarveFormat::pdf, 0);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->end, doc.size());
    EXPECT_EQ(m->details, std::vector<std::string>{"last %%EOF before the next signature"});
  }
  {
    // The next signature comes first; a marker after it in the same block still ends the PDF
    // at the signature.
    Bytes disk = pdf_body(1024);
    place(disk, 1024, png_signature());
    place(disk, 5000, text("%%EOF\r\n"));
    MemorySource src(cat({disk, zeros(100)}));
    auto m = measured(src, CarveFormat::pdf, 0);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->end, 1024u);
  }
  {
    // No marker anywhere in the block of the next signature: nothing is carved.
    Bytes disk = pdf_body(1024);
    place(disk, 1024, png_signature());
    // 9'000'000 lies beyond the first 8 MiB block, which ends at 8'388'608, while the signature at
    // 1024 is in that first block. The search must not go on to this marker.
    place(disk, 9'000'000, text("%%EOF"));
    MemorySource src(cat({disk, zeros(100)}));
    EXPECT_FALSE(measured(src, CarveFormat::pdf, 0));
  }
  {
    // A marker split over two 8 MiB blocks is found, and its line ending counted.
    Bytes disk = pdf_body(100);
    place(disk, 8'388'608 - 2, text("%%EOF\n\n\n"));
    MemorySource src(cat({disk, zeros(100)}));
    auto m = measured(src, CarveFormat::pdf, 0);
    ASSERT_TRUE(m);
    // "%%" closes the first block and "EOF" opens the second. The end counts the five marker bytes
    // and two of the three newlines, since a line ending is at most two bytes long.
    EXPECT_EQ(m->end, 8'388'608u - 2 + 7);
    EXPECT_EQ(m->details, std::vector<std::string>{"last %%EOF in the search window"});
  }
}

TEST(CarvePdf, ASyncByteInsideTheDocumentIsNoOtherFile) {
  // PDF text holds a 'G' (0x47) followed by ASCII on some sector boundary in most documents
  // of any size: alone it is no transport stream, and must not cut the document short.
  Bytes disk = pdf_body(3000);
  // Both placements pass the sixteen-byte signature test for transport streams: 'G' at the sector
  // start matches the 188-byte form, and 'G' four bytes in matches the 192-byte form. Each is
  // followed by ASCII, whose top bit is clear.
  place(disk, 1024, text("Group"));
  place(disk, 2048 + 4, text("GS1"));
  place(disk, 3000, text("%%EOF\n"));
  MemorySource src(cat({disk, zeros(100)}));
  auto m = measured(src, CarveFormat::pdf, 0);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->end, 3006u);

  // A real stream of packets after it does end the search.
  Bytes with_stream = cat({disk, zeros(3584 - disk.size()), transport_packets(8)});
  // The packets start at 3584, seven sectors in, and there are eight of them, the fewest that make
  // a stream. This earlier marker checks that the last one before the stream, ending at 3006, is
  // still the one chosen.
  place(with_stream, 2000, text("%%EOF\n"));
  MemorySource src2(with_stream);
  auto m2 = measured(src2, CarveFormat::pdf, 0);
  ASSERT_TRUE(m2);
  EXPECT_EQ(m2->end, 3006u);
  EXPECT_EQ(m2->details, std::vector<std::string>{"last %%EOF before the next signature"});
}

// ---- ZIP, RIFF, JPEG ---------------------------------------------------------------------

TEST(CarveZip, ACommentPastTheRegionIsCarvedToTheRegionEnd) {
  Bytes zip = fixture("archive.zip");
  zip.resize(zip.size() - 2);  // the comment's last bytes are gone
  MemorySource src(zip);
  auto m = measured(src, CarveFormat::zip, 0);
  // The end record itself is intact, so the archive is still measured. Its comment would reach two
  // bytes past the source, so the end is held to the source's length and the result is marked
  // incomplete.
  ASSERT_TRUE(m);
  EXPECT_EQ(m->end, zip.size());
  EXPECT_FALSE(m->complete);
}

TEST(CarveRiff, AnAviGoesOnThroughItsExtensionListsButTheNextFileIsItsOwn) {
  const Bytes avi = fixture("clip.avi");
  // The declared 13 bytes are "AVIX", "movi" and five filler bytes, which with the 8-byte header
  // makes 21. RIFF lists start on even offsets, so the pad byte brings the list to 22.
  Bytes avix = text(std::string("RIFF\x0d\0\0\0AVIXmovi", 16));
  avix.resize(8 + 13, 0x33);  // an odd size: one pad byte follows
  const Bytes wav = fixture("tone.wav");
  {
    // A sound file follows the extension list directly. It is also a RIFF list, so the walk has to
    // look at the form type, not just at "RIFF", to leave it out.
    MemorySource src(cat({avi, avix, {0}, wav}));
    auto m = measured(src, CarveFormat::riff_avi, 0);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->end, avi.size() + avix.size() + 1);
    EXPECT_EQ(m->details, std::vector<std::string>{"2 RIFF list(s)"});
  }
  {
    // Sound files recorded back to back are separate files.
    MemorySource src(cat({wav, wav}));
    auto m = measured(src, CarveFormat::riff_wave, 0);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->end, wav.size());
    EXPECT_EQ(m->details, std::vector<std::string>{"1 RIFF list(s)"});
  }
}

TEST(CarveJpeg, SegmentsAreSteppedOverUpToTheScan) {
  const Bytes photo = fixture("photo_thumbnail.jpg");
  const Bytes thumb = fixture("thumb.jpg");
  // The thumbnail's end marker lies inside the Exif segment; the photo ends at its own.
  const size_t thumb_end = find(photo, thumb) + thumb.size();
  // Confirms that the sample really separates the two answers: stopping at the first end marker
  // would give thumb_end, which must differ from the photo's length.
  ASSERT_LT(thumb_end, photo.size());
  MemorySource src(cat({photo, zeros(100)}));
  auto m = measured(src, CarveFormat::jpeg, 0);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->end, photo.size());

  // A header that breaks off before the scan is searched on from where it broke.
  Bytes odd = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0x00, 0x00, 0x12, 0x34, 0xFF, 0xD9, 0x00};
  // The segment length 4 counts its own two bytes, so stepping over it leads to offset 8. There 12
  // 34 is no marker, and the search from that point finds FF D9 at 10. The end is 12, without the
  // last zero byte.
  MemorySource src2(odd);
  auto m2 = measured(src2, CarveFormat::jpeg, 0);
  ASSERT_TRUE(m2);
  EXPECT_EQ(m2->end, 12u);

  // A segment longer than what is left can never be whole.
  Bytes cut(photo.begin(), photo.begin() + 100);
  MemorySource src3(cut);
  EXPECT_FALSE(measured(src3, CarveFormat::jpeg, 0));
}

TEST(CarveBounds, ASourceShorterThanItsHeadersClaimIsNeverReadPast) {
  // Every format walked from a copy cut at every 97th byte: no read reaches past the source.
  const struct {
    const char* file;
    CarveFormat format;
  } files[] = {{"clip.mp4", CarveFormat::quick_time}, {"prores_proxy.mov", CarveFormat::quick_time},
               {"clip.mxf", CarveFormat::mxf},        {"clip.mkv", CarveFormat::matroska},
               {"clip.m2ts", CarveFormat::mpeg_transport_stream},
               {"photo_thumbnail.jpg", CarveFormat::jpeg},
               {"picture.png", CarveFormat::png},     {"document.pdf", CarveFormat::pdf},
               {"archive.zip", CarveFormat::zip},     {"clip.avi", CarveFormat::riff_avi}};
  for (const auto& f : files) {
    const Bytes file = fixture(f.file);
    // The cuts are 1, 98, 195 and so on, which fall at changing positions within headers and
    // payloads. Many give no measurement; for those the helper's check on the furthest read is
    // what matters.
    for (size_t cut = 1; cut < file.size(); cut += 97) {
      MemorySource src(Bytes(file.begin(), file.begin() + cut));
      auto m = measured(src, f.format, 0);
      if (m) {
        EXPECT_LE(m->end, cut) << f.file;
      }
    }
  }
}

}  // namespace file_carve_cases
}  // namespace
