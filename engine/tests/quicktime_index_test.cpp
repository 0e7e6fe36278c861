// A recording's own index taken apart, written again around new positions, and the writer
// that carries its other tracks, on movies built byte by byte.
#include <sys/mman.h>

#include <gtest/gtest.h>

#include <random>

#include "common/bounded.h"
#include "engine/quicktime/prores_rebuild.h"
#include "engine/quicktime/quicktime_index.h"
#include "support/memory_sink.h"
#include "support/memory_source.h"
#include "support/movie_builder.h"

namespace {
namespace quicktime_index_cases {

namespace mb = movie_builder;
namespace pr = prores_rebuild;
namespace qi = quicktime_index;
using pr::Piece;
using test_support::MemorySource;

// Test movies: ftyp | moov | free up to kMedia | mdat header | media. The media starts at a
// fixed offset (kMedia + 8) whatever the index's size, so that tables can name it directly.
constexpr uint64_t kMedia = 4096;

// Overwrites four bytes in place, most significant first, and does not grow the buffer: the caller
// must make sure that at + 4 does not pass its end. With v = 0x01020304 the shifts are 24, 16, 8
// and 0, giving 01 02 03 04.
void bounded_put32(mb::Bytes& bytes, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<uint8_t>(v >> (24 - 8 * k));
}

// Builds a movie header that is zero but for its timescale. Version 1 stores its two times in 8
// bytes each instead of 4, which moves the timescale from byte 8 to byte 16 of the fields. The
// version and flags are not part of `fields`; full_atom takes the version separately.
mb::Bytes mvhd(uint32_t timescale, uint8_t version = 0) {
  mb::Bytes fields(version == 1 ? 108 : 96, 0);
  const size_t at = version == 1 ? 16 : 8;
  for (int k = 0; k < 4; ++k) fields[at + k] = static_cast<uint8_t>(timescale >> (24 - 8 * k));
  return mb::full_atom("mvhd", version, fields);
}

// trak_offsets holds the absolute position of each trak's header, in the order the traks were
// given. picture_trak is the first of them, or 0 when there are none; a test whose picture stands
// elsewhere takes the position from trak_offsets instead.
struct TestMovie {
  mb::Bytes bytes;
  uint64_t picture_trak = 0;
  std::vector<uint64_t> trak_offsets;
};

// `media` is laid at kMedia + 8; the picture is the first trak.
TestMovie movie_of(const std::vector<mb::Bytes>& traks, const mb::Bytes& media, const mb::Bytes& header = mvhd(600)) {
  TestMovie m;
  // The ftyp is 8 bytes of header and 12 of payload, so the moov starts at byte 20. Tests that
  // patch the moov's size, or make a read fail there, count on that number.
  m.bytes = mb::atom("ftyp", mb::join({{'q', 't', ' ', ' '}, mb::be32(0x200), {'q', 't', ' ', ' '}}));
  std::vector<mb::Bytes> children = {header};
  // The first trak begins after the ftyp, the 8-byte header of the moov and the movie header. Each
  // later one begins where its predecessor ends, as the children are laid without gaps.
  uint64_t at = m.bytes.size() + 8 + header.size();
  for (const mb::Bytes& t : traks) {
    m.trak_offsets.push_back(at);
    at += t.size();
    children.push_back(t);
  }
  const mb::Bytes moov = mb::container("moov", children);
  m.bytes.insert(m.bytes.end(), moov.begin(), moov.end());
  // The free atom needs 8 bytes for its own header. Were the index larger than this, the unsigned
  // subtraction for the padding below would wrap, so a movie with many traks or large tables needs
  // a greater kMedia.
  EXPECT_LE(m.bytes.size() + 8, kMedia);
  // Header and payload together end at kMedia exactly: size + 8 + (4096 - 8 - size) = 4096. The
  // mdat header takes the next 8 bytes, which puts the first media byte at 4104.
  const mb::Bytes pad = mb::atom("free", mb::Bytes(kMedia - 8 - m.bytes.size(), 0));
  m.bytes.insert(m.bytes.end(), pad.begin(), pad.end());
  const mb::Bytes mdat = mb::atom("mdat", media);
  m.bytes.insert(m.bytes.end(), mdat.begin(), mdat.end());
  m.picture_trak = m.trak_offsets.empty() ? 0 : m.trak_offsets[0];
  return m;
}

// A picture track of one sample per chunk.
mb::Bytes picture_trak(const std::vector<uint64_t>& offsets, uint32_t size, std::vector<mb::Bytes> extra = {}) {
  // With one sample in each chunk the chunk offsets are also the positions of the frames, so a
  // test can pass the same numbers as the picture's frames. `extra` tables go after the usual ones
  // in the stbl.
  mb::ChunkLayout l;
  l.chunk_offsets = offsets;
  l.samples_per_chunk.assign(offsets.size(), 1);
  l.constant_size = size;
  mb::TrackSpec t;
  t.sample_entries = {mb::visual_entry("apch")};
  t.tables = mb::chunk_tables(l);
  for (mb::Bytes& e : extra) t.tables.push_back(std::move(e));
  return mb::track(t);
}

// Also serves timecode tracks: these pass their own sample entry and "tmcd" as the handler, and
// keep the same media header.
mb::TrackSpec sound_spec(mb::Bytes entry, std::vector<mb::Bytes> tables, std::string handler = "soun") {
  mb::TrackSpec t;
  t.handler = std::move(handler);
  t.media_header = mb::mdhd(8000, 0);
  t.sample_entries = {std::move(entry)};
  t.tables = std::move(tables);
  return t;
}

// 16-bit stereo PCM ("sowt"): stsc of `samples` per chunk, stsz constant 1, chunks at `offsets`.
mb::Bytes pcm_trak(const std::vector<uint64_t>& offsets, uint32_t samples, bool wide = false) {
  // The stsz states a constant size of 1 even though one frame of this sound takes 4 bytes. The
  // reader has to take the bytes from the sound description: 10 samples in a chunk are 40 bytes,
  // not 10.
  return mb::track(sound_spec(mb::sound_entry({}), {mb::stts({{static_cast<uint32_t>(samples * offsets.size()), 1}}),
                                                     mb::stsz(1, samples * offsets.size()), mb::stsc({{1, samples, 1}}),
                                                     mb::chunk_offsets(offsets, wide)}));
}

// Low complexity AAC in stereo, the configuration that can be silenced. The cases that cannot be
// silenced change one of these three arguments at a time.
uint16_t stereo_lc() { return mb::aac_config(2, 11, 2); }

// AAC with the given frames per chunk.
mb::Bytes aac_trak(const std::vector<uint64_t>& offsets, const std::vector<std::vector<uint32_t>>& frames,
                   const mb::Bytes& esds = mb::esds(stereo_lc())) {
  // The sizes of all chunks go into one flat list in chunk order, and samples_per_chunk says where
  // to divide it. {{7, 9}, {10}} becomes the counts 2, 1 and the sizes 7, 9, 10.
  mb::ChunkLayout l;
  l.chunk_offsets = offsets;
  for (const auto& c : frames) {
    l.samples_per_chunk.push_back(static_cast<uint32_t>(c.size()));
    l.sample_sizes.insert(l.sample_sizes.end(), c.begin(), c.end());
  }
  // A low complexity AAC frame normally decodes to 1024 samples, so each frame advances the
  // track's time by that much.
  l.sample_delta = 1024;
  return mb::track(sound_spec(mb::aac_entry(2, {esds}), mb::chunk_tables(l)));
}

// Keeps two outcomes apart: an error fails the test here, while a movie without a usable index
// comes back as an empty optional for the caller to judge. `length` shortens the stretch without
// touching the bytes, which is how a file cut short is imitated.
std::optional<qi::MovieIndex> read_index(const mb::Bytes& bytes, uint64_t picture_trak,
                                         std::vector<uint64_t> frames = {}, std::optional<uint64_t> length = {}) {
  const MemorySource source(bytes);
  const pr::Region region(source, 0, length.value_or(bytes.size()));
  auto read = qi::MovieIndex::read(region, picture_trak, frames);
  EXPECT_TRUE(read.ok()) << read.error().text();
  return read.ok() ? *read : std::nullopt;
}

// The stretch covers bytes 2 to 6 of the source, and offsets count from its start. Reading 3 bytes
// at offset 2 therefore yields 4, 5, 6 and ends exactly on the last byte allowed.
TEST(MovieIndexRegion, ReadsInsideItsStretchOnly) {
  const MemorySource source(mb::Bytes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  const pr::Region region(source, 2, 5);
  uint8_t b[3];
  ASSERT_TRUE(region.read_exact_at(2, b).ok());
  EXPECT_EQ(b[0], 4);
  EXPECT_EQ(region.len(), 5u);
  // Offset 3 starts inside but would end at 6, one past the length; offset 6 starts outside. With
  // UINT64_MAX - 1 the sum offset + 3 wraps round to 1, so a bounds check that simply adds would
  // let it through.
  for (uint64_t offset : {uint64_t{3}, uint64_t{6}, UINT64_MAX - 1}) {
    const auto refused = region.read_exact_at(offset, b);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().text(), "read outside the stretch that holds the recording");
  }
}

TEST(MovieIndexRead, TakesTheCarriedTracksApart) {
  const uint64_t f = kMedia + 8;
  // Frames of 100 bytes, each followed by 40 bytes of PCM (10 frames of 4 bytes), then a
  // timecode sample, then two AAC chunks.
  const mb::Bytes pic = picture_trak({f, f + 140}, 100);
  // The media is packed without gaps, counted from f: frame 0 to 100, sound to 140, frame to 240,
  // sound to 280, timecode to 284, AAC to 300 and to 310. Each chunk ends exactly where the next
  // thing starts, the tightest layout the reader must accept.
  const mb::Bytes pcm = pcm_trak({f + 100, f + 240}, 10);
  const mb::Bytes tc = mb::track(sound_spec(mb::timecode_entry(), {mb::stts({{1, 1}}), mb::stsz(4, 1),
                                                                    mb::stsc({{1, 1, 1}}), mb::chunk_offsets({f + 280})},
                                            "tmcd"));
  const mb::Bytes aac = aac_trak({f + 284, f + 300}, {{7, 9}, {10}});
  const TestMovie m = movie_of({pic, pcm, tc, aac}, mb::Bytes(400, 0));
  const auto index = read_index(m.bytes, m.picture_trak, {f, f + 140});
  ASSERT_TRUE(index);
  // Positions count the children of the moov. The movie header is child 0, so the picture is child
  // 1 and the first carried track, the sound, is child 2.
  EXPECT_EQ(index->picture, 1u);
  EXPECT_EQ(index->timescale, 600u);
  ASSERT_EQ(index->tracks.size(), 3u);
  const qi::CarriedTrack& p = index->tracks[0];
  EXPECT_EQ(p.handler, "soun");
  EXPECT_EQ(p.codec, "sowt");
  EXPECT_EQ(p.bytes_per_frame, 4u);
  EXPECT_EQ(p.chunks, (std::vector<qi::Chunk>{{f + 100, 40}, {f + 240, 40}}));
  EXPECT_EQ(p.position, 2u);
  EXPECT_FALSE(p.silent);
  EXPECT_FALSE(p.cut);
  const qi::CarriedTrack& t = index->tracks[1];
  EXPECT_EQ(t.handler, "tmcd");
  EXPECT_EQ(t.codec, "tmcd");
  // No value here means the track is not uncompressed sound; its chunk size comes from the stsz
  // alone, 1 sample of 4 bytes.
  EXPECT_FALSE(t.bytes_per_frame);
  EXPECT_EQ(t.chunks, (std::vector<qi::Chunk>{{f + 280, 4}}));
  const qi::CarriedTrack& a = index->tracks[2];
  EXPECT_EQ(a.codec, "mp4a");
  // The chunk sizes are sums over the listed frames: 7 + 9 = 16 for the first chunk and 10 for the
  // second.
  EXPECT_EQ(a.chunks, (std::vector<qi::Chunk>{{f + 284, 16}, {f + 300, 10}}));
  ASSERT_TRUE(a.silent);
  EXPECT_EQ(a.silent->channels, 2);
  // The frame sizes are kept per chunk so that a damaged chunk can later be silenced frame by
  // frame.
  ASSERT_EQ(a.silent->chunk_count(), 2u);
  EXPECT_EQ(std::vector<uint32_t>(a.silent->frames(0).begin(), a.silent->frames(0).end()), (std::vector<uint32_t>{7, 9}));
  // The moov follows the 20 bytes of the ftyp, and its five children are the movie header and four
  // traks, the picture's included.
  EXPECT_EQ(index->moov.offset, 20u);
  EXPECT_EQ(index->moov.children.size(), 5u);

  // The movie timescale: version 1 puts it further on; 0 or a short header is none.
  const auto timescale = [&](const mb::Bytes& header) {
    const TestMovie alone = movie_of({pic}, {}, header);
    return read_index(alone.bytes, alone.picture_trak)->timescale;
  };
  EXPECT_EQ(timescale(mvhd(90000, 1)), 90000u);
  EXPECT_FALSE(timescale(mvhd(0)));
  // Ten bytes of fields end in the middle of the timescale, which takes bytes 8 to 11. The ones
  // they are filled with must not be mistaken for a value.
  EXPECT_FALSE(timescale(mb::full_atom("mvhd", 0, mb::Bytes(10, 1))));
}

// Sound descriptions and tables the reader must read as the formats state them.
TEST(MovieIndexRead, ChunkSizesFromTheirTables) {
  const uint64_t f = kMedia + 8;
  const mb::Bytes pic = picture_trak({f}, 100);
  struct Case {
    const char* name;
    mb::Bytes trak;
    std::vector<qi::Chunk> chunks;
    std::optional<uint32_t> bytes_per_frame;
  };
  // Version 1, 2 channels of 16 bits. With 0 stated, the size has to be worked out as 2 channels
  // times 2 bytes = 4, so 5 samples make a chunk of 20 bytes.
  mb::SoundEntrySpec twos_v1{"twos", 1, 2, 16};
  twos_v1.bytes_per_frame = 0;
  // Here the description states the size itself: 2 channels of 3 bytes are 6, and 5 samples make
  // 30 bytes.
  mb::SoundEntrySpec in24_v1{"in24", 1, 2, 24};
  in24_v1.bytes_per_frame = 6;
  const Case cases[] = {
      // The stco is read when a co64 stands beside it.
      {"stco and co64", mb::track(sound_spec(mb::sound_entry({}), {mb::stsz(1, 20), mb::stsc({{1, 10, 1}}),
                                                                   mb::chunk_offsets({f + 100, f + 140}),
                                                                   mb::chunk_offsets({f + 200, f + 300}, true)})),
       {{f + 100, 40}, {f + 140, 40}}, 4},
      // A first entry that says chunk 5 applies from chunk 1.
      {"stsc from chunk 5", mb::track(sound_spec(mb::sound_entry({}), {mb::stsz(1, 20), mb::stsc({{5, 10, 1}}),
                                                                       mb::chunk_offsets({f + 100, f + 140})})),
       {{f + 100, 40}, {f + 140, 40}}, 4},
      // A version 1 description with 0 bytes per frame: channels times bytes per sample.
      {"twos v1 0 bytes per frame", mb::track(sound_spec(mb::sound_entry(twos_v1), {mb::stsz(1, 5), mb::stsc({{1, 5, 1}}),
                                                                                   mb::chunk_offsets({f + 100})})),
       {{f + 100, 20}}, 4},
      {"in24 v1", mb::track(sound_spec(mb::sound_entry(in24_v1), {mb::stsz(1, 5), mb::stsc({{1, 5, 1}}),
                                                                  mb::chunk_offsets({f + 100})})),
       {{f + 100, 30}}, 6},
      // Not PCM: the constant sample size, else the listed sizes.
      {"constant size", mb::track(sound_spec(mb::sound_entry({"ima4"}), {mb::stsz(34, 4), mb::stsc({{1, 2, 1}}),
                                                                         mb::chunk_offsets({f + 100, f + 168})})),
       {{f + 100, 68}, {f + 168, 68}}, std::nullopt},
      {"listed sizes", mb::track(sound_spec(mb::sound_entry({"ima4"}), {mb::stsz(0, 3, {5, 6, 7}), mb::stsc({{1, 2, 1}, {2, 1, 1}}),
                                                                        mb::chunk_offsets({f + 100, f + 111})})),
       {{f + 100, 11}, {f + 111, 7}}, std::nullopt},
      // No chunks: neither stsz nor stsc is read.
      {"no chunks", mb::track(sound_spec(mb::sound_entry({}), {mb::chunk_offsets({})})), {}, 4},
  };
  // For the compressed entries the sizes come from stsz and stsc together: two samples of 34 bytes
  // make 68, and the listed 5, 6, 7 split two and one into 11 and 7. bytes_per_frame stays empty
  // there, which later decides how damage is handled.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TestMovie m = movie_of({pic, c.trak}, mb::Bytes(400, 0));
    const auto index = read_index(m.bytes, m.picture_trak, {f});
    ASSERT_TRUE(index);
    ASSERT_EQ(index->tracks.size(), 1u);
    EXPECT_EQ(index->tracks[0].chunks, c.chunks);
    EXPECT_EQ(index->tracks[0].bytes_per_frame, c.bytes_per_frame);
  }
}

TEST(MovieIndexRead, WhichAacCanBeSilenced) {
  const uint64_t f = kMedia + 8;
  const mb::Bytes pic = picture_trak({f}, 100);
  struct Case {
    const char* name;
    mb::Bytes esds;
    std::optional<uint8_t> channels;
  };
  mb::Bytes long_es = mb::esds(stereo_lc());
  // Eight bytes of atom header and four of version and flags come before the descriptor's tag at
  // 12, so its length is at 13. A length of 127 runs far past the end of the entry.
  long_es[13] = 0x7F;  // the ES descriptor's length
  const Case cases[] = {
      {"stereo", mb::esds(stereo_lc()), 2},
      {"mono", mb::esds(mb::aac_config(2, 11, 1)), 1},
      {"four length bytes", mb::esds(stereo_lc(), 4), 2},
      {"optional fields of the ES descriptor", mb::esds(stereo_lc(), 1, 0x40, 0xE0), 2},
      {"five length bytes", mb::esds(stereo_lc(), 5), std::nullopt},
      {"six channels", mb::esds(mb::aac_config(2, 11, 6)), std::nullopt},
      {"960-sample frames", mb::esds(mb::aac_config(2, 11, 2, true)), std::nullopt},
      {"not low complexity", mb::esds(mb::aac_config(5, 11, 2)), std::nullopt},
      {"frequency escape", mb::esds(mb::aac_config(2, 15, 2)), std::nullopt},
      {"not MPEG-4 audio", mb::esds(stereo_lc(), 1, 0x67), std::nullopt},
      {"descriptor past the entry", long_es, std::nullopt},
      {"no esds", mb::atom("wave", {}), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TestMovie m = movie_of({pic, aac_trak({f + 100}, {{6, 6}}, c.esds)}, mb::Bytes(400, 0));
    const auto index = read_index(m.bytes, m.picture_trak, {f});
    ASSERT_TRUE(index);
    // A configuration that cannot be silenced does not cost the movie its index: the track is
    // still carried, only without `silent`.
    ASSERT_EQ(index->tracks[0].silent.has_value(), c.channels.has_value());
    if (c.channels) {
      EXPECT_EQ(index->tracks[0].silent->channels, *c.channels);
    }
  }
  // An AAC track without chunks keeps its record, with no lists.
  const TestMovie no_chunks = movie_of({pic, aac_trak({}, {})}, {});
  const auto empty = read_index(no_chunks.bytes, no_chunks.picture_trak);
  ASSERT_TRUE(empty && empty->tracks[0].silent);
  EXPECT_EQ(empty->tracks[0].silent->chunk_count(), 0u);
}

// Each length byte gives 7 bits, and its top bit says that another follows, up to four bytes.
// `start` and `end` bound the payload, and the cursor is left at the payload's start, so that
// nested descriptors can be read next. 0x81, 1 is 1 * 128 + 1 = 129.
TEST(MovieIndexRead, Descriptors) {
  struct Case {
    mb::Bytes bytes;
    size_t cursor;
    std::optional<qi::Descriptor> expected;
    size_t cursor_after;
  };
  const Case cases[] = {
      {{3, 2, 9, 9}, 0, qi::Descriptor{3, 2, 4}, 2},
      {{3, 0x80, 0x80, 0x80, 1, 9}, 0, qi::Descriptor{3, 5, 6}, 5},
      // The fourth length byte ends the length whatever its top bit says.
      {{3, 0x80, 0x80, 0x80, 0x81, 9}, 0, qi::Descriptor{3, 5, 6}, 5},
      {{3, 0x81, 1, 9, 9}, 0, std::nullopt, 0},  // 129 bytes of payload are not there
      {{3, 0x81}, 0, std::nullopt, 0},           // the header ends first
      {{3}, 1, std::nullopt, 1},
  };
  for (const Case& c : cases) {
    size_t cursor = c.cursor;
    const auto d = qi::descriptor(c.bytes, cursor);
    ASSERT_EQ(d.has_value(), c.expected.has_value());
    // The cursor is compared only where a descriptor was read.
    if (!d) continue;
    EXPECT_EQ(d->tag, c.expected->tag);
    EXPECT_EQ(d->start, c.expected->start);
    EXPECT_EQ(d->end, c.expected->end);
    EXPECT_EQ(cursor, c.cursor_after);
  }
}

// Bytes followed by zeros up to `length`, without holding them.
class ZeroTail : public source::ReadAt {
 public:
  // `length` is the pretended size of the whole source, head included, so a source of more than 64
  // MiB costs only the memory of its head.
  ZeroTail(mb::Bytes head, uint64_t length) : head_(std::move(head)), length_(length) {}
  common::Status read_exact_at(uint64_t offset, std::span<uint8_t> buffer) const override {
    // The offset is compared first, so the subtraction cannot go below zero; adding offset and
    // size instead could wrap for offsets near the top of the range.
    if (offset > length_ || buffer.size() > length_ - offset) return common::Error("past the end", common::ErrorKind::io);
    for (size_t k = 0; k < buffer.size(); ++k) buffer[k] = offset + k < head_.size() ? head_[offset + k] : 0;
    return common::ok();
  }
  uint64_t len() const override { return length_; }

 private:
  mb::Bytes head_;
  uint64_t length_;
};

// Every structural shortcoming is "no index", never an error.
TEST(MovieIndexRead, NoIndex) {
  const uint64_t f = kMedia + 8;
  const mb::Bytes pic = picture_trak({f, f + 140}, 100);
  // Sets one carried trak beside an intact picture, so that a refusal comes from that trak. The
  // 400 bytes of media reach to f + 400, which lets the chunk positions be judged against a real
  // end.
  const auto with = [&](mb::Bytes trak) { return movie_of({pic, std::move(trak)}, mb::Bytes(400, 0)); };
  const mb::Bytes pcm = pcm_trak({f + 100, f + 240}, 10);
  struct Case {
    const char* name;
    TestMovie movie;
  };
  TestMovie not_whole = with(pcm);
  // The moov claims 4 bytes more than its children.
  bounded_put32(not_whole.bytes, 20, bounded::be32(not_whole.bytes, 20) + 4);
  // One byte past the trak's header matches the start of no trak, and the reader must not settle
  // for the nearest one.
  TestMovie wrong_picture = with(pcm);
  wrong_picture.picture_trak += 1;
  mb::TrackSpec no_stbl = sound_spec(mb::sound_entry({}), {});
  no_stbl.with_stbl = false;
  mb::ChunkLayout stz2_layout;
  stz2_layout.chunk_offsets = {f};
  stz2_layout.samples_per_chunk = {1};
  stz2_layout.constant_size = 100;
  // Each case leaves one thing wrong. A 40-byte chunk at f + 100 ends at f + 140, past a neighbour
  // at f + 130; one at f + 120 ends at f + 160, inside the frame at f + 140. From UINT64_MAX - 8
  // the end wraps round to 31, which looks like a valid position. The last case has a chunk past
  // the end followed by one inside it, unlike a file cut short, where what is missing lies at the
  // end.
  const Case cases[] = {
      {"moov not whole", not_whole},
      {"no such picture trak", wrong_picture},
      {"carried track without stbl", with(mb::track(no_stbl))},
      {"picture with stz2", movie_of({picture_trak({f, f + 140}, 100, {mb::atom("stz2", mb::Bytes(12, 0))})}, {})},
      {"chunk table shorter than its count",
       with(mb::track(sound_spec(mb::sound_entry({}), {mb::stsz(1, 10), mb::stsc({{1, 10, 1}}),
                                                       mb::full_atom("stco", 0, mb::join({mb::be32(2), mb::be32(f + 100)}))})))},
      {"more chunks than allowed",
       with(mb::track(sound_spec(mb::sound_entry({}), {mb::stsz(1, 10), mb::stsc({{1, 10, 1}}),
                                                       mb::full_atom("stco", 0, mb::be32(16'000'001))})))},
      {"no stsz", with(mb::track(sound_spec(mb::sound_entry({}), {mb::stsc({{1, 10, 1}}), mb::chunk_offsets({f + 100})})))},
      {"stsc without entries",
       with(mb::track(sound_spec(mb::sound_entry({}), {mb::stsz(1, 10), mb::stsc({}), mb::chunk_offsets({f + 100})})))},
      {"stsc entry past its payload",
       with(mb::track(sound_spec(mb::sound_entry({}), {mb::stsz(1, 10), mb::full_atom("stsc", 0, mb::join({mb::be32(2), mb::Bytes(12, 0)})),
                                                       mb::chunk_offsets({f + 100})})))},
      {"stsz entries past the payload",
       with(mb::track(sound_spec(mb::sound_entry({"ima4"}), {mb::stsz(0, 10, {4, 4}), mb::stsc({{1, 3, 1}}),
                                                             mb::chunk_offsets({f + 100})})))},
      {"chunk into the next chunk", with(pcm_trak({f + 100, f + 130}, 10))},
      {"chunk into a picture", with(pcm_trak({f + 120, f + 240}, 10))},
      {"chunk past the end overflows", with(pcm_trak({UINT64_MAX - 8}, 10, true))},
      {"chunks out of order across the end", with(pcm_trak({f + 100000, f + 100}, 10))},
  };
  // read_index also expects that no error came back, so each case checks both halves of the rule:
  // no index, and no failure.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(read_index(c.movie.bytes, c.movie.picture_trak, {f, f + 140}));
  }
  // No moov at all.
  EXPECT_FALSE(read_index(mb::atom("mdat", mb::Bytes(100, 0)), 0));
  // A moov over 64 MiB, whole: a free atom fills it, its zeros never read.
  mb::Bytes head = mb::join({mvhd(600), pic, mb::be32(qi::kMaxIndexBytes), {'f', 'r', 'e', 'e'}});
  // The head already holds the free atom's 8-byte header, which kMaxIndexBytes counts as well, so
  // 8 is taken off once. The leading 8 is the moov's own header. The result is the true size of
  // the moov, so only the limit can refuse it.
  head = mb::join({mb::be32(static_cast<uint32_t>(8 + head.size() - 8 + qi::kMaxIndexBytes)), {'m', 'o', 'o', 'v'}, head});
  // The head now includes the moov header, and the same 8 bytes of the free atom are taken off
  // again. The source therefore ends exactly where the moov does. There is no ftyp, which is why
  // the picture trak lies at 8 plus the size of the movie header.
  const ZeroTail big(head, head.size() - 8 + qi::kMaxIndexBytes);
  const auto over = qi::MovieIndex::read(pr::Region(big, 0, big.len()), 8 + mvhd(600).size(), {});
  ASSERT_TRUE(over.ok());
  EXPECT_FALSE(*over);
  const ZeroTail small(head, head.size() - 8 + qi::kMaxIndexBytes - 100);  // the same moov cut: not whole either
  EXPECT_FALSE(*qi::MovieIndex::read(pr::Region(small, 0, small.len()), 8 + mvhd(600).size(), {}));
  // A failed read of the tree is the one error.
  MemorySource failing(with(pcm).bytes);
  // Offset 20 is the moov's header, so the failure strikes while the atoms are being walked. A
  // medium that cannot be read must not pass for a movie without an index.
  failing.failing_offset = 20;
  EXPECT_FALSE(qi::MovieIndex::read(pr::Region(failing, 0, failing.len()), 0, {}).ok());
}

// Chunks two tracks start at one offset must both end by the next boundary.
TEST(MovieIndexRead, ChunksSharingAnOffset) {
  const uint64_t f = kMedia + 8;
  const mb::Bytes pic = picture_trak({f, f + 140}, 100);
  // The timecode sample starts at f + 100 like the sound chunk, and its size is the only thing
  // that varies.
  const auto tc = [&](uint32_t size) {
    return mb::track(sound_spec(mb::timecode_entry(), {mb::stsz(size, 1), mb::stsc({{1, 1, 1}}), mb::chunk_offsets({f + 100})}, "tmcd"));
  };
  // The next boundary after f + 100 is the second frame at f + 140. Forty bytes end right on it;
  // 41 reach f + 141 and cost the movie its index. Comparing each chunk only with its neighbour in
  // a sorted list would see the shared start rather than that boundary.
  const TestMovie fits = movie_of({pic, pcm_trak({f + 100}, 10), tc(40)}, mb::Bytes(400, 0));
  const TestMovie runs_on = movie_of({pic, pcm_trak({f + 100}, 10), tc(41)}, mb::Bytes(400, 0));
  EXPECT_TRUE(read_index(fits.bytes, fits.picture_trak, {f, f + 140}));
  EXPECT_FALSE(read_index(runs_on.bytes, runs_on.picture_trak, {f, f + 140}));
}

// A file cut in its media keeps the chunks it still holds whole; the cut chunk keeps its whole
// samples; the chunks after it are dropped and counted.
TEST(MovieIndexRead, AFileCutShort) {
  const uint64_t f = kMedia + 8;
  const mb::Bytes pic = picture_trak({f, f + 140}, 100);
  // Measured from f, the sound chunks lie at 100, 240 and 280, each 40 bytes long, and the AAC
  // chunks at 320 (8 + 6 + 6 bytes) and 340 (10 bytes). Both frames end by 240, before each of the
  // cuts tried.
  const TestMovie m = movie_of({pic, pcm_trak({f + 100, f + 240, f + 280}, 10), aac_trak({f + 320, f + 340}, {{8, 6, 6}, {10}})},
                               mb::Bytes(400, 0));
  struct Case {
    uint64_t length;
    std::vector<qi::Chunk> pcm;
    std::optional<qi::TrackCut> pcm_cut;
    uint64_t pcm_dropped;
    std::vector<qi::Chunk> aac;
    std::vector<uint32_t> aac_frames;
  };
  // At f + 305 the last sound chunk has 25 bytes left, which hold 6 whole frames or 24 bytes. That
  // leaves 10 + 10 + 6 = 26 samples and drops 40 - 24 = 16 bytes. At f + 337 the AAC chunk has 17
  // bytes left: 8 + 6 = 14 fit, and the next 6 would need 20. At f + 280 nothing of the chunk is
  // left, so the last one kept is full: 20 samples, 10 in the last chunk.
  const Case cases[] = {
      {f + 400, {{f + 100, 40}, {f + 240, 40}, {f + 280, 40}}, std::nullopt, 0, {{f + 320, 20}, {f + 340, 10}}, {8, 6, 6, 10}},
      // Cut inside the last PCM chunk: 6 whole frames of 4 bytes remain of its 10.
      {f + 305, {{f + 100, 40}, {f + 240, 40}, {f + 280, 24}}, qi::TrackCut{26, 6}, 16, {}, {}},
      // Cut inside the first AAC chunk: its first two frames remain.
      {f + 337, {{f + 100, 40}, {f + 240, 40}, {f + 280, 40}}, std::nullopt, 0, {{f + 320, 14}}, {8, 6}},
      // Cut at the very start of a PCM chunk: it is dropped whole.
      {f + 280, {{f + 100, 40}, {f + 240, 40}}, qi::TrackCut{20, 10}, 40, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const auto index = read_index(m.bytes, m.picture_trak, {f, f + 140}, c.length);
    ASSERT_TRUE(index);
    const qi::CarriedTrack& pcm = index->tracks[0];
    EXPECT_EQ(pcm.chunks, c.pcm);
    EXPECT_EQ(pcm.cut.has_value(), c.pcm_cut.has_value());
    if (pcm.cut && c.pcm_cut) {
      EXPECT_EQ(pcm.cut->samples, c.pcm_cut->samples);
      EXPECT_EQ(pcm.cut->last_chunk_samples, c.pcm_cut->last_chunk_samples);
    }
    EXPECT_EQ(pcm.dropped_bytes, c.pcm_dropped);
    const qi::CarriedTrack& aac = index->tracks[1];
    EXPECT_EQ(aac.chunks, c.aac);
    ASSERT_TRUE(aac.silent);
    // The list of frame sizes must shrink along with the chunks, or the sizes would no longer add
    // up to the chunk and its frames could not be silenced.
    EXPECT_EQ(aac.silent->sizes, c.aac_frames);
    EXPECT_EQ(aac.silent->chunk_count(), c.aac.size());
  }
}

// --- Writing the index again.

// The atoms of a written atom, parsed back.
container::AtomReport parse(const mb::Bytes& bytes) {
  const MemorySource s(bytes);
  auto r = container::parse_atoms(s, 16, 10'000);
  EXPECT_TRUE(r.ok());
  return r.ok() ? *r : container::AtomReport{};
}
// Searches depth first and returns the first match in file order, so a type that occurs in several
// traks is found in the earliest one. The pointer leads into the given list and is valid only as
// long as that list lives.
const container::Atom* find(const std::vector<container::Atom>& atoms, std::string_view type) {
  for (const auto& a : atoms) {
    if (container::has_type(a, type)) return &a;
    if (const auto* inner = find(a.children, type)) return inner;
  }
  return nullptr;
}
// Leaves out the header but keeps everything after it. For tables that includes the version and
// flags, which is why the expected bodies in these tests begin with a be32 of their own. A missing
// atom gives an empty body.
mb::Bytes body_of(const mb::Bytes& bytes, const container::Atom* a) {
  if (!a) return {};
  return mb::Bytes(bytes.begin() + static_cast<ptrdiff_t>(a->offset + a->header_size),
                   bytes.begin() + static_cast<ptrdiff_t>(a->offset + a->observed_size));
}

// Looks into the written trak by atom type. The report that parse returns is a temporary, and the
// pointer found in it is used within the same expression; storing that pointer would leave it
// dangling. If the rewrite failed, `body` is empty and `has` is false.
struct Rewritten {
  common::Result<mb::Bytes> bytes = mb::Bytes{};
  mb::Bytes body(std::string_view type) const { return bytes.ok() ? body_of(*bytes, find(parse(*bytes).atoms, type)) : mb::Bytes{}; }
  bool has(std::string_view type) const { return bytes.ok() && find(parse(*bytes).atoms, type); }
};

// `trak` counts the movie's traks from 0. Child 0 of the moov is the movie header, hence the + 1
// below. The movie must have a moov, which movie_of provides.
Rewritten rewrite(const TestMovie& m, size_t trak, const qi::Placement& placement) {
  const MemorySource source(m.bytes);
  const pr::Region region(source, 0, source.len());
  const auto tree = parse(m.bytes);
  const container::Atom* moov = find(tree.atoms, "moov");
  return {qi::again(region, moov->children[trak + 1], placement)};
}

TEST(MovieIndexAgain, ThePictureTrack) {
  const uint64_t f = kMedia + 8;
  const TestMovie m = movie_of({picture_trak({f, f + 140}, 100, {mb::full_atom("stss", 0, mb::join({mb::be32(1), mb::be32(1)}))})}, {});
  // Each entry is a position and a size. The second position is 2^32 - 1, the largest a 32-bit
  // table can hold, so the stco must still be used.
  const std::vector<qi::SampleEntry> samples = {{36, 7}, {4'294'967'295, 9}};
  const Rewritten r = rewrite(m, 0, {qi::Placement::Picture{samples, nullptr}});
  ASSERT_TRUE(r.bytes.ok()) << r.bytes.error().text();
  // After the version and flags comes a constant size of 0, which means that sizes are listed,
  // then the count and the two sizes. The constant 100 the track had before is gone.
  EXPECT_EQ(r.body("stsz"), mb::join({mb::be32(0), mb::be32(0), mb::be32(2), mb::be32(7), mb::be32(9)}));
  // A single entry says that from chunk 1 on each chunk holds one sample, so every frame has an
  // offset of its own.
  EXPECT_EQ(r.body("stsc"), mb::join({mb::be32(0), mb::be32(1), mb::be32(1), mb::be32(1), mb::be32(1)}));
  EXPECT_EQ(r.body("stco"), mb::join({mb::be32(0), mb::be32(2), mb::be32(36), mb::be32(4'294'967'295)}));
  // Without new timing the other tables are copied.
  EXPECT_EQ(r.body("stss"), mb::join({mb::be32(0), mb::be32(1), mb::be32(1)}));
  EXPECT_EQ(r.body("stts"), mb::join({mb::be32(0), mb::be32(1), mb::be32(2), mb::be32(1)}));
  EXPECT_EQ(r.body("tkhd"), body_of(m.bytes, find(parse(m.bytes).atoms, "tkhd")));

  // One byte further no longer fits 32 bits. The whole table then changes to co64, including the
  // small position 36, and the stco must vanish so that a reader does not find both.
  const std::vector<qi::SampleEntry> far = {{36, 7}, {4'294'967'296, 9}};
  const Rewritten wide = rewrite(m, 0, {qi::Placement::Picture{far, nullptr}});
  EXPECT_FALSE(wide.has("stco"));
  EXPECT_EQ(wide.body("co64"), mb::join({mb::be32(0), mb::be32(2), mb::be64(36), mb::be64(4'294'967'296)}));
}

TEST(MovieIndexAgain, ARetimedPictureTrack) {
  const uint64_t f = kMedia + 8;
  // Version 1 and an offset of 5, so that the test can tell a kept version from a replaced
  // content.
  const mb::Bytes ctts = mb::full_atom("ctts", 1, mb::join({mb::be32(1), mb::be32(2), mb::be32(5)}));
  const TestMovie with_tables = movie_of(
      {picture_trak({f, f + 140}, 100, {ctts, mb::atom("sdtp", mb::Bytes(6, 0)), mb::atom("sgpd", mb::Bytes(8, 0)),
                                        mb::full_atom("stss", 0, mb::join({mb::be32(1), mb::be32(1)}))})},
      {});
  const std::vector<qi::SampleEntry> samples = {{36, 7}, {43, 9}};
  qi::Retimed t;
  // The edit has a lead of 100, a start in the media of 1001 and a duration of 2002. It becomes
  // two entries in the list below: an empty one of length 100, marked by a media time of -1, then
  // 2002 units from media time 1001.
  t.edit = qi::Edit{100, 1001, 2002};
  t.runs = {{1, 1001}, {1, 2002}};
  t.offsets = {{2, 1001}};
  t.sync = std::vector<uint32_t>{1, 2};
  const Rewritten r = rewrite(with_tables, 0, {qi::Placement::Picture{samples, &t}});
  ASSERT_TRUE(r.bytes.ok()) << r.bytes.error().text();
  EXPECT_EQ(r.body("elst"), mb::join({mb::be32(0), mb::be32(2), mb::be32(100), mb::be32(0xFFFFFFFF), mb::be32(0x10000),
                                      mb::be32(2002), mb::be32(1001), mb::be32(0x10000)}));
  // The edit stands right before mdia.
  const auto tree = parse(*r.bytes);
  const auto& trak = tree.atoms[0].children;
  // The atoms before mdia are reached by number below, so the test has to stop here if there are
  // fewer.
  ASSERT_GE(trak.size(), 3u);
  EXPECT_TRUE(container::has_type(trak[1], "edts"));
  EXPECT_TRUE(container::has_type(trak[2], "mdia"));
  EXPECT_EQ(r.body("stts"), mb::join({mb::be32(0), mb::be32(2), mb::be32(1), mb::be32(1001), mb::be32(1), mb::be32(2002)}));
  // The ctts keeps the version it had.
  EXPECT_EQ(r.body("ctts"), mb::join({mb::be32(0x01000000), mb::be32(1), mb::be32(2), mb::be32(1001)}));
  EXPECT_EQ(r.body("stss"), mb::join({mb::be32(0), mb::be32(2), mb::be32(1), mb::be32(2)}));
  // These tables described the samples as they were and have no counterpart in the new timing, so
  // they are left out instead of copied.
  EXPECT_FALSE(r.has("sdtp"));
  EXPECT_FALSE(r.has("sgpd"));

  // Tables the track lacked are added; an empty offsets list or no sync drops them; an edit
  // with no lead and no duration is an empty list; large values take the 64-bit form.
  const TestMovie plain = movie_of({picture_trak({f, f + 140}, 100)}, {});
  const Rewritten added = rewrite(plain, 0, {qi::Placement::Picture{samples, &t}});
  // There was no ctts to take a version from, so the new one is version 0.
  EXPECT_EQ(added.body("ctts"), mb::join({mb::be32(0), mb::be32(1), mb::be32(2), mb::be32(1001)}));
  EXPECT_EQ(added.body("stss"), mb::join({mb::be32(0), mb::be32(2), mb::be32(1), mb::be32(2)}));
  // No offsets and no sync list. Giving these to the track that has both tables shows that they
  // are removed and that the old contents do not survive.
  qi::Retimed bare;
  bare.edit = qi::Edit{0, 5, 0};
  bare.runs = {{2, 1}};
  const Rewritten dropped = rewrite(with_tables, 0, {qi::Placement::Picture{samples, &bare}});
  EXPECT_FALSE(dropped.has("ctts"));
  EXPECT_FALSE(dropped.has("stss"));
  EXPECT_EQ(dropped.body("elst"), mb::join({mb::be32(0), mb::be32(0)}));
  qi::Retimed long_edit = bare;
  // A 32-bit edit list holds the media time as a signed number, so 2^31 is the first value it
  // cannot state. The version 1 entry uses 8 bytes each for the duration 7 and the media time.
  // With no lead there is no empty entry in front.
  long_edit.edit = qi::Edit{0, uint64_t{1} << 31, 7};
  EXPECT_EQ(rewrite(plain, 0, {qi::Placement::Picture{samples, &long_edit}}).body("elst"),
            mb::join({mb::be32(0x01000000), mb::be32(1), mb::be64(7), mb::be64(uint64_t{1} << 31), mb::be32(0x10000)}));
}

TEST(MovieIndexAgain, ACarriedTrack) {
  const uint64_t f = kMedia + 8;
  // The track carries both kinds of offset table. Replacing one and copying the other would leave
  // old positions in the new file.
  const mb::Bytes both = mb::track(sound_spec(mb::sound_entry({}), {mb::stsz(1, 20), mb::stsc({{1, 10, 1}}),
                                                                    mb::chunk_offsets({f + 100, f + 140}),
                                                                    mb::chunk_offsets({f + 100, f + 140}, true)}));
  const TestMovie m = movie_of({picture_trak({f}, 100), both}, {});
  const std::vector<uint64_t> offsets = {500, 600};
  const Rewritten r = rewrite(m, 1, {qi::Placement::Carried{offsets, std::nullopt}});
  ASSERT_TRUE(r.bytes.ok());
  EXPECT_EQ(r.body("stco"), mb::join({mb::be32(0), mb::be32(2), mb::be32(500), mb::be32(600)}));
  EXPECT_FALSE(r.has("co64"));
  // Everything but the offsets is as it was.
  const mb::Bytes original = mb::track(sound_spec(mb::sound_entry({}), {mb::stsz(1, 20), mb::stsc({{1, 10, 1}}),
                                                                        mb::chunk_offsets({500, 600})}));
  // Comparing the whole trak rather than single tables also proves that the sizes of the enclosing
  // atoms were worked out again after the co64 was taken out.
  EXPECT_EQ(*r.bytes, original);

  // The track has neither stco nor co64, so there is no place for the new positions. Copying it
  // silently would lose them, hence an error.
  const TestMovie none = movie_of({picture_trak({f}, 100), mb::track(sound_spec(mb::sound_entry({}), {mb::stsz(1, 20)}))}, {});
  const Rewritten refused = rewrite(none, 1, {qi::Placement::Carried{offsets, std::nullopt}});
  ASSERT_FALSE(refused.bytes.ok());
  EXPECT_EQ(refused.bytes.error().text(), "a track of the index has no table of offsets");
}

// A cut track's tables keep the samples its kept chunks hold.
TEST(MovieIndexAgain, ACutTrack) {
  const uint64_t f = kMedia + 8;
  const mb::Bytes pcm = mb::track(sound_spec(mb::sound_entry({}), {mb::stts({{30, 1}}), mb::stsz(1, 30), mb::stsc({{1, 10, 1}}),
                                                                   mb::chunk_offsets({f + 100, f + 240, f + 280}),
                                                                   mb::atom("sbgp", mb::Bytes(8, 0))}));
  const TestMovie m = movie_of({picture_trak({f, f + 140}, 100), pcm}, mb::Bytes(400, 0));
  // The same cut as in the reading test: at f + 305 the third chunk keeps 6 of its 10 samples,
  // which gives a cut of 26 samples with 6 in the last chunk. The reader's own cut is handed to
  // the rewrite, so the two are tested together.
  const auto index = read_index(m.bytes, m.picture_trak, {f, f + 140}, f + 305);
  ASSERT_TRUE(index && index->tracks[0].cut);
  const std::vector<uint64_t> offsets = {1, 2, 3};
  const Rewritten r = rewrite(m, 1, {qi::Placement::Carried{offsets, index->tracks[0].cut}});
  ASSERT_TRUE(r.bytes.ok()) << r.bytes.error().text();
  // The one run of 30 samples is shortened to 26, and the count of the stsz must agree with it.
  EXPECT_EQ(r.body("stts"), mb::join({mb::be32(0), mb::be32(1), mb::be32(26), mb::be32(1)}));
  EXPECT_EQ(r.body("stsz"), mb::join({mb::be32(0), mb::be32(1), mb::be32(26)}));
  // The table needs a second entry: chunks 1 and 2 keep 10 samples, and from chunk 3 on there are
  // 6. Check: 10 + 10 + 6 = 26.
  EXPECT_EQ(r.body("stsc"), mb::join({mb::be32(0), mb::be32(2), mb::be32(1), mb::be32(10), mb::be32(1), mb::be32(3),
                                      mb::be32(6), mb::be32(1)}));
  EXPECT_FALSE(r.has("sbgp"));

  // Listed sizes are cut too, and an entry that starts at the last chunk takes its count.
  const mb::Bytes listed = mb::track(sound_spec(mb::sound_entry({"ima4"}), {mb::stsz(0, 4, {5, 6, 7, 8}), mb::stsc({{1, 2, 1}, {2, 2, 1}}),
                                                                            mb::chunk_offsets({1, 2})}));
  const TestMovie l = movie_of({picture_trak({f}, 100), listed}, {});
  const std::vector<uint64_t> two = {7, 8};
  // Three samples remain, one of them in the last chunk: 2 + 1. The second entry already starts at
  // chunk 2, so its count is changed from 2 to 1; adding another entry would state the same chunk
  // twice.
  const Rewritten lr = rewrite(l, 1, {qi::Placement::Carried{two, qi::TrackCut{3, 1}}});
  ASSERT_TRUE(lr.bytes.ok());
  EXPECT_EQ(lr.body("stsz"), mb::join({mb::be32(0), mb::be32(0), mb::be32(3), mb::be32(5), mb::be32(6), mb::be32(7)}));
  EXPECT_EQ(lr.body("stsc"), mb::join({mb::be32(0), mb::be32(2), mb::be32(1), mb::be32(2), mb::be32(1), mb::be32(2),
                                       mb::be32(1), mb::be32(1)}));
}

TEST(MovieIndexAgain, Refusals) {
  const uint64_t f = kMedia + 8;
  const TestMovie stz2 = movie_of({picture_trak({f}, 100, {mb::atom("stz2", mb::Bytes(12, 0))})}, {});
  const std::vector<qi::SampleEntry> samples = {{36, 7}};
  EXPECT_EQ(rewrite(stz2, 0, {qi::Placement::Picture{samples, nullptr}}).bytes.error().text(),
            "the picture track states its frame sizes in a form that is not rewritten");
  const MemorySource source(stz2.bytes);
  const pr::Region region(source, 0, source.len());
  // Only the stated size matters here. It is one byte over the limit while the source is far
  // smaller, so the error text shows that the limit is checked before the reading starts.
  container::Atom huge;
  huge.type = {'u', 'd', 't', 'a'};
  huge.observed_size = qi::kMaxIndexBytes + 1;
  EXPECT_EQ(qi::verbatim(region, huge).error().text(), "the udta atom is larger than expected");
  container::Atom empty_stbl;
  empty_stbl.type = {'s', 't', 'b', 'l'};
  EXPECT_EQ(qi::again(region, empty_stbl, {qi::Placement::Carried{}}).error().text(),
            "a track of the index has no table of offsets");
  // The size is acceptable now, but only 10 of the 100 bytes lie before the end, so the refusal
  // comes from the region.
  container::Atom outside = huge;
  outside.observed_size = 100;
  outside.offset = source.len() - 10;
  EXPECT_EQ(qi::verbatim(region, outside).error().text(), "read outside the stretch that holds the recording");

  // Tables that could not be stated are refused before anything is read of them: 2^29 runs
  // need 2^32 + 8 bytes. The entries lie in address space that is never touched.
  const size_t runs = size_t{1} << 29;
  // Reserves 4 GiB of addresses, readable only and without backing memory. A page would need
  // memory only if it were read, which the early refusal prevents.
  void* space = ::mmap(nullptr, runs * sizeof(qi::TimingRun), PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (space == MAP_FAILED) GTEST_SKIP() << "this machine cannot reserve 4 GiB of address space";
  const std::span<const qi::TimingRun> many(static_cast<const qi::TimingRun*>(space), runs);
  EXPECT_EQ(qi::runs_table(many).error().text(), "an atom of the index grew too large");
  // The same space seen as 4-byte numbers holds twice as many entries: 2^30 of them are again 2^32
  // bytes, too many for a 32-bit atom size.
  EXPECT_EQ(qi::sync_table(std::span<const uint32_t>(static_cast<const uint32_t*>(space), runs * 2)).error().text(),
            "an atom of the index grew too large");
  ::munmap(space, runs * sizeof(qi::TimingRun));
}

// --- The pieces of a carried chunk.

qi::CarriedTrack pcm_track(uint32_t frame_bytes) {
  // Only the frame size is set, since its presence is what makes a track count as uncompressed
  // sound.
  qi::CarriedTrack t;
  t.bytes_per_frame = frame_bytes;
  return t;
}
qi::CarriedTrack aac_track(std::vector<uint32_t> frames, uint8_t channels) {
  qi::CarriedTrack t;
  // The pair {0, n} gives the bounds of the chunks within the list of frames: one chunk that holds
  // frames 0 up to n.
  t.silent = qi::SilentFrames{frames, {0, frames.size()}, channels};
  return t;
}

// Writes the pieces as short text for comparison: S is a copy from the source, given as offset
// from the chunk's start and length, Z is zeros and B is the remaining kind, with their lengths.
// "S0+4 Z8 S12+28" covers 4 + 8 + 28 = 40 bytes.
std::string shape(const std::vector<Piece>& pieces, uint64_t s) {
  std::string out;
  for (const Piece& p : pieces) {
    if (const auto* src = std::get_if<Piece::Source>(&p.value))
      out += "S" + std::to_string(src->offset - s) + "+" + std::to_string(src->length) + " ";
    else if (const auto* z = std::get_if<Piece::Zeros>(&p.value))
      out += "Z" + std::to_string(z->length) + " ";
    else
      out += "B" + std::to_string(p.length()) + " ";
  }
  return out;
}

TEST(CarriedPieces, PcmAacAndTheRest) {
  const uint64_t s = 1000;
  struct Case {
    const char* name;
    qi::CarriedTrack track;
    uint64_t size;
    std::vector<pr::DamagedRange> damaged;
    std::string pieces;
    // `silenced` counts bytes that were replaced, `suspect` counts damaged bytes that had to be
    // copied as they are.
    uint64_t silenced, suspect;
  };
  // Uncompressed sound is silenced in whole frames: damage at 5 to 9 widens to 4 to 12, and a
  // further range to 14 adds only 12 to 16. The AAC frames start at 0, 10, 13 and 25; the one of 3
  // bytes is too short for a silent stereo frame and stays, with 1 suspect byte. Where frame sizes
  // are usable, overlaps are summed for each frame and capped at its size: 3 + 1 gives 3, plus 2
  // in the next, is 5. Elsewhere overlaps count once: 5 to 9 and 20 to 30 make 14.
  const Case cases[] = {
      {"untouched PCM", pcm_track(4), 40, {{s + 40, s + 50}, {0, s}}, "S0+40 ", 0, 0},
      {"16-bit stereo", pcm_track(4), 40, {{s + 5, s + 9}}, "S0+4 Z8 S12+28 ", 8, 0},
      {"overlapping ranges", pcm_track(4), 40, {{s + 5, s + 9}, {s + 6, s + 14}, {s + 30, s + 100}}, "S0+4 Z8 Z4 S16+12 Z12 ", 24, 0},
      {"a range before the chunk reaching in", pcm_track(6), 40, {{0, s + 1}}, "Z6 S6+34 ", 6, 0},
      {"a chunk not of whole frames", pcm_track(6), 40, {{s + 37, s + 39}}, "S0+36 Z4 ", 4, 0},
      {"AAC frames", aac_track({10, 3, 12, 8}, 2), 33, {{s + 5, s + 6}, {s + 11, s + 12}, {s + 30, s + 31}},
       "B10 S10+15 B8 ", 18, 1},
      {"AAC too short to silence", aac_track({3, 3}, 1), 6, {{s, s + 5}, {s + 1, s + 2}}, "S0+6 ", 0, 5},
      {"AAC overlap summed and capped", aac_track({4, 4}, 2), 8, {{s, s + 3}, {s, s + 4}}, "S0+8 ", 0, 4},
      {"AAC frames not adding up", aac_track({10, 10}, 2), 30, {{s + 5, s + 8}, {s + 6, s + 9}}, "S0+30 ", 0, 4},
      {"another track", qi::CarriedTrack{}, 30, {{s + 5, s + 8}, {s + 6, s + 9}, {s + 20, s + 40}}, "S0+30 ", 0, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const pr::DamagedRanges ranges(c.damaged);
    const pr::CarriedChunk got = pr::carried_pieces(c.track, 0, s, c.size, ranges);
    EXPECT_EQ(shape(got.pieces, s), c.pieces);
    EXPECT_EQ(got.silenced, c.silenced);
    EXPECT_EQ(got.suspect, c.suspect);
    // The pieces must cover exactly the chunk's size, whatever was replaced, or everything written
    // after it would lie at other positions than the index states.
    uint64_t total = 0;
    for (const Piece& p : got.pieces) total += p.length();
    EXPECT_EQ(total, c.size);
  }
}

// The ranges found for a stretch are every range that touches it, on random overlapping sets.
TEST(CarriedPieces, RangesAroundAStretch) {
  // The fixed seed makes each run draw the same ranges, so a failure can be repeated.
  std::mt19937_64 random(35);
  for (int round = 0; round < 50; ++round) {
    std::vector<pr::DamagedRange> ranges;
    for (int k = 0; k < 40; ++k) {
      const uint64_t start = random() % 1000;
      // Every seventh range may be up to 399 long, the others up to 19. A long one can start far
      // before the stretch and still reach into it, which a search by start alone would miss.
      // Lengths of 0 occur too.
      ranges.push_back({start, start + random() % (k % 7 == 0 ? 400 : 20)});
    }
    const pr::DamagedRanges sorted(ranges);
    for (int q = 0; q < 50; ++q) {
      // The stretch is at least one byte long, as the + 1 keeps e above s.
      const uint64_t s = random() % 1000, e = s + random() % 50 + 1;
      const auto [first, last] = sorted.around(s, e);
      size_t touching = 0, found = 0;
      // Both ends are half open, so a range that merely ends at s or starts at e does not touch,
      // and neither does an empty one.
      for (const auto& r : ranges) touching += r.start < e && r.end > s && r.end > r.start;
      // The bounds may also take in ranges that do not touch the stretch, so they are filtered by
      // the same test. Equal counts then mean that no touching range was left outside.
      for (size_t i = first; i < last; ++i) {
        const auto& r = sorted.sorted()[i];
        found += r.start < e && r.end > s && r.end > r.start;
      }
      EXPECT_EQ(found, touching);
    }
  }
}

TEST(CarriedPieces, SilentAacFrames) {
  // The shortest silent frames there are: 4 bytes for one channel and 6 for two. Anything shorter
  // has to be copied as it is.
  EXPECT_EQ(pr::silent_aac_frame(4, 1), (mb::Bytes{0x01, 0x18, 0x20, 0x07}));
  EXPECT_EQ(pr::silent_aac_frame(6, 2), (mb::Bytes{0x21, 0x10, 0x04, 0x60, 0x8C, 0x1C}));
  // Longer frames: the element, fill elements and the end element, ending in the last byte.
  for (uint32_t size : {5u, 20u, 21u, 150u, 400u, 4000u}) {
    for (uint8_t channels : {1, 2}) {
      SCOPED_TRACE(std::to_string(size) + " bytes, " + std::to_string(channels) + " channels");
      // Five bytes are enough for one channel but not for two, so that one combination is passed
      // over.
      if (size < (channels == 1 ? 4u : 6u)) continue;
      const mb::Bytes frame = pr::silent_aac_frame(size, channels);
      // The size has to match to the byte, because the silent frame takes the place of one whose
      // size is already in the track's stsz.
      ASSERT_EQ(frame.size(), size);
      // The end element's last bit lies in the last byte: fewer than 8 bits stay zero.
      EXPECT_NE(frame.back(), 0);
      // The opening bytes are those of the shortest frames without their last byte, which also
      // holds the end element and so differs once fill comes in between.
      EXPECT_EQ(mb::Bytes(frame.begin(), frame.begin() + (channels == 1 ? 3 : 5)),
                (channels == 1 ? mb::Bytes{0x01, 0x18, 0x20} : mb::Bytes{0x21, 0x10, 0x04, 0x60, 0x8C}));
    }
  }
}

// --- The writer.

TEST(WriteWithOtherTracks, LayoutIndexAndCounts) {
  const uint64_t f = kMedia + 8;
  mb::Bytes media(400);
  // The pattern repeats only after 256 bytes, and neighbouring bytes always differ, so a piece
  // copied from a slightly wrong place is noticed.
  for (size_t k = 0; k < media.size(); ++k) media[k] = static_cast<uint8_t>(k * 7 + 1);
  // A timecode sample at the same position as the second frame's start, listed first.
  const mb::Bytes tc = mb::track(sound_spec(mb::timecode_entry(), {mb::stts({{1, 1}}), mb::stsz(0, 1, {0}), mb::stsc({{1, 1, 1}}),
                                                                   mb::chunk_offsets({f + 140})}, "tmcd"));
  // The sound trak stands before the picture here, so the picture is child 2 of the moov and its
  // position comes from trak_offsets[1]. The written file must keep this order.
  const TestMovie m = movie_of({pcm_trak({f + 100, f + 240}, 10), picture_trak({f, f + 140}, 100), tc}, media);
  const MemorySource source(m.bytes);
  const pr::Region region(source, 0, source.len());
  const auto index = qi::MovieIndex::read(region, m.trak_offsets[1], std::vector<uint64_t>{f, f + 140});
  ASSERT_TRUE(index.ok() && index->has_value());
  ASSERT_EQ((*index)->tracks.size(), 2u);
  EXPECT_EQ((*index)->picture, 2u);
  // The second frame is shown again as the third.
  const std::vector<pr::PlannedSample> samples = {{std::nullopt, {Piece::source(f, 100)}, 100},
                                                  {std::nullopt, {Piece::source(f + 140, 90), Piece::zeros(10)}, 100},
                                                  {}};
  // There is one position for each planned sample. The repeat gets that of the frame it shows
  // again, and it has neither pieces nor a size of its own.
  const std::vector<uint64_t> positions = {f, f + 140, f + 140};
  const std::vector<pr::DamagedRange> damaged = {{f + 105, f + 109}};
  test_support::MemorySink sink;
  std::vector<std::pair<uint64_t, uint64_t>> progress;
  auto written = pr::write_with_other_tracks(region, samples, positions, damaged, **index, std::nullopt, std::nullopt,
                                             sink, [&](uint64_t a, uint64_t b) { progress.push_back({a, b}); });
  ASSERT_TRUE(written.ok()) << written.error().text();
  const mb::Bytes out(sink.bytes.begin(), sink.bytes.end());
  EXPECT_EQ(written->size, out.size());
  // The events are two frames, two sound chunks and the timecode sample.
  ASSERT_EQ(progress.size(), 5u + 1);  // five events (the repeat is none) and the end
  EXPECT_EQ(progress.back(), std::pair(out.size(), out.size()));

  // The source's own ftyp, then wide and mdat: media at 20 + 16.
  EXPECT_EQ(mb::Bytes(out.begin(), out.begin() + 20), mb::Bytes(m.bytes.begin(), m.bytes.begin() + 20));
  // Twenty bytes of ftyp, 8 of wide and 8 of mdat header. The media was packed without gaps in the
  // source and keeps its order, so what lay at f + n there lies at q + n here.
  const uint64_t q = 36;
  const auto at = [&](uint64_t o, uint64_t n) { return mb::Bytes(out.begin() + o, out.begin() + o + n); };
  const auto src = [&](uint64_t o, uint64_t n) { return mb::Bytes(m.bytes.begin() + o, m.bytes.begin() + o + n); };
  EXPECT_EQ(at(q, 100), src(f, 100));
  // PCM chunk 0 with [f + 105, f + 109) silenced over whole 4-byte frames [f + 104, f + 112).
  EXPECT_EQ(at(q + 100, 4), src(f + 100, 4));
  EXPECT_EQ(at(q + 104, 8), mb::Bytes(8, 0));
  EXPECT_EQ(at(q + 112, 28), src(f + 112, 28));
  // At one position the picture comes before the timecode sample (of size 0 here).
  EXPECT_EQ(at(q + 140, 90), src(f + 140, 90));
  EXPECT_EQ(at(q + 230, 10), mb::Bytes(10, 0));
  EXPECT_EQ(at(q + 240, 40), src(f + 240, 40));
  ASSERT_EQ(written->other_tracks.size(), 2u);
  const pr::OtherTrack& pcm = written->other_tracks[0];
  EXPECT_EQ(pcm.handler, "soun");
  EXPECT_EQ(pcm.codec, "sowt");
  EXPECT_EQ(pcm.chunks, 2u);
  // Silenced bytes count as carried: two chunks of 40 bytes are 80. Of these, 8 are zeros,
  // although only 4 bytes were damaged, since whole frames are replaced.
  EXPECT_EQ(pcm.bytes, 80u);
  EXPECT_EQ(pcm.silenced_bytes, 8u);
  EXPECT_EQ(pcm.suspect_bytes, 0u);
  EXPECT_TRUE(pcm.uncompressed);
  EXPECT_EQ(written->other_tracks[1].handler, "tmcd");

  // The index, read back, places everything where it was written.
  const MemorySource back(out);
  const auto tree = container::parse_atoms(back, 16, 10'000);
  ASSERT_TRUE(tree.ok());
  const container::Atom* moov = find(tree->atoms, "moov");
  ASSERT_TRUE(moov);
  ASSERT_EQ(moov->children.size(), 4u);
  EXPECT_EQ(body_of(out, find(moov->children[1].children, "stco")),
            mb::join({mb::be32(0), mb::be32(2), mb::be32(q + 100), mb::be32(q + 240)}));
  // The repeated frame is a third entry with the offset of the second, q + 140, and takes its size
  // of 100 from there as well. No media bytes were written for it.
  EXPECT_EQ(body_of(out, find(moov->children[2].children, "stco")),
            mb::join({mb::be32(0), mb::be32(3), mb::be32(q), mb::be32(q + 140), mb::be32(q + 140)}));
  EXPECT_EQ(body_of(out, find(moov->children[2].children, "stsz")),
            mb::join({mb::be32(0), mb::be32(0), mb::be32(3), mb::be32(100), mb::be32(100), mb::be32(100)}));
  // The timecode sample was placed after the picture frame of the same position, which ends at q +
  // 240. Having no bytes itself, it shares that offset with the second sound chunk.
  EXPECT_EQ(body_of(out, find(moov->children[3].children, "stco")), mb::join({mb::be32(0), mb::be32(1), mb::be32(q + 240)}));
  EXPECT_EQ(body_of(out, moov->children.data()), body_of(m.bytes, find(parse(m.bytes).atoms, "mvhd")));

  // A limit below the total refuses before the first byte.
  test_support::MemorySink refused;
  // One byte below the size just written is the largest limit that must still refuse. The sink
  // stays empty, so the total has to be known before anything is written.
  auto limited = pr::write_with_other_tracks(region, samples, positions, damaged, **index, std::nullopt, out.size() - 1,
                                             refused, nullptr);
  ASSERT_FALSE(limited.ok());
  EXPECT_EQ(limited.error().text(),
            "the rebuilt recording would be " + std::to_string(out.size()) + " bytes: more than the limit allows");
  EXPECT_TRUE(refused.bytes.empty());

  // A frame too large for the index, and a recording that begins with a repeat.
  std::vector<pr::PlannedSample> big = samples;
  // 2^32 is the first size that a 32-bit entry of the stsz cannot hold.
  big[0].size = uint64_t{1} << 32;
  EXPECT_EQ(pr::write_with_other_tracks(region, big, positions, {}, **index, std::nullopt, std::nullopt, refused, nullptr)
                .error()
                .text(),
            "a frame is larger than an index can state");
  // An empty plan means a repeat, and in first place there is no earlier frame whose offset and
  // size it could take.
  std::vector<pr::PlannedSample> repeat = {{}, samples[0], samples[1]};
  EXPECT_EQ(pr::write_with_other_tracks(region, repeat, positions, {}, **index, std::nullopt, std::nullopt, refused, nullptr)
                .error()
                .text(),
            "the recording cannot begin with a repeated frame");
  EXPECT_TRUE(refused.bytes.empty());
}

// Without an ftyp of its own the recording gets the standard one.
TEST(WriteWithOtherTracks, TheStandardFileType) {
  const uint64_t f = kMedia + 8;
  TestMovie m = movie_of({picture_trak({f}, 100)}, mb::Bytes(100, 0));
  // Changes only the type of the first atom, bytes 4 to 7. Its size stays, so every position in
  // the movie still holds and the one thing lacking is an ftyp.
  std::copy_n("free", 4, m.bytes.begin() + 4);
  const MemorySource source(m.bytes);
  const pr::Region region(source, 0, source.len());
  const auto index = qi::MovieIndex::read(region, m.picture_trak, std::vector<uint64_t>{f});
  ASSERT_TRUE(index.ok() && index->has_value());
  test_support::MemorySink sink;
  const std::vector<pr::PlannedSample> samples = {{std::nullopt, {Piece::source(f, 100)}, 100}};
  ASSERT_TRUE(pr::write_with_other_tracks(region, samples, std::vector<uint64_t>{f}, {}, **index, std::nullopt, std::nullopt,
                                          sink, nullptr)
                  .ok());
  EXPECT_EQ(sink.bytes.substr(0, 20), std::string(pr::kFileType.begin(), pr::kFileType.end()));
  // The length is given because the text begins with zero bytes, at which a plain string literal
  // would end.
  EXPECT_EQ(sink.bytes.substr(20, 8), std::string("\0\0\0\x08wide", 8));
}

}  // namespace quicktime_index_cases
}  // namespace
