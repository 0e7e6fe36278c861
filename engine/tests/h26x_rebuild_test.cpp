/*
 * Tests the recovery of length-prefixed H.264 and H.265 pictures from media bytes whose index is
 * lost or damaged. Hand-built units are joined into a byte stream, searched through an in-memory
 * source, and the results reduced to offset and length pairs for comparison. Separate groups check
 * how the picture track of an index is read, how the spacing of its samples becomes a Layout that
 * guides the search, and the quick yes-or-no question whether a stretch holds pictures at all. The
 * last tests join these steps on recorded fixtures: the undamaged original supplies the
 * configuration and the Layout, the damaged copy is searched, and stored packet lists and damage
 * ranges say what must be found.
 */
#include "engine/rebuild/h26x/h26x_rebuild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/quicktime/quicktime_index.h"
#include "support/gz_fixture.h"
#include "support/h26x_builder.h"
#include "support/made_recordings.h"
#include "support/media_probe.h"
#include "support/scratch_dir.h"
#include "support/memory_source.h"
#include "support/movie_builder.h"
#include "build_paths.h"

namespace {
namespace h26x_rebuild_cases {

using h26x_rebuild::FoundPicture;
using h26x_rebuild::Layout;
using h26x_rebuild::Sample;
using test_support::MemorySource;
using test_support::Unit;
using Bytes = std::vector<uint8_t>;
namespace mb = movie_builder;

// Progress callback that ignores its arguments, for searches whose progress a test does not watch.
// LimitsAndTheStretchEnd passes its own callback instead.
const h26x_rebuild::Progress kQuiet = [](uint64_t, uint64_t) {};

// --- Hand-built H.264 pictures.

struct Avc {
  // slice() hands these same fields to the slice builder that also make the parameter sets, so
  // slices and configuration agree. A test that wants another stream property changes a field here
  // and takes a new config(), as the frame number test does for gaps.
  test_support::AvcSpsFields sps;
  test_support::AvcPpsFields pps;

  Unit sps_unit() const { return test_support::avc_sps(sps).bytes; }
  Unit pps_unit() const { return test_support::avc_pps(pps).bytes; }
  Bytes record() const { return test_support::avcc_record(3, {sps_unit()}, {pps_unit()}); }
  // Dereferenced without a check, so the fields must give a record that parses. A test of a broken
  // record has to build its bytes itself, as BadIndexes does.
  h26x::Configuration config() const { return *h26x::Configuration::from_decoder_record(record()); }
  // A slice of frame `frame` (an IDR slice for frame 0 unless `idr` says otherwise).
  Unit slice(uint32_t frame, bool idr, uint32_t first_mb = 0, uint8_t ref = 3, size_t data = 24) const {
    test_support::AvcSliceFields f;
    f.nal_ref_idc = ref;
    f.nal_unit_type = idr ? 5 : 1;
    f.slice_type = idr ? 7 : 5;
    f.frame_num = frame;
    f.first_mb = first_mb;
    // The picture order count rises by two a frame and wraps at 64: frame 15 gives 30, frame 33
    // gives 2. The frame number above is not reduced here, so callers with long streams pass it
    // modulo 16 themselves.
    f.poc_lsb = (frame * 2) % 64;
    f.data_bytes = data;
    return test_support::avc_slice(f, sps, pps).bytes;
  }
};

Bytes cat(const std::vector<Bytes>& parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Puts a length field before each unit. The sizes expected in these tests count four bytes for
// that field.
Bytes lp(const std::vector<Unit>& units) { return test_support::length_prefixed(units); }

// Keeps only position and size, so that a whole search result can be compared with one expected
// list. What the search judged about a picture has to be checked on the FoundPicture itself.
std::vector<std::pair<uint64_t, uint64_t>> placed(const std::vector<FoundPicture>& pictures) {
  std::vector<std::pair<uint64_t, uint64_t>> out;
  for (const FoundPicture& p : pictures) out.push_back({p.offset, p.length});
  return out;
}

// Searches the whole of `bytes`; a `limit` of 0 means no limit. A failed search returns an empty
// list but also records a test failure, so a test that expects nothing to be found cannot pass
// because of a read error.
std::vector<FoundPicture> find(const Bytes& bytes, const h26x::Configuration& config, const Layout& layout = {},
                               uint64_t limit = 0, bool headers_only = false) {
  const MemorySource source(bytes);
  auto found = h26x_rebuild::find_pictures(source, 0, bytes.size(), config, layout, limit, headers_only, kQuiet);
  EXPECT_TRUE(found.ok()) << (found.ok() ? "" : found.error().text());
  return found.ok() ? std::move(*found) : std::vector<FoundPicture>{};
}

TEST(H26xPictureSearch, ChainedPicturesAreFoundWholeAndJudged) {
  const Avc avc;
  const auto config = avc.config();
  const Bytes idr = lp({avc.sps_unit(), avc.pps_unit(), avc.slice(0, true), avc.slice(0, true, 20)});
  const Bytes p1 = lp({avc.slice(1, false)});
  const Bytes p2 = lp({avc.slice(2, false), avc.slice(2, false, 30)});
  // Seven bytes that belong to no picture come first, so the search has to find the start by
  // itself. The expected offsets are therefore 7, then 7 plus the size of the IDR picture, then
  // that plus the size of p1.
  const Bytes stream = cat({Bytes(7, 0x11), idr, p1, p2});
  for (const bool headers_only : {false, true}) {
    const auto found = find(stream, config, {}, 0, headers_only);
    ASSERT_EQ(found.size(), 3u) << headers_only;
    EXPECT_EQ(placed(found), (std::vector<std::pair<uint64_t, uint64_t>>{
                                 {7, idr.size()}, {7 + idr.size(), p1.size()}, {7 + idr.size() + p1.size(), p2.size()}}));
    // The third picture has two slices. With `headers_only` the assessment stops at the first
    // slice and counts 1, yet place and length must be the same in both modes.
    const auto& a = std::get<h26x::SampleAssessment>(found[2].assessment);
    EXPECT_EQ(a.first_slice.frame_num, 2u);
    EXPECT_EQ(a.slices, headers_only ? 1u : 2u);
    EXPECT_TRUE(std::get<h26x::SampleAssessment>(found[0].assessment).idr);
    // Parameter sets at the front do not make a clean opening. A delimiter or an SEI filled
    // exactly by its messages does, as PictureBoundaries shows.
    EXPECT_FALSE(found[0].opens_cleanly);
    // Each picture ends where the next begins, the last where the stretch ends.
    for (const FoundPicture& p : found) EXPECT_TRUE(p.ends_whole);
    EXPECT_FALSE(found[0].follows_on.has_value());
    EXPECT_FALSE(found[0].missing_before.has_value());
    EXPECT_TRUE(found[0].pieces.empty());
  }
}

// Asks for a picture at offset 0 alone, without the chaining that find() applies. This lets a
// single picture be examined, where find() would drop one that nothing confirms.
std::optional<FoundPicture> picture_at(const Bytes& bytes, const h26x::Configuration& config, bool headers_only = false) {
  const MemorySource source(bytes);
  h26x_rebuild::Search search(source, bytes.size(), headers_only);
  return search.picture_at(0, config);
}

// Where one picture ends, whether there is one, and whether it opens cleanly.
TEST(H26xPictureSearch, PictureBoundaries) {
  const Avc avc;
  const auto config = avc.config();
  const Unit slice = avc.slice(0, true);
  // Unit type 12 is filler data: bytes of 0xFF closed by the stop byte 0x80. The dirty variant has
  // one other byte among them, and that is enough for the unit not to count as part of the
  // picture.
  const Unit filler_ff = {0x0C, 0xFF, 0xFF, 0xFF, 0x80};
  const Unit filler_dirty = {0x0C, 0xFF, 0x12, 0xFF, 0x80};
  const Unit sei_exact = test_support::avc_sei({{5, Bytes(16, 0x42)}});
  Unit sei_loose = sei_exact;
  sei_loose.insert(sei_loose.end() - 1, {0x01, 0x05});  // a message cut short before the stop byte
  // Size of the plain slice with its four-byte length field, the base for the expected lengths
  // below. A two-byte delimiter adds 4 + 2 = 6, and an end of sequence of its header byte alone
  // adds 4 + 1 = 5.
  const size_t one = 4 + slice.size();
  struct Case {
    const char* name;
    Bytes stream;
    std::optional<uint64_t> length;  // nothing: no picture
    bool opens = false;
  };
  // A unit that cannot belong to the picture has two outcomes. After a slice it merely ends the
  // picture before it, so the length stays `one`; ahead of the first slice, as with a malformed or
  // second delimiter, it means there is no picture at all.
  std::vector<Case> cases = {
      {"one slice", lp({slice}), one},
      {"clean filler stays", cat({lp({slice, filler_ff}), Bytes(8, 0x33)}), one + 4 + filler_ff.size()},
      {"filler not all 0xFF ends the picture before it", lp({slice, filler_dirty}), one},
      {"filler before the slice", lp({filler_ff, slice}), one + 4 + filler_ff.size()},
      {"an end of sequence without payload stays", lp({slice, {0x0A}}), one + 5},
      {"an end of sequence with payload ends it", lp({slice, {0x0A, 0x80}}), one},
      {"a second picture's slice ends it", lp({slice, avc.slice(1, false)}), one},
      {"a further slice of the picture joins", lp({slice, avc.slice(0, true, 20)}),
       one + 4 + avc.slice(0, true, 20).size()},
      {"a parameter set after the slice begins the next picture", lp({slice, avc.sps_unit()}), one},
      {"a first slice that does not begin the picture", lp({avc.slice(0, true, 12)}), std::nullopt},
      {"a delimiter opens cleanly", lp({test_support::avc_delimiter(), slice}), one + 6, true},
      {"a delimiter without its stop bit", lp({{0x09, 0x00}, slice}), std::nullopt},
      {"a delimiter of two payload bytes", lp({{0x09, 0xF0, 0x00}, slice}), std::nullopt},
      {"a second delimiter before any slice", lp({test_support::avc_delimiter(), test_support::avc_delimiter(), slice}),
       std::nullopt},
      {"an SEI its messages fill exactly", lp({sei_exact, slice}), one + 4 + sei_exact.size(), true},
      {"an SEI with bytes left over", lp({sei_loose, slice}), one + 4 + sei_loose.size(), false},
      {"no slice", lp({avc.sps_unit(), avc.pps_unit()}), std::nullopt},
      {"cut by the stretch's end", Bytes(one - 1, 0), std::nullopt},
  };
  // Gives the last case its real stream: a slice whose length field claims one byte more than the
  // stretch holds. It goes through cases.back(), so that case must stay last in the table.
  cases.back().stream = lp({slice});
  cases.back().stream.pop_back();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool headers_only : {false, true}) {
      const auto picture = picture_at(c.stream, config, headers_only);
      ASSERT_EQ(picture.has_value(), c.length.has_value()) << headers_only;
      if (!picture) continue;
      EXPECT_EQ(picture->offset, 0u);
      EXPECT_EQ(picture->length, *c.length);
      EXPECT_EQ(picture->opens_cleanly, c.opens);
    }
  }
}

TEST(H26xPictureSearch, ADelimitedPictureIsKeptThoughItsFrameNumberBreaksTheChain) {
  const Avc avc;
  const auto config = avc.config();
  const Bytes idr = lp({avc.slice(0, true)});
  const Bytes p1 = lp({avc.slice(1, false)});
  const Bytes aud_picture = lp({test_support::avc_delimiter(), avc.slice(7, false)});
  // After p1, frame 2 would be next, and frame 7 breaks that rule. The 100 bytes between also keep
  // the two from touching. The delimiter alone keeps the last picture; the next test has the same
  // shape without one.
  const auto found = find(cat({idr, p1, Bytes(100, 0x44), aud_picture}), config);
  EXPECT_EQ(placed(found), (std::vector<std::pair<uint64_t, uint64_t>>{
                               {0, idr.size()}, {idr.size(), p1.size()}, {idr.size() + p1.size() + 100, aud_picture.size()}}));
}

TEST(H26xPictureSearch, PictureThatBreaksTheChainWithoutOpeningCleanlyIsDropped) {
  const Avc avc;
  const auto config = avc.config();
  const Bytes idr = lp({avc.slice(0, true)});
  const Bytes p1 = lp({avc.slice(1, false)});
  const Bytes stray = lp({avc.slice(9, false)});
  // After the IDR picture a stray picture (frame 9) stands 40 bytes on; nothing follows it.
  const auto found = find(cat({idr, p1, Bytes(40, 0x55), stray}), config);
  // p1 is kept although nothing valid continues it, because it follows the IDR picture directly
  // and continues its frame number. Frame 9 has neither a clean opening nor a neighbour that fits.
  EXPECT_EQ(placed(found), (std::vector<std::pair<uint64_t, uint64_t>>{{0, idr.size()}, {idr.size(), p1.size()}}));
}

TEST(H26xPictureSearch, GapsLearnedFromTheIndexKeepPicturesApart) {
  const Avc avc;
  const auto config = avc.config();
  const Bytes idr = lp({avc.slice(0, true)});
  const Bytes p1 = lp({avc.slice(1, false)});
  const Bytes p2 = lp({avc.slice(2, false)});
  // Sound of 300 bytes after each picture, beginning with 0xAB; p1 is followed by a gap, then p2.
  const Bytes sound = [] {
    Bytes s(300, 0x21);
    s[0] = 0xAB;
    return s;
  }();
  const Bytes stream = cat({idr, sound, p1, sound, p2});
  const MemorySource source(stream);
  // The index: the same three pictures.
  const std::vector<Sample> samples = {
      {0, idr.size()}, {idr.size() + 300, p1.size()}, {idr.size() + 600 + p1.size(), p2.size()}};
  // Given the source as well as the samples, Layout::of can also look at the byte that follows a
  // picture. The samples alone yield only the gaps and the window.
  const Layout layout = Layout::of(samples, &source);
  // Both gaps are 300 bytes, and equal sizes are held once. The same goes for the first byte 0xAB,
  // seen after two pictures. The window is four times the largest gap plus 4096, here 1200 + 4096
  // = 5296 bytes.
  EXPECT_EQ(layout.gap_sizes, (std::vector<uint64_t>{300}));
  EXPECT_EQ(layout.first_bytes, (Bytes{0xAB}));
  EXPECT_EQ(layout.window, 4u * 300 + 4096);
  const auto found = find(stream, config, layout);
  EXPECT_EQ(placed(found), (std::vector<std::pair<uint64_t, uint64_t>>{
                               {0, idr.size()}, {idr.size() + 300, p1.size()}, {idr.size() + 600 + p1.size(), p2.size()}}));
  // Without the layout no picture is followed by one that continues it.
  EXPECT_TRUE(find(stream, config).empty());
}

TEST(H26xPictureSearch, AnIdrPictureIsKeptByASuccessorFoundAheadWithinTheWindow) {
  const Avc avc;
  const auto config = avc.config();
  const Bytes idr = lp({avc.slice(0, true)});
  const Bytes p1 = lp({avc.slice(1, false)});
  // 700 is not among the known gap sizes, so p1 cannot be reached by stepping over a learned gap.
  // The byte 0xAB at the start of the gap is what permits the scan ahead, over a window of 3600 +
  // 4096 = 7696 bytes.
  Bytes gap(700, 0x21);
  gap[0] = 0xAB;
  // The index knew gaps of 900 bytes beginning 0xAB; here the gap is 700: the look-ahead finds p1.
  const Layout layout{900 * 4 + 4096, {900}, {0xAB}};
  const Bytes stream = cat({Bytes(5, 0x66), idr, gap, p1});
  const auto found = find(stream, config, layout);
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found[0].offset, 5u);
  EXPECT_EQ(found[0].length, idr.size());
  // A window learned from a gap of gigabytes is scanned in pieces: the same picture is found.
  const Layout huge_window{uint64_t{1} << 34, {900}, {0xAB}};
  EXPECT_EQ(placed(find(stream, config, huge_window)), placed(found));
  // Without first bytes the look-ahead is not tried and the lone IDR picture is dropped.
  const Layout no_first_bytes{900 * 4 + 4096, {900}, {}};
  EXPECT_TRUE(find(stream, config, no_first_bytes).empty());
}

TEST(H26xPictureSearch, PicturesAcrossWindowBoundaries) {
  const Avc avc;
  const auto config = avc.config();
  // 24 pictures of 300 kB and odd sizes: several lie across the edges of 4 MiB windows.
  std::vector<Bytes> pictures;
  std::vector<std::pair<uint64_t, uint64_t>> expected;
  uint64_t at = 3;
  for (uint32_t f = 0; f < 24; ++f) {
    // The frame number wraps at 16, so picture 16 carries number 0 again but is no IDR picture.
    // Without the modulo the numbers would not form the chain that the search follows.
    Unit slice = avc.slice(f % 16, f == 0);
    // Padding goes at the end, so the slice header built above stays readable. The extra 7 bytes a
    // picture make the sizes differ, and a picture placed by its neighbour's size would show up as
    // a wrong offset.
    slice.resize(300'000 + 7 * f, 0x5A);
    pictures.push_back(lp({slice}));
    expected.push_back({at, pictures.back().size()});
    at += pictures.back().size();
  }
  const Bytes stream = cat({Bytes(3, 0x66), cat(pictures)});
  for (const bool headers_only : {false, true}) EXPECT_EQ(placed(find(stream, config, {}, 0, headers_only)), expected);
}

TEST(H26xPictureSearch, LimitsAndTheStretchEnd) {
  const Avc avc;
  const auto config = avc.config();
  std::vector<Bytes> pictures = {lp({avc.slice(0, true)})};
  for (uint32_t f = 1; f < 6; ++f) pictures.push_back(lp({avc.slice(f, false)}));
  const Bytes stream = cat(pictures);
  // A limit of 3 stops the search at three pictures out of six, and 0 lets it run to the end.
  EXPECT_EQ(find(stream, config, {}, 3).size(), 3u);
  EXPECT_EQ(find(stream, config, {}, 0).size(), 6u);

  // A length field fewer than L + 3 bytes before the end starts nothing; L + 2 bytes are not
  // searched at all.
  const Bytes tiny = {0, 0, 0, 1, 0x65, 0x88};
  EXPECT_TRUE(find(tiny, config).empty());
  const MemorySource source(tiny);
  // Six bytes are L + 2 for a length field of four, too few to hold a candidate. The search still
  // succeeds and reports progress once, with done equal to total.
  uint64_t calls = 0;
  auto none = h26x_rebuild::find_pictures(source, 0, 6, config, {}, 0, false, [&](uint64_t done, uint64_t total) {
    ++calls;
    EXPECT_EQ(done, total);
  });
  ASSERT_TRUE(none.ok());
  EXPECT_EQ(calls, 1u);

  // A picture cut by the stretch's end is no picture.
  const Bytes cut(stream.begin(), stream.end() - 3);
  // The sixth picture loses its last three bytes and with them its place in the result. The fifth
  // stays, though no whole picture follows it, because it continues the fourth.
  EXPECT_EQ(find(cut, config).size(), 5u);
}

TEST(H26xPictureSearch, UnitLengthsOutOfRangeEndTheWalk) {
  const Avc avc;
  const auto config = avc.config();
  const Bytes idr = lp({avc.slice(0, true)});
  // A slice whose length field says 0, and one whose length is above 32 MiB.
  Bytes zero_length = idr;
  // Only the length field changes; the slice behind it is still intact. The empty result therefore
  // comes from the length and not from the slice.
  zero_length[0] = zero_length[1] = zero_length[2] = zero_length[3] = 0;
  EXPECT_TRUE(find(zero_length, config).empty());
  Bytes huge = idr;
  // The four bytes read as 0x02000001, or 33,554,433: one more than 32 MiB.
  huge[0] = 0x02;
  huge[1] = 0x00;
  huge[2] = 0x00;
  huge[3] = 0x01;
  EXPECT_TRUE(find(huge, config).empty());
}

// A large source made of a few pieces of bytes over a filler byte, read without holding it.
class PiecesSource : public source::ReadAt {
 public:
  // Each piece is an absolute offset with the bytes that stand there; what no piece covers reads
  // as 0x5A. Where pieces overlap, the later one in the list wins, since they are copied in order.
  PiecesSource(uint64_t length, std::vector<std::pair<uint64_t, Bytes>> pieces)
      : length_(length), pieces_(std::move(pieces)) {}
  common::Status read_exact_at(uint64_t offset, std::span<uint8_t> buffer) const override {
    // The offset is compared first so that `length_ - offset` cannot wrap below zero. With a
    // length of 10 and an offset of 8, a buffer of 2 bytes is filled and one of 3 is refused.
    if (offset > length_ || buffer.size() > length_ - offset) return common::Error("past the end");
    std::memset(buffer.data(), 0x5A, buffer.size());
    for (const auto& [at, bytes] : pieces_) {
      // Cuts the piece to the part that the read covers. For a piece of 10 bytes at 100 and a read
      // of 4 bytes at 105, `from` is 105 and `to` 109, and the copy starts at the piece's sixth
      // byte. Without the test below, a piece outside the read would give a negative span, turned
      // into a huge copy size.
      const uint64_t from = std::max(at, offset), to = std::min(at + bytes.size(), offset + buffer.size());
      if (from < to) std::memcpy(buffer.data() + (from - offset), bytes.data() + (from - at), to - from);
    }
    return common::ok();
  }
  uint64_t len() const override { return length_; }

 private:
  uint64_t length_;
  std::vector<std::pair<uint64_t, Bytes>> pieces_;
};

TEST(H26xPictureSearch, APictureAbove64MiBIsNoPicture) {
  const Avc avc;
  const auto config = avc.config();
  // Slices of 22 MiB each (their data the filler byte): three make a picture of more than
  // 64 MiB, two a picture.
  const uint64_t unit = 22u << 20;
  std::vector<std::pair<uint64_t, Bytes>> heads;
  for (uint32_t k = 0; k < 3; ++k) {
    // The big-endian length announces the full 22 MiB, while only the short slice built below is
    // stored. The source supplies the rest as filler.
    Bytes head = {static_cast<uint8_t>(unit >> 24), static_cast<uint8_t>(unit >> 16), static_cast<uint8_t>(unit >> 8),
                  static_cast<uint8_t>(unit)};
    // The first macroblock moves on from 0 to 10 and 20 in the same frame, which makes these
    // further slices of one picture. A repeated 0 would begin a new picture, and the size limit
    // would not be reached.
    const Unit slice = avc.slice(0, true, 10 * k);
    head.insert(head.end(), slice.begin(), slice.end());
    heads.push_back({k * (unit + 4), head});
  }
  const PiecesSource three(3 * (unit + 4), heads);
  // Guards the premise of the test: if the limit were raised above this size, the refusal below
  // would no longer be about the limit.
  EXPECT_GT(three.len(), h26x_rebuild::kMaxPictureBytes);
  h26x_rebuild::Search over_limit(three, three.len(), true);
  EXPECT_FALSE(over_limit.picture_at(0, config));
  heads.pop_back();
  const PiecesSource two(2 * (unit + 4), heads);
  h26x_rebuild::Search within(two, two.len(), true);
  const auto picture = within.picture_at(0, config);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->length, two.len());
}

TEST(H26xPictureSearch, AWindowReadFailureFailsTheSearchAndNothingIsKept) {
  const Avc avc;
  const auto config = avc.config();
  std::vector<Bytes> pictures = {lp({avc.slice(0, true)})};
  for (uint32_t f = 1; f < 4; ++f) pictures.push_back(lp({avc.slice(f, false)}));
  Bytes stream = cat(pictures);
  // Makes the stretch one window and 4096 bytes long, so a second read is needed, and that read is
  // the one that fails. The pictures all lie in the first window, yet the result is the error and
  // not a partial list.
  stream.resize(h26x_rebuild::kWindowBytes + 4096, 0x77);
  MemorySource source(stream);
  source.failing_offset = h26x_rebuild::kWindowBytes + 100;
  auto found = h26x_rebuild::find_pictures(source, 0, stream.size(), config, {}, 0, false, kQuiet);
  ASSERT_FALSE(found.ok());
  // The second read starts 6 bytes before the window's edge and so covers 4096 + 6 = 4102 bytes. A
  // candidate needs 4 + 3 = 7 bytes, so the last 6 positions of a window can only be judged
  // together with the bytes that follow.
  EXPECT_EQ(found.error().messages.front(),
            "reading 4102 bytes at 0x" + [] {
              std::ostringstream s;
              s << std::hex << (h26x_rebuild::kWindowBytes - 6);
              return s.str();
            }());
}

TEST(H26xPictureSearch, NeverReadsOutsideTheStretch) {
  const Avc avc;
  const auto config = avc.config();
  const Bytes idr = lp({avc.slice(0, true)});
  const Bytes p1 = lp({avc.slice(1, false)});
  // The stretch is the middle copy; the pictures around it claim to run on into it and out of it.
  const Bytes bytes = cat({idr, p1, idr, p1, idr});
  const MemorySource source(bytes);
  // The region starts at the second IDR picture, and offsets found in it count from there, hence
  // the expected 0. The source below it records how far it was read, which shows that the last IDR
  // picture was not touched.
  const prores_rebuild::Region region(source, idr.size() + p1.size(), idr.size() + p1.size());
  auto found = h26x_rebuild::find_pictures(region, 0, region.len(), config, {}, 0, false, kQuiet);
  ASSERT_TRUE(found.ok()) << found.error().text();
  EXPECT_EQ(placed(*found), (std::vector<std::pair<uint64_t, uint64_t>>{{0, idr.size()}, {idr.size(), p1.size()}}));
  EXPECT_LE(source.furthest_end, 2 * (idr.size() + p1.size()));
}

TEST(H26xPictureSearch, ContinuingFollowsTheFrameNumberRule) {
  const Avc avc;
  const auto config = avc.config();
  // The result is dereferenced unchecked, so the streams passed in must each hold a picture at
  // offset 0.
  const auto found_of = [&](const Bytes& bytes) { return *picture_at(bytes, config); };
  const FoundPicture idr = found_of(lp({avc.slice(0, true)}));
  const FoundPicture ref1 = found_of(lp({avc.slice(1, false)}));
  const FoundPicture nonref1 = found_of(lp({avc.slice(1, false, 0, 0)}));
  const FoundPicture ref2 = found_of(lp({avc.slice(2, false)}));
  const FoundPicture ref15 = found_of(lp({avc.slice(15, false)}));
  const FoundPicture ref0 = found_of(lp({avc.slice(0, false)}));
  EXPECT_TRUE(h26x_rebuild::continues(idr, ref1, config));
  EXPECT_TRUE(h26x_rebuild::continues(ref1, ref2, config));
  // After a reference picture the frame number must go up by one, so the same number again is
  // refused.
  EXPECT_FALSE(h26x_rebuild::continues(ref1, ref1, config));
  EXPECT_TRUE(h26x_rebuild::continues(nonref1, ref1, config));   // after a non-reference picture the number stays
  EXPECT_FALSE(h26x_rebuild::continues(nonref1, ref2, config));
  EXPECT_TRUE(h26x_rebuild::continues(ref15, ref0, config));     // modulo 2^4
  EXPECT_TRUE(h26x_rebuild::continues(ref15, idr, config));      // an IDR picture always continues
  // The pictures stay the same and only the configuration differs. With gaps in frame numbers
  // allowed, the pair ref1 and ref1 that was refused above is accepted, so the flag is taken from
  // the configuration passed in.
  Avc gaps = avc;
  gaps.sps.gaps_in_frame_num_allowed = true;
  EXPECT_TRUE(h26x_rebuild::continues(ref1, ref1, gaps.config()));
}

// --- The picture track of an index.

struct TrackParts {
  // The defaults describe a sound track of four samples, and a test changes just the part it is
  // about.
  std::string entry_type = "avc1";
  std::optional<Bytes> config_box;  // default: an avcC of Avc
  size_t entry_padding = 0;         // bytes added to the entry after its boxes
  std::vector<mb::TimingRun> timing = {{4, 1000}};
  // stss and ctts hold complete atoms, while elst holds only a payload: movie_with wraps it in its
  // elst and edts atoms. Passing a finished atom there would nest it twice.
  std::optional<Bytes> stss;
  std::optional<Bytes> ctts;
  std::optional<Bytes> elst;
  std::optional<Bytes> tkhd = mb::tkhd(1, 4, 192, 108);
  // Needed besides an empty `tkhd`, because the track builder writes a header of its own.
  // movie_with therefore cuts it out of the finished trak.
  bool omit_tkhd = false;
  std::optional<Bytes> media_handler;
};

Bytes movie_with(const TrackParts& parts) {
  const Avc avc;
  // An empty `config_box` that is set differs from one that is not set: the first leaves the entry
  // without any box, the second gets the default avcC.
  const Bytes box = parts.config_box ? *parts.config_box : mb::atom("avcC", avc.record());
  std::vector<Bytes> children = {box};
  if (parts.entry_padding) children.push_back(mb::atom("free", Bytes(parts.entry_padding, 0)));
  mb::TrackSpec spec;
  spec.handler = "vide";
  spec.media_header = mb::mdhd(25000, 4000);
  spec.sample_entries = {mb::visual_entry(parts.entry_type, 192, 108, children)};
  mb::ChunkLayout chunks;
  // Two chunks of two samples, with the sizes below, put the samples at 100, 150, 400 and 470. The
  // last ends at 550, inside the mdat of 600 payload bytes that opens the file.
  chunks.chunk_offsets = {100, 400};
  chunks.samples_per_chunk = {2, 2};
  chunks.sample_sizes = {50, 60, 70, 80};
  chunks.sample_delta = 1000;
  spec.tables = mb::chunk_tables(chunks);
  // Replaces the first table, which therefore has to be the stts that chunk_tables wrote. The
  // sizes and chunks stay, so a timing run can disagree with the number of samples.
  spec.tables[0] = mb::stts(parts.timing);
  if (parts.ctts) spec.tables.push_back(*parts.ctts);
  if (parts.stss) spec.tables.push_back(*parts.stss);
  if (!parts.omit_tkhd) spec.track_header = parts.tkhd;
  spec.media_handler = parts.media_handler;
  if (parts.elst) spec.track_children.push_back(mb::atom("edts", mb::atom("elst", *parts.elst)));
  Bytes trak = mb::track(spec);
  if (parts.omit_tkhd) {
    // Drop the tkhd the builder wrote: the trak's first child.
    const uint32_t tkhd_size = (uint32_t{trak[8]} << 24) | (uint32_t{trak[9]} << 16) | (uint32_t{trak[10]} << 8) | trak[11];
    // Keeps the eight-byte trak header and skips the tkhd by the size read from its first four
    // bytes.
    Bytes without(trak.begin(), trak.begin() + 8);
    without.insert(without.end(), trak.begin() + 8 + tkhd_size, trak.end());
    // The trak is shorter now and its size field must say so, or it would claim bytes past its
    // end. This happens before movie_atom wraps it, so the moov is built around the corrected
    // trak.
    const uint32_t size = static_cast<uint32_t>(without.size());
    without[0] = size >> 24;
    without[1] = size >> 16;
    without[2] = size >> 8;
    without[3] = size;
    trak = without;
  }
  Bytes file = mb::atom("mdat", Bytes(600, 0));
  const Bytes moov = mb::movie_atom({trak});
  file.insert(file.end(), moov.begin(), moov.end());
  return file;
}

// A file without a usable picture track is a success that holds nothing, and this returns nothing
// quietly. Only an error of the reader is recorded as a test failure. A test that expects an error
// calls read_picture_track itself.
std::optional<h26x_rebuild::PictureTrack> track_of(const Bytes& file) {
  const MemorySource source(file);
  auto track = h26x_rebuild::read_picture_track(source);
  EXPECT_TRUE(track.ok()) << (track.ok() ? "" : track.error().text());
  return track.ok() ? *track : std::nullopt;
}

// Payload of a table atom: version, three zero flag bytes, the entry count and big-endian values.
// The count is written as given and not checked against the values, so a test can announce more
// entries than it holds.
Bytes table(uint32_t count, const std::vector<uint32_t>& values, uint8_t version = 0) {
  Bytes p = {version, 0, 0, 0};
  const auto put = [&](uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) p.push_back(static_cast<uint8_t>(v >> s));
  };
  put(count);
  for (uint32_t v : values) put(v);
  return p;
}

TEST(H26xPictureTrack, ReadsASoundTrack) {
  TrackParts parts;
  parts.timing = {{3, 1000}, {1, 500}};
  // Two runs: one sample with offset 2000, then three with 0. They unroll to one value for each of
  // the four samples, as the stts above unrolls to 1000, 1000, 1000 and 500.
  parts.ctts = mb::atom("ctts", table(2, {1, 2000, 3, 0}));
  // Sample numbers in stss count from 1, so 1 and 3 mark the first and third entries of `sync`.
  parts.stss = mb::atom("stss", table(2, {1, 3}));
  parts.elst = table(1, {4000, 1000});
  const auto track = track_of(movie_with(parts));
  ASSERT_TRUE(track);
  EXPECT_EQ(track->samples, (std::vector<Sample>{{100, 50}, {150, 60}, {400, 70}, {470, 80}}));
  EXPECT_EQ(track->durations, (std::vector<uint32_t>{1000, 1000, 1000, 500}));
  EXPECT_EQ(track->composition_offsets, (std::vector<uint32_t>{2000, 0, 0, 0}));
  EXPECT_EQ(track->sync, (std::vector<bool>{true, false, true, false}));
  ASSERT_TRUE(track->edits);
  ASSERT_EQ(track->edits->size(), 1u);
  EXPECT_EQ((*track->edits)[0].segment_duration, 4000u);
  EXPECT_EQ((*track->edits)[0].media_time, 1000);
  EXPECT_EQ(track->timescale, 25000u);
  EXPECT_EQ(track->common_duration, 1000u);
  EXPECT_TRUE(track->has_size);
  EXPECT_EQ(track->width, 192u << 16);
  EXPECT_EQ(track->height, 108u << 16);
  EXPECT_TRUE(track->has_matrix);
  // The matrix is held as its stored bytes. 1.0 in 16.16 is 00 01 00 00, so byte 0 is 0 and byte 1
  // is 1.
  EXPECT_EQ(track->matrix[0], 0);
  EXPECT_EQ(track->matrix[1], 1);  // 1.0 in 16.16
  EXPECT_EQ(track->configuration.codec, h26x::Codec::h264);
  // The sample entry is kept whole, with its own header: 86 bytes of fixed part, 8 of avcC header
  // and the record.
  EXPECT_EQ(track->entry.size(), 86u + 8 + Avc().record().size());
}

// Damage that passes the track over (nothing), empties its samples, or leaves it as it is.
TEST(H26xPictureTrack, BadIndexes) {
  enum class Outcome { none, no_samples, whole };
  const Avc avc;
  struct Case {
    const char* name;
    TrackParts parts;
    Outcome outcome;
  };
  std::vector<Case> cases;
  const auto add = [&](const char* name, Outcome outcome, auto&& edit) {
    // Each case starts from a fresh sound track, so the edit it makes is the only damage.
    TrackParts p;
    edit(p);
    cases.push_back({name, p, outcome});
  };
  const size_t entry_base = 86 + 8 + avc.record().size();
  add("entry of 85 bytes", Outcome::none, [&](TrackParts& p) {
    p.config_box = Bytes{};  // an entry of 86 bytes exactly is the smallest; one byte less below
  });
  // The 8 subtracted is the header of the free atom that carries the padding. The entry comes out
  // at exactly 65,536 bytes, the largest size accepted, and the next case goes one byte over.
  add("entry of 65,536 bytes", Outcome::whole, [&](TrackParts& p) { p.entry_padding = 65'536 - entry_base - 8; });
  add("entry of 65,537 bytes", Outcome::none, [&](TrackParts& p) { p.entry_padding = 65'537 - entry_base - 8; });
  add("avc1 without avcC", Outcome::none, [&](TrackParts& p) { p.config_box = mb::atom("free", Bytes(4, 0)); });
  add("avcC that does not parse", Outcome::none, [&](TrackParts& p) { p.config_box = mb::atom("avcC", Bytes(6, 0)); });
  add("an entry box that runs past the entry", Outcome::none,
      [&](TrackParts& p) { p.config_box = mb::atom("avcC", avc.record(), 4000); });
  add("mp4v is not ours", Outcome::none, [&](TrackParts& p) { p.entry_type = "mp4v"; });
  add("avc3 is read", Outcome::whole, [&](TrackParts& p) { p.entry_type = "avc3"; });
  // Tables that contradict the four samples empty everything known of the samples but keep the
  // track, whose configuration can still guide a search. A duration of 0, two cases on, passes the
  // whole track over instead.
  add("stts counts past the samples", Outcome::no_samples, [&](TrackParts& p) { p.timing = {{5, 1000}}; });
  add("stts counts short of the samples", Outcome::no_samples, [&](TrackParts& p) { p.timing = {{3, 1000}}; });
  add("stts of duration 0", Outcome::none, [&](TrackParts& p) { p.timing = {{4, 0}}; });
  add("stss naming sample 0", Outcome::no_samples, [&](TrackParts& p) { p.stss = mb::atom("stss", table(1, {0})); });
  add("stss naming sample 5 of 4", Outcome::no_samples,
      [&](TrackParts& p) { p.stss = mb::atom("stss", table(1, {5})); });
  add("stss count past its payload", Outcome::no_samples,
      [&](TrackParts& p) { p.stss = mb::atom("stss", table(3, {1, 2})); });
  add("ctts counts past the samples", Outcome::no_samples,
      [&](TrackParts& p) { p.ctts = mb::atom("ctts", table(1, {9, 0})); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes file = movie_with(c.parts);
    if (std::string(c.name) == "entry of 85 bytes") {
      // Shrink the 86-byte entry (no boxes) to 85 bytes: its size field and one byte less.
      const Bytes type = {'a', 'v', 'c', '1'};
      // The type stands right after the size field, hence the 4 subtracted. The mdat before it
      // holds only zeros, so the first match is the sample entry. Changing the lowest byte is
      // enough, because 86 fits into it.
      auto at = std::search(file.begin(), file.end(), type.begin(), type.end()) - file.begin() - 4;
      file[at + 3] = 85;
    }
    const auto track = track_of(file);
    if (c.outcome == Outcome::none) {
      EXPECT_FALSE(track);
      continue;
    }
    ASSERT_TRUE(track);
    if (c.outcome == Outcome::no_samples) {
      // Samples, durations, offsets and sync marks are emptied together, so no list is left that
      // would describe samples the others do not have.
      EXPECT_TRUE(track->samples.empty());
      EXPECT_TRUE(track->durations.empty());
      EXPECT_TRUE(track->composition_offsets.empty());
      EXPECT_FALSE(track->sync);
    } else {
      EXPECT_EQ(track->samples.size(), 4u);
    }
  }
}

TEST(H26xPictureTrack, HeadersEditsAndRefusals) {
  {
    TrackParts p;
    p.omit_tkhd = true;
    const auto track = track_of(movie_with(p));
    ASSERT_TRUE(track);
    EXPECT_FALSE(track->has_size);
    EXPECT_FALSE(track->has_matrix);
  }
  {
    // A tkhd payload that stops inside the height.
    Bytes header = mb::tkhd(1, 4, 192, 108);
    // The height is the last field of the atom, so two bytes less cut it in half. The matrix lies
    // before width and height and remains readable, which is why only the size is given up. The
    // atom's size field is then corrected to match.
    header.resize(header.size() - 2);
    header[3] = static_cast<uint8_t>(header.size());
    TrackParts p;
    p.tkhd = header;
    const auto track = track_of(movie_with(p));
    ASSERT_TRUE(track);
    EXPECT_FALSE(track->has_size);
    EXPECT_TRUE(track->has_matrix);
  }
  {
    TrackParts p;
    p.elst = table(3, {4000, 0});  // three entries announced, one held
    const auto track = track_of(movie_with(p));
    ASSERT_TRUE(track);
    // A damaged edit list gives no list at all and leaves the samples alone. The next block shows
    // the other case: without an elst the list is present but empty. Callers can thus tell unknown
    // edits from no edits.
    EXPECT_FALSE(track->edits);
    EXPECT_EQ(track->samples.size(), 4u);
  }
  {
    const auto track = track_of(movie_with({}));
    ASSERT_TRUE(track);
    ASSERT_TRUE(track->edits);
    EXPECT_TRUE(track->edits->empty());
    EXPECT_FALSE(track->sync);
  }
  {
    // An hdlr larger than 4,096 bytes is refused, and fails the call.
    Bytes handler = {'m', 'h', 'l', 'r', 'v', 'i', 'd', 'e'};
    // Other damage in these tests merely loses the track or its samples, but this makes the call
    // fail. That is why the reader is called directly and not through track_of.
    handler.resize(5000, 0);
    TrackParts p;
    p.media_handler = mb::full_atom("hdlr", 0, handler);
    const Bytes file = movie_with(p);
    const MemorySource source(file);
    auto track = h26x_rebuild::read_picture_track(source);
    ASSERT_FALSE(track.ok());
    EXPECT_EQ(track.error().text(), "the hdlr atom is larger than expected");
  }
  {
    const Bytes nothing = mb::atom("mdat", Bytes(64, 0));
    EXPECT_FALSE(track_of(nothing));
  }
}

TEST(H26xPictureTrack, ExpandedUnrollsOnlyTablesThatFit) {
  struct Case {
    const char* name;
    Bytes payload;
    uint64_t count;
    std::optional<std::vector<uint32_t>> expected;
  };
  // A payload is a list of runs, each a count and a value: (2, 7) and (1, 9) give 7, 7, 9. The
  // total must equal the sample count exactly. Announcing more entries than the payload holds is
  // tolerated as long as those held reach that total.
  const std::vector<Case> cases = {
      {"runs", table(2, {2, 7, 1, 9}), 3, std::vector<uint32_t>{7, 7, 9}},
      {"an entry of count 0 adds nothing", table(3, {2, 7, 0, 5, 1, 9}), 3, std::vector<uint32_t>{7, 7, 9}},
      {"past the count", table(1, {4, 7}), 3, std::nullopt},
      {"short of the count", table(1, {2, 7}), 3, std::nullopt},
      {"no entries and no samples", table(0, {}), 0, std::vector<uint32_t>{}},
      {"no entries but samples", table(0, {}), 2, std::nullopt},
      {"more entries announced than held", table(5, {3, 1}), 3, std::vector<uint32_t>{1, 1, 1}},
      {"shorter than 8 bytes", Bytes{0, 0, 0, 0, 0, 0, 1}, 0, std::nullopt},
      {"a count of 2^32 - 1", table(1, {0xFFFFFFFF, 1}), 3, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(h26x_rebuild::expanded(c.payload, c.count), c.expected);
  }
}

TEST(H26xLayout, GapsWindowAndFirstBytes) {
  // End to end: no window, no gap sizes.
  const Layout touching = Layout::of(std::vector<Sample>{{0, 10}, {10, 10}, {20, 5}});
  EXPECT_FALSE(touching.window);
  EXPECT_TRUE(touching.gap_sizes.empty());

  // 33 different gaps: no gap sizes, but a window from the largest; 9 first bytes: none kept.
  std::vector<Sample> ascending;
  Bytes bytes(200'000, 0);
  uint64_t at = 0;
  // 34 samples leave 33 gaps, of 10 to 42 bytes, since the bytes after the last sample are no gap.
  // The byte after each sample takes one of nine values, one more than the eight that are kept.
  for (uint64_t k = 0; k < 34; ++k) {
    ascending.push_back({at, 100});
    at += 100;
    bytes[at] = static_cast<uint8_t>(k % 9);
    at += 10 + k;  // gaps of 10 to 42 bytes
  }
  // The samples are passed in reverse. Gaps taken in that order would be meaningless, so these
  // results also show that the order of the input does not matter.
  const std::vector<Sample> shuffled(ascending.rbegin(), ascending.rend());  // sorted by offset first
  const MemorySource source(bytes);
  const Layout many = Layout::of(shuffled, &source);
  EXPECT_TRUE(many.gap_sizes.empty());
  EXPECT_EQ(many.window, 4u * 42 + 4096);
  EXPECT_TRUE(many.first_bytes.empty());

  // Eight first bytes are kept in order of sight; a read failure empties them.
  const std::vector<Sample> nine(ascending.begin(), ascending.begin() + 9);
  const Layout eight = Layout::of(nine, &source);
  EXPECT_EQ(eight.first_bytes, (Bytes{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(eight.gap_sizes, (std::vector<uint64_t>{10, 11, 12, 13, 14, 15, 16, 17}));
  EXPECT_TRUE(Layout::of(nine).first_bytes.empty());
  MemorySource failing(bytes);
  // A sample is 100 bytes long, so this is the first byte after the fourth one. Three first bytes
  // could be read before it, but they are dropped too. The gap sizes come from the samples and
  // need no reading.
  failing.failing_offset = nine[3].offset + 100;
  const Layout failed = Layout::of(nine, &failing);
  EXPECT_TRUE(failed.first_bytes.empty());
  EXPECT_EQ(failed.gap_sizes, eight.gap_sizes);
}

// --- holds_unread_pictures.

bool holds(const Bytes& bytes) {
  const MemorySource source(bytes);
  auto r = h26x_rebuild::holds_unread_pictures(source, 0, bytes.size());
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().text());
  return r.ok() && *r;
}

TEST(H26xUnreadPictures, RunsBuiltByHand) {
  const Avc avc;
  // Seven runs of 64 slices each, one after the other; the search ends short of an eighth.
  {
    // 7 * 64 = 448 slices stand end to end, numbered modulo 16 and with only the first one an IDR
    // slice.
    std::vector<Unit> units;
    for (uint32_t k = 0; k < 7 * 64; ++k) units.push_back(avc.slice(k % 16, k == 0));
    EXPECT_TRUE(holds(lp(units)));
  }
  // Single-slice runs 1 MiB apart, the first of two slices or of one: accepted one after the
  // other, each claim confirmed where the next run begins. The same 2 MiB apart: only the first
  // run is accepted, and two slices are not enough.
  for (const auto& [apart, opening, expected] :
       std::vector<std::tuple<size_t, size_t, bool>>{{1 << 20, 2, true}, {2 << 20, 2, false}, {1 << 20, 1, true}}) {
    SCOPED_TRACE(apart);
    SCOPED_TRACE(opening);
    Bytes stream;
    for (int k = 0; k < 10; ++k) {
      std::vector<Unit> units = {avc.slice(k, k == 0)};
      if (k == 0 && opening == 2) units.push_back(avc.slice(1, false));
      const Bytes run = lp(units);
      stream.insert(stream.end(), run.begin(), run.end());
      // Fills up to the next multiple of `apart`, so run k starts at k * apart whatever its own
      // length. The addition comes before the subtraction, so the unsigned value does not wrap.
      stream.resize(stream.size() + apart - run.size(), 0xFF);
    }
    EXPECT_EQ(holds(stream), expected);
  }
  // Seven accepted runs of one slice each (and nothing more) are not enough.
  {
    Bytes stream;
    for (int k = 0; k < 7; ++k) {
      const Bytes run = lp({avc.slice(k, k == 0)});
      stream.insert(stream.end(), run.begin(), run.end());
      stream.resize(stream.size() + 1000, 0);
    }
    EXPECT_FALSE(holds(stream));
  }
  // Runs that begin with a delimiter are accepted however far apart.
  {
    // Eight runs 3 MiB apart take 24 MiB, which keeps them inside the 32 MiB that are searched.
    // Each has a single slice, and at this distance slices without a delimiter would not be
    // accepted, as the 2 MiB case above shows.
    Bytes stream;
    for (int k = 0; k < 8; ++k) {
      const Bytes run = lp({test_support::avc_delimiter(), avc.slice(k, k == 0)});
      stream.insert(stream.end(), run.begin(), run.end());
      stream.resize(stream.size() + (3 << 20), 0xFF);
    }
    EXPECT_TRUE(holds(stream));
  }
}

TEST(H26xUnreadPictures, NoiseAndSilence) {
  // 33 MiB is more than the 32 MiB searched, so the answer is given for a full stretch and not for
  // one that ended early.
  EXPECT_FALSE(holds(Bytes(33 << 20, 0)));
  for (const uint64_t seed : {41u, 4141u}) {
    uint64_t x = seed;  // xorshift64: fast enough for 33 MiB under the sanitizers
    Bytes noise(33 << 20);
    // The size is a multiple of 8, so the last copy ends exactly at the end of the buffer. The
    // seed must not be 0, since xorshift would then yield only zeros.
    for (size_t k = 0; k < noise.size(); k += 8) {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      std::memcpy(noise.data() + k, &x, 8);
    }
    EXPECT_FALSE(holds(noise)) << seed;
  }
  EXPECT_FALSE(holds(Bytes{}));
}

// Quiet sound, dithered a few steps around silence, both channels alike: a sample of +6 reads
// as an SEI, one of +1 as a slice, and their zero high bytes as lengths of a few KiB that
// chain into runs.
TEST(H26xUnreadPictures, QuietSoundHoldsNoPictures) {
  for (const auto& [width, amplitude] : std::vector<std::pair<size_t, int64_t>>{{2, 9}, {3, 2500}}) {
    SCOPED_TRACE(width);
    uint64_t x = 4141;
    Bytes sound;
    sound.reserve(12 << 20);
    while (sound.size() < (12u << 20)) {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      // Maps the random value to the range from -amplitude to +amplitude: with 9 it is taken
      // modulo 19, giving 0 to 18, and 9 is subtracted. The remainder is taken unsigned, before
      // the sign comes in.
      const int64_t v = static_cast<int64_t>(x % static_cast<uint64_t>(2 * amplitude + 1)) - amplitude;
      // Writes the same value for both channels, lowest byte first. With a width of 2, +6 becomes
      // 06 00 06 00 and -1 becomes FF FF FF FF.
      for (int channel = 0; channel < 2; ++channel)
        for (size_t k = 0; k < width; ++k) sound.push_back(static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * k)));
    }
    EXPECT_FALSE(holds(sound));
  }
}

TEST(H26xUnreadPictures, RecordingsOfFfmpeg) {
  if (!test_support::ffmpeg_present()) GTEST_SKIP() << "ffmpeg is not installed (scripts/setup installs it)";
  const test_support::ScratchDir dir;
  // Pictures of one slice each with sound between them, the index lost: they are there.
  const Bytes busy = test_support::busy_h264_with_pcm(dir.file("busy.mov"));
  ASSERT_FALSE(busy.empty());
  const Bytes lost = test_support::index_zeroed(busy);
  EXPECT_TRUE(holds(lost));
  // From the middle on, where no picture carries more than its slice.
  EXPECT_TRUE(holds(Bytes(lost.begin() + static_cast<std::ptrdiff_t>(lost.size() / 2), lost.end())));
  // Sound alone holds none, whatever it is stored in.
  for (const auto& [name, codec] : std::vector<std::pair<std::string, std::string>>{
           {"pcm.mov", "pcm_s16le"}, {"pcm.wav", "pcm_s24le"}, {"aac.m4a", "aac"}, {"aac.mov", "aac"}}) {
    SCOPED_TRACE(name);
    // The sound files lose their index in the same way as the clip with pictures, so the answers
    // differ only because of the media data.
    const Bytes sound = test_support::sound_only(dir.file(name), codec, 60);
    ASSERT_FALSE(sound.empty());
    EXPECT_FALSE(holds(test_support::index_zeroed(sound)));
  }
}

TEST(H26xUnreadPictures, ReadsAtMostTheSearchedStretchAndTheUnitsFollowed) {
  const Avc avc;
  Bytes stream(48 << 20, 0);
  const Bytes run = lp({avc.slice(0, true)});
  // The picture lies at 40 MiB and is sound, so the answer false shows that the search stopped
  // before it.
  std::copy(run.begin(), run.end(), stream.begin() + (40 << 20));  // beyond the first 32 MiB
  MemorySource source(stream);
  auto r = h26x_rebuild::holds_unread_pictures(source, 0, stream.size());
  ASSERT_TRUE(r.ok());
  EXPECT_FALSE(*r);
  // The candidates in the searched stretch's last 6 bytes are read whole.
  EXPECT_LE(source.furthest_end, (uint64_t{32} << 20) + 6);
  // 5 MiB falls into the second read. That read starts at 0x3ffff9, which is 7 bytes before 4 MiB,
  // so consecutive reads overlap here too.
  source.failing_offset = 5 << 20;
  auto failed = h26x_rebuild::holds_unread_pictures(source, 0, stream.size());
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().messages.front(), "reading 4194304 bytes at 0x3ffff9");
}

// --- Recordings made by ffmpeg, their index lost and damaged further.

struct Packet {
  uint64_t pos = 0;
  uint64_t size = 0;
};

// Reads one packet a line as position, comma, size, and skips lines without a comma. A file that
// cannot be opened gives an empty list, which then disagrees with the samples or pictures it is
// compared with.
std::vector<Packet> packets_of(const std::string& name) {
  std::ifstream in(std::string(DOVRIN_TEST_DATA) + "/lost_index/" + name + ".packets");
  std::vector<Packet> out;
  std::string line;
  while (std::getline(in, line)) {
    const auto comma = line.find(',');
    if (comma == std::string::npos) continue;
    out.push_back({std::stoull(line.substr(0, comma)), std::stoull(line.substr(comma + 1))});
  }
  return out;
}

// Reads the damaged range as start and end, the end not included. Two equal numbers mean that no
// bytes were damaged, and a file that cannot be read gives 0 and 0, which counts the same.
std::pair<uint64_t, uint64_t> damage_of(const std::string& name) {
  std::ifstream in(std::string(DOVRIN_TEST_DATA) + "/lost_index/" + name + ".damage");
  uint64_t start = 0, end = 0;
  in >> start >> end;
  return {start, end};
}

struct Damaged {
  std::string original;  // NAME.EXT
  std::string damage;    // lost, zeroed, jpeg, cut
};

const std::vector<Damaged>& damaged_fixtures() {
  static const std::vector<Damaged> all = {
      {"avc_pcm.mov", "lost"},   {"avc_pcm.mov", "zeroed"},   {"avc_pcm.mov", "jpeg"},
      {"avc_pcm.mov", "cut"},    {"avc_aac.mp4", "lost"},     {"avc_aac.mp4", "jpeg"},
      {"hevc_hvc1.mov", "lost"}, {"hevc_hvc1.mov", "zeroed"}, {"hevc_hev1.mov", "lost"},
      {"hevc_hev1.mov", "cut"},
  };
  return all;
}

TEST(H26xLostIndex, TheIndexOfTheOriginalMatchesFfprobe) {
  for (const std::string name : {"avc_pcm.mov", "avc_aac.mp4", "hevc_hvc1.mov", "hevc_hev1.mov", "hevc_dvh1.mov"}) {
    SCOPED_TRACE(name);
    const Bytes original = load_gz_fixture("lost_index/" + name + ".gz");
    const auto track = track_of(original);
    ASSERT_TRUE(track);
    // The dvh1 recording is checked against the packet list of hevc_hvc1 and so must have its
    // samples at the same places.
    const std::string stem = name == "hevc_dvh1.mov" ? "hevc_hvc1" : name.substr(0, name.find('.'));
    const auto packets = packets_of(stem);
    ASSERT_EQ(track->samples.size(), packets.size());
    for (size_t k = 0; k < packets.size(); ++k) {
      EXPECT_EQ(track->samples[k].offset, packets[k].pos) << k;
      EXPECT_EQ(track->samples[k].size, packets[k].size) << k;
    }
    EXPECT_EQ(track->configuration.codec, name[0] == 'h' ? h26x::Codec::h265 : h26x::Codec::h264);
    EXPECT_EQ(track->durations.size(), packets.size());
    ASSERT_TRUE(track->sync);
  }
}

TEST(H26xLostIndex, PicturesFoundAreThoseWhollyOutsideTheDamage) {
  for (const Damaged& d : damaged_fixtures()) {
    const std::string stem = d.original.substr(0, d.original.find('.'));
    const std::string ext = d.original.substr(d.original.find('.'));
    // For avc_pcm.mov and "lost" this gives avc_pcm-lost, which names the damage file. The
    // recording adds the extension: avc_pcm-lost.mov.gz.
    const std::string name = stem + "-" + d.damage;
    SCOPED_TRACE(name);
    const Bytes original = load_gz_fixture("lost_index/" + d.original + ".gz");
    const Bytes bytes = load_gz_fixture("lost_index/" + name + ext + ".gz");
    const MemorySource original_source(original);
    const auto track = track_of(original);
    ASSERT_TRUE(track);
    // Configuration and layout come from the undamaged original and not from the bytes searched,
    // which may have no index left.
    const Layout layout = Layout::of(track->samples, &original_source);
    const auto [damage_start, damage_end] = damage_of(name);
    std::vector<std::pair<uint64_t, uint64_t>> expected;
    for (const Packet& p : packets_of(stem)) {
      // With damage from 1000 to 2000, a packet of 100 bytes at 900 ends at 1000 and is outside,
      // while one at 1950 is hit. The test below also leaves out packets that run past the end of
      // a shortened file.
      const bool outside = p.pos + p.size <= damage_start || p.pos >= damage_end || damage_start == damage_end;
      if (outside && p.pos + p.size <= bytes.size()) expected.push_back({p.pos, p.size});
    }
    // The search returns pictures by offset, so the expected list needs the same order. The binary
    // searches below depend on it as well.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(placed(find(bytes, track->configuration, layout, 0, false)), expected);
    // Judged by their first slice headers, pictures whose slices the damage hit are found too.
    const auto by_headers = placed(find(bytes, track->configuration, layout, 0, true));
    for (const auto& picture : expected)
      EXPECT_TRUE(std::binary_search(by_headers.begin(), by_headers.end(), picture)) << picture.first;
    // A picture beyond the expected ones is accepted only if it overlaps the damage. Anything
    // found elsewhere would be a false picture.
    for (const auto& [offset, length] : by_headers) {
      const bool known = std::binary_search(expected.begin(), expected.end(), std::pair{offset, length});
      EXPECT_TRUE(known || (offset < damage_end && offset + length > damage_start)) << offset;
    }
    // The application asks for a reference only when an H.264 stretch is said to hold pictures.
    // (The clip cut short holds a slice-like unit in its sound that claims 66 KB, past the
    // pictures after it.)
    if (track->configuration.codec == h26x::Codec::h264) {
      EXPECT_TRUE(holds(bytes));
    }
  }
}

TEST(H26xLostIndex, SoundAloneHoldsNoPictures) {
  for (const std::string name : {"pcm_only.mov", "aac_only.mov"}) {
    SCOPED_TRACE(name);
    // These recordings are stored fixtures, so this check also runs where ffmpeg is missing and
    // RecordingsOfFfmpeg is skipped.
    EXPECT_FALSE(holds(load_gz_fixture("lost_index/" + name + ".gz")));
  }
}

}  // namespace h26x_rebuild_cases
}  // namespace
