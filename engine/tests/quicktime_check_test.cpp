// The container check of QuickTime-family files: structure verdict and its issues in order,
// zero padding, sample tables, samples outside the file or the media, unindexed BRAW media and
// the checked duration arithmetic.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/catalog/quicktime_check.h"
#include "support/data_file.h"
#include "support/gz_fixture.h"
#include "support/memory_source.h"
#include "support/movie_builder.h"

namespace {
namespace quicktime_check_cases {

namespace mb = movie_builder;
using file_catalog::check_quicktime;
using file_catalog::QuickTimeCheck;
using test_support::MemorySource;
using Bytes = std::vector<uint8_t>;
using Texts = std::vector<std::string>;

// A source of the given bytes followed by `zeros` zero bytes, never held in memory.
class ZeroTailSource : public source::ReadAt {
 public:
  ZeroTailSource(Bytes bytes, uint64_t zeros) : bytes_(std::move(bytes)), zeros_(zeros) {}
  common::Status read_exact_at(uint64_t offset, std::span<uint8_t> buffer) const override {
    // The offset is compared first, so len() - offset cannot wrap around. Comparing the buffer
    // with what is left also avoids a sum that could overflow.
    if (offset > len() || buffer.size() > len() - offset) return common::Error("past the end", common::ErrorKind::io);
    for (size_t k = 0; k < buffer.size(); ++k) {
      const uint64_t at = offset + k;
      // Past the stored bytes the zeros are made up on the fly, so a tail of 100 MiB costs no
      // memory.
      buffer[k] = at < bytes_.size() ? bytes_[at] : 0;
    }
    return common::ok();
  }
  uint64_t len() const override { return bytes_.size() + zeros_; }

 private:
  Bytes bytes_;
  uint64_t zeros_;
};

// 20 bytes in all: 8 of atom header and 12 of payload. Offsets in the built movies start from this
// size.
const Bytes kFtyp = mb::atom("ftyp", {'i', 's', 'o', 'm', 0, 0, 2, 0, 'i', 's', 'o', 'm'});

// Describes a movie by how it departs from a sound one. Left at its defaults it gives 50 video
// samples of 100 bytes, with the index after the media.
struct MovieSpec {
  uint32_t samples = 50;
  uint32_t sample_size = 100;
  std::string handler = "vide";
  std::optional<uint64_t> chunk_offset;     // default: the mdat's payload
  std::optional<uint32_t> declared_count;   // stsz count in place of `samples`
  bool moov_first = false;
  std::optional<uint32_t> mdat_size;        // in place of the real size field
  std::vector<mb::TrackSpec> more_tracks;
  std::vector<Bytes> moov_children;         // after the tracks (mvex)
};

// Lays out ftyp, mdat and moov in the chosen order. The one chunk of the track has to name the
// absolute position of the mdat payload, so the index is built by a lambda that takes that
// position once the order is known.
Bytes movie(const MovieSpec& spec) {
  const Bytes payload(size_t{spec.samples} * spec.sample_size, 0x5A);
  const Bytes mdat = mb::atom("mdat", payload, spec.mdat_size);
  auto build_moov = [&](uint64_t payload_offset) {
    mb::TrackSpec video;
    video.handler = spec.handler;
    video.media_header = mb::mdhd(25, spec.samples);
    video.sample_entries = {mb::visual_entry("avc1")};
    video.tables = mb::chunk_tables({.chunk_offsets = {spec.chunk_offset.value_or(payload_offset)},
                                     .samples_per_chunk = {spec.samples},
                                     .constant_size = spec.sample_size});
    // Replaces just the size table. The other tables go on describing `samples` samples, so the
    // declared count can be changed on its own.
    if (spec.declared_count) video.tables[1] = mb::stsz(spec.sample_size, *spec.declared_count);
    std::vector<Bytes> tracks = {mb::track(video)};
    for (const auto& t : spec.more_tracks) tracks.push_back(mb::track(t));
    Bytes moov = mb::movie_atom(tracks);
    if (!spec.moov_children.empty()) {
      Bytes children;
      for (const auto& c : spec.moov_children) children.insert(children.end(), c.begin(), c.end());
      moov.insert(moov.end(), children.begin(), children.end());
      const uint32_t size = static_cast<uint32_t>(moov.size());
      // Children appended by hand are not in the size that movie_atom wrote. Without this
      // big-endian rewrite of the first four bytes they would be read as atoms after moov and not
      // inside it.
      moov[0] = size >> 24, moov[1] = size >> 16, moov[2] = size >> 8, moov[3] = size & 0xFF;
    }
    return moov;
  };
  // The payload starts behind ftyp and the 8-byte header of mdat, at 20 + 8 = 28.
  if (!spec.moov_first) return mb::join({kFtyp, mdat, build_moov(kFtyp.size() + 8)});
  // The moov's length does not depend on the offset it names, so build it once to measure.
  const uint64_t moov_size = build_moov(0).size();
  return mb::join({kFtyp, build_moov(kFtyp.size() + moov_size + 8), mdat});
}

// For bytes that fit in memory. Tests that need long tails or failing reads pass their own source.
QuickTimeCheck check_bytes(const Bytes& bytes) { return check_quicktime(MemorySource(bytes)); }

TEST(QuickTimeCheck, WholeMovieIsCompleteWithItsSamplesAndDuration) {
  const QuickTimeCheck c = check_bytes(movie({}));
  EXPECT_TRUE(c.parsed);
  EXPECT_TRUE(c.complete);
  EXPECT_EQ(c.issues, Texts{});
  EXPECT_EQ(c.notes, Texts{});
  EXPECT_EQ(c.top_level_atoms, (Texts{"ftyp", "mdat", "moov"}));
  EXPECT_TRUE(c.sample_tables_inspected);
  EXPECT_EQ(c.indexed_video_samples, 50u);
  EXPECT_EQ(c.video_duration_ms, 2000u);  // 50 samples at 25 per second
  EXPECT_EQ(c.unindexed_media_bytes, std::nullopt);
  EXPECT_EQ(c.structure_issue_count, 0u);
  EXPECT_EQ(c.trailing_zero_bytes, 0u);
}

// Zeros after the last atom are counted as padding when there are at most 64 MiB of them. The
// padded file stays complete, and the zeros do not show up among its top-level atoms.
TEST(QuickTimeCheck, ZeroPaddingUpTo64MiBIsANoteAndLongerIsNot) {
  const Bytes whole = movie({});
  const QuickTimeCheck padded = check_quicktime(ZeroTailSource(whole, 4'194'304));
  EXPECT_TRUE(padded.complete);
  EXPECT_EQ(padded.notes, Texts{"trailing_zero_padding"});
  EXPECT_EQ(padded.issues, Texts{});
  EXPECT_EQ(padded.trailing_zero_bytes, 4'194'304u);
  EXPECT_EQ(padded.top_level_atoms, (Texts{"ftyp", "mdat", "moov"}));
  EXPECT_EQ(padded.indexed_video_samples, 50u);

  // Exactly 64 MiB is still padding; 100 MiB is not, and the zero header the parser met stands.
  EXPECT_EQ(check_quicktime(ZeroTailSource(whole, 67'108'864)).trailing_zero_bytes, 67'108'864u);
  const QuickTimeCheck long_tail = check_quicktime(ZeroTailSource(whole, 104'857'600));
  EXPECT_FALSE(long_tail.complete);
  EXPECT_EQ(long_tail.trailing_zero_bytes, 0u);
  EXPECT_EQ(long_tail.notes, Texts{});
  // The fourth entry is the header made of zeros that the parser met behind the movie.
  EXPECT_EQ(long_tail.top_level_atoms.size(), 4u);
  EXPECT_EQ(long_tail.issues, Texts{"container_incomplete"});

  // One non-zero byte in the tail: not padding.
  Bytes dirty = whole;
  dirty.resize(whole.size() + 4096, 0);
  // The very last byte is changed, so a check that samples only the start of the tail would not
  // notice it.
  dirty.back() = 1;
  const QuickTimeCheck d = check_bytes(dirty);
  EXPECT_EQ(d.trailing_zero_bytes, 0u);
  EXPECT_FALSE(d.complete);
}

TEST(QuickTimeCheck, StructureVerdictsInTheirOrder) {
  const Bytes whole = movie({});
  Bytes moov_cut = whole;
  // The index is the last atom here, so dropping 40 bytes cuts into moov and leaves mdat whole.
  moov_cut.resize(whole.size() - 40);
  const Bytes no_moov = mb::join({kFtyp, mb::atom("mdat", Bytes(400, 1))});
  // The index comes first and is whole, so its tables can still be inspected although mdat claims
  // 1,000,000 bytes and holds 5,000.
  const Bytes mdat_past_end = movie({.moov_first = true, .mdat_size = 1'000'000});
  const Bytes only_moov = mb::join({kFtyp, mb::atom("moov", mb::atom("mvhd", Bytes(100, 0)))});
  struct Case {
    std::string name;
    Bytes bytes;
    Texts issues;
    // Whether the sample tables are expected to be inspected, which needs a whole index but not
    // whole media.
    bool tables;
  };
  const std::vector<Case> cases = {
      {"moov cut", moov_cut, {"container_truncated"}, false},
      {"no moov", no_moov, {"index_missing"}, false},
      {"mdat past the end", mdat_past_end, {"container_truncated"}, true},
      {"no mdat", only_moov, {"media_data_missing"}, true},
      {"nothing", Bytes{}, {"media_data_missing", "index_missing"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QuickTimeCheck r = check_bytes(c.bytes);
    EXPECT_TRUE(r.parsed);
    EXPECT_FALSE(r.complete);
    ASSERT_GE(r.issues.size(), c.issues.size());
    // Compares only the leading issues, since a case may raise more after them. The size check
    // above keeps the range inside the list.
    EXPECT_EQ(Texts(r.issues.begin(), r.issues.begin() + c.issues.size()), c.issues);
    EXPECT_EQ(r.sample_tables_inspected, c.tables);
  }
  EXPECT_EQ(check_bytes({}).top_level_atoms, Texts{});
  // An atom whose size runs to the end of the file is neither complete nor truncated.
  const QuickTimeCheck open_ended = check_bytes(mb::join({kFtyp, mb::atom("moov", {}, 0), mb::atom("mdat", {})}));
  EXPECT_EQ(open_ended.issues, Texts{"media_data_missing"});

  // Bytes the parser cannot take as atoms are structure issues of a file otherwise whole.
  Bytes trailing = whole;
  // Three bytes are too few for an 8-byte atom header.
  trailing.insert(trailing.end(), {1, 2, 3});
  const QuickTimeCheck t = check_bytes(trailing);
  EXPECT_EQ(t.issues, Texts{"container_structure_issues"});
  EXPECT_GT(t.structure_issue_count, 0u);
}

// An unreadable source must be told from an empty one: the empty file above counts as parsed with
// its atoms missing, while a failed read leaves parsed false and gives a single issue of its own.
TEST(QuickTimeCheck, ReadFailureLeavesTheTreeUnparsed) {
  MemorySource source(movie({}));
  source.failing_offset = 0;
  const QuickTimeCheck c = check_quicktime(source);
  EXPECT_FALSE(c.parsed);
  EXPECT_FALSE(c.complete);
  EXPECT_EQ(c.issues, Texts{"container_unparsed"});
  EXPECT_EQ(c.top_level_atoms, Texts{});
}

// The same empty track is an issue in a plain movie and none in a movie with mvex. The count is 0
// in both, not absent, because a video track does exist.
TEST(QuickTimeCheck, EmptyVideoTracksAndFragmentedMovies) {
  const QuickTimeCheck empty = check_bytes(movie({.declared_count = 0}));
  EXPECT_EQ(empty.indexed_video_samples, 0u);
  EXPECT_EQ(empty.issues, Texts{"no_indexed_video_samples"});

  // The fragments hold the samples: an empty track is what such a movie declares.
  const Bytes mvex = mb::container("mvex", {mb::full_atom("trex", 0, Bytes(20, 0))});
  const QuickTimeCheck fragmented = check_bytes(movie({.declared_count = 0, .moov_children = {mvex}}));
  EXPECT_EQ(fragmented.issues, Texts{});
  EXPECT_EQ(fragmented.indexed_video_samples, 0u);
}

// The verdict depends on where the samples point and on the kind of track: past the file and
// inside the file but outside mdat are different issues for video, while a timecode track gets a
// note.
TEST(QuickTimeCheck, SamplesOutsideTheFileOrMediaByTrackKind) {
  const QuickTimeCheck past = check_bytes(movie({.chunk_offset = 10'000'000}));
  EXPECT_EQ(past.issues, Texts{"samples_outside_file"});
  EXPECT_EQ(past.notes, Texts{});

  // Inside the file but in the ftyp: outside the media.
  const QuickTimeCheck in_ftyp = check_bytes(movie({.samples = 1, .sample_size = 4, .chunk_offset = 4}));
  EXPECT_EQ(in_ftyp.issues, Texts{"samples_outside_media_data"});

  // The same in a timecode track is only a note.
  const QuickTimeCheck timecode = check_bytes(movie({.handler = "tmcd", .chunk_offset = 10'000'000}));
  EXPECT_EQ(timecode.issues, Texts{});
  EXPECT_EQ(timecode.notes, Texts{"auxiliary_samples_outside_media_data"});
  // The timecode track is the only one in this movie, so there is no video track to count and the
  // value is absent instead of 0.
  EXPECT_EQ(timecode.indexed_video_samples, std::nullopt);
}

TEST(QuickTimeCheck, TablesAboveTheSampleLimitAreNotInspected) {
  mb::TrackSpec braw;
  braw.sample_entries = {mb::visual_entry("brxq")};
  braw.tables = mb::chunk_tables({.chunk_offsets = {36}, .samples_per_chunk = {1}, .constant_size = 100});
  // A constant sample size needs no entry per sample, so 4,000,001 samples can be declared in a
  // small file. The structure is sound, so the movie stays complete, and skipping the tables is a
  // note and not an issue.
  braw.tables[1] = mb::stsz(100, 4'000'001);
  const Bytes bytes = mb::join({kFtyp, mb::atom("mdat", Bytes(100, 1)), mb::movie_atom({mb::track(braw)})});
  const QuickTimeCheck c = check_bytes(bytes);
  EXPECT_TRUE(c.complete);
  EXPECT_FALSE(c.sample_tables_inspected);
  EXPECT_EQ(c.notes, Texts{"sample_tables_not_inspected"});
  EXPECT_EQ(c.indexed_video_samples, std::nullopt);
}

TEST(QuickTimeCheck, UnindexedBrawMediaAgainstItsThreshold) {
  struct Case {
    std::string name;
    uint32_t frame_bytes;
    size_t frames;
    size_t indexed;
    size_t tail;  // bytes after the frames, indexed by nothing
    uint64_t unindexed;
    Texts issues;
  };
  // The first case leaves 13 - 3 = 10 frames of 70,000 bytes without an index entry, 700,000 bytes
  // in all, and is the only one to raise the issue. The two tails are reported in bytes but
  // tolerated: each is smaller than one frame of its movie.
  const std::vector<Case> cases = {
      {"ten frames lost", 70'000, 13, 3, 0, 700'000, {"media_partially_indexed"}},
      {"a short tail", 40'000, 3, 3, 30'000, 30'000, {}},
      {"a tail below one large frame", 100'000, 3, 3, 90'000, 90'000, {}},
      {"all indexed", 40'000, 3, 3, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mb::BrawMovieSpec spec;
    for (size_t k = 0; k < c.frames; ++k) spec.frame_bytes.push_back(Bytes(c.frame_bytes, static_cast<uint8_t>(k + 1)));
    spec.extra_payload = Bytes(c.tail, 7);
    const size_t indexed = c.indexed;
    // Rebuilds the video tables from the first `indexed` samples of the finished layout, one per
    // chunk. The media keeps the other frames, which is what makes them unindexed.
    spec.edit_video_track = [indexed](mb::TrackSpec& video, const mb::Movie& layout) {
      video.tables = mb::chunk_tables(
          {.chunk_offsets = std::vector<uint64_t>(layout.sample_offsets.begin(), layout.sample_offsets.begin() + indexed),
           .samples_per_chunk = std::vector<uint32_t>(indexed, 1),
           .sample_sizes = std::vector<uint32_t>(layout.sample_sizes.begin(), layout.sample_sizes.begin() + indexed)});
    };
    const QuickTimeCheck r = check_bytes(mb::braw_movie(spec).bytes);
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(r.unindexed_media_bytes, c.unindexed);
    EXPECT_EQ(r.issues, c.issues);
  }
}

// The lean reading of a sound index and the parsers must give the same verdict on any bytes:
// the committed recordings and the builders' movies as they are, with a spread of the bytes of
// their index damaged three ways, and with a read failing inside it.
TEST(QuickTimeCheck, LeanReadingAgreesWithTheParsers) {
  // The second chunk of this track lies at 10,000,000, outside these files, and its offsets are 64
  // bits wide. Both readings thus have to deal with misplaced samples and wide offsets in a track
  // that is not video.
  mb::TrackSpec sound;
  sound.handler = "soun";
  sound.sample_entries = {mb::sound_entry({.type = "in24", .version = 1, .channels = 2, .sample_size_bits = 16,
                                           .bytes_per_frame = 6})};
  sound.tables = mb::chunk_tables({.chunk_offsets = {36, 10'000'000}, .samples_per_chunk = {4, 2},
                                   .sample_sizes = {1, 1, 1, 1, 1, 1}, .wide_offsets = true});
  mb::TrackSpec timecode;
  timecode.handler = "tmcd";
  timecode.sample_entries = {mb::timecode_entry()};
  timecode.tables = mb::chunk_tables({.chunk_offsets = {20}, .samples_per_chunk = {1}, .sample_sizes = {4}});
  mb::BrawMovieSpec braw;
  braw.frame_bytes = {Bytes(3000, 1), Bytes(2000, 2), Bytes(4000, 3), Bytes(1000, 4)};
  braw.samples_per_chunk = 2;
  braw.large_mdat = true;
  // Captures the two tracks by reference, so they must outlive the movies built from this spec and
  // from its copies.
  braw.extra_tracks = [&](uint64_t) { return std::vector<mb::TrackSpec>{sound, timecode}; };
  mb::BrawMovieSpec cut_index = braw;
  cut_index.wide_offsets = true;
  // Clears the callback copied from braw, so this movie does without the sound and timecode
  // tracks.
  cut_index.extra_tracks = nullptr;
  // Indexes the first two of the four frames and leaves the rest unindexed.
  cut_index.edit_video_track = [](mb::TrackSpec& video, const mb::Movie& layout) {
    video.tables = mb::chunk_tables({.chunk_offsets = {layout.sample_offsets[0]}, .samples_per_chunk = {2},
                                     .sample_sizes = {layout.sample_sizes[0], layout.sample_sizes[1]}});
  };
  // Tables longer than the reader's block (64 KiB), which it reads piece by piece.
  mb::BrawMovieSpec long_index = braw;
  long_index.extra_tracks = nullptr;
  long_index.edit_video_track = [](mb::TrackSpec& video, const mb::Movie& layout) {
    mb::ChunkLayout chunks;
    // 9,000 chunks of one sample cycle through the four real frames. The tables grow long while
    // the media stays at 10,000 bytes and the offsets stay valid.
    for (size_t k = 0; k < 9'000; ++k) {
      chunks.chunk_offsets.push_back(layout.sample_offsets[k % 4]);
      chunks.samples_per_chunk.push_back(1);
      chunks.sample_sizes.push_back(layout.sample_sizes[k % 4]);
    }
    video.tables = mb::chunk_tables(chunks);
  };
  const Bytes mvex = mb::container("mvex", {mb::full_atom("trex", 0, Bytes(20, 0))});
  const Bytes meta = mb::container("meta", {mb::hdlr("mdta"), mb::atom("keys", Bytes(8, 0))});

  struct File {
    std::string name;
    Bytes bytes;
  };
  const std::vector<File> files = {
      {"whole movie", movie({.samples = 12, .sample_size = 10})},
      {"index first", movie({.samples = 12, .sample_size = 10, .moov_first = true})},
      {"fragmented", movie({.samples = 3, .declared_count = 0, .moov_children = {mvex, meta}})},
      {"sound and timecode", movie({.samples = 3, .more_tracks = {sound, timecode}})},
      {"braw", mb::braw_movie(braw).bytes},
      {"braw with an index cut short", mb::braw_movie(cut_index).bytes},
      {"braw with an index longer than a block", mb::braw_movie(long_index).bytes},
      {"h264 mov", load_gz_fixture("video/avc_main.mov.gz")},
      {"h264 and aac mp4", load_gz_fixture("lost_index/avc_aac.mp4.gz")},
      {"fragmented mp4", load_gz_fixture("carve/card_fragmented.mp4.gz")},
      {"h265 mp4", load_gz_fixture("carve/card_h265.mp4.gz")},
      {"prores mov", test_support::read_data_file("carve/prores_hq.mov")},
  };
  // Compares the whole results, so a difference in a note or a count fails as surely as one in the
  // verdict.
  const auto same = [](const MemorySource& source) {
    return file_catalog::check_quicktime(source) == file_catalog::check_quicktime_with_parsers(source);
  };
  for (const File& f : files) {
    SCOPED_TRACE(f.name);
    // The undamaged file has to agree first. If it did not, the damaged copies below would merely
    // repeat the same failure.
    ASSERT_TRUE(same(MemorySource(f.bytes)));
    const auto found = std::search(f.bytes.begin(), f.bytes.end(), std::begin("moov"), std::end("moov") - 1);
    ASSERT_NE(found, f.bytes.end());
    // The type letters follow the four-byte size, so the atom starts four bytes before them.
    const size_t moov = static_cast<size_t>(found - f.bytes.begin()) - 4;
    // Reads the big-endian size of moov and caps it at the end of the file, so the loop below does
    // not index past the bytes.
    const size_t moov_end = std::min(f.bytes.size(), moov + (size_t{f.bytes[moov]} << 24 | size_t{f.bytes[moov + 1]} << 16 |
                                                                 size_t{f.bytes[moov + 2]} << 8 | f.bytes[moov + 3]));
    // An odd step meets every byte position of a field in turn: sizes, counts and types alike.
    const size_t step = (moov_end - moov) / 120 | 1;
    // For an index of 1,000 bytes the step is 1000 / 120 = 8, made 9 by the lowest bit, which
    // gives 112 damaged positions. The number of runs thus stays moderate for large indexes too.
    for (size_t at = moov; at < moov_end; at += step) {
      // Zero and 0xFF push sizes and counts to their extremes, while flipping the lowest bit gives
      // a value that is off by one.
      for (const uint8_t value : {uint8_t{0}, uint8_t{0xFF}, static_cast<uint8_t>(f.bytes[at] ^ 1)}) {
        Bytes damaged = f.bytes;
        damaged[at] = value;
        if (!same(MemorySource(std::move(damaged)))) ADD_FAILURE() << "byte " << at << " set to " << int{value};
      }
      // One in sixteen of the visited positions also gets a failing read, starting with the first
      // byte of moov.
      if ((at - moov) % (step * 16) == 0) {
        MemorySource failing(f.bytes);
        failing.failing_offset = at;
        if (!same(failing)) ADD_FAILURE() << "a read failing at " << at;
      }
    }
  }
}

// A duration is count * numerator / denominator in milliseconds, and the last argument chooses
// rounding up. One frame of 1001 / 24000 s is 41.7 ms, so it gives 42 or 41.
TEST(QuickTimeCheck, DurationsSaturateAndRefuseAZeroRate) {
  using file_catalog::duration_ms;
  EXPECT_EQ(duration_ms(25, 1, 25, false), 1000u);
  EXPECT_EQ(duration_ms(1, 1001, 24000, true), 42u);   // 41.7 ms up
  EXPECT_EQ(duration_ms(1, 1001, 24000, false), 41u);  // and down
  EXPECT_EQ(duration_ms(10, 1, 0, false), std::nullopt);
  // The product does not fit in 64 bits. The result must stop at 2,592,000,000 ms, which is 30
  // days, and not wrap around to a small value.
  EXPECT_EQ(duration_ms(UINT64_MAX, 1001, 1, false), 2'592'000'000u);
  EXPECT_EQ(duration_ms(UINT64_MAX, UINT64_MAX, 1, true), 2'592'000'000u);
  EXPECT_EQ(duration_ms(0, 1, 1, true), 0u);
  using file_catalog::duration_ms_of_seconds;
  // Seconds are rounded up: 1000.1 ms become 1001. Zero, negative, infinite and NaN inputs give no
  // duration, while a finite value that is too large is held at the 30-day limit.
  EXPECT_EQ(duration_ms_of_seconds(1.0001), 1001u);
  EXPECT_EQ(duration_ms_of_seconds(0), std::nullopt);
  EXPECT_EQ(duration_ms_of_seconds(-1), std::nullopt);
  EXPECT_EQ(duration_ms_of_seconds(1e300), 2'592'000'000u);
  EXPECT_EQ(duration_ms_of_seconds(std::numeric_limits<double>::infinity()), std::nullopt);
  EXPECT_EQ(duration_ms_of_seconds(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
}

}  // namespace quicktime_check_cases
}  // namespace
