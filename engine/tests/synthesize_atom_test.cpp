// The movie atom of a synthesized file made from a template's: the worked timing and table
// numbers byte for byte, the three keep rules, what is zeroed and what is kept, the container
// rule, the neutral identity values, one refusal per damaged field, and FFmpeg's own template
// rebuilt and read back by our parsers and by ffprobe.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/quicktime/container.h"
#include "engine/quicktime/sample_table.h"
#include "engine/synthesis/synthesize_atom.h"
#include "support/gz_fixture.h"
#include "support/media_probe.h"
#include "support/memory_source.h"
#include "support/movie_builder.h"
#include "support/reference_template.h"
#include "support/scratch_dir.h"

namespace {
namespace synthesize_atom_cases {

namespace mb = movie_builder;
namespace sy = synthesize;
using container::Atom;
using Bytes = std::vector<uint8_t>;
using test_support::ScratchDir;

constexpr uint64_t kDepth = 12;
constexpr uint64_t kAtoms = 100'000;

// Reads a big-endian number without a bounds check, so the four bytes from `at` must lie inside
// `b`. The bytes are widened to uint32_t before the shifts, which keeps a top byte of 0x80 or more
// out of a signed int's sign bit.
uint32_t be32(const Bytes& b, size_t at) {
  return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// A template read as the core reads it: its atoms, its movie atom and the handlers of its
// tracks; the context names its tracks and identity items.
struct Template {
  test_support::MemorySource source;
  container::AtomReport report;
  // Points into report.atoms, so it holds while that vector is left as it was parsed.
  const Atom* moov = nullptr;
  sy::RebuildContext context;

  // Reads the movie in two passes: the atom tree first, then the sample tables, which tell the
  // handler of a track. Failures are recorded with EXPECT, since gtest's ASSERT macros cannot
  // stand in a constructor.
  explicit Template(Bytes bytes) : source(std::move(bytes)) {
    auto parsed = container::parse_atoms(source, kDepth, kAtoms);
    EXPECT_TRUE(parsed.ok());
    report = std::move(*parsed);
    for (const Atom& a : report.atoms)
      if (container::has_type(a, "moov")) moov = &a;
    EXPECT_NE(moov, nullptr);
    auto tables = sample_table::parse_sample_tables(source, report.atoms, 1'000'000);
    EXPECT_TRUE(tables.ok());
    // The key is the offset of the trak atom in the source, so the map fits these bytes and others
    // with the same layout. A track without a handler gets no entry.
    for (const auto& t : tables->tracks)
      if (t.handler_type) context.track_handlers[t.track_atom_offset] = *t.handler_type;
    // One timecode track is enough: |= keeps the flag set while the loop passes the other tracks.
    for (const auto& [offset, handler] : context.track_handlers) context.timecode_present |= handler == "tmcd";
    // An error here is dropped and leaves the replacements as they were, so a template with
    // incomplete identity items can still be built. RebuildRefusals calls the same function again
    // to see the error text.
    auto identity = sy::recording_identity_item_replacements(source, moov->children);
    if (identity.ok()) context.recording_identity_replacements = *identity;
  }
  // Uses the context as it stands at the call; tests change its members between construction and
  // this step.
  common::Result<Bytes> rebuild() const { return sy::rebuild_movie_atom(source, *moov, context); }
};

// The new file of the worked example: 100 frames at delta 1001 of timescale 24000 in a movie
// of timescale 1000, and sound chunks of 48000, 48000 and 24000 samples at 48 kHz.
void worked_numbers(sy::RebuildContext& c) {
  // The lists below are appended to, so the context must come with empty video lists. The counts
  // must agree with each other: 100 frames at delta 1001 make the media duration 100,100.
  c.video_sample_count = 100;
  c.video_sample_delta = 1001;
  c.video_media_duration = 100 * 1001;
  c.video_timescale = 24000;
  c.movie_timescale = 1000;
  for (uint64_t k = 0; k < 100; ++k) {
    // One frame per chunk, 3000 bytes apart, while the sizes run from 2900 to 2999, so the frames
    // do not overlap. The last begins at 64 + 297,000 = 297,064 and ends before the first sound
    // chunk at 400,000.
    c.video_chunk_offsets.push_back(0x40 + 3000 * k);
    c.video_sample_sizes.push_back(static_cast<uint32_t>(2900 + k));
  }
  c.audio_chunk_offsets = {400'000, 800'000, 1'200'000};
  // The three counts add up to total_audio_samples, 120,000, which is 2.5 seconds. The shorter
  // last chunk makes the sample-to-chunk table need a second run.
  c.audio_chunk_sample_counts = {48000, 48000, 24000};
  c.total_audio_samples = 120000;
  c.audio_timescale = 48000;
  c.audio_indexed_sample_size = 6;
}

// Builds a template in a fixed order: `clip` edits the clip's spec, the movie spec is made from
// that, `movie` edits the movie spec, and the finished bytes are parsed. An empty function skips
// its step. The template has 4 frames but the context describes 100, so a table carried over from
// the template shows up as a mismatch.
std::unique_ptr<Template> reference(const std::function<void(mb::ReferenceClipSpec&)>& clip = {},
                                    const std::function<void(mb::BrawMovieSpec&)>& movie = {}) {
  mb::ReferenceClipSpec spec;
  spec.frames.resize(4);
  spec.sound.front().pictures_per_chunk = 2;
  spec.sound.front().samples_per_chunk = 100;
  if (clip) clip(spec);
  mb::BrawMovieSpec m = mb::reference_clip(spec);
  if (movie) movie(m);
  auto t = std::make_unique<Template>(mb::braw_movie(m).bytes);
  worked_numbers(t->context);
  t->context.keep_video_and_sound = true;
  return t;
}

// The rebuilt atom parsed again, with its tracks as our sample-table reader sees them.
struct Rebuilt {
  test_support::MemorySource source;
  container::AtomReport report;
  explicit Rebuilt(Bytes bytes) : source(std::move(bytes)) {
    auto parsed = container::parse_atoms(source, kDepth, kAtoms);
    EXPECT_TRUE(parsed.ok());
    report = std::move(*parsed);
    // A rebuilt atom has to parse without a single issue, so the tests that go through rebuild_ok
    // check this as well.
    EXPECT_TRUE(report.issues.empty());
  }
  // The rebuilt bytes are the movie atom alone, so it is the first atom, and atom offsets count
  // from its start rather than from the start of a file.
  const Atom& moov() const { return report.atoms.at(0); }
  // The pointers lead into this object's own report and must not outlive it.
  std::vector<const Atom*> all(std::string_view type) const {
    std::vector<const Atom*> out;
    sample_table::collect_atoms(report.atoms, type, out);
    return out;
  }
  // Header and payload together, so the result compares directly with an atom made by the movie
  // builder.
  Bytes bytes_of(const Atom& a) const {
    const auto& b = source.bytes();
    return Bytes(b.begin() + static_cast<ptrdiff_t>(a.offset), b.begin() + static_cast<ptrdiff_t>(a.offset + a.observed_size));
  }
  // The atom of `type` in the track of `handler`.
  const Atom* in_track(std::string_view handler, std::string_view type) const {
    // The first track with the handler decides: when it has no atom of `type` the answer is null,
    // and later tracks are not searched. ChunkOffsetTypeFollowsTheOffsets uses that null to show
    // that a table of the other type is absent.
    for (const Atom* trak : all("trak")) {
      const Atom* hdlr = sample_table::find_descendant(trak->children, "hdlr");
      // The handler type stands 16 bytes into hdlr: 8 of header, 4 of version and flags, and 4 of
      // the field before it.
      if (!hdlr || !std::equal(handler.begin(), handler.end(), source.bytes().begin() + hdlr->offset + 16)) continue;
      return type == "trak" ? trak : sample_table::find_descendant(trak->children, type);
    }
    return nullptr;
  }
  // The offset counts from the end of the atom's header and includes version and flags. In a
  // version-0 tkhd, 20 is the duration, after version and flags, two times, the track id and a
  // reserved field of 4 bytes each. A missing atom fails the test and reads as 0.
  uint32_t field(std::string_view handler, std::string_view type, size_t payload_offset) const {
    const Atom* a = in_track(handler, type);
    EXPECT_NE(a, nullptr) << handler << " " << type;
    return a ? be32(source.bytes(), a->offset + a->header_size + payload_offset) : 0;
  }
};

Rebuilt rebuild_ok(const Template& t) {
  auto out = t.rebuild();
  // The text after << is evaluated when the check fails, so error() is not asked of a good result.
  // An empty atom then takes the place of the missing one, because this function has to return a
  // value.
  EXPECT_TRUE(out.ok()) << out.error().text();
  return Rebuilt(out.ok() ? *out : Bytes{});
}

TEST(TemplateAtom, WorkedNumbersByteForByte) {
  auto t = reference();
  const Rebuilt r = rebuild_ok(*t);
  const Atom* mvhd = sample_table::find_descendant(r.report.atoms, "mvhd");
  ASSERT_NE(mvhd, nullptr);
  EXPECT_EQ(be32(r.source.bytes(), mvhd->offset + 8 + 12), 1000u);  // movie timescale
  EXPECT_EQ(be32(r.source.bytes(), mvhd->offset + 8 + 16), 4170u);  // 100100 x 1000 / 24000, rounded down
  // The track header and the edit list count in the movie's timescale, the media header in the
  // media's own. The same length therefore reads 4170 here and 100,100 in mdhd.
  EXPECT_EQ(r.field("vide", "tkhd", 20), 4170u);
  EXPECT_EQ(r.field("vide", "elst", 8), 4170u);
  EXPECT_EQ(r.field("vide", "mdhd", 12), 24000u);
  EXPECT_EQ(r.field("vide", "mdhd", 16), 100100u);
  EXPECT_EQ(r.field("soun", "tkhd", 20), 2500u);  // 120000 x 1000 / 48000
  EXPECT_EQ(r.field("soun", "elst", 8), 2500u);
  EXPECT_EQ(r.field("soun", "mdhd", 12), 48000u);
  EXPECT_EQ(r.field("soun", "mdhd", 16), 120000u);

  const sy::RebuildContext& c = t->context;
  // The ASSERT inside leaves just the lambda, so a missing table is reported and the remaining
  // tables are still compared.
  const auto expect_atom = [&](std::string_view handler, std::string_view type, const Bytes& expected) {
    const Atom* a = r.in_track(handler, type);
    ASSERT_NE(a, nullptr) << handler << " " << type;
    EXPECT_EQ(r.bytes_of(*a), expected) << handler << " " << type;
  };
  expect_atom("vide", "stts", mb::stts({{100, 1001}}));
  expect_atom("vide", "stsc", mb::stsc({{1, 1, 1}}));
  expect_atom("vide", "stsz", mb::stsz(0, 100, c.video_sample_sizes));
  expect_atom("vide", "stco", mb::chunk_offsets(c.video_chunk_offsets));
  // A sound sample lasts one unit of the timescale, so one run covers the track and its duration
  // equals the sample count.
  expect_atom("soun", "stts", mb::stts({{120000, 1}}));
  // A run is listed where the count changes: chunks 1 and 2 share the first, and chunk 3 with its
  // 24,000 samples opens the second.
  expect_atom("soun", "stsc", mb::stsc({{1, 48000, 1}, {3, 24000, 1}}));
  // A nonzero common size takes the place of the list of sizes, so 120,000 samples need no
  // entries.
  expect_atom("soun", "stsz", mb::stsz(6, 120000));
  expect_atom("soun", "stco", mb::chunk_offsets(c.audio_chunk_offsets));
  // The builder called on its own must give the bytes found in the rebuilt track, and without
  // chunks it must give a table with no entries rather than an error.
  auto stsc = sy::build_stsc("soun", c.audio_chunk_sample_counts);
  ASSERT_TRUE(stsc.ok());
  EXPECT_EQ(*stsc, mb::stsc({{1, 48000, 1}, {3, 24000, 1}}));
  EXPECT_EQ(*sy::build_stsc("soun", {}), mb::stsc({}));

  // Our reader sees the new index: the frames where the layout put them.
  auto tables = sample_table::parse_sample_tables(r.source, r.report.atoms, 1'000'000);
  ASSERT_TRUE(tables.ok());
  // The timecode track is gone, which leaves video first and sound second, the order the indexes
  // below depend on.
  ASSERT_EQ(tables->tracks.size(), 2u);
  const auto& video = tables->tracks[0];
  ASSERT_EQ(video.samples.size(), 100u);
  // The last frame is where a slip in the count or the stride shows most: it must come back at
  // 297,064 with 2,999 bytes.
  EXPECT_EQ(video.samples[99].offset, c.video_chunk_offsets[99]);
  EXPECT_EQ(video.samples[99].size, c.video_sample_sizes[99]);
  EXPECT_EQ(tables->tracks[1].normalized_sample_count, 120000u);
}

TEST(TemplateAtom, KeepRulesDropTracksAndTheVideoTrackReference) {
  const auto udta = mb::container("udta", {mb::atom("\xa9" "day", mb::Bytes(6, 'x'))});
  struct Case {
    bool video_only;
    std::vector<std::string> tracks;
  };
  // The two rules differ in the sound track alone; the template's timecode track is absent from
  // both expected lists.
  for (const Case& c : {Case{true, {"vide"}}, Case{false, {"vide", "soun"}}}) {
    auto t = reference({}, [&](mb::BrawMovieSpec& m) { m.movie_children.push_back(udta); });
    // Without a timecode track in the template, the missing tref below would prove nothing about
    // the rule.
    ASSERT_TRUE(t->context.timecode_present);
    t->context.keep_video_only = c.video_only;
    t->context.keep_video_and_sound = !c.video_only;
    const Rebuilt r = rebuild_ok(*t);
    std::vector<std::string> kept;
    for (const Atom* trak : r.all("trak")) {
      const Atom* hdlr = sample_table::find_descendant(trak->children, "hdlr");
      // Bytes 16 to 20 of hdlr are the handler type, read here for the tracks in the order they
      // were written.
      kept.emplace_back(r.source.bytes().begin() + hdlr->offset + 16, r.source.bytes().begin() + hdlr->offset + 20);
    }
    EXPECT_EQ(kept, c.tracks);
    EXPECT_TRUE(r.all("tref").empty());
    std::vector<std::string> children;
    for (const Atom& a : r.moov().children) children.push_back(container::atom_type(a));
    // The children keep the template's order. udta was pushed last onto the movie's children, so
    // it comes after meta, and both follow the tracks.
    std::vector<std::string> expected = {"mvhd", "trak"};
    if (!c.video_only) expected.push_back("trak");
    expected.insert(expected.end(), {"meta", "udta"});
    EXPECT_EQ(children, expected);
    // udta is copied as it stood.
    EXPECT_EQ(r.bytes_of(*r.all("udta").front()), udta);
  }
  // Without a timecode track the video track keeps its tref.
  auto t = reference();
  // The template still holds its timecode track and just the flag is cleared, so the one tref that
  // remains shows that the flag decides.
  t->context.timecode_present = false;
  t->context.keep_video_only = true;
  t->context.keep_video_and_sound = false;
  EXPECT_EQ(rebuild_ok(*t).all("tref").size(), 1u);
}

// Times are zeroed in mvhd and every kept tkhd and mdhd; everything else of them stays but
// the duration (and mdhd's timescale): rate, volume, matrix, track id, dimensions, language.
TEST(TemplateAtom, TimesZeroedOtherHeaderFieldsKept) {
  auto t = reference();
  // The template's times made nonzero.
  Bytes bytes = t->source.bytes();
  std::vector<const Atom*> headers;
  for (std::string_view type : {"mvhd", "tkhd", "mdhd"}) sample_table::collect_atoms(t->report.atoms, type, headers);
  // Twelve bytes in, past the header and the version and flags, stand the creation and
  // modification times, 4 bytes each in version 0. Filling them makes the zeros found later the
  // work of the rebuild.
  for (const Atom* a : headers) std::fill_n(bytes.begin() + static_cast<ptrdiff_t>(a->offset + 12), 8, 0x11);
  Template patched(bytes);
  // The context made for the unpatched bytes still fits: its handlers are keyed by track offset,
  // and the patch changes no size or position.
  patched.context = t->context;
  const Rebuilt r = rebuild_ok(patched);

  // Payload ranges that the rebuild may write. mvhd's 4 to 20 spans the two times, the timescale
  // and the duration, which is 12 to 28 counted from the start of the atom.
  struct Changed {
    std::string_view type;
    size_t from, to;  // payload bytes allowed to differ, times included
  };
  for (const Changed& c : {Changed{"mvhd", 4, 20}, Changed{"tkhd", 4, 24}, Changed{"mdhd", 4, 20}}) {
    std::vector<const Atom*> before, after;
    sample_table::collect_atoms(patched.report.atoms, c.type, before);
    sample_table::collect_atoms(r.report.atoms, c.type, after);
    ASSERT_EQ(after.size(), c.type == "mvhd" ? 1u : 2u) << c.type;  // video and sound
    // Atoms are paired by index, while `before` also holds those of the dropped track. The pairing
    // holds as long as that track stands after the two kept ones.
    for (size_t k = 0; k < after.size(); ++k) {
      const Bytes old_bytes(bytes.begin() + static_cast<ptrdiff_t>(before[k]->offset),
                            bytes.begin() + static_cast<ptrdiff_t>(before[k]->offset + before[k]->observed_size));
      Bytes new_bytes = r.bytes_of(*after[k]);
      ASSERT_EQ(new_bytes.size(), old_bytes.size());
      EXPECT_TRUE(std::all_of(new_bytes.begin() + 12, new_bytes.begin() + 20, [](uint8_t b) { return b == 0; }))
          << c.type;
      // The permitted range is overwritten with the template's bytes, so the one comparison that
      // follows covers the rest of the atom. The times were checked for zero before this, as the
      // loop wipes them out.
      for (size_t i = 8 + c.from; i < 8 + c.to; ++i) new_bytes[i] = old_bytes[i];
      EXPECT_EQ(new_bytes, old_bytes) << c.type << " " << k;
    }
  }
}

// A 64-bit header becomes the 8-byte form; the bytes between it and the first child (here
// meta's version and flags) stay.
TEST(TemplateAtom, LargeHeaderContainerComesOutWithEightByteHeader) {
  // Built as a whole meta atom and stripped of its 8-byte header below, which leaves the children
  // to be wrapped again in the other form.
  const mb::Bytes inner = mb::mdta_meta(mb::identity_items());
  // meta in its ISO form with a 64-bit size: version and flags before the children.
  const mb::Bytes children(inner.begin() + 8, inner.end());
  const mb::Bytes meta = mb::atom64("meta", mb::join({mb::be32(0), children}));
  // The usual metadata is cleared and the movie's children are replaced, so the hand-made meta is
  // the one that the rebuild and the checks find.
  auto t = reference([](mb::ReferenceClipSpec& s) { s.metadata.clear(); },
                     [&](mb::BrawMovieSpec& m) { m.movie_children = {meta}; });
  // Finding the eleven items shows that the children were read from behind the four version bytes,
  // not from the end of the header.
  ASSERT_EQ(t->context.recording_identity_replacements.size(), 11u);
  const Rebuilt r = rebuild_ok(*t);
  const Atom* out = r.all("meta").front();
  EXPECT_EQ(out->header_size, 8);
  const Bytes got = r.bytes_of(*out);
  // The 16-byte header shrinks to 8 bytes and nothing else may change length. Hence the children
  // start at 12 in the new atom, after the header and the four kept bytes, and at 20 in the old
  // one.
  ASSERT_EQ(got.size(), meta.size() - 8);
  EXPECT_EQ(be32(got, 8), 0u);
  // The handler and keys come after the kept four bytes unchanged.
  EXPECT_TRUE(std::equal(got.begin() + 12, got.begin() + 12 + 33 + 8, meta.begin() + 20));
}

TEST(TemplateAtom, ChunkOffsetTypeFollowsTheOffsets) {
  // The four combinations show that the template's own table type has no say: with `far` false a
  // co64 template still comes out as stco.
  for (bool wide_template : {false, true}) {
    for (bool far : {false, true}) {
      auto t = reference([&](mb::ReferenceClipSpec& s) { s.sound.front().wide_offsets = wide_template; },
                         [&](mb::BrawMovieSpec& m) { m.wide_offsets = wide_template; });
      // 2^32 is the first offset that 32 bits cannot hold. One such entry among the hundred turns
      // the whole table into co64.
      if (far) t->context.video_chunk_offsets.back() = uint64_t{1} << 32;
      const Rebuilt r = rebuild_ok(*t);
      EXPECT_EQ(r.in_track("vide", far ? "co64" : "stco") != nullptr, true) << wide_template << far;
      EXPECT_EQ(r.in_track("vide", far ? "stco" : "co64"), nullptr);
      // The sound's offsets stay small, so its table is a stco whatever the video's is.
      EXPECT_NE(r.in_track("soun", "stco"), nullptr);
      if (far) {
        EXPECT_EQ(r.bytes_of(*r.in_track("vide", "co64")), mb::chunk_offsets(t->context.video_chunk_offsets, true));
      }
    }
  }
}

// The identity items get their neutral values, padded with zeros in the same size; other
// items stay as they were.
TEST(TemplateAtom, IdentityItemsNeutralisedInPlace) {
  auto items = mb::identity_items();
  // Longer than the neutral value on purpose of the check below: that value has 18 characters, so
  // 6 zero bytes must fill the item up to 24.
  items[1].value = std::string(24, 'C');  // clip_number
  // A twelfth item whose key is not an identity key, there to show that its value is left alone.
  items.push_back({"sensor_iso", "800"});
  auto t = reference([&](mb::ReferenceClipSpec& s) { s.metadata = items; });
  const auto before = sample_table::find_descendant(t->report.atoms, "ilst");
  const Rebuilt r = rebuild_ok(*t);
  const Atom* ilst = r.all("ilst").front();
  ASSERT_EQ(ilst->observed_size, before->observed_size);
  ASSERT_EQ(ilst->children.size(), 12u);
  // The value begins 24 bytes into an item: 8 for the item's header, 8 for the header of its data
  // atom, 4 for the type indicator and 4 for the locale.
  const auto value = [&](size_t k) {
    const Atom& item = ilst->children[k];
    const auto& b = r.source.bytes();
    return std::string(b.begin() + static_cast<ptrdiff_t>(item.offset + 24),
                       b.begin() + static_cast<ptrdiff_t>(item.offset + item.observed_size));
  };
  // Item k is compared with entry k of kNeutralIdentityValues, so mb::identity_items must list its
  // keys in that same order.
  for (size_t k = 0; k < 11; ++k) {
    std::string expected(sy::kNeutralIdentityValues[k].value);
    expected.resize(value(k).size(), '\0');
    EXPECT_EQ(value(k), expected) << sy::kNeutralIdentityValues[k].key;
  }
  EXPECT_EQ(value(1), std::string("A000_00000000_C000") + std::string(6, '\0'));
  EXPECT_EQ(value(11), "800");
  // The type indicator and locale stay.
  const Atom& item = ilst->children[0];
  EXPECT_EQ(be32(r.source.bytes(), item.offset + 16), 1u);
}

// The keys table as its own bytes: a payload after meta's hdlr.
Bytes movie_with_keys(const Bytes& keys_payload) {
  // The meta holds the keys atom alone, which is enough for metadata_key_indices: the accepted
  // case gets its whole map from it.
  const Bytes meta = mb::container("meta", {mb::atom("keys", keys_payload)});
  return mb::container("moov", {meta});
}
// An entry's size counts its own 8 bytes of size and namespace, so "a" gives 9. A given `size`
// changes the number written and not the bytes that follow, which is how the bad entries are made.
Bytes key_entry(std::string_view name, std::optional<uint32_t> size = {}) {
  return mb::join({mb::be32(size.value_or(static_cast<uint32_t>(8 + name.size()))), {'m', 'd', 't', 'a'},
                   Bytes(name.begin(), name.end())});
}

TEST(TemplateAtom, KeysTableRefusals) {
  struct Case {
    const char* name;
    Bytes payload;
    const char* message;  // empty: accepted
  };
  const Bytes two = mb::join({key_entry("a"), key_entry("b")});
  // Each refused payload breaks one rule. A count of 3 over two entries runs out of bytes; sizes 7
  // and 10 stand on an entry of 9 bytes, one below the 8-byte minimum and one past the end; and c3
  // opens a two-byte UTF-8 sequence that 28 cannot continue.
  const std::vector<Case> cases = {
      {"two keys", mb::join({mb::be32(0), mb::be32(2), two}), ""},
      {"version", mb::join({mb::be32(0x01000000), mb::be32(2), two}), "profile metadata keys atom is incomplete or unsupported"},
      {"short", mb::be32(0), "profile metadata keys atom is incomplete or unsupported"},
      {"count past the payload", mb::join({mb::be32(0), mb::be32(3), two}), "profile metadata keys atom is truncated"},
      {"entry below 8", mb::join({mb::be32(0), mb::be32(1), key_entry("a", 7)}), "profile metadata key entry has an invalid size"},
      {"entry past the payload", mb::join({mb::be32(0), mb::be32(1), key_entry("a", 10)}),
       "profile metadata key entry has an invalid size"},
      {"not UTF-8", mb::join({mb::be32(0), mb::be32(1), key_entry("\xc3\x28")}), "profile metadata key is not UTF-8"},
      {"trailing byte", mb::join({mb::be32(0), mb::be32(2), two, {0}}), "profile metadata keys atom has trailing bytes"},
  };
  for (const Case& c : cases) {
    test_support::MemorySource source(movie_with_keys(c.payload));
    auto atoms = container::parse_atoms(source, kDepth, kAtoms);
    ASSERT_TRUE(atoms.ok());
    auto keys = sy::metadata_key_indices(source, atoms->atoms.at(0).children);
    if (*c.message == '\0') {
      ASSERT_TRUE(keys.ok()) << c.name << ": " << keys.error().text();
      // Key numbers start at 1, since the metadata items refer to keys that way.
      EXPECT_EQ(*keys, (std::map<std::string, uint32_t>{{"a", 1}, {"b", 2}}));
    } else {
      ASSERT_FALSE(keys.ok()) << c.name;
      EXPECT_EQ(keys.error().text(), c.message) << c.name;
    }
  }
  // A name given twice keeps its later number.
  test_support::MemorySource twice(movie_with_keys(mb::join({mb::be32(0), mb::be32(3), key_entry("a"), key_entry("b"), key_entry("a")})));
  auto atoms = container::parse_atoms(twice, kDepth, kAtoms);
  EXPECT_EQ(sy::metadata_key_indices(twice, atoms->atoms.at(0).children)->at("a"), 3u);
  // No meta, no keys.
  test_support::MemorySource bare(mb::container("moov", {mb::container("meta", {})}));
  atoms = container::parse_atoms(bare, kDepth, kAtoms);
  // A meta without keys and a movie without meta are told apart by their messages.
  EXPECT_EQ(sy::metadata_key_indices(bare, atoms->atoms.at(0).children).error().text(), "profile metadata has no keys atom");
  EXPECT_EQ(sy::metadata_key_indices(bare, {}).error().text(), "profile moov has no metadata atom");
}

// Every refusal of a whole rebuild: the template damaged in one field, or a context it cannot
// hold. None returns an atom.
TEST(TemplateAtom, RebuildRefusals) {
  using Clip = std::function<void(mb::ReferenceClipSpec&)>;
  using Movie = std::function<void(mb::BrawMovieSpec&)>;
  using Context = std::function<void(sy::RebuildContext&)>;
  struct Case {
    const char* name;
    Clip clip;
    Movie movie;
    Context context;
    std::string message;
  };
  // Captures by value, because the returned function runs after this call has ended.
  auto items_with = [](size_t k, std::string value) {
    return [k, value](mb::ReferenceClipSpec& s) { s.metadata[k].value = value; };
  };
  // The template is changed through `clip` and `movie`, the numbers through `context`. The
  // expected text also fixes which check comes first. Half of UINT64_MAX times the movie timescale
  // 1000 overflows before the division, while 2^32 sound samples at timescale 48,000,000 convert
  // to a movie duration of just 89,478, so there the media header is what refuses.
  const std::vector<Case> cases = {
      {"truncated child", {}, [](mb::BrawMovieSpec& m) { m.movie_children.push_back(mb::atom("udta", {}, 4000)); }, {},
       "cannot synthesize from truncated template atom udta"},
      {"mvhd version 1", {}, [](mb::BrawMovieSpec& m) { m.movie_header = mb::full_atom("mvhd", 1, Bytes(108, 0)); }, {},
       "only complete version-0 mvhd templates are supported"},
      {"tkhd version 1", {}, [](mb::BrawMovieSpec& m) { m.video_track_header = mb::full_atom("tkhd", 1, Bytes(92, 0)); }, {},
       "only complete version-0 tkhd templates are supported"},
      {"short tkhd", {}, [](mb::BrawMovieSpec& m) { m.video_track_header = mb::full_atom("tkhd", 0, Bytes(19, 0)); }, {},
       "only complete version-0 tkhd templates are supported"},
      {"mdhd version 1", {}, [](mb::BrawMovieSpec& m) {
         m.edit_video_track = [](mb::TrackSpec& v, const mb::Movie&) { v.media_header = mb::mdhd(24000, 4000, 1); };
       }, {}, "only complete version-0 mdhd templates are supported"},
      {"elst with two entries", {}, [](mb::BrawMovieSpec& m) { m.video_track_children[0] = mb::edts({{1, 0}, {1, 0}}); }, {},
       "only complete version-0 single-entry elst templates are supported"},
      {"short elst", {}, [](mb::BrawMovieSpec& m) {
         m.video_track_children[0] = mb::container("edts", {mb::full_atom("elst", 0, mb::be32(1))});
       }, {}, "only complete version-0 single-entry elst templates are supported"},
      {"zero movie timescale", {}, {}, [](sy::RebuildContext& c) { c.movie_timescale = 0; },
       "movie timescale must be nonzero"},
      {"movie duration beyond 32 bits", {}, {}, [](sy::RebuildContext& c) {
         c.video_media_duration = uint64_t{1} << 32;
         // With both timescales at 24000 the duration converts to the same 2^32 and overflows
         // mvhd. At the usual 1000 it would be 178,956,970, which fits, and mdhd would refuse
         // instead, as in the next case.
         c.movie_timescale = 24000;
       }, "duration exceeds version-0 field: mvhd duration 4294967296 does not fit in 32 bits"},
      {"media duration beyond 32 bits", {}, {}, [](sy::RebuildContext& c) { c.video_media_duration = uint64_t{1} << 32; },
       "mdhd duration 4294967296 does not fit in 32 bits"},
      {"duration product beyond 64 bits", {}, {}, [](sy::RebuildContext& c) { c.video_media_duration = UINT64_MAX / 2; },
       "track duration conversion overflow"},
      {"sound duration beyond 32 bits", {}, {}, [](sy::RebuildContext& c) { c.total_audio_samples = uint64_t{1} << 32; c.audio_timescale = 48'000'000; },
       "mdhd duration 4294967296 does not fit in 32 bits"},
      {"kept track of another kind", {}, {}, [](sy::RebuildContext& c) {
         // With this rule off and the timecode flag cleared, a track that is neither video nor
         // sound reaches the timing step, which has no duration for it.
         c.keep_video_and_sound = false;
         c.timecode_present = false;
       }, "unsupported track handler for media timing synthesis"},
      {"missing identity key", [](mb::ReferenceClipSpec& s) { s.metadata.erase(s.metadata.begin() + 8); }, {}, {},
       "profile metadata has no lens_type key"},
      {"value field too small", items_with(1, std::string(10, 'C')), {}, {},
       "neutral recording identity value does not fit its metadata item"},
  };
  for (const Case& c : cases) {
    auto t = reference(c.clip, c.movie);
    // The Template constructor dropped this error, so the lookup is repeated here to read its
    // text, and the rebuild is not run for this case.
    if (c.name == std::string("missing identity key")) {
      auto replacements = sy::recording_identity_item_replacements(t->source, t->moov->children);
      ASSERT_FALSE(replacements.ok());
      EXPECT_EQ(replacements.error().text(), c.message);
      continue;
    }
    if (c.context) c.context(t->context);
    auto out = t->rebuild();
    ASSERT_FALSE(out.ok()) << c.name;
    EXPECT_EQ(out.error().text(), c.message) << c.name;
  }
}

// Identity items whose data atom is missing or mis-sized, built by hand: the item, its data
// atom and the value.
TEST(TemplateAtom, IdentityItemRefusals) {
  struct Case {
    const char* name;
    Bytes item_payload;
    const char* message;
  };
  // A well-formed data atom of 36 bytes: 8 of header, 8 of type and locale, 20 of value. One case
  // puts a stray byte after it, so that it no longer ends where its item ends.
  const Bytes data = mb::atom("data", mb::join({mb::be32(1), mb::be32(0), Bytes(20, 'x')}));
  const std::vector<Case> cases = {
      {"no data atom", mb::atom("name", mb::join({mb::be32(1), mb::be32(0), Bytes(20, 'x')})),
       "recording identity metadata item has no supported data atom"},
      {"too short for data", Bytes(10, 0), "recording identity metadata item has no supported data atom"},
      {"data short of the end", mb::join({data, {0}}), "recording identity metadata data atom has an invalid size"},
      {"data below 16", mb::join({mb::be32(12), {'d', 'a', 't', 'a'}, Bytes(8, 0)}),
       "recording identity metadata data atom has an invalid size"},
  };
  for (const Case& c : cases) {
    // The length 4 is needed, as the name starts with zero bytes and would otherwise be read as an
    // empty string. Those bytes are the number 1, the key that the replacement below is filed
    // under. The item stands directly in moov, so its type alone marks it for replacement.
    const Bytes moov = mb::container("moov", {mb::atom(std::string_view("\0\0\0\1", 4), c.item_payload)});
    test_support::MemorySource source(moov);
    auto atoms = container::parse_atoms(source, kDepth, kAtoms);
    ASSERT_TRUE(atoms.ok());
    sy::RebuildContext context;
    context.recording_identity_replacements[1] = "A";
    auto out = sy::rebuild_movie_atom(source, atoms->atoms.at(0), context);
    ASSERT_FALSE(out.ok()) << c.name;
    EXPECT_EQ(out.error().text(), c.message) << c.name;
  }
}

// Table atoms outside a video or sound track have nothing to be rebuilt from.
TEST(TemplateAtom, TablesNeedAVideoOrSoundHandler) {
  sy::RebuildContext context;
  worked_numbers(context);
  // The tables stand directly in the movie atom, and their order must match `messages`, because
  // child k is checked against message k.
  const Bytes moov = mb::container("moov", {mb::stts({}), mb::stsc({}), mb::stsz(0, 0), mb::chunk_offsets({})});
  test_support::MemorySource source(moov);
  auto atoms = container::parse_atoms(source, kDepth, kAtoms);
  ASSERT_TRUE(atoms.ok());
  const std::vector<std::string> messages = {"unsupported track handler for stts synthesis",
                                             "unsupported track handler for stsc synthesis",
                                             "unsupported track handler for stsz synthesis",
                                             "unsupported track handler for chunk-offset synthesis"};
  // No handler stands for a table outside a track, "tmcd" for one in a track of another kind; both
  // must give the same message.
  for (std::optional<std::string_view> handler : {std::optional<std::string_view>(), std::optional<std::string_view>("tmcd")}) {
    for (size_t k = 0; k < messages.size(); ++k) {
      Bytes out;
      auto status = sy::rebuild_atom(out, source, atoms->atoms[0].children[k], handler, context);
      ASSERT_FALSE(status.ok());
      EXPECT_EQ(status.error().text(), messages[k]);
    }
  }
  EXPECT_EQ(sy::track_movie_duration("tmcd", context).error().text(), "unsupported track handler for media timing synthesis");
}

TEST(TemplateAtom, OversizedMovieAtomRefusedBeforeReading) {
  test_support::MemorySource source(Bytes(64, 0));
  Atom moov;
  moov.type = {'m', 'o', 'o', 'v'};
  // One byte over the limit, claimed by the atom while the source holds 64 bytes. The refusal has
  // to come from the claimed size, and the read count of 0 below confirms that the source was not
  // touched.
  moov.declared_size = moov.observed_size = sy::kMaxTemplateMovieAtomBytes + 1;
  auto out = sy::rebuild_movie_atom(source, moov, {});
  ASSERT_FALSE(out.ok());
  EXPECT_EQ(out.error().text(), "profile template movie atom exceeds 67108864 bytes");
  EXPECT_EQ(source.reads, 0u);
  // make_atom's size limit, without a payload that large: the header is checked first.
  EXPECT_EQ(*sy::make_atom("free", Bytes{1, 2}), (Bytes{0, 0, 0, 10, 'f', 'r', 'e', 'e', 1, 2}));
}

// FFmpeg's template rebuilt for new builder frames, video-only or with sound, laid into a file
// as the core lays it: wide, an mdat of the frames (each followed by a sound chunk), the new moov.
struct RebuiltFile {
  // The context travels with the bytes so that tests can compare what they read back with the
  // numbers that went in.
  Bytes bytes;
  sy::RebuildContext context;
};
constexpr uint64_t kNewFrames = 7;
constexpr uint32_t kChunkSamples = 2000;

// Takes the timescales, the frame duration and the sound sample size from the template, and the
// counts, sizes and offsets from the new media. The context has to be complete before the rebuild,
// which writes its tables from it.
RebuiltFile rebuilt_ffmpeg_template(bool with_sound) {
  Template t(load_gz_fixture(reference_template::fixture_path(reference_template::Sound::pcm24_48k)));
  // The tests that follow rely on both facts: a full set of identity items to replace, and a
  // timecode track whose reference has to disappear.
  EXPECT_EQ(t.context.recording_identity_replacements.size(), 11u);
  EXPECT_TRUE(t.context.timecode_present);
  auto tables = sample_table::parse_sample_tables(t.source, t.report.atoms, 1'000'000);
  // These point into `tables`, which must stay in place until the numbers below are copied out.
  const sample_table::TrackSampleTable* video = nullptr;
  const sample_table::TrackSampleTable* sound = nullptr;
  for (const auto& tr : tables->tracks) {
    if (tr.handler_type == "vide") video = &tr;
    if (tr.handler_type == "soun") sound = &tr;
  }
  // Fails by hand, since ASSERT cannot be used in a function that returns a value; the early
  // return keeps the null pointers from being followed.
  if (!video || !sound) {
    ADD_FAILURE() << "the template lacks a video or sound track";
    return {};
  }
  const Atom* mvhd = sample_table::find_descendant(t.moov->children, "mvhd");
  sy::RebuildContext& c = t.context;
  c.keep_video_only = !with_sound;
  c.keep_video_and_sound = with_sound;
  c.movie_timescale = be32(t.source.bytes(), mvhd->offset + 8 + 12);
  c.video_timescale = *video->media_timescale;
  c.video_sample_delta = video->timing_runs.at(0).sample_delta;
  c.video_sample_count = kNewFrames;
  c.video_media_duration = kNewFrames * c.video_sample_delta;
  c.audio_timescale = *sound->media_timescale;
  c.audio_indexed_sample_size = *sound->declared_default_sample_size;

  const Bytes frame = braw_builder::build_frame(reference_template::frame_spec()).bytes;
  Bytes media;
  // The movie atom goes behind the media, so its size cannot shift the frames and the offsets are
  // final before it is built.
  const uint64_t media_start = 8 + 8;  // after wide and the mdat header
  for (uint64_t k = 0; k < kNewFrames; ++k) {
    // The offset is taken before the frame is appended. With frames of F bytes and sound, frame 0
    // stands at 16, its sound at 16 + F, and frame 1 at 16 + F + 12,000.
    c.video_chunk_offsets.push_back(media_start + media.size());
    c.video_sample_sizes.push_back(static_cast<uint32_t>(frame.size()));
    media.insert(media.end(), frame.begin(), frame.end());
    if (with_sound) {
      c.audio_chunk_offsets.push_back(media_start + media.size());
      c.audio_chunk_sample_counts.push_back(kChunkSamples);
      c.total_audio_samples += kChunkSamples;
      // Silence of 2000 samples at 6 bytes each, the 12,000 bytes that the next offset has to
      // allow for.
      media.insert(media.end(), size_t{kChunkSamples} * 6, 0);
    }
  }
  auto moov = t.rebuild();
  EXPECT_TRUE(moov.ok()) << moov.error().text();
  if (!moov.ok()) return {};
  return {mb::join({mb::atom("wide"), mb::atom("mdat", media), *moov}), c};
}

TEST(TemplateAtom, FfmpegTemplateRebuiltReadsBackInOurParsers) {
  for (bool with_sound : {false, true}) {
    const RebuiltFile file = rebuilt_ffmpeg_template(with_sound);
    test_support::MemorySource source(file.bytes);
    auto atoms = container::parse_atoms(source, kDepth, kAtoms);
    ASSERT_TRUE(atoms.ok());
    EXPECT_TRUE(atoms->issues.empty());
    auto back = sample_table::parse_sample_tables(source, atoms->atoms, 1'000'000);
    ASSERT_TRUE(back.ok());
    ASSERT_EQ(back->tracks.size(), with_sound ? 2u : 1u);
    EXPECT_EQ(back->braw_video_indexed_samples, kNewFrames);
    // The last frame depends on the sizes of everything laid before it, so its offset checks the
    // whole layout, sound chunks included.
    EXPECT_EQ(back->tracks[0].samples.back().offset, file.context.video_chunk_offsets.back());
    EXPECT_EQ(back->tracks[0].samples_outside_mdat, 0u);
    if (with_sound) {
      EXPECT_EQ(back->tracks[1].normalized_sample_count, kNewFrames * kChunkSamples);
    }
    // The template had a timecode track, so no reference to it may be left under either rule.
    EXPECT_FALSE(container::contains_atom_type(atoms->atoms, "tref"));
  }
}

TEST(TemplateAtom, FfmpegTemplateRebuiltReadsBackInFfprobe) {
  if (!test_support::ffmpeg_present()) GTEST_SKIP() << "ffprobe is not installed (scripts/setup installs it)";
  test_support::ScratchDir dir;
  for (bool with_sound : {false, true}) {
    const RebuiltFile file = rebuilt_ffmpeg_template(with_sound);
    const std::string path = dir.write(with_sound ? "with-sound.mov" : "video-only.mov", file.bytes);
    const test_support::Streams streams = test_support::probe(path);
    ASSERT_EQ(streams.all().size(), with_sound ? 2u : 1u);
    const json::Value* v = streams.stream("video");
    EXPECT_EQ(test_support::Streams::text(v, "codec_tag_string"), "brxq");
    EXPECT_EQ(test_support::Streams::text(v, "nb_frames"), std::to_string(kNewFrames));
    // ffprobe lists a timecode track as a data stream, so a null here means that it was dropped.
    EXPECT_EQ(streams.stream("data"), nullptr);
    // The duration in the file is rounded down to the movie's timescale, which is why the
    // comparison allows a small difference; at a timescale of 1000 the rounding costs less than a
    // millisecond.
    const double seconds = static_cast<double>(kNewFrames * file.context.video_sample_delta) / file.context.video_timescale;
    EXPECT_NEAR(std::stod(streams.duration()), seconds, 0.01);
    if (with_sound) {
      EXPECT_NE(streams.stream("audio"), nullptr);
    }
  }
}

}  // namespace synthesize_atom_cases
}  // namespace
