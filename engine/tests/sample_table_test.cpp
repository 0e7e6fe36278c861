// Sample tables: damage stays within its track, counts are compared with the limit before any
// read, chunk mapping agrees with a walk sample by sample (also on hostile tables and on files
// from ffmpeg), and the BRAW index correlation on real BRAW frames.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/json.h"
#include "common/json_stream.h"
#include "engine/quicktime/container.h"
#include "engine/quicktime/sample_table.h"
#include "engine/braw/braw.h"
#include "support/data_file.h"
#include "support/memory_source.h"
#include "support/movie_builder.h"

namespace {
namespace sample_table_cases {

namespace mb = movie_builder;
using container::Atom;
using mb::Bytes;
using sample_table::SampleTableReport;
using sample_table::TrackSampleTable;
using test_support::MemorySource;

// ftyp (20) | wide (8) | mdat header (8) | payload | moov: the payload starts here.
constexpr uint64_t kPayload = 36;

// The mdat payload is zero-filled and runs from byte 36 to 36 + payload_bytes, and the moov
// follows it. A chunk that runs past the payload is therefore outside the mdat while still inside
// the file, and a test must choose payload_bytes large enough when it expects no sample outside.
Bytes file_with(uint64_t payload_bytes, const std::vector<mb::TrackSpec>& tracks) {
  std::vector<Bytes> traks;
  for (const auto& t : tracks) traks.push_back(mb::track(t));
  return mb::join({mb::atom("ftyp", mb::join({Bytes{'q', 't', ' ', ' '}, mb::be32(0), Bytes{'q', 't', ' ', ' '}})),
                   mb::atom("wide"), mb::atom("mdat", Bytes(payload_bytes, 0)), mb::movie_atom(traks)});
}

// Keeps the atom tree beside the report made from it, so a test can look up an atom's offset and
// compare it with the offset an issue names.
struct Indexed {
  container::AtomReport atoms;
  SampleTableReport tables;
};

// Uses EXPECT because ASSERT returns no value and cannot stand in a function that has a result.
// When the tables fail to parse, an empty report takes their place, so the test goes on to its own
// checks.
Indexed index_of(const source::ReadAt& src, uint64_t max = 1'000'000) {
  auto atoms = container::parse_atoms(src, 12, 2'000'000);
  EXPECT_TRUE(atoms.ok());
  auto tables = sample_table::parse_sample_tables(src, atoms->atoms, max);
  EXPECT_TRUE(tables.ok()) << tables.error().text();
  return {std::move(*atoms), tables.ok() ? std::move(*tables) : SampleTableReport{}};
}

// The source lives only for this call. Tests that read tables from the file again afterwards keep
// their own MemorySource and call the other overload.
Indexed index_of(const Bytes& bytes, uint64_t max = 1'000'000) {
  MemorySource src(bytes);
  return index_of(src, max);
}

// Keeps the order of the issues. Comparing the whole list checks the wording and also that no
// further issue was raised.
std::vector<std::string> issue_texts(const SampleTableReport& r) {
  std::vector<std::string> out;
  for (const auto& i : r.issues) out.push_back(i.message);
  return out;
}

// Returns a reference into `x`, so `x` must outlive it. With several tracks it finds the one
// written first, which is why tests put the track they look up at the front. If nothing matches,
// the test fails and an empty static atom keeps the reference valid.
const Atom& first(const Indexed& x, const char* type) {
  const Atom* a = sample_table::find_descendant(x.atoms.atoms, type);
  EXPECT_NE(a, nullptr) << type;
  static const Atom none;
  return a ? *a : none;
}

// Lowercase digits without a prefix or padding, as the messages print an offset after their own
// "0x".
std::string hex(uint64_t v) {
  char b[32];
  std::snprintf(b, sizeof b, "%llx", static_cast<unsigned long long>(v));
  return b;
}

// A video track of `chunks` chunks of `per_chunk` samples, constant size or BRAW sizes.
mb::TrackSpec video(std::string entry, std::vector<mb::Bytes> tables) {
  // The handler stays at the builder's default, which the tests see reported as "vide". The entry
  // type picks the path through the parser: "brxq" makes a BRAW track with expanded samples,
  // "apch" one that has compact chunks alone.
  mb::TrackSpec t;
  t.sample_entries = {mb::visual_entry(entry)};
  t.tables = std::move(tables);
  return t;
}

// offsets_every(36, 100, 3) gives 36, 136 and 236. Nothing keeps chunks apart: with a step below
// the chunk's byte count they overlap, which the tests use where placement does not matter.
std::vector<uint64_t> offsets_every(uint64_t start, uint64_t step, size_t count) {
  std::vector<uint64_t> out;
  for (size_t k = 0; k < count; ++k) out.push_back(start + k * step);
  return out;
}

// A file with no trak at all is a valid empty result, not an issue.
TEST(SampleTables, FileWithoutTracksGivesAnEmptyReport) {
  auto x = index_of(mb::join({mb::atom("ftyp", Bytes(8, 'q')), mb::atom("mdat", Bytes(16, 0))}));
  EXPECT_TRUE(x.tables.tracks.empty());
  EXPECT_TRUE(x.tables.issues.empty());
  EXPECT_EQ(x.tables.total_indexed_samples, 0u);
  EXPECT_FALSE(x.tables.sample_limit_reached);
}

TEST(SampleTables, FfmpegProResWithSoundAndTimecode) {
  auto x = index_of(test_support::read_data_file("quicktime/prores_pcm_tc.mov"));
  ASSERT_EQ(x.tables.tracks.size(), 3u);
  EXPECT_TRUE(x.tables.issues.empty());
  const TrackSampleTable& v = x.tables.tracks[0];
  EXPECT_EQ(v.handler_type, "vide");
  EXPECT_EQ(v.sample_entries, std::vector<std::string>{"apch"});
  EXPECT_FALSE(v.is_braw_video);
  // Zero means that the stsz lists a size for each sample, so the compact chunks below can carry
  // neither a constant size nor a total.
  EXPECT_EQ(v.declared_default_sample_size, 0u);
  EXPECT_EQ(v.normalized_sample_count, 10u);
  // The single samples are listed for BRAW tracks; a ProRes track is described by its chunks and
  // its count.
  EXPECT_TRUE(v.samples.empty());
  for (const auto& c : v.compact_chunks) {
    EXPECT_FALSE(c.total_size.has_value());
    EXPECT_FALSE(c.constant_sample_size.has_value());
  }
  // Ten frames lasting 0.4 seconds, 25 per second. The comparison is exact, so the division has to
  // give the double nearest to 0.4.
  EXPECT_EQ(v.media_duration_seconds, 0.4);
  EXPECT_EQ(v.timing_sample_count, 10u);
  const TrackSampleTable& s = x.tables.tracks[1];
  EXPECT_EQ(s.handler_type, "soun");
  EXPECT_EQ(s.sample_entries, std::vector<std::string>{"sowt"});
  EXPECT_EQ(s.audio_channel_count, 1u);
  EXPECT_EQ(s.audio_sample_size_bits, 16u);
  EXPECT_EQ(s.audio_sample_rate_hz, 8000u);
  EXPECT_EQ(s.audio_sample_entry_bytes_per_frame, 2u);
  EXPECT_EQ(s.normalized_sample_count, 3200u);
  // Adds up the chunks to check them against the track's own count, so that a lost or doubled
  // chunk shows even where each record looks right.
  uint64_t sized = 0;
  for (const auto& c : s.compact_chunks) {
    // One channel of 16 bits makes 2 bytes per frame, and one audio sample here is one frame over
    // all channels.
    EXPECT_EQ(c.constant_sample_size, 2u);
    EXPECT_EQ(c.total_size, 2ull * c.sample_count);
    sized += c.sample_count;
  }
  EXPECT_EQ(sized, 3200u);
  EXPECT_EQ(x.tables.tracks[2].handler_type, "tmcd");
  // 10 video frames, 3200 sound frames and 1 timecode sample make 3211.
  EXPECT_EQ(x.tables.total_indexed_samples, 3211u);
  EXPECT_EQ(x.tables.braw_video_indexed_samples, 0u);
  // The 24-bit file: its in24 entry keeps 16 in the legacy field.
  auto in24 = index_of(test_support::read_data_file("quicktime/prores_in24_tc.mov"));
  const TrackSampleTable& t = in24.tables.tracks.at(1);
  EXPECT_EQ(t.sample_entries, std::vector<std::string>{"in24"});
  EXPECT_EQ(t.audio_legacy_sample_size_bits, 16u);
  // The reported size departs from the legacy field: 24 bits, which matches the 3 bytes per frame
  // of a single channel.
  EXPECT_EQ(t.audio_sample_size_bits, 24u);
  EXPECT_EQ(t.audio_sample_entry_bytes_per_frame, 3u);
}

// Each case lays out two chunks of 100 samples, so the chunk's total size shows which
// bytes-per-frame value was used: 6 gives 600 bytes and 4 gives 400. Taking the default size of 1
// from the stsz would give 100.
TEST(SampleTables, SoundEntryFieldsDecideTheConstantSampleSize) {
  struct Case {
    const char* name;
    mb::SoundEntrySpec entry;
    std::optional<uint16_t> bits;
    std::optional<uint32_t> rate;
    uint32_t chunk_bytes;  // for 100 samples per chunk
  };
  // The base entry keeps its default type while its bytes_per_sample says 3. It is still reported
  // as 16 bits; the same fields under the type in24 give 24, so that field alone does not decide
  // the bit depth.
  mb::SoundEntrySpec v1;
  v1.version = 1;
  v1.channels = 2;
  v1.bytes_per_frame = 6;
  v1.bytes_per_sample = 3;
  mb::SoundEntrySpec in24 = v1;
  in24.type = "in24";
  mb::SoundEntrySpec half_hz = v1;
  // A 16.16 fixed-point rate of 48000.5. The rate is reported in whole hertz, so a rate with a
  // fraction is left empty instead of being rounded. The constant must be unsigned, because 48000
  // shifted by 16 does not fit a signed 32-bit int.
  half_hz.sample_rate_16_16 = (48000u << 16) | 0x8000;
  // Version 0 carries no frame size of its own, so it is derived: 2 channels of 2 bytes give 4
  // bytes per frame, and 100 samples give 400.
  mb::SoundEntrySpec v0;  // 2 channels of 16 bits
  const std::vector<Case> cases = {
      {"version 1, 6 bytes per frame", v1, 16, 48000, 600},
      {"in24 with 3 bytes per channel", in24, 24, 48000, 600},
      {"a rate with a fraction", half_hz, 16, std::nullopt, 600},
      {"version 0 derives its frame size", v0, 16, 48000, 400},
  };
  for (const auto& c : cases) {
    mb::TrackSpec t;
    t.handler = "soun";
    t.sample_entries = {mb::sound_entry(c.entry)};
    // stsz declares a default size of 1, as QuickTime sound tracks do.
    t.tables = mb::chunk_tables({offsets_every(kPayload, 1000, 2), {100, 100}, {}, 1});
    auto x = index_of(file_with(2000, {t}));
    const TrackSampleTable& s = x.tables.tracks.at(0);
    EXPECT_EQ(s.audio_sample_size_bits, c.bits) << c.name;
    EXPECT_EQ(s.audio_legacy_sample_size_bits, 16u) << c.name;
    EXPECT_EQ(s.audio_sample_rate_hz, c.rate) << c.name;
    ASSERT_EQ(s.compact_chunks.size(), 2u) << c.name;
    EXPECT_EQ(s.compact_chunks[1].total_size, c.chunk_bytes) << c.name;
    // The second chunk starts at 1036 and ends at 1636 at the latest, within the payload that ends
    // at 2036.
    EXPECT_EQ(s.samples_outside_mdat, 0u) << c.name;
  }
}

// Puts one damaged track in front of a sound one and checks that the damage yields one issue,
// clears that track's record and leaves its neighbour's numbers untouched.
TEST(SampleTables, TrackFailuresEmptyOnlyTheirTrack) {
  const auto offsets = offsets_every(kPayload, 100, 3);
  const mb::ChunkLayout three{offsets, {1, 1, 1}, {}, 10};
  // Replaces one table of an otherwise correct set, so the damage under test is the only one below
  // the limit. The index follows the order of chunk_tables: 0 stts, 1 stsz, 2 stsc, 3 chunk
  // offsets.
  auto tables_with = [&](size_t index, Bytes replacement) {
    auto tables = mb::chunk_tables(three);
    tables[index] = std::move(replacement);
    return tables;
  };
  struct Case {
    const char* name;
    std::vector<Bytes> tables;
    Bytes media_header;
    std::string message;  // "{stts}", "{stsz}", ... stand for the atom's offset
    bool limit;
  };
  const Bytes mdhd = mb::mdhd(25, 3);
  // The byte counts in the messages include the 4 bytes of version and flags. The short stsc
  // declares 2 entries and so needs 4 + 4 + 2 * 12 = 32 bytes, but holds 4 + 4 + 12 = 20. The
  // short mdhd holds 4 + 20 = 24 of 32. In the overflow case the second chunk starts 5 below the
  // largest 64-bit value, and its 10 bytes run past it.
  const std::vector<Case> cases = {
      {"stsc from chunk 2", tables_with(2, mb::stsc({{2, 1, 1}})), mdhd, "first stsc entry starts at chunk 2, expected 1", false},
      {"stsc not rising", tables_with(2, mb::stsc({{1, 1, 1}, {3, 1, 1}, {3, 1, 1}})), mdhd,
       "stsc first_chunk values are not strictly increasing", false},
      {"stsc zero samples", tables_with(2, mb::stsc({{1, 0, 1}})), mdhd,
       "stsc contains a zero samples-per-chunk or sample-description index", false},
      {"stts zero delta", tables_with(0, mb::stts({{3, 0}})), mdhd, "stts contains a zero sample count or delta", false},
      {"stts above the limit", tables_with(0, mb::stts({{1, 1}, {1, 1}, {1, 2}})), mdhd,
       "stts declares 3 entries, above configured limit 2", true},
      {"stsc above the limit", tables_with(2, mb::stsc({{1, 1, 1}, {2, 1, 1}, {3, 1, 1}})), mdhd,
       "stsc declares 3 entries, above configured limit 2", true},
      {"stco above the limit", mb::chunk_tables(three), mdhd, "stco declares 3 entries, above configured limit 2", true},
      {"co64 above the limit", tables_with(3, mb::chunk_offsets(offsets, true)), mdhd,
       "co64 declares 3 entries, above configured limit 2", true},
      {"stsc short", tables_with(2, mb::full_atom("stsc", 0, mb::join({mb::be32(2), mb::be32(1), mb::be32(1), mb::be32(1)}))),
       mdhd, "stsc atom @ 0x{stsc} needs 32 payload bytes, only 20 available", false},
      {"stco without its count", tables_with(3, mb::atom("stco", Bytes(6, 0))), mdhd,
       "stco atom @ 0x{stco} needs 8 payload bytes, only 6 available", false},
      {"stsz version 1", tables_with(1, mb::full_atom("stsz", 1, Bytes(8, 0))), mdhd,
       "unsupported stsz full-box version 1 @ 0x{stsz}", false},
      {"mdhd version 2", mb::chunk_tables(three), mb::full_atom("mdhd", 2, Bytes(40, 0)),
       "unsupported mdhd full-box version 2 @ 0x{mdhd}", false},
      {"mdhd short", mb::chunk_tables(three), mb::full_atom("mdhd", 1, Bytes(20, 0)),
       "mdhd atom @ 0x{mdhd} needs 32 payload bytes, only 24 available", false},
      {"stco truncated", tables_with(3, mb::atom("stco", mb::join({mb::be32(0), mb::be32(3)}), 4096)), mdhd,
       "stco atom @ 0x{stco} is truncated", false},
      {"constant-size end overflows", tables_with(3, mb::chunk_offsets({kPayload, UINT64_MAX - 5, kPayload}, true)),
       mdhd, "indexed constant-size sample end overflow", false},
  };
  for (const auto& c : cases) {
    mb::TrackSpec bad = video("apch", c.tables);
    bad.media_header = c.media_header;
    // Two chunks of one sample, so this track stays within the limit of 2 used for the limit
    // cases.
    mb::TrackSpec good = video("apch", mb::chunk_tables({offsets_every(kPayload, 100, 2), {1, 1}, {}, 10}));
    // The limit of 2 lies just below the three entries of the tables under test. In the other
    // cases 100 keeps the limit out of the way, so the named damage is what fails.
    auto x = index_of(file_with(300, {bad, good}), c.limit ? 2 : 100);
    ASSERT_EQ(x.tables.tracks.size(), 2u) << c.name;
    // The damaged track is written first, so this lookup and those for the placeholders below find
    // its atoms and not the good track's.
    const Atom& trak = first(x, "trak");
    std::string expected = c.message;
    for (const char* type : {"stsc", "stco", "stsz", "mdhd"}) {
      const std::string mark = std::string("{") + type + "}";
      // The atom is looked up only when its placeholder occurs. The co64 case has no stco in the
      // damaged track, so a lookup on every round could pick the other track's atom.
      if (auto at = expected.find(mark); at != std::string::npos)
        expected.replace(at, mark.size(), hex(first(x, type).offset));
    }
    ASSERT_EQ(x.tables.issues.size(), 1u) << c.name;
    // In the limit cases the three chunk offsets are themselves above the limit of 2. That the
    // message names the stts or the stsc shows that those tables are checked before the offsets.
    EXPECT_EQ(x.tables.issues[0].message, "failed to normalize track: " + expected) << c.name;
    EXPECT_EQ(x.tables.issues[0].track_atom_offset, trak.offset) << c.name;
    // A failure of the whole track is tied to the trak; the damaged atom appears in the message
    // text alone.
    EXPECT_FALSE(x.tables.issues[0].atom_offset.has_value()) << c.name;
    EXPECT_EQ(x.tables.sample_limit_reached, c.limit) << c.name;
    // The failed track holds only its offset; the other is read as usual.
    const TrackSampleTable& t = x.tables.tracks[0];
    // The handler was readable in the damaged track too. It is missing here because a failure
    // discards what had been collected, unlike a missing table, which the next test covers.
    EXPECT_FALSE(t.handler_type || t.chunk_count || t.media_timescale || t.declared_sample_count) << c.name;
    EXPECT_TRUE(t.sample_entries.empty() && t.compact_chunks.empty() && t.timing_runs.empty()) << c.name;
    EXPECT_EQ(x.tables.tracks[1].normalized_sample_count, 2u) << c.name;
    EXPECT_EQ(x.tables.total_indexed_samples, 2u) << c.name;
  }
}

// A table that is absent is reported without the "failed to normalize track" prefix, and the
// fields read before the gap stay in the record. The expectations below thus fix the order of
// reading: sample entries, media header and timing, then stsz, then stsc and the chunk offsets.
TEST(SampleTables, MissingTablesStopTheTrackButKeepWhatWasRead) {
  const mb::ChunkLayout layout{offsets_every(kPayload, 100, 2), {1, 1}, {}, 10};
  const auto full = mb::chunk_tables(layout);  // stts, stsz, stsc, stco
  struct Case {
    const char* name;
    std::vector<Bytes> tables;
    bool with_stbl;
    std::string message;
    bool stsz_read;
  };
  const std::vector<Case> cases = {
      {"no stbl", full, false, "track has no stbl sample table", false},
      {"stz2 only", {full[0], mb::full_atom("stz2", 0, Bytes(8, 0)), full[2], full[3]}, true,
       "compact stz2 sample sizes are not yet supported", false},
      {"no stsz", {full[0], full[2], full[3]}, true, "sample table has no stsz atom", false},
      {"no stsc", {full[0], full[1], full[3]}, true, "sample table has no stsc atom", true},
      {"no offsets", {full[0], full[1], full[2]}, true, "sample table has neither stco nor co64", true},
      {"both offsets", {full[0], full[1], full[2], full[3], mb::chunk_offsets(layout.chunk_offsets, true)}, true,
       "sample table contains both stco and co64", true},
  };
  for (const auto& c : cases) {
    mb::TrackSpec t = video("brxq", c.tables);
    t.with_stbl = c.with_stbl;
    t.media_header = mb::mdhd(25, 2);
    auto x = index_of(file_with(300, {t}));
    // ASSERT, because the next lines index the first issue and would read past an empty list.
    ASSERT_EQ(issue_texts(x.tables), std::vector<std::string>{c.message}) << c.name;
    EXPECT_EQ(x.tables.issues[0].track_atom_offset, first(x, "trak").offset);
    EXPECT_FALSE(x.tables.issues[0].atom_offset.has_value());
    const TrackSampleTable& r = x.tables.tracks.at(0);
    // The handler is known even without an stbl, since it is read from outside it.
    EXPECT_EQ(r.handler_type, "vide") << c.name;
    // The sample entries live in the stbl.
    EXPECT_EQ(r.is_braw_video, c.with_stbl) << c.name;
    EXPECT_EQ(r.sample_entries.size(), c.with_stbl ? 1u : 0u) << c.name;
    // The media header is present in all cases, yet without an stbl it goes unread: the search for
    // the stbl comes first and ends the track.
    EXPECT_EQ(r.media_timescale.has_value(), c.with_stbl) << c.name;
    EXPECT_EQ(r.timing_sample_count.has_value(), c.with_stbl) << c.name;
    // The stsz is read before the stsc and the offsets are looked for, so its count survives when
    // one of those is the problem.
    EXPECT_EQ(r.declared_sample_count.has_value(), c.stsz_read) << c.name;
    // No chunk count is given even when both stco and co64 are there, because neither is chosen
    // over the other.
    EXPECT_FALSE(r.chunk_count.has_value()) << c.name;
    EXPECT_TRUE(r.compact_chunks.empty() && r.samples.empty()) << c.name;
  }
}

TEST(SampleTables, BrawSampleCountAboveTheLimitFailsOnlyThatTrack) {
  // The stsz declares two million sizes but holds none. The expected message speaks of the limit
  // and not of missing bytes, which shows that the count is compared before the list is read.
  mb::TrackSpec braw = video("brxq", {mb::stts({{1, 1}}), mb::stsz(0, 2'000'000), mb::stsc({{1, 1, 1}}),
                                      mb::chunk_offsets({kPayload})});
  // The same count in a ProRes track is not compared with the limit.
  mb::TrackSpec prores = video("apch", {mb::stts({{1, 1}}), mb::stsz(4, 2'000'000), mb::stsc({{1, 2'000'000, 1}}),
                                        mb::chunk_offsets({kPayload})});
  auto x = index_of(file_with(100, {braw, prores}));
  ASSERT_EQ(x.tables.tracks.size(), 2u);
  EXPECT_EQ(issue_texts(x.tables), std::vector<std::string>{"failed to normalize track: track @ 0x" +
                                                            hex(first(x, "trak").offset) +
                                                            ": failed to parse stsz: stsz declares 2000000 samples, "
                                                            "above configured limit 1000000"});
  EXPECT_TRUE(x.tables.sample_limit_reached);
  // False although the entry is brxq, because the failed track's record was emptied.
  EXPECT_FALSE(x.tables.tracks[0].is_braw_video);
  EXPECT_EQ(x.tables.tracks[1].normalized_sample_count, 2'000'000u);
  EXPECT_EQ(x.tables.tracks[1].compact_chunks.at(0).total_size, 8'000'000u);
  // A chunk is judged as a whole. Its first 25 samples would fit in the 100-byte payload, but the
  // chunk ends past the file, so all two million are counted.
  EXPECT_EQ(x.tables.tracks[1].samples_outside_file, 2'000'000u);
}

TEST(SampleTables, FunctionAppliesTheMaximumItIsGiven) {
  // A caller indexing a card passes 4,000,000; the function takes it as given.
  const uint32_t n = 1'000'001;
  // One sample above the default limit, each of 1 byte, in a single chunk. The payload of n bytes
  // is exactly filled.
  mb::TrackSpec braw = video("brxq", {mb::stts({{n, 1}}), mb::stsz(1, n), mb::stsc({{1, n, 1}}),
                                      mb::chunk_offsets({kPayload})});
  const Bytes file = file_with(n, {braw});
  // The same bytes fail under the smaller maximum, so the later success is due to the argument and
  // not to the file.
  EXPECT_TRUE(index_of(file, 1'000'000).tables.sample_limit_reached);
  auto x = index_of(file, 4'000'000);
  EXPECT_TRUE(x.tables.issues.empty());
  EXPECT_EQ(x.tables.braw_video_indexed_samples, n);
  // The last sample starts n - 1 bytes into the payload and ends exactly at the end of the mdat,
  // which still counts as inside.
  EXPECT_EQ(x.tables.tracks[0].samples.back().offset, kPayload + n - 1);
  EXPECT_EQ(x.tables.tracks[0].samples_outside_mdat, 0u);
}

TEST(SampleTables, ChunkMappingAgainstTheDeclaredSampleCount) {
  // Ten samples per chunk over three chunks, stsz declaring 25 or 35 samples.
  for (const bool braw : {true, false}) {
    // The three chunks call for 30 samples. With 25 declared the third chunk runs out after 5;
    // with 35 declared 5 are left over.
    for (const uint32_t declared : {25u, 35u}) {
      const auto offsets = offsets_every(kPayload, 1000, 3);
      // The BRAW track lists the size 7 for each sample and the other declares it once as a
      // constant, so both must arrive at the same chunk totals.
      const Bytes sizes = braw ? mb::stsz(0, declared, std::vector<uint32_t>(declared, 7)) : mb::stsz(7, declared);
      mb::TrackSpec t = video(braw ? "brxq" : "apch", {mb::stts({{declared, 1}}), sizes, mb::stsc({{1, 10, 1}}),
                                                       mb::chunk_offsets(offsets)});
      auto x = index_of(file_with(3000, {t}));
      const TrackSampleTable& r = x.tables.tracks.at(0);
      const std::string name = std::string(braw ? "BRAW " : "ProRes ") + std::to_string(declared);
      ASSERT_EQ(x.tables.issues.size(), 1u) << name;
      // A mismatch between the mapping and the stsz is tied to the stsc atom, unlike the failures
      // above, which name no atom offset.
      EXPECT_EQ(x.tables.issues[0].atom_offset, first(x, "stsc").offset) << name;
      if (declared == 25) {
        EXPECT_EQ(x.tables.issues[0].message, "stsc/chunk mapping describes more samples than stsz") << name;
        // The third chunk gets no record because its samples are incomplete, yet the normalized
        // count below still reaches the declared 25.
        EXPECT_EQ(r.compact_chunks.size(), 2u) << name;
        EXPECT_EQ(r.normalized_sample_count, 25u) << name;
        // The samples of the chunk that ran out are still listed.
        EXPECT_EQ(r.samples.size(), braw ? 25u : 0u) << name;
        if (braw) {
          // Sample 24 is the fifth of the third chunk, so four samples of 7 bytes precede it: 28
          // bytes after the chunk's offset.
          EXPECT_EQ(r.samples[24].offset, offsets[2] + 4 * 7) << name;
        }
      } else {
        // 35 declared less 30 mapped leaves 5.
        EXPECT_EQ(x.tables.issues[0].message, "5 stsz sample(s) were not assigned to a chunk") << name;
        EXPECT_EQ(r.compact_chunks.size(), 3u) << name;
        EXPECT_EQ(r.normalized_sample_count, 30u) << name;
      }
      EXPECT_EQ(r.compact_chunks[1].first_sample_index, 10u) << name;
      EXPECT_EQ(r.compact_chunks[1].total_size, 70u) << name;
      EXPECT_EQ(x.tables.braw_video_indexed_samples, braw ? r.normalized_sample_count : 0u) << name;
    }
  }
}

// For a ProRes track with listed sizes, the samples are counted from the sizes the table really
// holds, whatever its header declares. The declared count is still reported as written.
TEST(SampleTables, SizesThatVaryCountWhatTheTableHolds) {
  // Ten samples per chunk over three chunks; the stsz lists sizes, declaring what it holds or more.
  struct Case {
    const char* name;
    uint32_t declared;
    uint32_t held;
    uint32_t chunks;
    std::vector<std::string> issues;
    uint64_t counted;
    bool limit;
  };
  // In the second case 35 are declared and 30 held, and the three chunks take exactly those 30, so
  // there is no second issue about unassigned samples. In the last case 100,001 chunks of 10 need
  // 1,000,010 samples.
  const Case cases[] = {
      {"all held", 30, 30, 3, {}, 30, false},
      {"five missing", 35, 30, 3, {"stsz declares 35 entries but holds 30"}, 30, false},
      {"none held", UINT32_MAX, 0, 3, {"stsz declares 4294967295 entries but holds 0"}, 0, true},
      {"over the limit, all held", 1'000'010, 1'000'010, 100'001, {}, 1'000'010, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto offsets = offsets_every(kPayload, 1, c.chunks);
    mb::TrackSpec t = video("apch", {mb::stts({{c.declared, 1}}), mb::stsz(0, c.declared, std::vector<uint32_t>(c.held, 1)),
                                     mb::stsc({{1, 10, 1}}), mb::chunk_offsets(offsets)});
    // The 8-byte payload cannot hold these chunks, which is harmless here: chunks whose sizes vary
    // are not measured against the file or the mdat.
    auto x = index_of(file_with(8, {t}));
    EXPECT_EQ(issue_texts(x.tables), c.issues);
    EXPECT_EQ(x.tables.tracks.at(0).normalized_sample_count, c.counted);
    EXPECT_EQ(x.tables.tracks.at(0).declared_sample_count, c.declared);
    EXPECT_EQ(x.tables.total_indexed_samples, c.counted);
    // The flag follows the declared count: it is set in the third case although no sample is
    // counted. Passing the limit does not fail such a track, and the last case raises no issue at
    // all.
    EXPECT_EQ(x.tables.sample_limit_reached, c.limit);
  }
}

TEST(SampleTables, SamplesOutsideTheFileAndOutsideEveryMdat) {
  // Two chunks of 10 bytes; the second ends one byte past the end of the file.
  mb::TrackSpec t = video("apch", mb::chunk_tables({{0, 0}, {1, 1}, {}, 10}));
  // A first build with placeholder offsets, made to learn the file's length, which the second
  // chunk's offset depends on.
  const Bytes probe = file_with(10, {t});
  const uint64_t length = probe.size();  // the tables' size does not depend on the offsets
  // The second chunk starts 9 bytes before the end of the file and is 10 long, so it ends at
  // length + 1. The first fills the payload exactly and stays inside.
  t.tables = mb::chunk_tables({{kPayload, length - 9}, {1, 1}, {}, 10});
  auto x = index_of(file_with(10, {t}));
  const TrackSampleTable& r = x.tables.tracks.at(0);
  EXPECT_EQ(r.samples_outside_file, 1u);
  // The second chunk lies in the moov and past the end, so the same sample is counted in both
  // tallies.
  EXPECT_EQ(r.samples_outside_mdat, 1u);
  EXPECT_EQ(r.compact_chunks[1].total_size, 10u);

  // Without an mdat, every chunk whose size is known is outside; sizes that vary are not.
  mb::TrackSpec sized = video("apch", mb::chunk_tables({{0, 100}, {2, 3}, {}, 4}));
  mb::TrackSpec varying = video("apch", mb::chunk_tables({{0, 100}, {2, 3}, {1, 2, 3, 4, 5}, 0}));
  auto bare = index_of(mb::join({mb::atom("free", Bytes(200, 0)), mb::movie_atom({mb::track(sized), mb::track(varying)})}));
  // Both chunks of the constant-size track are outside: 2 + 3 samples.
  EXPECT_EQ(bare.tables.tracks.at(0).samples_outside_mdat, 5u);
  EXPECT_EQ(bare.tables.tracks.at(1).samples_outside_mdat, 0u);
  EXPECT_FALSE(bare.tables.tracks.at(1).compact_chunks.at(0).total_size.has_value());
}

TEST(SampleTables, MediaHeaderVersionOneWithoutATimescale) {
  mb::TrackSpec t = video("apch", mb::chunk_tables({{kPayload}, {1}, {}, 4}));
  // A duration of 2^40 needs the 64-bit field of version 1. The timescale of zero is kept as read,
  // but no seconds are derived from it, since that would divide by zero.
  t.media_header = mb::mdhd(0, 1ull << 40, 1);
  auto x = index_of(file_with(4, {t}));
  const TrackSampleTable& r = x.tables.tracks.at(0);
  EXPECT_EQ(r.media_timescale, 0u);
  EXPECT_EQ(r.media_duration, 1ull << 40);
  EXPECT_FALSE(r.media_duration_seconds.has_value());
}

TEST(SampleTables, BillionsOfSamplesInOneChunkAreMappedInOneStep) {
  // A hostile ProRes track: one chunk declaring 4,294,967,295 samples of 2 bytes. A walk
  // sample by sample would loop four billion times.
  const uint32_t huge = UINT32_MAX;
  mb::TrackSpec one = video("apch", {mb::stts({{1, 1}}), mb::stsz(2, huge), mb::stsc({{1, huge, 1}}),
                                     mb::chunk_offsets({kPayload})});
  auto x = index_of(file_with(8, {one}));
  const TrackSampleTable& r = x.tables.tracks.at(0);
  // The stts covers a single sample while the stsz declares over four billion. That difference
  // raises no issue.
  EXPECT_TRUE(x.tables.issues.empty());
  EXPECT_EQ(r.normalized_sample_count, huge);
  ASSERT_EQ(r.compact_chunks.size(), 1u);
  // The factor is 64 bits wide, because 2 * 4,294,967,295 = 8,589,934,590 does not fit in 32 bits.
  EXPECT_EQ(r.compact_chunks[0].total_size, 2ull * huge);
  EXPECT_EQ(r.samples_outside_file, huge);
  EXPECT_EQ(r.samples_outside_mdat, huge);

  // Two such chunks: the second finds no sample left.
  mb::TrackSpec two = one;
  // Index 3 holds the chunk offsets; the stsz still declares enough samples for one chunk only.
  two.tables[3] = mb::chunk_offsets({kPayload, kPayload});
  auto y = index_of(file_with(8, {two}));
  EXPECT_EQ(issue_texts(y.tables), std::vector<std::string>{"stsc/chunk mapping describes more samples than stsz"});
  EXPECT_EQ(y.tables.tracks[0].compact_chunks.size(), 1u);

  // Declared fewer than the chunk holds: the chunk is not mapped.
  mb::TrackSpec short_by_one = one;
  // The chunk asks for one sample more than is declared. As with any chunk that runs out, no
  // record is kept, while the normalized count equals the declared one.
  short_by_one.tables[1] = mb::stsz(2, huge - 1);
  auto z = index_of(file_with(8, {short_by_one}));
  EXPECT_EQ(issue_texts(z.tables), std::vector<std::string>{"stsc/chunk mapping describes more samples than stsz"});
  EXPECT_TRUE(z.tables.tracks[0].compact_chunks.empty());
  EXPECT_EQ(z.tables.tracks[0].normalized_sample_count, huge - 1);

  // The end of the run overflows exactly when a walk sample by sample would.
  mb::TrackSpec wide = one;
  wide.tables[1] = mb::stsz(UINT32_MAX, huge);
  // Size times count is (2^32 - 1)^2. Starting that far below the largest 64-bit value, the chunk
  // ends exactly on it, the last end that can be represented. The start, 8,589,934,590, already
  // needs a co64 table.
  wide.tables[3] = mb::chunk_offsets({UINT64_MAX - (uint64_t{UINT32_MAX} * UINT32_MAX)}, true);
  auto fits = index_of(file_with(8, {wide}));
  EXPECT_TRUE(fits.tables.issues.empty());
  EXPECT_EQ(fits.tables.tracks[0].compact_chunks.at(0).total_size, uint64_t{UINT32_MAX} * UINT32_MAX);
  // One byte later the end no longer fits in 64 bits, and the track fails.
  wide.tables[3] = mb::chunk_offsets({UINT64_MAX - (uint64_t{UINT32_MAX} * UINT32_MAX) + 1}, true);
  auto over = index_of(file_with(8, {wide}));
  EXPECT_EQ(issue_texts(over.tables),
            std::vector<std::string>{"failed to normalize track: indexed constant-size sample end overflow"});
}

// The mapping as a walk sample by sample, straight from the rules, against which the one-step
// mapping is checked. Sizes: `sizes` for BRAW tracks, else the constant `c` (0: unknown).
struct Walk {
  // The fields mirror those of a track's report, so expect_same can compare them one to one. The
  // issues are kept as plain texts.
  std::vector<sample_table::CompactChunk> chunks;
  std::vector<sample_table::IndexedSample> samples;
  uint64_t normalized = 0, outside_file = 0, outside_mdat = 0;
  std::vector<std::string> issues;
};

// `declared` bounds the samples, `length` is the file's size, and `mdat` holds payload ranges as
// start and end, the end excluded. For a BRAW track `sizes` needs at least `declared` entries;
// otherwise it is not read and may be empty.
Walk walk(const std::vector<sample_table::StscEntry>& stsc, const std::vector<uint64_t>& offsets, uint64_t declared,
          bool braw, const std::vector<uint32_t>& sizes, uint32_t c, uint64_t length,
          const std::vector<std::pair<uint64_t, uint64_t>>& mdat) {
  Walk w;
  uint64_t i = 0;
  size_t e = 0;
  // `k` counts chunks from 0 while first_chunk counts from 1, hence the k + 1 in the comparison.
  // With entries starting at chunks 1 and 3, k = 0 and 1 use the first entry and k = 2 moves to
  // the second. `e` moves forward only, which relies on rising first_chunk values.
  for (uint64_t k = 0; k < offsets.size(); ++k) {
    while (e + 1 < stsc.size() && stsc[e + 1].first_chunk <= k + 1) ++e;
    const uint32_t spc = stsc[e].samples_per_chunk, sdi = stsc[e].sample_description_index;
    const uint64_t first_index = i;
    uint64_t position = offsets[k];
    for (uint32_t n = 0; n < spc; ++n) {
      // Tested before a sample is taken, so chunks that use up the count exactly raise no issue.
      // The early return skips the record and the outside tallies of the unfinished chunk, but
      // BRAW samples already listed from it stay.
      if (i == declared) {
        w.issues.push_back("stsc/chunk mapping describes more samples than stsz");
        w.normalized = declared;
        return w;
      }
      if (braw) {
        w.samples.push_back({i, position, k, sizes[i], sdi});
        position += sizes[i];
      } else {
        position += c;
      }
      ++i;
    }
    sample_table::CompactChunk chunk{k, offsets[k], first_index, spc, sdi, std::nullopt, std::nullopt};
    if (c) chunk.constant_sample_size = c;
    // A BRAW chunk has a known total because its sizes were added up, though it has no constant
    // size. With varying sizes in another track neither is known, and the chunk is left out of
    // both tallies.
    if (braw || c) {
      chunk.total_size = position - offsets[k];
      // An end equal to the file's length is still inside. The whole chunk is counted, not just
      // the samples beyond the end.
      if (length < position) w.outside_file += spc;
      bool inside = false;
      // One payload must hold the entire chunk. Two ranges that cover it only together do not
      // count, even if they touch or overlap.
      for (const auto& [s, end] : mdat) inside = inside || (s <= offsets[k] && position <= end);
      if (!inside) w.outside_mdat += spc;
    }
    w.chunks.push_back(chunk);
  }
  w.normalized = i;
  if (i < declared) w.issues.push_back(std::to_string(declared - i) + " stsz sample(s) were not assigned to a chunk");
  return w;
}

// The issues come in separately because the report holds them for the whole file and not per
// track. An ASSERT in here ends this function only; the calling test goes on.
void expect_same(const Walk& w, const TrackSampleTable& t, const std::vector<std::string>& issues, const std::string& name) {
  EXPECT_EQ(t.normalized_sample_count, w.normalized) << name;
  EXPECT_EQ(t.samples_outside_file, w.outside_file) << name;
  EXPECT_EQ(t.samples_outside_mdat, w.outside_mdat) << name;
  EXPECT_EQ(issues, w.issues) << name;
  // The lengths must agree before the loops index both lists with the same position.
  ASSERT_EQ(t.compact_chunks.size(), w.chunks.size()) << name;
  for (size_t k = 0; k < w.chunks.size(); ++k) {
    const auto &a = t.compact_chunks[k], &b = w.chunks[k];
    EXPECT_TRUE(a.chunk_index == b.chunk_index && a.offset == b.offset && a.first_sample_index == b.first_sample_index &&
                a.sample_count == b.sample_count && a.sample_description_index == b.sample_description_index &&
                a.constant_sample_size == b.constant_sample_size && a.total_size == b.total_size)
        << name << " chunk " << k;
  }
  ASSERT_EQ(t.samples.size(), w.samples.size()) << name;
  for (size_t k = 0; k < w.samples.size(); ++k)
    EXPECT_TRUE(t.samples[k].offset == w.samples[k].offset && t.samples[k].size == w.samples[k].size &&
                t.samples[k].chunk_index == w.samples[k].chunk_index)
        << name << " sample " << k;
}

TEST(SampleTables, OneStepMappingMatchesAWalkSampleBySample) {
  // Real files: every track, with the tables read back from the file.
  for (const char* file : {"prores_pcm_tc.mov", "prores_in24_tc.mov", "prores_aac_tc.mov", "h264_aac.mp4", "hevc.mov"}) {
    const Bytes bytes = test_support::read_data_file(std::string("quicktime/") + file);
    MemorySource src(bytes);
    auto x = index_of(src);
    std::vector<const Atom*> traks, mdats;
    sample_table::collect_atoms(x.atoms.atoms, "trak", traks);
    sample_table::collect_atoms(x.atoms.atoms, "mdat", mdats);
    std::vector<std::pair<uint64_t, uint64_t>> ranges;
    // The payload begins after the atom's header and ends where the bytes actually present end, so
    // the observed size is used.
    for (const Atom* m : mdats) ranges.emplace_back(m->offset + m->header_size, m->offset + m->observed_size);
    // Tracks are paired with their trak atoms by position, which needs one report per trak in file
    // order.
    ASSERT_EQ(traks.size(), x.tables.tracks.size());
    for (size_t k = 0; k < traks.size(); ++k) {
      const Atom* stbl = sample_table::find_descendant(traks[k]->children, "stbl");
      const Atom* stsc = sample_table::find_descendant(stbl->children, "stsc");
      // The walk needs an stco in each track of these files. A file with co64 offsets cannot be
      // added to the list without looking for that atom as well.
      const Atom* stco = sample_table::find_descendant(stbl->children, "stco");
      auto entries = sample_table::parse_stsc(src, *stsc, 1'000'000);
      auto offsets = sample_table::parse_chunk_offsets(src, *stco, 1'000'000);
      ASSERT_TRUE(entries.ok() && offsets.ok());
      const TrackSampleTable& t = x.tables.tracks[k];
      // For sound with a known frame size that size replaces the stsz default; other tracks fall
      // back to the default, where 0 means that sizes vary.
      const uint32_t c = t.audio_sample_entry_bytes_per_frame.value_or(*t.declared_default_sample_size);
      const Walk w = walk(*entries, *offsets, *t.declared_sample_count, false, {}, c, bytes.size(), ranges);
      // The issue list covers the whole file while the walk covers one track, so with several
      // tracks this comparison holds as long as the file raises no issue.
      expect_same(w, t, issue_texts(x.tables), std::string(file) + " track " + std::to_string(k));
    }
  }

  // Random tables, BRAW and constant-size, with mdat payloads that overlap and nest.
  std::mt19937_64 rng(24);
  // The generator starts from a fixed seed, so a round number in a failure message leads back to
  // the same tables on every run.
  for (int round = 0; round < 300; ++round) {
    const bool braw = round % 2 == 0;
    const size_t chunks = 1 + rng() % 12;
    std::vector<sample_table::StscEntry> stsc;
    // The first entry starts at chunk 1 and the next ones 1 to 4 chunks later, as the parser
    // demands. Random starts would be refused before any mapping took place.
    for (uint32_t first_chunk = 1; first_chunk <= chunks; first_chunk += 1 + rng() % 4)
      stsc.push_back({first_chunk, static_cast<uint32_t>(1 + rng() % 5), static_cast<uint32_t>(1 + rng() % 2)});
    std::vector<uint64_t> offsets;
    // Starts range from 36 to 435, on both sides of the payload's end at 336, so chunks fall
    // inside and outside and may overlap.
    for (size_t k = 0; k < chunks; ++k) offsets.push_back(kPayload + rng() % 400);
    // Up to 12 chunks of 5 samples ask for at most 60, while 1 to 40 are declared. Rounds with too
    // few samples, too many, or just enough can all occur.
    const uint32_t declared = static_cast<uint32_t>(1 + rng() % 40);
    std::vector<uint32_t> sizes;
    // Sizes of 0 are included: such a sample leaves the next one at the same offset.
    for (uint32_t k = 0; k < declared; ++k) sizes.push_back(static_cast<uint32_t>(rng() % 9));
    // For a track that is not BRAW, 0 makes the stsz list the sizes instead, which covers chunks
    // with an unknown total.
    const uint32_t c = braw ? 0 : static_cast<uint32_t>(rng() % 6);

    std::vector<mb::StscEntry> stsc_bytes;
    // The builder has its own entry type, so the rows are copied. The parser and the walk get the
    // same values by separate routes.
    for (const auto& s : stsc) stsc_bytes.push_back({s.first_chunk, s.samples_per_chunk, s.sample_description_index});
    mb::TrackSpec t = video(braw ? "brxq" : "apch",
                            {mb::stts({{declared, 1}}), c ? mb::stsz(c, declared) : mb::stsz(0, declared, sizes),
                             mb::stsc(stsc_bytes), mb::chunk_offsets(offsets)});
    const Bytes file = file_with(300, {t});
    MemorySource src(file);
    auto atoms = container::parse_atoms(src, 12, 1000);
    ASSERT_TRUE(atoms.ok());
    // The payloads measured against: made-up mdat records beside the parsed trak.
    std::vector<Atom> list = {*sample_table::find_descendant(atoms->atoms, "trak")};
    std::vector<std::pair<uint64_t, uint64_t>> ranges;
    // The count, 0 to 4, is drawn once in the loop's initializer. Drawing it in the condition
    // would take a new random number on every pass.
    for (int m = 0, count = static_cast<int>(rng() % 5); m < count; ++m) {
      Atom mdat;
      mdat.type = {'m', 'd', 'a', 't'};
      mdat.offset = rng() % 450;
      mdat.header_size = 8;
      // Declared and observed sizes agree, so the atom is not cut short. A size of 8 gives an
      // empty payload.
      mdat.observed_size = mdat.declared_size = 8 + rng() % 200;
      ranges.emplace_back(mdat.offset + 8, mdat.offset + mdat.observed_size);
      list.push_back(mdat);
    }
    auto tables = sample_table::parse_sample_tables(src, list, 1'000'000);
    ASSERT_TRUE(tables.ok());
    // The file's own mdat is not in `list`, so the ranges passed here are the made-up ones alone,
    // the same the parser sees.
    Walk w = walk(stsc, offsets, declared, braw, sizes, c, file.size(), ranges);
    expect_same(w, tables->tracks.at(0), issue_texts(*tables), "round " + std::to_string(round));
    // Dropping the chunk records changes nothing else: samples, counts, issues.
    auto without = sample_table::parse_sample_tables(src, list, 1'000'000, sample_table::ChunkRecords::dropped);
    ASSERT_TRUE(without.ok());
    // Only the chunk records are removed from the expectation; the rest of the first walk is
    // reused as it stands.
    w.chunks.clear();
    expect_same(w, without->tracks.at(0), issue_texts(*without), "round " + std::to_string(round) + " without chunks");
  }
}

TEST(SampleTables, MillionMdatAtomsAreSearchedByOffset) {
  // One million 16-byte mdat atoms and one chunk of 8 bytes in each payload; every tenth chunk
  // starts 4 bytes late and so runs into the next atom's header.
  const uint32_t n = 1'000'000;
  Bytes file = mb::atom("ftyp", Bytes(8, 'q'));
  // Chunk positions are worked out from here: the payload of atom k starts at first_mdat + 16 * k
  // + 8.
  const uint64_t first_mdat = file.size();
  file.reserve(first_mdat + 16ull * n + 8ull * n);
  const Bytes one = mb::atom("mdat", Bytes(8, 0));
  std::vector<uint64_t> offsets(n);
  for (uint32_t k = 0; k < n; ++k) {
    // A late chunk starts halfway through its 8-byte payload and ends 4 bytes after it. For k = 9
    // that is 4 bytes into the header of atom 10, so no single mdat holds it. The last chunk is
    // late too and runs into the moov.
    offsets[k] = first_mdat + 16ull * k + 8 + (k % 10 == 9 ? 4 : 0);
    file.insert(file.end(), one.begin(), one.end());
  }
  mb::TrackSpec t = video("apch", {mb::stts({{n, 1}}), mb::stsz(8, n), mb::stsc({{1, 1, 1}}), mb::chunk_offsets(offsets)});
  const Bytes moov = mb::movie_atom({mb::track(t)});
  file.insert(file.end(), moov.begin(), moov.end());
  // The limit equals the number of chunk offsets, so exactly reaching it is allowed. Checking each
  // chunk against each mdat in turn would take about 10^12 comparisons, which this size makes
  // noticeable.
  auto x = index_of(file, 1'000'000);
  EXPECT_EQ(x.atoms.atom_count, n + 18u);  // ftyp, the mdats, and 17 atoms of the moov
  EXPECT_TRUE(x.tables.issues.empty());
  const TrackSampleTable& r = x.tables.tracks.at(0);
  EXPECT_EQ(r.normalized_sample_count, n);
  // One chunk in ten, 100,000 in all, each with one sample.
  EXPECT_EQ(r.samples_outside_mdat, n / 10);
  EXPECT_EQ(r.samples_outside_file, 0u);
}

TEST(SampleTables, OneTrakWithTheMdatsGivesWhatTheWholeTreeGives) {
  const mb::Movie movie = mb::braw_movie({});
  MemorySource src(movie.bytes);
  auto x = index_of(src);
  std::vector<Atom> list;
  // The trak goes first, so the check without an mdat further down can take it alone as a
  // one-element span.
  list.push_back(*sample_table::find_descendant(x.atoms.atoms, "trak"));
  for (const auto& a : x.atoms.atoms)
    if (container::has_type(a, "mdat")) list.push_back(a);
  auto alone = sample_table::parse_sample_tables(src, list, 1'000'000);
  ASSERT_TRUE(alone.ok());
  // Turns the report into text, so that one comparison covers every field the JSON form writes.
  auto text = [](const SampleTableReport& r) {
    std::string s;
    json::PrettyWriter w([&](std::string_view piece) {
      s.append(piece);
      return common::ok();
    });
    sample_table::write_json(w, r);
    (void)w.finish();
    return s;
  };
  EXPECT_EQ(text(*alone), text(x.tables));
  EXPECT_EQ(x.tables.tracks.at(0).samples_outside_mdat, 0u);
  // Without the mdat every sample lies outside.
  auto bare = sample_table::parse_sample_tables(src, std::span(list).first(1), 1'000'000);
  EXPECT_EQ(bare->tracks.at(0).samples_outside_mdat, 3u);
}

TEST(SampleTables, JsonFormOfATrack) {
  auto x = index_of(test_support::read_data_file("quicktime/prores_pcm_tc.mov"));
  std::string text;
  json::PrettyWriter w([&](std::string_view piece) {
    text.append(piece);
    return common::ok();
  });
  sample_table::write_json(w, x.tables);
  // finish has to succeed before the collected text is taken as a complete document.
  ASSERT_TRUE(w.finish().ok());
  auto doc = json::parse(text);
  ASSERT_TRUE(doc.ok());
  // The stream writes the pretty form exactly.
  EXPECT_EQ(json::write_pretty(*doc), text);
  std::vector<std::string> keys;
  // Keys are collected in the order the object yields them and compared as a list, so a renamed,
  // added or moved key fails the test.
  for (const auto& [k, v] : *doc->as_object()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"normalization_scope", "tracks", "issues", "total_indexed_samples",
                                            "braw_video_indexed_samples", "sample_limit_reached"}));
  EXPECT_EQ(*doc->find("normalization_scope")->as_string(), "all_tracks_compact_braw_video_samples_expanded");
  const json::Value& track = doc->find("tracks")->as_array()->at(0);
  keys.clear();
  for (const auto& [k, v] : *track.as_object()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{
                      "track_atom_offset", "handler_type", "sample_entries", "is_braw_video", "declared_sample_count",
                      "declared_default_sample_size", "audio_sample_entry_version", "audio_channel_count",
                      "audio_legacy_sample_size_bits", "audio_sample_size_bits", "audio_sample_rate_hz",
                      "audio_sample_entry_bytes_per_sample_field", "audio_sample_entry_bytes_per_frame", "chunk_count",
                      "media_timescale", "media_duration", "media_duration_seconds", "timing_sample_count",
                      "timing_duration", "timing_runs", "compact_chunks", "normalized_sample_count",
                      "samples_outside_file", "samples_outside_mdat", "samples"}));
  // Fields that do not apply to a track are written as null and not left out, so the set of keys
  // is the same for video and sound.
  EXPECT_TRUE(track.find("audio_channel_count")->is_null());
  EXPECT_EQ(json::write_compact(track.find("compact_chunks")->as_array()->at(0)),
            "{\"chunk_index\":0,\"offset\":40,\"first_sample_index\":0,\"sample_count\":1,"
            "\"sample_description_index\":1,\"constant_sample_size\":null,\"total_size\":null}\n");
}

// --- BRAW index correlation.

std::vector<sample_table::ScannedFrame> scanned(const Bytes& bytes) {
  MemorySource src(bytes);
  auto scan = braw::scan_frames(src, 1 << 20, 1000);
  EXPECT_TRUE(scan.ok());
  std::vector<sample_table::ScannedFrame> out;
  for (const auto& c : scan->candidates) out.push_back({c.validated, c.sample_offset, c.candidate_end});
  return out;
}

TEST(BrawIndexCorrelation, RealFramesInPlaceAndShifted) {
  mb::BrawMovieSpec spec;
  spec.frames.resize(5);
  // Five frames at two per chunk leave a last chunk of one. The second sample of a chunk has no
  // offset of its own in the file, so the parser must derive it from the chunk's offset and the
  // first sample's size.
  spec.samples_per_chunk = 2;
  const mb::Movie in_place = mb::braw_movie(spec);
  auto x = index_of(in_place.bytes);
  ASSERT_TRUE(x.tables.issues.empty());
  const TrackSampleTable& t = x.tables.tracks.at(0);
  ASSERT_TRUE(t.is_braw_video);
  ASSERT_EQ(t.samples.size(), 5u);
  for (size_t k = 0; k < 5; ++k) {
    EXPECT_EQ(t.samples[k].offset, in_place.sample_offsets[k]);
    EXPECT_EQ(t.samples[k].size, in_place.sample_sizes[k]);
  }
  auto agree = sample_table::correlate_braw_index(x.tables.tracks, scanned(in_place.bytes));
  // All five pairs are observed with a difference of zero. Zero is not a shift, so the dominant
  // nonzero difference stays null with no matches.
  EXPECT_EQ(json::write_compact(sample_table::to_json(agree)),
            "{\"braw_indexed_sample_count\":5,\"exact_offset_and_size_matches\":5,"
            "\"offset_matches_with_size_mismatch\":0,\"indexed_samples_without_validated_candidate\":0,"
            "\"validated_candidates_not_indexed\":0,\"sequence_offset_delta_observations\":5,"
            "\"dominant_nonzero_offset_delta_bytes\":null,\"dominant_nonzero_offset_delta_matches\":0,"
            "\"all_indexed_samples_match_validated_candidates\":true,"
            "\"index_and_validated_candidates_exactly_agree\":true}\n");

  // The frames now lie 4096 bytes after the places the index names. Lookups by offset find
  // nothing, while pairing by position still reveals the shift.
  spec.inserted_bytes = 4096;
  spec.wide_offsets = true;
  const mb::Movie shifted = mb::braw_movie(spec);
  auto y = index_of(shifted.bytes);
  auto moved = sample_table::correlate_braw_index(y.tables.tracks, scanned(shifted.bytes));
  EXPECT_EQ(moved.braw_indexed_sample_count, 5u);
  EXPECT_EQ(moved.exact_offset_and_size_matches + moved.offset_matches_with_size_mismatch, 0u);
  EXPECT_EQ(moved.validated_candidates_not_indexed, 5u);
  EXPECT_EQ(moved.indexed_samples_without_validated_candidate, 5u);
  // The difference is the frame's offset minus the sample's, so frames that lie later than the
  // index says give a positive number.
  EXPECT_EQ(moved.dominant_nonzero_offset_delta_bytes, 4096);
  EXPECT_EQ(moved.dominant_nonzero_offset_delta_matches, 5u);
  EXPECT_EQ(moved.all_indexed_samples_match_validated_candidates, false);
  EXPECT_FALSE(moved.index_and_validated_candidates_exactly_agree);
}

TEST(BrawIndexCorrelation, EdgeCases) {
  // Builds one BRAW track straight from offset and size pairs, with no file behind it. The list's
  // length before each insertion serves as the sample's index.
  auto braw_track = [](std::vector<std::pair<uint64_t, uint32_t>> samples) {
    TrackSampleTable t;
    t.is_braw_video = true;
    for (const auto& [offset, size] : samples) t.samples.push_back({t.samples.size(), offset, 0, size, 1});
    return std::vector<TrackSampleTable>{t};
  };
  using F = sample_table::ScannedFrame;
  // No BRAW track: every complete candidate is not indexed.
  auto none = sample_table::correlate_braw_index({}, std::vector<F>{{true, 10, 20}, {true, 30, 40}, {false, 50, 60}});
  EXPECT_EQ(none.braw_indexed_sample_count, 0u);
  // The third frame is not validated, so it is not counted although it has an end.
  EXPECT_EQ(none.validated_candidates_not_indexed, 2u);
  // With no indexed samples there is nothing to judge, so the answer is empty rather than true or
  // false.
  EXPECT_FALSE(none.all_indexed_samples_match_validated_candidates.has_value());
  EXPECT_FALSE(none.index_and_validated_candidates_exactly_agree);

  // Equal tallies of -512 and 512: the larger wins.
  auto tie = sample_table::correlate_braw_index(
      braw_track({{1000, 10}, {2000, 10}}), std::vector<F>{{true, 488, 498}, {true, 2512, 2522}});
  // Frames less samples: 488 - 1000 = -512 and 2512 - 2000 = 512, one observation each.
  EXPECT_EQ(tie.sequence_offset_delta_observations, 2u);
  EXPECT_EQ(tie.dominant_nonzero_offset_delta_bytes, 512);
  EXPECT_EQ(tie.dominant_nonzero_offset_delta_matches, 1u);

  // A validated candidate without an end takes its place in the pairing, uncompared.
  // Without it the frames at 1100 and 2100 would pair with the samples at 1000 and 2000.
  auto gap = sample_table::correlate_braw_index(
      braw_track({{1000, 10}, {2000, 10}, {3000, 10}}),
      std::vector<F>{{true, 100, std::nullopt}, {false, 5, 15}, {true, 1100, 1110}, {true, 2100, 2110}});
  // The first frame uses up the sample at 1000, and the one that is not validated is passed over.
  // That leaves 1100 - 2000 and 2100 - 3000, both -900.
  EXPECT_EQ(gap.sequence_offset_delta_observations, 2u);
  EXPECT_EQ(gap.dominant_nonzero_offset_delta_bytes, -900);
  EXPECT_EQ(gap.dominant_nonzero_offset_delta_matches, 2u);

  // The same offset twice: the later size is compared, both count.
  auto twice = sample_table::correlate_braw_index(braw_track({{1000, 10}, {1000, 20}}),
                                                  std::vector<F>{{true, 1000, 1020}});
  EXPECT_EQ(twice.braw_indexed_sample_count, 2u);
  // The size kept for offset 1000 is 20, which the frame from 1000 to 1020 matches. The offset
  // yields one match although two samples name it.
  EXPECT_EQ(twice.exact_offset_and_size_matches, 1u);
  EXPECT_EQ(twice.indexed_samples_without_validated_candidate, 0u);
  EXPECT_EQ(twice.all_indexed_samples_match_validated_candidates, false);  // one exact match of two samples

  // A size mismatch and an end before the start.
  auto sizes = sample_table::correlate_braw_index(braw_track({{1000, 10}, {2000, 10}}),
                                                  std::vector<F>{{true, 1000, 1011}, {true, 2000, 1990}});
  // The first frame is 11 bytes long where the index says 10. The second ends before it starts, so
  // it has no usable size and counts as a mismatch too.
  EXPECT_EQ(sizes.offset_matches_with_size_mismatch, 2u);
  // The offsets agree here, yet no pair is observed: a pair counts only when its sizes agree as
  // well.
  EXPECT_EQ(sizes.sequence_offset_delta_observations, 0u);
  EXPECT_EQ(sizes.all_indexed_samples_match_validated_candidates, false);

  // Differences at the ends of the signed range are observed; one step beyond is not.
  auto far = sample_table::correlate_braw_index(braw_track({{0, 1}, {UINT64_MAX - 1, 1}}),
                                                std::vector<F>{{true, uint64_t{INT64_MAX}, uint64_t{INT64_MAX} + 1},
                                                               {true, 0, 1}});
  // Frames are paired in the order given, not by offset. The first pair differs by INT64_MAX,
  // which is kept; the second, 0 less UINT64_MAX - 1, does not fit a signed 64-bit number and is
  // skipped.
  EXPECT_EQ(far.sequence_offset_delta_observations, 1u);
  EXPECT_EQ(far.dominant_nonzero_offset_delta_bytes, INT64_MAX);
}

}  // namespace sample_table_cases
}  // namespace
