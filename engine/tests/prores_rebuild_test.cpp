/*
 * Checks the ProRes recording writer against bytes built by hand: the index atoms, the description
 * taken from a frame header or an existing index, timecode numbering, sound placement, repeated
 * frames and the finished file. Expected atoms come from the movie builder, and written ones are
 * compared whole or parsed back through Tree, which finds an atom by its path of types. The
 * writing tests feed planned samples and sound tracks through the writer into sinks held in
 * memory, then compare offsets, sizes, digest and error text. Small helpers supply one default
 * 25-frame picture track, so that a test states just what it changes. Offsets start at 36
 * throughout, because that is where the first media byte lies in a written file.
 */
#include "engine/quicktime/prores_rebuild.h"

#include <fcntl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/unique_fd.h"
#include "support/data_file.h"
#include "support/memory_sink.h"
#include "support/memory_source.h"
#include "support/movie_builder.h"
#include "support/prores_frames.h"
#include "support/scratch_dir.h"

namespace {
namespace prores_rebuild_cases {

namespace mb = movie_builder;
namespace pr = prores_rebuild;
using container::Atom;
using pr::Piece;
using pr::PlannedSample;
using pr::TableEntry;
using pr::Timecode;
using test_support::CountingSink;
using test_support::MemorySink;
using test_support::MemorySource;

constexpr uint64_t MiB = 1'048'576;
// The first value that 32 bits cannot hold; the tests use it and its neighbours to find where
// offsets, sizes and durations stop fitting.
constexpr uint64_t k2to32 = uint64_t{1} << 32;

mb::Bytes text_bytes(std::string_view s) { return {s.begin(), s.end()}; }
mb::Bytes zeros(size_t n) { return mb::Bytes(n, 0); }
// The identity display matrix in QuickTime's fixed point: the first two diagonal values are 1.0 as
// 16.16, and the last is 1.0 as 2.30, hence 0x40000000 and not 0x10000.
mb::Bytes identity() {
  return mb::join({mb::be32(0x10000), mb::be32(0), mb::be32(0), mb::be32(0), mb::be32(0x10000), mb::be32(0),
                   mb::be32(0), mb::be32(0), mb::be32(0x40000000)});
}

// An atom tree held with its bytes, to look into what was written.
struct Tree {
  // Kept beside the report because atoms hold offsets and sizes, not bytes; bytes_of cuts its
  // slices from here.
  MemorySource source;
  // Stays empty when parsing fails, so that lookups then find nothing.
  container::AtomReport report;

  // A failed parse marks the test as failed but does not stop it, since a constructor cannot use
  // the ASSERT macros, which return from the function.
  explicit Tree(mb::Bytes bytes) : source(std::move(bytes)) {
    auto parsed = container::parse_atoms(source, 64, 1'000'000);
    EXPECT_TRUE(parsed.ok());
    if (parsed.ok()) report = std::move(*parsed);
  }
  // The `nth` atom of `type` among `atoms`.
  static const Atom* child(const std::vector<Atom>& atoms, std::string_view type, size_t nth = 0) {
    // The type is tested first, so nth counts down on matching atoms alone: with nth = 2, two
    // matches are passed over and the third is returned.
    for (const Atom& a : atoms)
      if (container::has_type(a, type) && nth-- == 0) return &a;
    return nullptr;
  }
  // Follows a path of types from the top level; "trak#2" is the third trak.
  const Atom* at(std::initializer_list<std::string_view> path) const {
    // The walk keeps pointers into the report's own vectors, so a returned atom is valid for as
    // long as this Tree is.
    const std::vector<Atom>* level = &report.atoms;
    const Atom* found = nullptr;
    for (std::string_view step : path) {
      size_t nth = 0;
      if (const size_t hash = step.find('#'); hash != std::string_view::npos) {
        // The number counts from zero and must be read before the step is cut, because the
        // position of '#' refers to the uncut text. "trak#1" becomes the type "trak" with nth = 1,
        // the second trak.
        nth = std::stoul(std::string(step.substr(hash + 1)));
        step = step.substr(0, hash);
      }
      found = level ? child(*level, step, nth) : nullptr;
      // A missing step ends the walk with null instead of searching deeper, so a path has to name
      // each level.
      if (!found) return nullptr;
      level = &found->children;
    }
    return found;
  }
  mb::Bytes bytes_of(const Atom* atom) const {
    // A missing atom gives no bytes, so a comparison with the expected atom fails with a readable
    // message instead of reading through null.
    if (!atom) return {};
    const auto& all = source.bytes();
    // The slice starts at the atom's own header, so it compares directly with what the movie
    // builder makes, size and type included.
    return mb::Bytes(all.begin() + atom->offset, all.begin() + atom->offset + atom->observed_size);
  }
  mb::Bytes bytes_at(std::initializer_list<std::string_view> path) const { return bytes_of(at(path)); }
  // Lists the direct children in file order, which lets a test check the order as well as the
  // presence of atoms. The atom must not be null.
  std::vector<std::string> types(const Atom* atom) const {
    std::vector<std::string> out;
    for (const Atom& a : atom->children) out.push_back(container::atom_type(a));
    return out;
  }
};

// The defaults give 2500 / 100 = 25 frames a second. Width and height are 16.16 fixed point, so 64
// pixels are stored as 64 << 16.
pr::WrittenVideo video(uint32_t timescale = 2500, uint32_t frame_duration = 100) {
  pr::WrittenVideo v;
  v.sample_entry = mb::visual_entry("apch", 64, 48);
  v.width = 64u << 16;
  v.height = 48u << 16;
  v.timescale = timescale;
  v.frame_duration = frame_duration;
  return v;
}

// Entries for frames lying end to end from the first media byte: table_of(3) gives offsets 36, 136
// and 236 with 100 bytes each.
std::vector<TableEntry> table_of(size_t n, uint32_t size = 100) {
  std::vector<TableEntry> t;
  for (size_t k = 0; k < n; ++k) t.push_back({36 + k * size, size});
  return t;
}

// Builds the index where success is expected; on an error the test is marked failed and the empty
// result makes the later comparisons fail too.
mb::Bytes moov_of(const pr::WrittenVideo& v, const std::vector<TableEntry>& table,
                  const std::vector<pr::SoundChunks>& sounds = {}, bool timecode = false, uint64_t tc_offset = 0) {
  auto moov = pr::movie_atom_with_sound(v, table, sounds, timecode, tc_offset);
  EXPECT_TRUE(moov.ok()) << moov.error().text();
  return moov.ok() ? *moov : mb::Bytes{};
}

// The name is a Pascal string, one length byte and then the text, so it can be at most 255 bytes
// long; "VideoHandler" is preceded by the byte 12.
mb::Bytes named_handler(std::string_view type, std::string_view subtype, std::string_view name) {
  return mb::full_atom("hdlr", 0,
                       mb::join({text_bytes(type), text_bytes(subtype), zeros(12),
                                 {static_cast<uint8_t>(name.size())}, text_bytes(name)}));
}

// One reference of type "url " with its flag 1 set, which in QuickTime means that the media is in
// the same file and no address follows.
mb::Bytes golden_dref() { return mb::full_atom("dref", 0, mb::join({mb::be32(1), mb::atom("url ", mb::be32(1))})); }

// --- Atoms of the index.

TEST(RebuiltMovieAtoms, APictureTrackAloneIsWrittenByteForByte) {
  const pr::WrittenVideo v = video();
  // The second frame starts where the first ends, 36 + 100 = 136; the sizes differ so that stsz
  // has to list them.
  const auto table = std::vector<TableEntry>{{36, 100}, {136, 120}};
  // Both creation times are zero, so the same input gives the same bytes. The track ID is 1, the
  // duration is 2 frames of 100 units, and the flags 0xF mark the track as enabled and used in
  // movie, preview and poster.
  const mb::Bytes tkhd = mb::full_atom(
      "tkhd", 0,
      mb::join({mb::be32(0), mb::be32(0), mb::be32(1), mb::be32(0), mb::be32(200), zeros(8), zeros(8), identity(),
                mb::be32(64u << 16), mb::be32(48u << 16)}),
      0xF);
  // The sample tables put one frame in each chunk: a single stsc entry covers both chunks, and the
  // chunk offsets are the frame offsets.
  const mb::Bytes mdia = mb::container(
      "mdia",
      {mb::full_atom("mdhd", 0, mb::join({mb::be32(0), mb::be32(0), mb::be32(2500), mb::be32(200), mb::be32(0)})),
       named_handler("mhlr", "vide", "VideoHandler"),
       mb::container("minf", {mb::full_atom("vmhd", 0, mb::join({mb::be16(0x40), mb::be16(0x8000), mb::be16(0x8000),
                                                                 mb::be16(0x8000)}),
                                            1),
                              named_handler("dhlr", "url ", "DataHandler"), mb::container("dinf", {golden_dref()}),
                              mb::container("stbl", {mb::stsd({v.sample_entry}), mb::stts({{2, 100}}),
                                                     mb::stsc({{1, 1, 1}}), mb::stsz(0, 2, {100, 120}),
                                                     mb::chunk_offsets({36, 136})})})});
  // After the duration come a rate of 1.0 (0x10000) and a volume of 1.0 (0x100); the last field is
  // the next free track ID, 2 because one track exists.
  const mb::Bytes mvhd = mb::full_atom(
      "mvhd", 0,
      mb::join({mb::be32(0), mb::be32(0), mb::be32(2500), mb::be32(200), mb::be32(0x10000), mb::be16(0x100), zeros(10),
                identity(), zeros(24), mb::be32(2)}));
  EXPECT_EQ(moov_of(v, table), mb::container("moov", {mvhd, mb::container("trak", {tkhd, mdia})}));
}

// Given runs are kept when their counts add up to the number of samples; otherwise a single run of
// frame_duration covers them all, so stts states as many samples as there are.
TEST(RebuiltMovieAtoms, TimingRunsAndTheirFallback) {
  struct Case {
    const char* name;
    size_t samples;
    std::vector<pr::TimingRun> runs;
    // The duration the fallback uses. The first case sets 1000, unlike either of its runs, so a
    // wrong fallback would show in the result.
    uint32_t frame_duration;
    mb::Bytes stts;
  };
  // The last case has a run of zero samples for an empty table: 0 equals 0, yet the expected stts
  // carries frame_duration 100 and not the run's 7.
  const std::vector<Case> cases = {
      {"runs that add up are used", 3, {{2, 1001}, {1, 1002}}, 1000, mb::stts({{2, 1001}, {1, 1002}})},
      {"1,001 samples whose runs count 1,000 get one run", 1001, {{1000, 1001}}, 1001, mb::stts({{1001, 1001}})},
      {"no runs", 4, {}, 100, mb::stts({{4, 100}})},
      {"no samples", 0, {{0, 7}}, 100, mb::stts({{0, 100}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pr::WrittenVideo v = video(2500, c.frame_duration);
    v.runs = c.runs;
    const Tree t(moov_of(v, table_of(c.samples)));
    EXPECT_EQ(t.bytes_at({"moov", "trak", "mdia", "minf", "stbl", "stts"}), c.stts);
  }
}

TEST(RebuiltMovieAtoms, OptionalPartsOfThePictureTrack) {
  pr::WrittenVideo v = video();
  // A start past zero calls for an edit list: one edit of 3 x 100 = 300 units that begins at media
  // time 300 and plays at rate 1.0. The two equal 300s are separate fields.
  v.media_start = 300;
  v.offsets = {{2, 200}, {1, 0}};
  // Sync samples are numbered from 1, as stss stores them, so this names the first and third
  // frames.
  v.sync = std::vector<uint32_t>{1, 3};
  // Nine different values show from their position whether the matrix was copied in order.
  v.matrix = std::array<uint32_t, 9>{1, 2, 3, 4, 5, 6, 7, 8, 9};
  auto table = table_of(3);
  table[2].offset = k2to32;  // one offset past 32 bits makes every offset 64-bit
  const Tree t(moov_of(v, table));
  const Atom* trak = t.at({"moov", "trak"});
  ASSERT_TRUE(trak);
  // The edit list has to stand between the track header and the media, so the order is compared
  // and not just the presence.
  EXPECT_EQ(t.types(trak), (std::vector<std::string>{"tkhd", "edts", "mdia"}));
  EXPECT_EQ(t.bytes_at({"moov", "trak", "edts"}),
            mb::container("edts", {mb::full_atom("elst", 0, mb::join({mb::be32(1), mb::be32(300), mb::be32(300),
                                                                      mb::be32(0x10000)}))}));
  // In a version 0 header the matrix starts at byte 48 and its nine values end at 84; width and
  // height complete the 92 bytes. Bytes 48 and 80 therefore hold the first and the ninth matrix
  // value.
  const mb::Bytes tkhd = t.bytes_at({"moov", "trak", "tkhd"});
  ASSERT_EQ(tkhd.size(), 92u);
  EXPECT_EQ(mb::Bytes(tkhd.begin() + 48, tkhd.begin() + 52), mb::be32(1));
  EXPECT_EQ(mb::Bytes(tkhd.begin() + 80, tkhd.begin() + 84), mb::be32(9));
  const Atom* stbl = t.at({"moov", "trak", "mdia", "minf", "stbl"});
  // ctts and stss appear here because offsets and sync were given; co64 takes the place of stco,
  // never beside it, once one offset needs 64 bits.
  EXPECT_EQ(t.types(stbl), (std::vector<std::string>{"stsd", "stts", "ctts", "stss", "stsc", "stsz", "co64"}));
  EXPECT_EQ(t.bytes_at({"moov", "trak", "mdia", "minf", "stbl", "ctts"}),
            mb::full_atom("ctts", 0, mb::join({mb::be32(2), mb::be32(2), mb::be32(200), mb::be32(1), mb::be32(0)})));
  EXPECT_EQ(t.bytes_at({"moov", "trak", "mdia", "minf", "stbl", "stss"}),
            mb::full_atom("stss", 0, mb::join({mb::be32(2), mb::be32(1), mb::be32(3)})));
  EXPECT_EQ(t.bytes_at({"moov", "trak", "mdia", "minf", "stbl", "co64"}),
            mb::chunk_offsets({36, 136, k2to32}, true));
}

// Chunks of the given numbers of moments, where a moment is one sample in each channel. The first
// chunk lies at 1000, and the step of 4 bytes a moment fits 16-bit stereo; the tests that ask for
// other formats do not look at the offsets.
pr::SoundChunks sound_of(std::vector<uint32_t> frames, uint32_t rate = 48000, uint16_t channels = 2,
                         uint16_t bits = 16) {
  pr::SoundChunks s{rate, channels, bits, {}};
  uint64_t at = 1000;
  for (uint32_t f : frames) {
    s.chunks.push_back({at, f});
    at += f * 4;
  }
  return s;
}

TEST(RebuiltMovieAtoms, TrackIdsWithSoundAndTimecode) {
  // No sound, no timecode: the next track ID is 2.
  {
    const Tree t(moov_of(video(), table_of(2)));
    EXPECT_EQ(t.types(t.at({"moov"})), (std::vector<std::string>{"mvhd", "trak"}));
    // The next track ID is the last field of mvhd, so it is read from the end of the atom.
    const mb::Bytes mvhd = t.bytes_at({"moov", "mvhd"});
    EXPECT_EQ(mb::Bytes(mvhd.end() - 4, mvhd.end()), mb::be32(2));
  }
  // Two sound tracks and a timecode.
  pr::WrittenVideo v = video();
  // 90000 frames at 25 a second are one hour: 25 x 3600.
  v.timecode = Timecode{90000, 25, false};
  // Tracks are numbered in the order they are written: pictures 1, the sounds 2 and 3, the
  // timecode 4, which leaves 5 as the next free ID.
  const Tree t(moov_of(v, table_of(2), {sound_of({1920, 1920}), sound_of({1920, 1920})}, true, 5000));
  EXPECT_EQ(t.types(t.at({"moov"})), (std::vector<std::string>{"mvhd", "trak", "trak", "trak", "trak"}));
  const mb::Bytes mvhd = t.bytes_at({"moov", "mvhd"});
  EXPECT_EQ(mb::Bytes(mvhd.end() - 4, mvhd.end()), mb::be32(5));
  for (uint32_t id : {1u, 2u, 3u, 4u}) {
    // The path holds a view of a temporary string; that is sound because the temporary lives until
    // the end of this full expression, after bytes_at has returned. The path index counts from 0
    // and track IDs from 1.
    const mb::Bytes tkhd = t.bytes_at({"moov", "trak#" + std::to_string(id - 1), "tkhd"});
    ASSERT_GE(tkhd.size(), 24u);
    EXPECT_EQ(mb::Bytes(tkhd.begin() + 20, tkhd.begin() + 24), mb::be32(id));
  }
  EXPECT_EQ(t.types(t.at({"moov", "trak"})), (std::vector<std::string>{"tkhd", "mdia", "tref"}));
  // The picture track refers to its timecode by ID: a 20-byte tref holds a 12-byte tmcd entry with
  // track ID 4. The explicit length keeps the zero bytes that would otherwise end the literal.
  EXPECT_EQ(t.bytes_at({"moov", "trak", "tref"}), text_bytes(std::string("\0\0\0\x14tref\0\0\0\x0ctmcd\0\0\0\x04", 20)));
}

// The lpcm entry and the tables of one sound track, with the chunk runs of a 29.97 cycle.
TEST(RebuiltMovieAtoms, ASoundTrack) {
  // The five chunks hold 3 x 1602 + 2 x 1601 = 8008 moments, the count expected in stts, stsz and
  // mdhd below.
  const Tree t(moov_of(video(24000, 1001), table_of(5), {sound_of({1602, 1601, 1602, 1601, 1602}, 48000, 2, 24)}));
  // A version 2 sound description, which states the rate as a 64-bit float. The last four values
  // are 24 bits, the format flags 12 (signed integer, 4, and packed, 8, with the big-endian flag
  // clear), 6 bytes a moment for two 3-byte samples, and 1 moment a packet.
  const mb::Bytes lpcm = mb::join(
      {mb::be32(72), text_bytes("lpcm"), zeros(6), mb::be16(1), mb::be16(2), zeros(6), mb::be16(3), mb::be16(16),
       mb::be16(0xFFFE), mb::be16(0), mb::be32(0x10000), mb::be32(72), mb::be64(0x40E7700000000000),  // 48000.0
       mb::be32(2), mb::be32(0x7F000000), mb::be32(24), mb::be32(12), mb::be32(6), mb::be32(1)});
  EXPECT_EQ(t.bytes_at({"moov", "trak#1", "mdia", "minf", "stbl", "stsd"}), mb::stsd({lpcm}));
  // An entry gives the first chunk it rules, the moments in a chunk and the description number.
  // Neighbouring chunks differ throughout this cycle, so none can share an entry.
  EXPECT_EQ(t.bytes_at({"moov", "trak#1", "mdia", "minf", "stbl", "stsc"}),
            mb::stsc({{1, 1602, 1}, {2, 1601, 1}, {3, 1602, 1}, {4, 1601, 1}, {5, 1602, 1}}));
  // For sound a sample is one moment and the timescale is the sample rate, so each lasts 1 unit
  // and a single run is enough.
  EXPECT_EQ(t.bytes_at({"moov", "trak#1", "mdia", "minf", "stbl", "stts"}), mb::stts({{8008, 1}}));
  // The constant size of 6 bytes spares a list of 8008 entries.
  EXPECT_EQ(t.bytes_at({"moov", "trak#1", "mdia", "minf", "stbl", "stsz"}), mb::stsz(6, 8008));
  EXPECT_EQ(t.bytes_at({"moov", "trak#1", "mdia", "minf", "smhd"}), mb::atom("smhd", zeros(8)));
  EXPECT_EQ(t.bytes_at({"moov", "trak#1", "mdia", "hdlr"}), named_handler("mhlr", "soun", "SoundHandler"));
  EXPECT_EQ(t.bytes_at({"moov", "trak#1", "mdia", "mdhd"}),
            mb::full_atom("mdhd", 0, mb::join({mb::be32(0), mb::be32(0), mb::be32(48000), mb::be32(8008), mb::be32(0)})));
  const mb::Bytes tkhd = t.bytes_at({"moov", "trak#1", "tkhd"});
  // Byte 40 starts the layer and group, both zero, followed by the volume: 1.0 as 8.8 fixed point
  // is 0x0100. The picture track has zero there.
  EXPECT_EQ(mb::Bytes(tkhd.begin() + 40, tkhd.begin() + 48), mb::join({mb::be32(0), mb::be32(0x01000000)}));
  const Tree runs2(moov_of(video(), table_of(3), {sound_of({1602, 1602, 1601})}));
  // Chunks 1 and 2 hold the same count and share an entry; a new one starts at chunk 3, where the
  // count changes.
  EXPECT_EQ(runs2.bytes_at({"moov", "trak#1", "mdia", "minf", "stbl", "stsc"}), mb::stsc({{1, 1602, 1}, {3, 1601, 1}}));
}

TEST(RebuiltMovieAtoms, SoundDurationsRoundUpInMovieUnits) {
  // At 24000 movie units a second, 48000 moments at 48 kHz are exactly 24000 units. One moment
  // more comes to 24000.5 and is stated as 24001, so the end of the sound is not cut off.
  for (const auto& [frames, duration] : std::vector<std::pair<uint32_t, uint32_t>>{{48000, 24000}, {48001, 24001}}) {
    // The single frame lasts 1000 units, far less than the sound, so the sound decides the length
    // of the movie.
    const Tree t(moov_of(video(24000, 1000), table_of(1), {sound_of({frames})}));
    const mb::Bytes tkhd = t.bytes_at({"moov", "trak#1", "tkhd"});
    // Byte 28 of a version 0 track header is the duration in movie units, not in the sound's own
    // timescale.
    EXPECT_EQ(mb::Bytes(tkhd.begin() + 28, tkhd.begin() + 32), mb::be32(duration));
    // The movie lasts as long as its longest track.
    const mb::Bytes mvhd = t.bytes_at({"moov", "mvhd"});
    EXPECT_EQ(mb::Bytes(mvhd.begin() + 24, mvhd.begin() + 28), mb::be32(duration));
  }
}

TEST(RebuiltMovieAtoms, IndexesThatCannotStateTheirRecording) {
  struct Case {
    const char* name;
    pr::WrittenVideo video;
    std::vector<TableEntry> table;
    std::vector<pr::SoundChunks> sounds;
    std::string error;
  };
  // Each case reaches exactly 2^32, one more than a 32-bit duration can state: 2 frames of 2^31
  // units; 2^31 + 2^31 moments; and 2^12 moments at 1 Hz, which are 4096 seconds of 2^20 movie
  // units.
  const std::vector<Case> cases = {
      {"pictures of 2^32 units", video(100, 1u << 31), table_of(2), {}, "the recording is longer than its index can state"},
      {"sound of 2^32 moments", video(), table_of(2), {sound_of({1u << 31, 1u << 31})},
       "the sound is longer than its index can state"},
      {"sound of 2^32 movie units", video(1u << 20, 1), table_of(2), {sound_of({1u << 12}, 1)},
       "the sound is longer than its index can state"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Called directly and not through moov_of, which would record the expected error as a test
    // failure.
    auto moov = pr::movie_atom_with_sound(c.video, c.table, c.sounds, false, 0);
    ASSERT_FALSE(moov.ok());
    EXPECT_EQ(moov.error().text(), c.error);
  }
}

TEST(RebuiltMovieAtoms, WhenATimecodeIsWritten) {
  struct Case {
    const char* name;
    uint32_t timescale, frame_duration;
    Timecode timecode;
    // How many frames share one timecode number, or nothing when the timecode cannot be written
    // for this frame rate.
    std::optional<uint32_t> ratio;
  };
  // The frame rate, rounded to a whole number, must be a whole multiple of the timecode's rate.
  // 5000 / 100 = 50 over 25 gives 2, and 30000 / 1001 counts as 30 and gives 1, but 60 over 24 is
  // 2.5 and 25 over 50 is one half, so those two get none.
  const std::vector<Case> cases = {
      {"25 on 25", 2500, 100, {0, 25, false}, 1},
      {"25 on 50", 5000, 100, {0, 25, false}, 2},
      {"24 on 60", 60000, 1000, {0, 24, false}, std::nullopt},
      {"30 drop-frame on 29.97", 30000, 1001, {0, 30, true}, 1},
      {"50 on 25", 2500, 100, {0, 50, false}, std::nullopt},
      {"rate 0", 2500, 100, {0, 0, false}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pr::WrittenVideo v = video(c.timescale, c.frame_duration);
    v.timecode = c.timecode;
    EXPECT_EQ(pr::timecode_ratio(v), c.ratio);
  }
  // A frame duration of 0 gives no frame rate to compare with, so there is no ratio even though a
  // timecode is set.
  pr::WrittenVideo none = video(2500, 0);
  none.timecode = Timecode{0, 25, false};
  EXPECT_EQ(pr::timecode_ratio(none), std::nullopt);
  EXPECT_EQ(pr::timecode_ratio(video()), std::nullopt);
}

TEST(RebuiltMovieAtoms, TheTimecodeTrack) {
  const mb::Bytes dref = pr::data_reference();
  // A frame lasts 1001 units of 60000 and two frames share a number, so one timecode tick is 2002
  // units. The sample offset is the largest that still fits a 32-bit stco.
  const mb::Bytes tc = pr::timecode_track_atom(4, Timecode{17982, 30, true}, 2, k2to32 - 1, 60000, 1001, 600600, dref);
  const mb::Bytes tkhd = mb::full_atom(
      "tkhd", 0,
      mb::join({mb::be32(0), mb::be32(0), mb::be32(4), mb::be32(0), mb::be32(600600), zeros(8), zeros(8), identity(),
                mb::be32(0), mb::be32(0)}),
      0xF);
  // The timecode has no picture or sound header of its own, so its media uses the general one:
  // gmin, and a tmcd atom holding the text style. The closing zero byte in tcmi is an empty font
  // name with its length in front.
  const mb::Bytes gmhd = mb::container(
      "gmhd", {mb::full_atom("gmin", 0, mb::join({mb::be16(0x40), mb::be16(0x8000), mb::be16(0x8000), mb::be16(0x8000),
                                                  mb::be16(0), mb::be16(0)})),
               mb::container("tmcd", {mb::full_atom("tcmi", 0, mb::join({mb::be16(0), mb::be16(0), mb::be16(12),
                                                                         mb::be16(0), zeros(6), mb::be16(0xFFFF),
                                                                         mb::be16(0xFFFF), mb::be16(0xFFFF), {0}}))})});
  // The flags 3 join drop-frame (1) with wrapping at 24 hours (2). Timescale, tick length and the
  // 30 numbers a second follow, for 34 bytes in all.
  const mb::Bytes entry = mb::atom("tmcd", mb::join({zeros(6), mb::be16(1), mb::be32(0), mb::be32(3), mb::be32(60000),
                                                     mb::be32(2002), {30, 0}}));
  // The whole track is one 4-byte sample that lasts as long as the recording; players count on
  // from the number it holds.
  const mb::Bytes stbl = mb::container(
      "stbl", {mb::stsd({entry}), mb::stts({{1, 600600}}), mb::stsc({{1, 1, 1}}), mb::stsz(4, 1),
               mb::chunk_offsets({k2to32 - 1})});
  const mb::Bytes mdia = mb::container(
      "mdia", {mb::full_atom("mdhd", 0, mb::join({mb::be32(0), mb::be32(0), mb::be32(60000), mb::be32(600600), mb::be32(0)})),
               named_handler("mhlr", "tmcd", "TimeCodeHandler"),
               mb::container("minf", {gmhd, named_handler("dhlr", "url ", "DataHandler"),
                                      mb::container("dinf", {golden_dref()}), stbl})});
  EXPECT_EQ(tc, mb::container("trak", {tkhd, mdia}));
  EXPECT_EQ(dref, golden_dref());

  // A sample at 2^32 needs 64 bits; a tick past 32 bits is stated as the largest one.
  const Tree wide(pr::timecode_track_atom(2, Timecode{0, 25, false}, 2, k2to32, 100, 1u << 31, 1, dref));
  // The offset is 2^32, one past the case above, so the table changes from stco to co64.
  EXPECT_EQ(wide.bytes_at({"trak", "mdia", "minf", "stbl", "co64"}), mb::chunk_offsets({k2to32}, true));
  const mb::Bytes stsd = wide.bytes_at({"trak", "mdia", "minf", "stbl", "stsd"});
  // The entry follows 16 bytes of stsd header, version and entry count; the positions below are
  // counted from there, with the flags at 20 and the tick length at 28.
  ASSERT_EQ(stsd.size(), 16u + 34u);
  EXPECT_EQ(mb::Bytes(stsd.begin() + 16 + 20, stsd.begin() + 16 + 24), mb::be32(2));  // not drop-frame
  // Two frames of 2^31 units make a tick of 2^32, which is held at the largest 32-bit value and
  // not allowed to wrap to 0.
  EXPECT_EQ(mb::Bytes(stsd.begin() + 16 + 28, stsd.begin() + 16 + 32), mb::be32(0xFFFFFFFF));
}

// --- Descriptions.

prores::FrameFormat format_of(const test_support::ProResFrameSpec& spec, uint8_t primaries, uint8_t alpha) {
  auto frame = test_support::build_prores_frame(spec);
  auto start = prores::read_frame_start(frame);
  EXPECT_TRUE(start.ok());
  prores::FrameFormat f = start.ok() ? start->format : prores::FrameFormat{};
  // Set after parsing, so that a test chooses the primaries and alpha itself, whatever the built
  // frame holds.
  f.color_primaries = primaries;
  f.alpha_channel_type = alpha;
  return f;
}

TEST(RebuiltDescriptions, FromAFrameHeader) {
  test_support::ProResFrameSpec odd;
  odd.width = 1921;
  odd.height = 1081;
  // The interlace value decides the fiel atom: 0 gives {1, 0} for progressive, 1 gives {2, 9} for
  // top field first, and 2 gives {2, 14} for bottom field first.
  odd.interlace = 2;
  const prores::FrameFormat bottom = format_of(odd, 1, 0);
  const pr::VideoDescription d = pr::written_description(bottom, prores::Profile::hq);
  std::string name = "Apple ProRes 422 HQ";
  // The fixed part of a picture entry after its 8-byte header. 0x480000 is 72 dots an inch in
  // 16.16, and the name fills a 32-byte field: the length byte 19, 19 letters and 12 zeros.
  const mb::Bytes payload = mb::join(
      {zeros(6), mb::be16(1), mb::be16(0), mb::be16(0), text_bytes("appl"), mb::be32(0), mb::be32(0x3FF),
       mb::be16(1921), mb::be16(1081), mb::be32(0x480000), mb::be32(0x480000), mb::be32(0), mb::be16(1),
       {static_cast<uint8_t>(name.size())}, text_bytes(name), zeros(31 - name.size()), mb::be16(24), mb::be16(0xFFFF)});
  ASSERT_EQ(payload.size(), 78u);
  // Primaries of 1 bring a colr atom, written after fiel; the unspecified value 2 used below
  // leaves it out.
  const mb::Bytes colr = mb::atom("colr", mb::join({text_bytes("nclc"), mb::be16(1), mb::be16(1), mb::be16(1)}));
  EXPECT_EQ(d.sample_entry, mb::atom("apch", mb::join({payload, mb::atom("fiel", {2, 14}), colr})));
  EXPECT_EQ(d.width, 1921);
  EXPECT_EQ(d.height, 1081);
  EXPECT_EQ(d.profile, prores::Profile::hq);
  // A frame header says nothing about timing or position, so these fields stay empty or zero and
  // the caller has to supply a timescale and frame duration before writing.
  EXPECT_TRUE(d.frame_offsets.empty() && d.runs.empty() && !d.display);
  EXPECT_EQ(d.timescale, 0u);
  EXPECT_EQ(d.frame_duration, 0u);

  // 4444 with alpha and unspecified primaries: depth 32, no colr; progressive and top field first.
  test_support::ProResFrameSpec spec;
  spec.chroma_format = 3;
  const pr::VideoDescription alpha = pr::written_description(format_of(spec, 2, 1), prores::Profile::four_four);
  // 8 bytes of header, 78 of fixed fields and 10 of fiel: the size itself shows that no colr was
  // added.
  ASSERT_EQ(alpha.sample_entry.size(), 96u);
  EXPECT_EQ(std::string(alpha.sample_entry.begin() + 4, alpha.sample_entry.begin() + 8), "ap4h");
  EXPECT_EQ(std::string(alpha.sample_entry.begin() + 51, alpha.sample_entry.begin() + 68), "Apple ProRes 4444");
  // Byte 50 is the length in front of the compressor name, whose 17 letters run from 51 to 68; the
  // depth lies at 82, after the rest of the 32-byte field.
  EXPECT_EQ(alpha.sample_entry[50], 17);
  EXPECT_EQ(mb::Bytes(alpha.sample_entry.begin() + 82, alpha.sample_entry.begin() + 84), mb::be16(32));
  EXPECT_EQ(mb::Bytes(alpha.sample_entry.end() - 10, alpha.sample_entry.end()), mb::atom("fiel", {1, 0}));
  spec.interlace = 1;
  const pr::VideoDescription top = pr::written_description(format_of(spec, 0, 0), prores::Profile::proxy);
  // The entry ends with fiel, so primaries of 0 add no colr after it either.
  EXPECT_EQ(mb::Bytes(top.sample_entry.end() - 10, top.sample_entry.end()), mb::atom("fiel", {2, 9}));
}

// A ProRes track of the builder: its own timing and tables.
mb::TrackSpec prores_track(std::vector<mb::TimingRun> runs, mb::Bytes media_header = mb::mdhd(2500, 0)) {
  // Three frames in two chunks: two at 100 with sizes 10 and 20, and one at 500, which puts them
  // at offsets 100, 110 and 500.
  mb::TrackSpec t;
  t.sample_entries = {mb::visual_entry("apcn", 320, 240)};
  t.media_header = std::move(media_header);
  mb::ChunkLayout layout;
  layout.chunk_offsets = {100, 500};
  layout.samples_per_chunk = {2, 1};
  layout.sample_sizes = {10, 20, 30};
  t.tables = mb::chunk_tables(layout);
  // The first table is stts and the second stsz. The cases below replace or remove tables by that
  // position, so the order matters. The runs need not count three samples.
  t.tables[0] = mb::stts(runs);
  return t;
}

common::Result<std::optional<pr::VideoDescription>> description_of(const mb::Bytes& file) {
  MemorySource source(file);
  return pr::read_video_description(source);
}

TEST(RebuiltDescriptions, FromARecordingsIndex) {
  mb::TrackSpec sound;
  sound.handler = "soun";
  sound.sample_entries = {mb::sound_entry({})};
  mb::TrackSpec track = prores_track({{10, 1001}, {10, 1000}}, mb::mdhd(30000, 0, 1));
  track.display = std::pair{320u << 16, 240u << 16};
  // The sound track comes first, so the reader has to pass over a track that is not ProRes to
  // reach the right one.
  const mb::Bytes file = mb::movie_atom({mb::track(sound), mb::track(track)});
  auto d = description_of(file);
  ASSERT_TRUE(d.ok()) << d.error().text();
  ASSERT_TRUE(d->has_value());
  const pr::VideoDescription& v = **d;
  EXPECT_EQ(v.sample_entry, mb::visual_entry("apcn", 320, 240));
  EXPECT_EQ(v.profile, prores::Profile::standard);
  EXPECT_EQ(v.width, 320);
  EXPECT_EQ(v.height, 240);
  EXPECT_EQ(v.timescale, 30000u);
  EXPECT_EQ(v.frame_duration, 1001u);  // equal totals: the larger delta
  ASSERT_EQ(v.runs.size(), 2u);
  EXPECT_EQ(v.frame_offsets, (std::vector<uint64_t>{100, 110, 500}));
  EXPECT_EQ(v.display, (std::pair{320u << 16, 240u << 16}));
  MemorySource source(file);
  auto tree = container::parse_atoms(source, 8, 1000);
  // The track offset identifies the trak the description came from; here that is the second, index
  // 1.
  EXPECT_EQ(v.track_offset, Tree::child(tree->atoms.at(0).children, "trak", 1)->offset);

  // A version 1 track header keeps the size further on; the delta with most samples wins.
  track = prores_track({{10, 1000}, {3, 1001}, {8, 1000}});
  // Version 1 stores the times and the duration in 64 bits, which moves the display size to a
  // later position.
  track.track_header_version = 1;
  track.display = std::pair{1u << 16, 2u << 16};
  auto v1 = description_of(mb::movie_atom({mb::track(track)}));
  ASSERT_TRUE(v1.ok() && v1->has_value());
  EXPECT_EQ((*v1)->display, (std::pair{1u << 16, 2u << 16}));
  // The two runs of 1000 cover 18 samples against 3 for 1001, so 1000 is the frame duration.
  EXPECT_EQ((*v1)->frame_duration, 1000u);
  EXPECT_EQ((*v1)->timescale, 2500u);
}

TEST(RebuiltDescriptions, RecordingsWithoutAUsableProResTrack) {
  // Starts from a track that would be accepted and changes one thing, so each case fails for the
  // reason in its name.
  const auto without = [](auto change) {
    mb::TrackSpec t = prores_track({{3, 100}});
    change(t);
    return mb::movie_atom({mb::track(t)});
  };
  mb::Bytes short_entry = mb::visual_entry("apch");
  // A picture entry needs 8 + 78 = 86 bytes before any extension. The low byte of its size is
  // lowered to match, so that the atom is well formed and merely too short.
  short_entry.resize(85);
  short_entry[3] = 85;
  struct Case {
    const char* name;
    mb::Bytes file;
  };
  const std::vector<Case> cases = {
      {"no moov", mb::atom("mdat", zeros(16))},
      {"an empty moov", mb::atom("moov")},
      {"a sound track only", without([](mb::TrackSpec& t) { t.handler = "soun"; })},
      {"H.264 pictures", without([](mb::TrackSpec& t) { t.sample_entries = {mb::visual_entry("avc1")}; })},
      {"no sample description", without([](mb::TrackSpec& t) { t.sample_entries = {}; })},
      {"an entry of 85 bytes", without([&](mb::TrackSpec& t) { t.sample_entries = {short_entry}; })},
      {"no stts", without([](mb::TrackSpec& t) { t.tables.erase(t.tables.begin()); })},
      {"a timescale of 0", without([](mb::TrackSpec& t) { t.media_header = mb::mdhd(0, 0); })},
      {"a media header too short", without([](mb::TrackSpec& t) { t.media_header = mb::full_atom("mdhd", 0, zeros(8)); })},
      {"only runs of delta 0", without([](mb::TrackSpec& t) { t.tables[0] = mb::stts({{3, 0}}); })},
      {"no runs", without([](mb::TrackSpec& t) { t.tables[0] = mb::stts({}); })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = description_of(c.file);
    // A recording with no usable ProRes track is an ordinary answer, success with an empty
    // optional; errors are kept for indexes that cannot be read.
    ASSERT_TRUE(d.ok()) << d.error().text();
    EXPECT_FALSE(d->has_value());
  }
  // Tables that do not add up leave the description without frame offsets.
  auto loose = description_of(without([](mb::TrackSpec& t) { t.tables[1] = mb::stsz(0, 4, {1, 2, 3, 4}); }));
  // The sizes now list 4 frames while the chunks hold 2 + 1 = 3. The sample positions cannot be
  // trusted and are left out, but the entry and the timing are still usable.
  ASSERT_TRUE(loose.ok() && loose->has_value());
  EXPECT_TRUE((*loose)->frame_offsets.empty());
  // A handler larger than a header can be fails the reading.
  const mb::Bytes big_handler = mb::movie_atom(
      {mb::container("trak", {mb::container("mdia", {mb::atom("hdlr", zeros(4097))})})});
  auto refused = description_of(big_handler);
  // Unlike a missing part, an oversized handler makes the whole reading fail, and the error names
  // the atom.
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().text(), "the hdlr atom is larger than expected");
}

// The tables of one track, as (offset, size) pairs.
std::optional<std::vector<pr::IndexedSample>> samples_of(const std::vector<mb::Bytes>& tables) {
  // indexed_samples takes the children of an stbl, so the tables are wrapped in one and parsed
  // like a real index.
  const mb::Bytes stbl = mb::container("stbl", tables);
  MemorySource source(stbl);
  auto tree = container::parse_atoms(source, 8, 1000);
  EXPECT_TRUE(tree.ok());
  return pr::indexed_samples(source, tree->atoms.at(0).children);
}

TEST(RebuiltDescriptions, SamplesFromTheTables) {
  using S = pr::IndexedSample;
  using V = std::vector<S>;
  struct Case {
    const char* name;
    std::vector<mb::Bytes> tables;
    // An empty list means sound tables that hold no samples; nullopt means that the tables do not
    // agree or cannot be read.
    std::optional<V> samples;
  };
  // In the first case chunk 1 at 100 holds two frames, so the second lies at 100 + 10 = 110, and
  // chunk 2 starts afresh at 500. In the overflow case the second frame would lie at UINT64_MAX -
  // 8 + 16, which wraps around, so the tables are refused.
  const std::vector<Case> cases = {
      {"sizes listed, chunks of 2 and 1",
       {mb::stsz(0, 3, {10, 20, 30}), mb::stsc({{1, 2, 1}, {2, 1, 1}}), mb::chunk_offsets({100, 500})},
       V{{100, 10}, {110, 20}, {500, 30}}},
      {"a constant size", {mb::stsz(8, 3), mb::stsc({{1, 3, 1}}), mb::chunk_offsets({40})}, V{{40, 8}, {48, 8}, {56, 8}}},
      {"an stsc starting at chunk 3 still rules chunk 1",
       {mb::stsz(4, 2), mb::stsc({{3, 1, 1}}), mb::chunk_offsets({0, 9})}, V{{0, 4}, {9, 4}}},
      {"the list ends when the count is reached",
       {mb::stsz(4, 3), mb::stsc({{1, 2, 1}}), mb::chunk_offsets({0, 100, 200})}, V{{0, 4}, {4, 4}, {100, 4}}},
      {"64-bit offsets when there is no stco",
       {mb::stsz(4, 1), mb::stsc({{1, 1, 1}}), mb::chunk_offsets({k2to32}, true)}, V{{k2to32, 4}}},
      {"no samples", {mb::stsz(4, 0), mb::stsc({}), mb::chunk_offsets({})}, V{}},
      {"fewer samples than counted", {mb::stsz(4, 3), mb::stsc({{1, 1, 1}}), mb::chunk_offsets({0, 4})}, std::nullopt},
      {"no stsc entries", {mb::stsz(4, 1), mb::stsc({}), mb::chunk_offsets({0})}, std::nullopt},
      {"an stsc entry past its payload",
       {mb::stsz(4, 1), mb::full_atom("stsc", 0, mb::join({mb::be32(2), mb::be32(1), mb::be32(1), mb::be32(1)})),
        mb::chunk_offsets({0})},
       std::nullopt},
      {"a size entry past its payload", {mb::stsz(0, 2, {5}), mb::stsc({{1, 2, 1}}), mb::chunk_offsets({0})}, std::nullopt},
      {"a chunk offset past its payload",
       {mb::stsz(4, 2), mb::stsc({{1, 1, 1}}), mb::full_atom("stco", 0, mb::join({mb::be32(2), mb::be32(0)}))},
       std::nullopt},
      {"offsets that overflow",
       {mb::stsz(0, 2, {16, 16}), mb::stsc({{1, 2, 1}}), mb::chunk_offsets({UINT64_MAX - 8}, true)}, std::nullopt},
      {"more than 4,000,000 samples", {mb::stsz(4, 4'000'001), mb::stsc({{1, 4'000'001, 1}}), mb::chunk_offsets({0})},
       std::nullopt},
      {"no stsz", {mb::stsc({{1, 1, 1}}), mb::chunk_offsets({0})}, std::nullopt},
      {"an stsz too short", {mb::full_atom("stsz", 0, mb::be32(0)), mb::stsc({{1, 1, 1}}), mb::chunk_offsets({0})},
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(samples_of(c.tables), c.samples);
  }
  // Exactly 4,000,000 samples of one chunk are listed.
  auto most = samples_of({mb::stsz(1, 4'000'000), mb::stsc({{1, 4'000'000, 1}}), mb::chunk_offsets({0})});
  // The limit is inclusive: 4,000,000 samples are listed, while the case above with one more is
  // refused.
  ASSERT_TRUE(most);
  EXPECT_EQ(most->size(), 4'000'000u);
  EXPECT_EQ(most->back(), (S{3'999'999, 1}));
}

// --- Timecode text and sound placement.

TEST(RebuiltTimecode, Text) {
  struct Case {
    Timecode timecode;
    std::string text;
  };
  // Drop-frame skips numbers, not frames: at 30 a second, 2 numbers in each minute but every
  // tenth. Ten minutes are thus 18000 - 9 x 2 = 17982 frames, and frame 1800 shows as ;02. At 60 a
  // second 4 numbers are skipped. Counts of a whole day, 2,160,000 at 25 or 2,589,408 at 30
  // drop-frame, wrap to zero.
  const std::vector<Case> cases = {
      {{17982, 30, true}, "00:10:00;00"},  {{1800, 30, true}, "00:01:00;02"},   {{1799, 30, true}, "00:00:59;29"},
      {{2'160'000, 25, false}, "00:00:00:00"}, {{2'159'999, 25, false}, "23:59:59:24"}, {{90000, 25, false}, "01:00:00:00"},
      {{12345, 0, false}, "00:00:00:00"},  {{12345, 0, true}, "00:00:00;00"},   {{3600, 60, true}, "00:01:00;04"},
      {{107892, 30, true}, "01:00:00;00"}, {{2'589'408, 30, true}, "00:00:00;00"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.timecode.shows(), c.text) << c.timecode.frames;
}

TEST(RebuiltTimecode, Fields) {
  struct Case {
    uint32_t h, m, s, f;
    uint8_t rate;
    bool drop;
    std::optional<uint32_t> frames;
  };
  // Nothing is returned for a time that no frame shows: 00:01:00;00 at 30 drop-frame is a skipped
  // number, as is ;03 at 60. Drop-frame at 25, a rate of 0, and fields past their range are
  // refused too.
  const std::vector<Case> cases = {
      {0, 1, 0, 2, 30, true, 1800},   {0, 1, 0, 0, 30, true, std::nullopt}, {0, 10, 0, 0, 30, true, 17982},
      {0, 0, 0, 0, 25, true, std::nullopt}, {24, 0, 0, 0, 25, false, std::nullopt}, {23, 59, 59, 24, 25, false, 2'159'999},
      {1, 0, 0, 0, 25, false, 90000}, {0, 0, 0, 25, 25, false, std::nullopt}, {0, 0, 0, 0, 0, false, std::nullopt},
      {0, 60, 0, 0, 25, false, std::nullopt}, {0, 0, 60, 0, 25, false, std::nullopt}, {0, 1, 0, 4, 60, true, 3600},
      {0, 1, 0, 3, 60, true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.h) + ":" + std::to_string(c.m) + ":" + std::to_string(c.s) + ":" + std::to_string(c.f));
    const auto tc = Timecode::shown_as(c.h, c.m, c.s, c.f, c.rate, c.drop);
    ASSERT_EQ(tc.has_value(), c.frames.has_value());
    if (tc) {
      EXPECT_EQ(*tc, (Timecode{*c.frames, c.rate, c.drop}));
      // Back to the same text.
      char text[32];
      // A semicolon before the frames marks drop-frame, the same form that shows() gives.
      std::snprintf(text, sizeof text, "%02u:%02u:%02u%c%02u", c.h, c.m, c.s, c.drop ? ';' : ':', c.f);
      EXPECT_EQ(tc->shows(), text);
    }
  }
}

std::vector<uint64_t> lengths(const pr::PiecesBeside& p) {
  std::vector<uint64_t> out;
  for (const Piece& piece : p.pieces) out.push_back(piece.length());
  return out;
}

TEST(RebuiltSoundPlacement, PiecesBesideFrames) {
  using F = std::optional<pr::FoundSound>;
  // An empty entry stands for a frame whose sound was not found.
  const F none;
  // The 29.97 cycle, then frames 5 and 6 missing: each gets its phase's length.
  std::vector<F> cycle = {pr::FoundSound{0, 1602}, pr::FoundSound{2000, 1601}, pr::FoundSound{4000, 1602},
                          pr::FoundSound{6000, 1601}, pr::FoundSound{8000, 1602}, none, none};
  auto placed = pr::pieces_beside(cycle);
  ASSERT_TRUE(placed);
  // The phase is the index modulo 5. Frame 5 has phase 0 and takes 1602 like frame 0; frame 6 has
  // phase 1 and takes 1601 like frame 1.
  EXPECT_EQ(lengths(*placed), (std::vector<uint64_t>{1602, 1601, 1602, 1601, 1602, 1602, 1601}));
  EXPECT_EQ(placed->bytes, 1602u * 4 + 1601 * 3);
  // Silence counts just the bytes filled in for frames 5 and 6, while the total above includes
  // them.
  EXPECT_EQ(placed->silence, 1602u + 1601);
  const auto* first = std::get_if<Piece::Source>(&placed->pieces[1].value);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->offset, 2000u);
  EXPECT_TRUE(std::holds_alternative<Piece::Zeros>(placed->pieces[6].value));

  // One entry found: every missing one gets its length, whatever its phase.
  auto one = pr::pieces_beside(std::vector<F>{none, none, pr::FoundSound{9, 6400}, none, none, none, none});
  ASSERT_TRUE(one);
  // With a single length known, phases without an entry of their own fall back to the length most
  // common overall.
  EXPECT_EQ(lengths(*one), std::vector<uint64_t>(7, 6400));
  EXPECT_EQ(one->silence, 6 * 6400u);

  // Lengths 4 and 6 each found twice in phase 0: its missing entry gets 6; the overall tie
  // (phase 1 has no entries) goes to the larger length too.
  std::vector<F> ties(21);
  ties[0] = pr::FoundSound{0, 4};
  ties[5] = pr::FoundSound{0, 6};
  ties[10] = pr::FoundSound{0, 4};
  ties[15] = pr::FoundSound{0, 6};
  auto tied = pr::pieces_beside(ties);
  ASSERT_TRUE(tied);
  // 20 modulo 5 is 0, so this entry is decided by the tie within its phase; entry 1 has phase 1,
  // which is empty, and is decided by the overall tie.
  EXPECT_EQ(tied->pieces[20].length(), 6u);
  EXPECT_EQ(tied->pieces[1].length(), 6u);

  // With no sound found there is no length to fill the gaps with, so there is no result at all
  // rather than empty pieces.
  EXPECT_FALSE(pr::pieces_beside(std::vector<F>{none, none}));
  EXPECT_FALSE(pr::pieces_beside(std::vector<F>{}));
}

// --- Repeated frames.

PlannedSample stored(uint64_t size = 1) { return {std::nullopt, {Piece::zeros(size)}, size}; }
// Neither pieces nor a target: the sample shows whatever the one before it shows.
PlannedSample repeat() { return {}; }
// Shows sample j, counted from 0, and stores no bytes of its own; j may lie before or after it.
PlannedSample shown_as(uint64_t j) { return {j, {}, 0}; }

TEST(RebuiltShownAgain, EachSampleTakesTheEntryItsChainReaches) {
  struct Case {
    const char* name;
    std::vector<PlannedSample> samples;
    // Offsets of 10 k make it visible in the result which stored sample an entry ended up with.
    std::vector<uint64_t> resolved;  // the offset each entry ends with (stored sample k is at 10 k)
    std::string error;
  };
  // A repeat leads to the sample before it and a shown-again sample to its target, until a stored
  // one is reached. In the gap case sample 2 goes to 1, to 0 and then to 3, so its offset is 30.
  // The loop through repeats goes 0, 2, 1 and back to 0, and is refused.
  const std::vector<Case> cases = {
      {"repeats follow the stored frame", {stored(), repeat(), repeat(), stored(), repeat()}, {0, 0, 0, 30, 30}, ""},
      {"shown again forward and back", {stored(), shown_as(3), stored(), stored(), shown_as(0)}, {0, 30, 20, 30, 0}, ""},
      // The filled gap before the first frame: the repeats reach the stored frame the first
      // sample is shown as, not its empty entry.
      {"a gap before the first frame", {shown_as(3), repeat(), repeat(), stored()}, {30, 30, 30, 30}, ""},
      {"a repeat after a sample shown again", {stored(), stored(), shown_as(0), repeat()}, {0, 10, 0, 0}, ""},
      {"a chain of shown-again samples", {stored(), shown_as(2), shown_as(3), shown_as(0)}, {0, 0, 0, 0}, ""},
      {"no samples", {}, {}, ""},
      {"a first repeat", {repeat(), stored()}, {}, "the recording cannot begin with a repeated frame"},
      {"a first sample shown as itself", {shown_as(0), stored()}, {}, "a frame is shown as one that is not there"},
      {"shown as a sample past the end", {stored(), shown_as(2)}, {}, "a frame is shown as one that is not there"},
      {"a loop", {stored(), shown_as(2), shown_as(1)}, {}, "a frame is shown as one that is not there"},
      {"a loop through repeats", {shown_as(2), repeat(), repeat()}, {}, "a frame is shown as one that is not there"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TableEntry> table(c.samples.size());
    // Stored samples get the size k + 1, so a size of 0 marks an entry that has not been filled.
    for (size_t k = 0; k < c.samples.size(); ++k)
      if (!c.samples[k].pieces.empty()) table[k] = {10 * k, static_cast<uint32_t>(k + 1)};
    // The table is completed in place: entries of stored samples are the input, and the others
    // receive a copy of the entry their chain reaches.
    const auto st = pr::resolve_shown_again(c.samples, table);
    if (!c.error.empty()) {
      ASSERT_FALSE(st.ok());
      EXPECT_EQ(st.error().text(), c.error);
      continue;
    }
    ASSERT_TRUE(st.ok()) << st.error().text();
    std::vector<uint64_t> offsets;
    for (size_t k = 0; k < table.size(); ++k) {
      offsets.push_back(table[k].offset);
      EXPECT_NE(table[k].size, 0u) << k;  // no frame points at an empty entry
    }
    EXPECT_EQ(offsets, c.resolved);
  }
}

// --- Writing.

pr::Written write_ok(const MemorySource& source, const std::vector<PlannedSample>& samples,
                     const pr::WrittenVideo& v, const std::vector<pr::SoundTrack>& sounds, output::Sink& sink,
                     std::optional<uint64_t> limit = std::nullopt) {
  // The last argument is the progress callback, left out here. A failure gives an empty result, so
  // the caller's checks on size fail as well.
  auto written = pr::write_recording_with_sound(source, samples, v, sounds, limit, sink, nullptr);
  EXPECT_TRUE(written.ok()) << written.error().text();
  return written.ok() ? *written : pr::Written{};
}

std::string write_error(const MemorySource& source, const std::vector<PlannedSample>& samples,
                        const pr::WrittenVideo& v, const std::vector<pr::SoundTrack>& sounds, output::Sink& sink,
                        std::optional<uint64_t> limit = std::nullopt) {
  auto written = pr::write_recording_with_sound(source, samples, v, sounds, limit, sink, nullptr);
  // An unexpected success gives the word "written", which then shows up clearly against the
  // expected error text.
  return written.ok() ? "written" : written.error().text();
}

TEST(RebuiltRecording, LayoutOfFramesSoundAndTimecode) {
  const MemorySource source(test_support::pattern_bytes(4096, 5));
  const auto& src = source.bytes();
  // The first frame joins the three kinds of piece, source bytes, held bytes and zeros, whose
  // lengths 30 + 3 + 7 make up its stated size of 40.
  std::vector<PlannedSample> samples = {
      {std::nullopt, {Piece::source(100, 30), Piece::held({1, 2, 3}), Piece::zeros(7)}, 40},
      repeat(),
      {std::nullopt, {Piece::source(1000, 50)}, 50},
      shown_as(0),
  };
  // Chunk k is written right after sample k. In 16-bit stereo a moment is 4 bytes, so each filled
  // chunk of 8 bytes holds 2 moments.
  pr::SoundTrack sound{{{Piece::source(2000, 8)}, {}, {Piece::source(3000, 4), Piece::zeros(4)}}, 48000, 2, 16};
  // 5000 / 100 is 50 frames a second, twice the timecode's 25, so the timecode can be written and
  // each number covers two frames.
  pr::WrittenVideo v = video(5000, 100);
  v.timecode = Timecode{90000, 25, false};
  MemorySink sink;
  std::vector<std::pair<uint64_t, uint64_t>> calls;
  auto written = pr::write_recording_with_sound(source, samples, v, std::vector{sound}, std::nullopt, sink,
                                                [&](uint64_t done, uint64_t all) { calls.push_back({done, all}); });
  ASSERT_TRUE(written.ok()) << written.error().text();
  const std::string& out = sink.bytes;
  EXPECT_EQ(written->size, out.size());
  EXPECT_EQ(written->sha256, common::sha256_hex(out));
  // The literal is split after \x14 because the f of ftyp is a hexadecimal digit and would be read
  // as part of the escape.
  EXPECT_EQ(out.substr(0, 20), std::string("\0\0\0\x14" "ftypqt  \0\0\2\0qt  ", 20));
  // Media: 40 + 8 + 50 + 8 bytes and the 4-byte timecode sample.
  EXPECT_EQ(out.substr(20, 16), std::string("\0\0\0\x08wide\0\0\0\x76" "mdat", 16));
  // Rebuilt in file order: frame 0, its sound, frame 2, its sound, then the timecode sample. The
  // repeated and shown-again samples add nothing.
  std::string media;
  media += std::string(src.begin() + 100, src.begin() + 130) + std::string("\1\2\3", 3) + std::string(7, '\0');
  media += std::string(src.begin() + 2000, src.begin() + 2008);
  media += std::string(src.begin() + 1000, src.begin() + 1050);
  media += std::string(src.begin() + 3000, src.begin() + 3004) + std::string(4, '\0');
  media += std::string("\0\1\x5f\x90", 4);  // 90000
  EXPECT_EQ(out.substr(36, media.size()), media);

  const Tree t(mb::Bytes(out.begin(), out.end()));
  // Samples 1 and 3 repeat the size and offset of sample 0. One stored frame serves three entries,
  // and frame 2 lies at 36 + 40 + 8 = 84.
  EXPECT_EQ(t.bytes_at({"moov", "trak", "mdia", "minf", "stbl", "stsz"}), mb::stsz(0, 4, {40, 40, 50, 40}));
  EXPECT_EQ(t.bytes_at({"moov", "trak", "mdia", "minf", "stbl", "stco"}), mb::chunk_offsets({36, 36, 84, 36}));
  // The sound after frames 0 and 2; the chunk after frame 1 is empty and not listed.
  EXPECT_EQ(t.bytes_at({"moov", "trak#1", "mdia", "minf", "stbl", "stco"}), mb::chunk_offsets({76, 134}));
  // Listing the empty chunk would need an entry of its own; without it both chunks hold 2 moments
  // and share one.
  EXPECT_EQ(t.bytes_at({"moov", "trak#1", "mdia", "minf", "stbl", "stsc"}), mb::stsc({{1, 2, 1}}));
  // The timecode sample follows the last sound: 134 + 8 = 142.
  EXPECT_EQ(t.bytes_at({"moov", "trak#2", "mdia", "minf", "stbl", "stco"}), mb::chunk_offsets({142}));
  // Progress after every sample, then the whole.
  ASSERT_EQ(calls.size(), 5u);
  // 36 bytes of headers, 40 of frame and 8 of sound are done. The total already includes the
  // index, since the whole size is worked out before writing starts.
  EXPECT_EQ(calls[0], (std::pair<uint64_t, uint64_t>{84, out.size()}));
  // The repeated frame writes nothing, yet its progress is still reported, with the count
  // unchanged.
  EXPECT_EQ(calls[1].first, 84u);
  EXPECT_EQ(calls[3].first, 142u);
  EXPECT_EQ(calls[4], (std::pair<uint64_t, uint64_t>{out.size(), out.size()}));
  EXPECT_EQ(sink.finishes, 1);
}

TEST(RebuiltRecording, RefusalsBeforeTheFirstByte) {
  const MemorySource source(test_support::pattern_bytes(4096, 5));
  const auto one_frame = std::vector<PlannedSample>{stored(10)};
  const auto sound = [](std::vector<Piece> chunk, uint16_t channels, uint16_t bits) {
    return std::vector<pr::SoundTrack>{{{std::move(chunk)}, 48000, channels, bits}};
  };
  // The file of one 10-byte frame: 36 + 10 + its moov.
  MemorySink probe;
  // The size is measured from a real write, so the limit cases stay right when the size of the
  // index changes.
  const uint64_t whole = write_ok(source, one_frame, video(), {}, probe).size;
  struct Case {
    const char* name;
    std::vector<PlannedSample> samples;
    std::vector<pr::SoundTrack> sounds;
    std::optional<uint64_t> limit;
    std::string error;
  };
  // 24-bit stereo needs 6 bytes a moment, and 6007 is not a multiple of 6; without channels a
  // moment has no size at all. 2^32 bytes of 8-bit mono are 2^32 moments, one more than a 32-bit
  // count can hold.
  const std::vector<Case> cases = {
      {"a frame of 2^32 bytes", {{std::nullopt, {Piece::zeros(k2to32)}, k2to32}}, {}, {}, "a frame is larger than an index can state"},
      {"24-bit stereo of 6,007 bytes", one_frame, sound({Piece::zeros(6007)}, 2, 24), {},
       "a chunk of sound does not hold whole moments"},
      {"sound without channels", one_frame, sound({Piece::zeros(4)}, 0, 16), {}, "a chunk of sound does not hold whole moments"},
      {"a chunk of 2^32 moments", one_frame, sound({Piece::zeros(k2to32)}, 1, 8), {},
       "a chunk of sound is larger than an index can state"},
      {"a first repeat", {repeat(), stored()}, {}, {}, "the recording cannot begin with a repeated frame"},
      {"a broken chain", {stored(), shown_as(7)}, {}, {}, "a frame is shown as one that is not there"},
      {"one byte over the limit", one_frame, {}, whole - 1,
       "the rebuilt recording would be " + std::to_string(whole) + " bytes: more than the limit allows"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemorySink sink;
    EXPECT_EQ(write_error(source, c.samples, video(), c.sounds, sink, c.limit), c.error);
    // The checks come before any output, so a refused recording leaves the sink untouched and
    // unfinished.
    EXPECT_TRUE(sink.writes.empty());
    EXPECT_EQ(sink.finishes, 0);
  }
  MemorySink exact;
  // The limit is inclusive: a file of exactly that size is written.
  EXPECT_EQ(write_ok(source, one_frame, video(), {}, exact, whole).size, whole);
}

TEST(RebuiltRecording, FailuresWhileWriting) {
  MemorySource source(test_support::pattern_bytes(4 * MiB, 9));
  // A frame whose pieces fall short of its size: the index counts the size, the file does not.
  {
    MemorySink sink;
    const std::vector<PlannedSample> samples = {{std::nullopt, {Piece::zeros(90)}, 100}, stored(5)};
    const std::string error = write_error(source, samples, video(), {}, sink);
    MemorySink whole;
    // The same layout with a full 100-byte frame gives the size the writer planned; the short
    // pieces leave the real file 10 bytes below it.
    const uint64_t planned = write_ok(source, {stored(100), stored(5)}, video(), {}, whole).size;
    EXPECT_EQ(error, "wrote " + std::to_string(planned - 10) + " bytes where " + std::to_string(planned) + " were planned");
  }
  // A source that fails in the second 1 MiB step of a frame at 0x1000.
  {
    // The failing byte is the second one of the second step. The error names the start of that
    // step, 0x1000 + 0x100000 = 0x101000, and not the byte itself.
    source.failing_offset = 0x1000 + MiB + 1;
    MemorySink sink;
    const std::vector<PlannedSample> samples = {{std::nullopt, {Piece::source(0x1000, 2 * MiB)}, 2 * MiB}};
    const std::string error = write_error(source, samples, video(), {}, sink);
    // The text is compared up to the first colon, so the test does not depend on the source's own
    // message after it.
    EXPECT_EQ(error.substr(0, error.find(':')), "reading the source at 0x101000");
    source.failing_offset.reset();
  }
  // A sink that refuses bytes.
  {
    MemorySink sink;
    // The 1000-byte frame cannot fit into 100 bytes, so the sink refuses during the media, before
    // the index.
    sink.capacity = 100;
    const std::string error = write_error(source, {stored(1000)}, video(), {}, sink);
    EXPECT_EQ(error, "writing the rebuilt recording: No space left on device (os error 28)");
  }
  // A full disk behind the 1 MiB buffer: the system's text stays last, for the programs that
  // match it.
  platform::UniqueFd full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
  if (!full.valid()) GTEST_SKIP() << "this machine has no /dev/full";
  // The small recording stays in the buffer, so the full disk shows when the buffer is emptied at
  // the end; 3 MiB exceed the buffer, so the error comes in the middle of the writing.
  for (uint64_t frame : {uint64_t{1000}, 3 * MiB}) {
    output::FileSink sink(full.get(), pr::kBufferBytes);
    auto written = pr::write_recording_with_sound(source, std::vector{stored(frame)}, video(), {}, std::nullopt,
                                                  sink, nullptr);
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().messages.back(), "No space left on device (os error 28)");
  }
}

TEST(RebuiltRecording, SoundThatStopsBeforeTheFrames) {
  const MemorySource source(test_support::pattern_bytes(256, 5));
  // One chunk for three frames: the later frames have no sound beside them, and the sound track
  // simply ends earlier.
  pr::SoundTrack sound{{{Piece::zeros(8)}}, 8000, 1, 16};
  MemorySink sink;
  write_ok(source, {stored(10), stored(10), stored(10)}, video(), {sound}, sink);
  const Tree t(mb::Bytes(sink.bytes.begin(), sink.bytes.end()));
  // Frame 0 takes 36 to 46 and the sound 46 to 54. Frame 1 therefore starts at 54, and frame 2
  // follows it directly at 64.
  EXPECT_EQ(t.bytes_at({"moov", "trak", "mdia", "minf", "stbl", "stco"}), mb::chunk_offsets({36, 54, 64}));
  EXPECT_EQ(t.bytes_at({"moov", "trak#1", "mdia", "minf", "stbl", "stco"}), mb::chunk_offsets({46}));
}

// The media data header switches to 64 bits where 32 cannot hold it; the first media byte is
// at 36 either way. The largest media a 32-bit header states, and one byte more written whole:
// four GiB of zeros pass through the hash into a sink that only counts.
TEST(RebuiltRecording, TheMediaHeaderAtFourGibibytes) {
  const auto header = [](uint64_t media) {
    const auto h = pr::media_data_header(media);
    return std::string(h.begin(), h.end());
  };
  // The stated size includes mdat's own 8 bytes, so empty media gives 8. The 8-byte wide atom in
  // front holds room for the longer header.
  EXPECT_EQ(header(0), std::string("\0\0\0\x08wide\0\0\0\x08" "mdat", 16));
  // 2^32 - 9 bytes of media plus 8 of header are 0xFFFFFFFF, the largest size 32 bits can state.
  EXPECT_EQ(header(k2to32 - 9), std::string("\0\0\0\x08wide\xff\xff\xff\xff" "mdat", 16));
  // One byte more needs the 64-bit form: a size of 1 says that the real one follows the type. That
  // header is 16 bytes and takes the place of wide, so the size is 2^32 - 8 + 16 = 2^32 + 8 and
  // the media still starts at 36.
  EXPECT_EQ(header(k2to32 - 8), std::string("\0\0\0\x01mdat\0\0\0\x01\0\0\0\x08", 16));

  const MemorySource source;
  const uint64_t media = k2to32 - 8;
  // Keeps the first 64 bytes and those from the end of the media onward, and counts the rest, so
  // the test does not hold four GiB in memory.
  CountingSink sink(64, 36 + media);
  const pr::Written w = write_ok(source, {{std::nullopt, {Piece::zeros(media)}, media}}, video(), {}, sink);
  EXPECT_EQ(w.size, sink.count);
  EXPECT_EQ(sink.head.substr(20, 16), header(media));
  // The tail starts right after the media, so it parses by itself as the index. The offsets inside
  // still refer to the whole file, hence 36.
  const Tree t(mb::Bytes(sink.tail.begin(), sink.tail.end()));
  EXPECT_EQ(t.bytes_at({"moov", "trak", "mdia", "minf", "stbl", "stco"}), mb::chunk_offsets({36}));
  // Headers, media and index add up to the reported size, so no byte is missing or extra between
  // them.
  EXPECT_EQ(36 + media + sink.tail.size(), w.size);
}

}  // namespace prores_rebuild_cases
}  // namespace
