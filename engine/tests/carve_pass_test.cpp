/*
 * Builds disk images in memory or in a sparse file, carves them, and compares the files found with
 * known places and lengths. The layout and chunk tests run both ways of carving: own_pass, which
 * reads the whole source, and candidate_pass, which starts from a list of offsets with a
 * signature. Both fill a PassState that the checks read. The remaining tests cover sources with no
 * or partial sectors, the choice of a file extension, the rounding of durations and the limit on
 * the number of files.
 */
#include "engine/carve/carve_pass.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/sources/source.h"
#include "support/carve_layout.h"
#include "support/memory_source.h"
#include "support/prores_frames.h"
#include "support/scratch_dir.h"

namespace {
namespace carve_pass_cases {

using file_carve::CarvedFile;
using file_carve::CarveFormat;
using file_carve::LengthMethod;
using test_support::carve_fixture;
using test_support::CarveLayout;
using test_support::MemorySource;
using Bytes = std::vector<uint8_t>;

// Rounds up to a whole 512-byte sector and leaves multiples alone: 513 becomes 1024, while 512
// stays 512 and 0 stays 0.
uint64_t align_up(uint64_t v) { return (v + 511) / 512 * 512; }

// Works on a copy, so the fixture stays whole for other cases. n should not exceed the size,
// because resize would then add zeros instead of cutting.
Bytes cut(Bytes b, size_t n) {
  b.resize(n);
  return b;
}

// The chunk size defaults to 64 KiB, so even small images can span several chunks. A failed pass
// is recorded as a test failure, but the state is still returned.
file_carve::PassState own(const source::ReadAt& src, uint64_t chunk = 65'536) {
  file_carve::PassInputs in;
  in.source = &src;
  file_carve::PassState state;
  file_carve::OwnPassOptions options;
  options.chunk_bytes = chunk;
  EXPECT_TRUE(file_carve::own_pass(in, options, nullptr, state).ok());
  return state;
}

// What a device scan would record: every aligned offset whose 64 bytes carry a signature.
std::vector<file_carve::SignatureCandidate> scan_candidates(const Bytes& image) {
  std::vector<file_carve::SignatureCandidate> out;
  // The condition keeps the 64 bytes inside the image, and written as a sum it also holds for
  // images shorter than 64 bytes, where a subtraction would wrap around.
  for (uint64_t o = 0; o + 64 <= image.size(); o += 512)
    if (auto f = file_carve::detect_signature(std::span(image).subspan(o, 64))) out.push_back({o, *f});
  return out;
}

// Counterpart of own for the same source. It takes the list by value and hands it on by move, so a
// caller's own list remains usable.
file_carve::PassState from_candidates(const source::ReadAt& src, std::vector<file_carve::SignatureCandidate> c) {
  file_carve::PassInputs in;
  in.source = &src;
  file_carve::PassState state;
  EXPECT_TRUE(file_carve::candidate_pass(in, std::move(c), nullptr, state).ok());
  return state;
}

// One file as it must be found; end is exclusive, so the length is end minus start.
struct Expected {
  CarveFormat format;
  uint64_t start;
  uint64_t end;
  bool complete;
  std::string last_detail;  // empty: not checked
};

struct LayoutCase {
  const char* name;
  Bytes image;
  std::vector<Expected> files;
};

// Later place calls write over earlier ones, which is how a photo ends up inside a movie. Cases
// with a cut file check three kinds of end: the start of the next file, the end of the region, and
// the last counted packet of a stream.
std::vector<LayoutCase> layout_cases() {
  const Bytes photo = carve_fixture("photo.jpg");
  const Bytes thumb_photo = carve_fixture("photo_thumbnail.jpg");
  const Bytes exif_photo = carve_fixture("photo_exif_4720.jpg");
  const Bytes pdf = carve_fixture("binary.pdf");
  const Bytes movie = carve_fixture("prores_hq.mov");
  const Bytes interrupted = test_support::interrupted_recording(carve_fixture("h264.mov"));
  const Bytes png = carve_fixture("picture.png");
  const Bytes big = carve_fixture("big.png");
  const Bytes mp4 = carve_fixture("clip.mp4");
  const Bytes ts = carve_fixture("clip.ts");
  // A sector boundary at least 1024 bytes past the recording. A recording of 5000 bytes would give
  // 5120 + 1024 = 6144, so the file placed there can be found and a gap lies before it.
  const uint64_t after_interrupted = align_up(interrupted.size()) + 1024;
  // Expected ends are derived from the layout. The movie cut to 1000 bytes at 8192 must end at
  // 9192, which is also where the image ends. The stream cut to 188 × 10 + 50 = 1930 bytes is
  // counted as 11 packets, so it ends at 1024 + 2068 = 3092.
  std::vector<LayoutCase> cases = {
      {"a photo whose Exif length passes the stream's test is a photo",
       CarveLayout(65'536).place(4096, exif_photo).bytes(),
       {{CarveFormat::jpeg, 4096, 4096 + exif_photo.size(), true, ""}}},
      {"a PDF whose image stream holds a sync byte on a sector boundary is whole",
       CarveLayout(16'384).place(0, pdf).place(8192, png).bytes(),
       {{CarveFormat::pdf, 0, pdf.size(), true, "last %%EOF before the next signature"},
        {CarveFormat::png, 8192, 8192 + png.size(), true, ""}}},
      {"a truncated photo ends where the next photo begins",
       CarveLayout(16'384).place(0, cut(thumb_photo, thumb_photo.size() - 100)).place(4096, thumb_photo).bytes(),
       {{CarveFormat::jpeg, 0, 4096, false, "no end marker before the next file at 4096"},
        {CarveFormat::jpeg, 4096, 4096 + thumb_photo.size(), true, ""}}},
      {"a photo written into a movie's media is listed beside it",
       CarveLayout(16'384).place(0, movie).place(1024, photo).bytes(),
       {{CarveFormat::quick_time, 0, movie.size(), true, ""}, {CarveFormat::jpeg, 1024, 1024 + photo.size(), true, ""}}},
      {"a photo written into a picture's chunk data is listed beside it",
       CarveLayout(524'288).place(0, big).place(40'960, photo).bytes(),
       {{CarveFormat::png, 0, big.size(), true, ""}, {CarveFormat::jpeg, 40'960, 40'960 + photo.size(), true, ""}}},
      {"an interrupted recording keeps its media up to the next file",
       CarveLayout(after_interrupted + 4096).place(0, interrupted).place(after_interrupted, png).bytes(),
       {{CarveFormat::quick_time, 0, after_interrupted, false,
         "mdat was never closed: carved to the next file at " + std::to_string(after_interrupted)},
        {CarveFormat::png, after_interrupted, after_interrupted + png.size(), true, ""}}},
      {"an interrupted recording with nothing after it runs to the end",
       CarveLayout(align_up(interrupted.size()) + 8192).place(0, interrupted).bytes(),
       {{CarveFormat::quick_time, 0, align_up(interrupted.size()) + 8192, false,
         "mdat was never closed: carved to the region end"}}},
      {"an index-first movie cut in its media keeps its media",
       CarveLayout(8192).place(8192, cut(mp4, 1000)).bytes(),
       {{CarveFormat::quick_time, 8192, 9192, false, "mdat was never closed: carved to the region end"}}},
      // The cut packet's sync byte still counts it: the run ends after it, in the noise.
      {"a stream cut mid-packet is not complete",
       CarveLayout(8192).place(1024, cut(ts, 188 * 10 + 50)).bytes(),
       {{CarveFormat::mpeg_transport_stream, 1024, 1024 + 188 * 11, false, "stream cut short"}}},
  };
  return cases;
}

void expect_files(const std::vector<CarvedFile>& got, const std::vector<Expected>& want, const std::string& name) {
  // Leaves only this helper when the counts differ; the calling test goes on with its next layout.
  // It also keeps the indexing below within bounds.
  ASSERT_EQ(got.size(), want.size()) << name;
  for (size_t i = 0; i < want.size(); ++i) {
    const CarvedFile& f = got[i];
    // Ids must be the positions in the list, starting at 0, whichever pass produced it.
    EXPECT_EQ(f.carve_id, i) << name;
    EXPECT_EQ(f.format, want[i].format) << name << " #" << i;
    EXPECT_EQ(f.start_offset, want[i].start) << name << " #" << i;
    EXPECT_EQ(f.end_offset_exclusive, want[i].end) << name << " #" << i;
    EXPECT_EQ(f.length_bytes, want[i].end - want[i].start) << name << " #" << i;
    EXPECT_EQ(f.complete, want[i].complete) << name << " #" << i;
    // Only the last detail is compared, since the cases expect the reason for the file's end
    // there. The emptiness check has to come first because back() on an empty vector is undefined.
    if (!want[i].last_detail.empty()) {
      ASSERT_FALSE(f.details.empty()) << name;
      EXPECT_EQ(f.details.back(), want[i].last_detail) << name << " #" << i;
    }
  }
}

TEST(CarvePass, LayoutsOfOverwrittenAndCutFiles) {
  for (const LayoutCase& c : layout_cases()) {
    MemorySource src(c.image);
    const auto state = own(src);
    expect_files(state.files, c.files, c.name);
    EXPECT_FALSE(state.hit_limit_reached);
    // The scan's candidates lead to the same files: every strong start is one of them.
    const auto from_scan = from_candidates(src, scan_candidates(c.image));
    expect_files(from_scan.files, c.files, std::string(c.name) + " (candidates)");
  }
}

// Carves one image with chunks of 64 KiB and again with 1 MiB. The image is 262,144 bytes, so the
// second run holds it in one chunk and has no inner boundary; any difference between the two must
// come from the boundaries.
TEST(CarvePass, ChunkBoundariesDoNotChangeWhatIsFound) {
  // Files on both sides of every chunk boundary, and a frame whose marker straddles one.
  test_support::ProResFrameSpec spec;
  // Code 3 stands for 25 frames a second, which gives the 40 ms expected for the single frame
  // below.
  spec.frame_rate_code = 3;
  const Bytes frame = test_support::build_prores_frame(spec);
  CarveLayout layout(4 * 65'536);
  // The picture starts in the last sector before the first boundary and the photo exactly on it.
  layout.place(65'536 - 512, carve_fixture("picture.png")).place(65'536, carve_fixture("photo.jpg"));
  // The frame starts at 131,066, which is not a multiple of 512, so looking at sector starts alone
  // cannot find it.
  layout.place(2 * 65'536 - 6, frame);  // "icpf" begins two bytes before the boundary
  MemorySource src(layout.bytes());
  const auto small = own(src, 65'536);
  const auto large = own(src, 1 << 20);
  ASSERT_EQ(small.files.size(), 3u);
  EXPECT_EQ(small.files[2].format, CarveFormat::prores_frames);
  EXPECT_EQ(small.files[2].start_offset, 2 * 65'536 - 6);
  EXPECT_EQ(small.files[2].suggested_extension, "prores");
  EXPECT_EQ(small.files[2].rebuildable_frames, 1u);
  EXPECT_EQ(small.files[2].rebuildable_duration_ms, 40u);
  ASSERT_EQ(large.files.size(), small.files.size());
  for (size_t i = 0; i < small.files.size(); ++i) {
    EXPECT_EQ(large.files[i].start_offset, small.files[i].start_offset);
    EXPECT_EQ(large.files[i].end_offset_exclusive, small.files[i].end_offset_exclusive);
  }
  // Equal counts guard against sectors being left out or tested twice where chunks meet.
  EXPECT_EQ(small.offsets_tested, large.offsets_tested);

  // Frames without the start of their file are only found by reading: the scan's aligned
  // candidates hold no such start.
  const auto from_scan = from_candidates(src, scan_candidates(layout.bytes()));
  // The two are the picture and the photo, which start on sector boundaries.
  ASSERT_EQ(from_scan.files.size(), 2u);
  // A frame candidate the scan recorded is measured with its own format.
  auto with_frame = scan_candidates(layout.bytes());
  // Added at the end because it has the highest offset, so the list stays in ascending order.
  with_frame.push_back({2 * 65'536 - 6, CarveFormat::prores_frames});
  EXPECT_EQ(from_candidates(src, with_frame).files.size(), 3u);
}

TEST(CarvePass, EmptyAndPartialSectorSources) {
  MemorySource empty(Bytes{});
  // A source of zero bytes is a successful pass with nothing in it, as own also expects an ok
  // status.
  const auto none = own(empty);
  EXPECT_TRUE(none.files.empty());
  EXPECT_EQ(none.offsets_tested, 0u);
  // A last sector shorter than 512 bytes is not tested for a signature.
  CarveLayout layout(1024 + 300);
  layout.place(1024, carve_fixture("picture.png"));
  MemorySource partial(layout.bytes());
  const auto p = own(partial);
  EXPECT_TRUE(p.files.empty());
  // The image has 1324 bytes: two whole sectors and a rest of 300. The picture lies in that rest,
  // so it must not be found.
  EXPECT_EQ(p.offsets_tested, 2u);
}

// Builds small movies atom by atom, so that brand, handler, sample entry, entry count and entry
// size can each be varied alone. The Canon cases show that the brand is not enough: the track and
// its entry must fit too, or the extension falls back to mov.
TEST(CarvePass, QuickTimeExtensionsFollowBrandAndIndex) {
  // Most significant byte first, as QuickTime stores its numbers: 78 becomes 0, 0, 0, 78.
  auto be32 = [](uint32_t v) { return Bytes{uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; };
  auto atom = [&](const char* type, const Bytes& payload) {
    // The stored size counts the 8 header bytes as well, so a payload of 64 bytes gives an atom of
    // 72.
    Bytes b(8 + payload.size());
    const Bytes size = be32(static_cast<uint32_t>(b.size()));
    std::copy(size.begin(), size.end(), b.begin());
    // Copies exactly four characters, so a type must have at least four; the terminating zero is
    // not written.
    std::copy(type, type + 4, b.begin() + 4);
    std::copy(payload.begin(), payload.end(), b.begin() + 8);
    return b;
  };
  auto cat = [](std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  auto text = [](const char* s) { return Bytes(s, s + strlen(s)); };
  auto movie = [&](const char* brand, const char* handler, const char* entry, uint32_t entry_count,
                   size_t entry_payload) {
    // The handler code must lie 8 bytes into the payload, behind the version, flags and one more
    // field, which is where readers of this atom look for it.
    const Bytes hdlr = atom("hdlr", cat({Bytes(8, 0), text(handler), Bytes(12, 0)}));
    // The entry count is written as given while exactly one entry follows. With a count of 2 the
    // table contradicts itself, which is what the disagreeing case needs.
    const Bytes stsd = atom("stsd", cat({be32(0), be32(entry_count), atom(entry, Bytes(entry_payload, 0))}));
    const Bytes moov = atom(
        "moov", atom("trak", atom("mdia", cat({hdlr, atom("minf", atom("stbl", stsd))}))));
    return cat({atom("ftyp", cat({text(brand), Bytes(4, 0)})), moov, atom("mdat", Bytes(64, 1))});
  };
  struct Case {
    const char* name;
    Bytes file;
    const char* extension;
  };
  // The pair 78 and 77 marks the shortest entry payload that still counts as Canon raw video. The
  // last case has a QuickTime brand and an empty moov, so its extension can only come from the
  // "bmdf" mark 4 bytes into the media.
  const std::vector<Case> cases = {
      {"an ISO brand", movie("isom", "vide", "avc1", 1, 78), "mp4"},
      {"a QuickTime brand", movie("qt  ", "vide", "apcn", 1, 78), "mov"},
      {"the BRAW brand", movie("braw", "vide", "brxq", 1, 78), "braw"},
      {"a Canon brand with its raw video entry", movie("crx ", "vide", "CRAW", 1, 78), "crm"},
      {"a Canon brand without it", movie("crx ", "vide", "avc1", 1, 78), "mov"},
      {"a Canon raw entry on a sound track", movie("crx ", "soun", "CRAW", 1, 78), "mov"},
      {"a Canon raw entry too short", movie("crx ", "vide", "CRAW", 1, 77), "mov"},
      {"an entry count that disagrees", movie("crx ", "vide", "CRAW", 2, 78), "mov"},
      {"a Nikon brand with its raw video entry", movie("niko", "vide", "NRAW", 1, 78), "nev"},
      {"a BRAW frame in the media", cat({atom("ftyp", cat({text("qt  "), Bytes(4, 0)})), atom("moov", {}),
                                         atom("mdat", cat({Bytes(4, 0), text("bmdf"), Bytes(8, 0)}))}),
       "braw"},
  };
  for (const Case& c : cases) {
    // Zeros follow the movie, and its end is passed separately, so the source's size and the
    // file's size differ as they would on a disk.
    MemorySource src(cat({c.file, Bytes(512, 0)}));
    EXPECT_EQ(file_carve::suggested_extension_of(src, CarveFormat::quick_time, 0, c.file.size()), c.extension)
        << c.name;
  }
}

TEST(CarvePass, RebuildableDurationsRoundUp) {
  struct Case {
    uint64_t frames;
    uint8_t code;
    uint64_t ms;
  };
  // A part of a millisecond counts as a whole one: 1001 frames at 30000/1001 a second last
  // 33,400.03 ms and give 33,401. Codes 0 and 15 are counted at 25 a second, so 5 frames give 200
  // ms. In the last case frames times 1000 does not fit in 64 bits; the expected value equals that
  // product held at UINT64_MAX, divided by 120 and rounded up.
  for (const Case& c : std::vector<Case>{{1, 3, 40}, {2997, 4, 100'000}, {1001, 4, 33'401}, {24, 2, 1'000},
                                         {1, 1, 42}, {5, 0, 200}, {5, 15, 200}, {UINT64_MAX, 11, UINT64_MAX / 120 + 1}})
    EXPECT_EQ(file_carve::rebuildable_duration_ms(c.frames, c.code), c.ms) << c.frames << " at code " << int(c.code);
}

TEST(CarvePass, TheHitLimitStopsAtTwoHundredThousandFiles) {
  // 200,001 minimal pictures, one per sector of a sparse file.
  test_support::ScratchDir dir;
  const std::string path = dir.file("sparse.img");
  // 20 bytes, far less than a sector, so each picture stays clear of the next one 512 bytes on.
  const Bytes png = [] {
    Bytes b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    return b;
  }();
  {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    // The bound is inclusive on purpose: it writes one picture more than the limit, without which
    // the pass would have nothing to stop at.
    for (uint64_t i = 0; i <= file_carve::kMaxCarvedFiles; ++i)
      ASSERT_EQ(::pwrite(fd, png.data(), png.size(), static_cast<off_t>(i * 512)), static_cast<ssize_t>(png.size()));
    // Extends the file past the last picture. Without this its sector would hold only 20 bytes,
    // and a partial last sector is not tested for a signature.
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>((file_carve::kMaxCarvedFiles + 2) * 512)), 0);
    ::close(fd);
  }
  auto src = source::FileSource::open(path);
  ASSERT_TRUE(src.ok());
  // A chunk of 8 MiB holds 16,384 of these sectors, so the limit is reached only after many chunks
  // and the count has to carry over between them.
  const auto state = own(*src, 8'388'608);
  EXPECT_EQ(state.files.size(), file_carve::kMaxCarvedFiles);
  // The flag tells a list cut off at the limit from one that is complete.
  EXPECT_TRUE(state.hit_limit_reached);
  // The files kept are the first ones on the source: the last has index 199,999 and starts at
  // 102,399,488.
  EXPECT_EQ(state.files.back().start_offset, (file_carve::kMaxCarvedFiles - 1) * 512);
  const auto summary = file_carve::summarize(state.files, state.offsets_tested, state.hit_limit_reached);
  EXPECT_EQ(summary.hits, file_carve::kMaxCarvedFiles);
  EXPECT_EQ(summary.image_files, file_carve::kMaxCarvedFiles);
  // Lengths are those of the pictures and not of their sectors: 200,000 × 20 = 4,000,000 bytes.
  EXPECT_EQ(summary.total_carved_bytes, file_carve::kMaxCarvedFiles * png.size());
}

}  // namespace carve_pass_cases
}  // namespace
