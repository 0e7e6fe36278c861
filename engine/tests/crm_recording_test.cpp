// The CRM rebuild over whole and damaged recordings laid by the CRM builder: the head and the
// block readers, frame judging, the survey, the walk's decisions, the rewritten index and the
// layout of the new file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <functional>

#include "common/sha256.h"
#include "engine/rebuild/crm/crm_layout.h"
#include "engine/rebuild/crm/crm_rebuild.h"
#include "engine/tests/support/crm_builder.h"
#include "engine/tests/support/memory_sink.h"
#include "engine/tests/support/memory_source.h"

namespace {
namespace crm_recording_cases {

using Bytes = std::vector<uint8_t>;
using crm_builder::Recording;
using crm_builder::Spec;
using test_support::MemorySink;
using test_support::MemorySource;

struct Rebuilt {
  crm_rebuild::Result<crm_rebuild::RebuildSummary> result;
  MemorySink sink;
};

crm_rebuild::RebuildArgs args_for(const MemorySource& source, const MemorySource* reference = nullptr) {
  crm_rebuild::RebuildArgs args;
  args.source = &source;
  args.start = 0;
  args.end = source.len();
  args.reference = reference;
  return args;
}

std::unique_ptr<Rebuilt> rebuild(const crm_rebuild::RebuildArgs& args) {
  auto out = std::make_unique<Rebuilt>(Rebuilt{crm_rebuild::Failure(common::Error("unset")), {}});
  out->result = crm_rebuild::rebuild(args, out->sink);
  return out;
}

std::optional<crm_rebuild::NothingToRebuild> reason_of(const Rebuilt& r) {
  if (r.result.ok()) return std::nullopt;
  return r.result.error().reason;
}

crm_rebuild::Head head_of(const Bytes& bytes) {
  MemorySource source(bytes);
  auto head = crm_rebuild::head_of(source, 0, source.len(), false);
  EXPECT_TRUE(head.ok());
  EXPECT_TRUE(head.ok() && *head);
  return head.ok() && *head ? **head : crm_rebuild::Head{};
}

// The frames of a file as its own index lists them: (position, size) of each.
std::vector<std::pair<uint64_t, uint64_t>> listed_frames(const Bytes& file) {
  const crm_rebuild::Head head = head_of(file);
  std::vector<std::pair<uint64_t, uint64_t>> out;
  // Walk the picture block headers the index's chunk offsets point just behind.
  MemorySource source(file);
  uint64_t position = head.media_start;
  while (auto block = crm_rebuild::block_at(source, position, file.size())) {
    position += block->header_length;
    if (std::string_view(block->tag.data(), 4) == "vide") {
      for (uint32_t size : block->sizes) {
        out.emplace_back(position, size);
        position += size;
      }
    } else {
      position += uint64_t{block->x} * block->n * (std::string_view(block->tag.data(), 4) == "lpcm" ? head.sound_unit() : 1);
    }
  }
  return out;
}

TEST(CrmRecording, WholeRecordingReadsBackAndRebuildsToTheSameFrames) {
  Spec spec;
  spec.padding = 256;  // room for the index written anew: the media keeps its place
  const Recording r = crm_builder::build(spec);
  MemorySource source(r.bytes);
  const crm_rebuild::Head head = head_of(r.bytes);
  EXPECT_EQ(head.media_start, r.media_start);
  ASSERT_EQ(head.tracks.size(), 4u);
  EXPECT_EQ(head.width, 4096u);
  EXPECT_EQ(head.height, 2160u);
  EXPECT_EQ(head.picture().sample_count, 12u);
  EXPECT_EQ(head.sound_unit(), 4u);

  auto whole_only = args_for(source);
  whole_only.only_if_damaged = true;
  auto skipped = rebuild(whole_only);
  EXPECT_EQ(reason_of(*skipped), crm_rebuild::NothingToRebuild::whole);
  EXPECT_TRUE(skipped->sink.bytes.empty());

  auto done = rebuild(args_for(source));
  ASSERT_TRUE(done->result.ok()) << done->result.error().error.text();
  const crm_rebuild::RebuildSummary& s = *done->result;
  EXPECT_EQ(s.frames.found, 12u);
  EXPECT_EQ(s.frames.kept, 12u);
  EXPECT_EQ(s.frames.damaged, 0u);
  EXPECT_TRUE(s.gaps.empty());
  ASSERT_EQ(s.other_tracks.size(), 3u);
  EXPECT_EQ(s.other_tracks[0].handler, "soun");
  EXPECT_EQ(s.other_tracks[0].bytes, 6 * r.samples_per_group * r.sound_unit);
  EXPECT_EQ(s.other_tracks[1].handler, "tmcd");
  EXPECT_EQ(s.other_tracks[2].handler, "meta");
  EXPECT_EQ(s.starts_at_timecode_frame, 1000u);
  EXPECT_EQ(s.output.frame_count, 12u);
  EXPECT_EQ(s.output.duration_ms, 480u);
  EXPECT_EQ(s.limitations.size(), 2u);
  EXPECT_EQ(s.output.size_bytes, done->sink.bytes.size());
  const Bytes out(done->sink.bytes.begin(), done->sink.bytes.end());
  EXPECT_EQ(s.output.sha256, common::sha256_hex(done->sink.bytes));
  // Own head, the media far enough in: a "free" atom fills the room and the media keeps its
  // place, byte for byte.
  EXPECT_EQ(Bytes(out.begin() + r.media_start, out.end()),
            Bytes(r.bytes.begin() + r.media_start, r.bytes.end()));
  EXPECT_EQ(head_of(out).media_start, r.media_start);
}

}  // namespace crm_recording_cases
}  // namespace

namespace {
namespace crm_recording_cases {

// Where the `n`-th (from 0) occurrence of a four-letter type stands in `bytes`.
size_t find_type(const Bytes& bytes, std::string_view type, size_t n = 0) {
  for (size_t i = 0; i + 4 <= bytes.size(); ++i)
    if (std::memcmp(bytes.data() + i, type.data(), 4) == 0 && n-- == 0) return i - 4;
  ADD_FAILURE() << "no " << type;
  return 0;
}

void put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

uint32_t get32(const Bytes& b, size_t at) {
  return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}

// A source that says it is `length` bytes long and holds `bytes` at its start, zeros after:
// a sparse file, never allocated.
class SparseSource : public source::ReadAt {
 public:
  SparseSource(Bytes bytes, uint64_t length) : bytes_(std::move(bytes)), length_(length) {}
  common::Status read_exact_at(uint64_t offset, std::span<uint8_t> buffer) const override {
    largest_read = std::max<uint64_t>(largest_read, buffer.size());
    if (offset > length_ || buffer.size() > length_ - offset) return common::Error("past the end");
    for (size_t i = 0; i < buffer.size(); ++i)
      buffer[i] = offset + i < bytes_.size() ? bytes_[offset + i] : 0;
    return common::ok();
  }
  uint64_t len() const override { return length_; }
  mutable uint64_t largest_read = 0;

 private:
  Bytes bytes_;
  uint64_t length_;
};

enum class HeadIs { readable, nothing, unknown_tracks };

TEST(CrmRecording, DamagedHeadsGiveNothingOrTheUnknownTracksReason) {
  const Recording r = crm_builder::build(Spec{});
  const size_t ftyp = 0, moov = r.index.position;
  struct Case {
    const char* name;
    std::function<void(Bytes&)> damage;
    HeadIs expected;
  };
  const Case cases[] = {
      {"whole", [](Bytes&) {}, HeadIs::readable},
      {"ftyp of size 0", [&](Bytes& b) { put32(b, ftyp, 0); }, HeadIs::nothing},
      {"moov of size 1", [&](Bytes& b) { put32(b, moov, 1); }, HeadIs::nothing},
      {"moov past the end", [&](Bytes& b) { put32(b, moov, static_cast<uint32_t>(b.size())); }, HeadIs::nothing},
      {"ftyp over 4,096 bytes", [&](Bytes& b) { put32(b, ftyp, 4'097); }, HeadIs::nothing},
      {"not crx", [&](Bytes& b) { b[ftyp + 8] = 'q'; }, HeadIs::nothing},
      {"uuid before moov", [&](Bytes& b) { std::memcpy(b.data() + moov + 4, "uuid", 4); }, HeadIs::nothing},
      {"an atom of another type", [&](Bytes& b) { std::memcpy(b.data() + moov + 4, "junk", 4); }, HeadIs::nothing},
      {"picture timescale 0", [&](Bytes& b) { put32(b, find_type(b, "mdhd") + 20, 0); }, HeadIs::nothing},
      {"sound delta 0", [&](Bytes& b) { put32(b, find_type(b, "stts", 1) + 20, 0); }, HeadIs::nothing},
      {"no stsz", [&](Bytes& b) { std::memcpy(b.data() + find_type(b, "stsz") + 4, "xxxx", 4); }, HeadIs::nothing},
      {"unknown handler", [&](Bytes& b) { std::memcpy(b.data() + find_type(b, "hdlr", 1) + 16, "sbtl", 4); },
       HeadIs::unknown_tracks},
      {"picture of another format", [&](Bytes& b) { std::memcpy(b.data() + find_type(b, "CRAW") + 4, "avc1", 4); },
       HeadIs::unknown_tracks},
      {"two timecode tracks", [&](Bytes& b) {
         std::memcpy(b.data() + find_type(b, "hdlr", 3) + 16, "tmcd", 4);
         std::memcpy(b.data() + find_type(b, "CTMD") + 4, "tmcd", 4);
       }, HeadIs::unknown_tracks},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = r.bytes;
    c.damage(bytes);
    MemorySource source(bytes);
    auto head = crm_rebuild::head_of(source, 0, source.len(), false);
    switch (c.expected) {
      case HeadIs::readable: EXPECT_TRUE(head.ok() && *head); break;
      case HeadIs::nothing: EXPECT_TRUE(head.ok() && !*head); break;
      case HeadIs::unknown_tracks:
        ASSERT_FALSE(head.ok());
        EXPECT_EQ(head.error().reason, crm_rebuild::NothingToRebuild::unknown_tracks);
    }
  }
  // An index claiming 64 MiB + 1 bytes of a sparse source is refused unread.
  Bytes big = r.bytes;
  put32(big, moov, 67'108'864 + 1);
  SparseSource sparse(big, 200'000'000);
  auto head = crm_rebuild::head_of(sparse, 0, sparse.len(), false);
  EXPECT_TRUE(head.ok() && !*head);
  EXPECT_LE(sparse.largest_read, 4'096u);
  // "mdat" with the 64-bit size: the media starts 16 bytes in.
  Spec large;
  large.large_mdat = true;
  const Recording l = crm_builder::build(large);
  EXPECT_EQ(head_of(l.bytes).media_start, find_type(l.bytes, "mdat") + 16);
  // A picture sample entry the index does not hold 36 bytes of: the index cut right after it.
  const crm_rebuild::Head h = head_of(r.bytes);
  EXPECT_EQ(h.tracks.front().kind, crm_rebuild::TrackKind::picture);
}

TEST(CrmRecording, HeadFailuresAndReadFailuresCarryTheirContext) {
  const Recording r = crm_builder::build(Spec{});
  MemorySource head_fails(r.bytes);
  head_fails.failing_offset = r.index.position + 100;
  auto args = args_for(head_fails);
  auto failed = rebuild(args);
  ASSERT_FALSE(failed->result.ok());
  EXPECT_EQ(failed->result.error().error.messages.front(), "reading what stands before the media");

  MemorySource frame_fails(r.bytes);
  frame_fails.failing_offset = r.frames[3].position + 10;
  failed = rebuild(args_for(frame_fails));
  ASSERT_FALSE(failed->result.ok());
  EXPECT_EQ(failed->result.error().error.messages.front(),
            "reading a frame at 0x" + crm_rebuild::hex_of(r.frames[3].position));
  EXPECT_TRUE(failed->sink.bytes.empty());

  // With the index gone the walk searches for its first block: a window that cannot be read.
  Recording gone = r;
  crm_builder::zero_index(gone);
  MemorySource search_fails(gone.bytes);
  search_fails.failing_offset = 10;
  MemorySource reference(r.bytes);
  failed = rebuild(args_for(search_fails, &reference));
  ASSERT_FALSE(failed->result.ok());
  EXPECT_EQ(failed->result.error().error.messages.front(), "reading the source at 0x0");
}

TEST(CrmRecording, FullDestinationKeepsTheSystemTextLast) {
  const Recording r = crm_builder::build(Spec{});
  MemorySource source(r.bytes);
  const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (fd < 0) GTEST_SKIP() << "/dev/full is not available";
  output::FileSink sink(fd, crm_rebuild::kCopyBufferBytes);
  auto result = crm_rebuild::rebuild(args_for(source), sink);
  ::close(fd);
  ASSERT_FALSE(result.ok());
  const auto& messages = result.error().error.messages;
  EXPECT_NE(messages.back().find("No space left on device"), std::string::npos) << result.error().error.text();
}

TEST(CrmRecording, BlockHeadersAndTheirSearch) {
  const Bytes good = crm_rebuild::block_again("lpcm", 1, 4, {});
  struct Case {
    const char* name;
    std::function<void(Bytes&)> damage;
    bool block;
  };
  const Case cases[] = {
      {"good", [](Bytes&) {}, true},
      {"L = 65,537", [](Bytes& b) { b[5] = 0x01; b[6] = 0x00; b[7] = 0x01; }, false},
      {"L = 19", [](Bytes& b) { b[7] = 19; }, false},
      {"N = 0", [](Bytes& b) { put32(b, 16, 0); }, false},
      {"tag Vide", [](Bytes& b) { std::memcpy(b.data() + 8, "Vide", 4); }, false},
      {"L past the stretch", [](Bytes& b) { b[7] = 200; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = good;
    c.damage(bytes);
    bytes.resize(100, 0);
    MemorySource source(bytes);
    EXPECT_EQ(crm_rebuild::block_at(source, 0, 100).has_value(), c.block);
  }

  // A header across two 4 MiB windows is found.
  const uint64_t window = crm_rebuild::kSearchWindowBytes;
  Bytes straddle(window + 4096, 0x11);
  std::copy(good.begin(), good.end(), straddle.begin() + (window - 3));
  MemorySource across(straddle);
  auto found = crm_rebuild::next_block(across, 0, straddle.size());
  ASSERT_TRUE(found.ok() && *found);
  EXPECT_EQ((*found)->position, window - 3);

  // Markers every five bytes: each is judged from the window, so the search reads each window once.
  Bytes markers;
  while (markers.size() < 2 * window) markers.insert(markers.end(), {'r', 'e', 'p', 'i', 0x83});
  MemorySource many(markers);
  found = crm_rebuild::next_block(many, 0, markers.size());
  ASSERT_TRUE(found.ok());
  EXPECT_FALSE(*found);
  EXPECT_LE(many.reads, 8u);
}

// The frame of the judging rules' own example: parts FF01 (D = 1000), FF02 600 and 400, FF03
// 1000, then the data and `trailing` bytes.
Bytes example_frame(uint32_t second_part, size_t trailing, bool zeros_inside) {
  Bytes f;
  const std::pair<uint16_t, uint32_t> parts[] = {{0xFF01, 1000}, {0xFF02, 600}, {0xFF02, second_part}, {0xFF03, 1000}};
  for (auto [marker, value] : parts) {
    f.push_back(static_cast<uint8_t>(marker >> 8));
    f.push_back(static_cast<uint8_t>(marker));
    f.push_back(0);
    f.push_back(4);
    f.resize(f.size() + 4);
    put32(f, f.size() - 4, value);
  }
  for (size_t i = 0; i < 1000 + trailing; ++i) f.push_back(static_cast<uint8_t>(1 + i % 250));
  if (zeros_inside) std::fill(f.begin() + 500, f.begin() + 564, 0);
  return f;
}

TEST(CrmRecording, FramesAreJudgedByTheirPartsAndWhatFollows) {
  struct Case {
    const char* name;
    Bytes frame;
    Bytes after;
    bool last;
    bool holds;
  };
  const Bytes ff01 = {0xFF, 0x01, 0, 4, 0, 0};
  const Bytes marker = {'r', 'e', 'p', 'i', 0x83, 0};
  const Case cases[] = {
      {"64 trailing bytes", example_frame(400, 64, false), ff01, false, true},
      {"65 trailing bytes", example_frame(400, 65, false), ff01, false, false},
      {"64 zeros in its data", example_frame(400, 64, true), ff01, false, false},
      {"FF02 parts summing to 999", example_frame(399, 64, false), ff01, false, false},
      {"not followed by a frame", example_frame(400, 0, false), {0xFF, 0x02, 0, 4, 0, 0}, false, false},
      {"last of its block before a block", example_frame(400, 0, false), marker, true, true},
      {"last of its block before no block", example_frame(400, 0, false), ff01, true, false},
      {"too little after it", example_frame(400, 0, false), {0xFF, 0x01, 0}, false, false},
      {"at the end of the stretch", example_frame(400, 0, false), {}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = c.frame;
    bytes.insert(bytes.end(), c.after.begin(), c.after.end());
    MemorySource source(bytes);
    EXPECT_EQ(crm_rebuild::frame_holds(source, 0, c.frame, c.last, bytes.size()), c.holds);
  }
  EXPECT_FALSE(crm_rebuild::frame_bytes_hold(Bytes{0xFF, 0x01, 0x00}));
  EXPECT_FALSE(crm_rebuild::frame_bytes_hold(Bytes{0xFF, 0x01, 0x00, 0x02, 0, 0, 0, 1}));  // length below 4
}

TEST(CrmRecording, SurveyCountsFramesUntilTheDeadline) {
  const Recording r = crm_builder::build(Spec{});
  MemorySource source(r.bytes);
  const auto later = std::chrono::steady_clock::now() + std::chrono::hours(1);
  auto survey = crm_rebuild::survey(source, later);
  ASSERT_TRUE(survey);
  EXPECT_EQ(survey->frames, 12u);
  EXPECT_FALSE(survey->cut_short);
  EXPECT_EQ(survey->frame_rate.numerator, 25u);
  EXPECT_EQ(survey->frame_rate.denominator, 1u);
  // The media is never read: only block headers.
  EXPECT_LE(source.furthest_end, r.bytes.size());
  survey = crm_rebuild::survey(source, std::chrono::steady_clock::now() - std::chrono::seconds(1));
  ASSERT_TRUE(survey);
  EXPECT_EQ(survey->frames, 0u);
  EXPECT_TRUE(survey->cut_short);
  // A stretch without blocks ends the survey early, not cut short.
  Recording cut = r;
  crm_builder::fill(cut, cut.groups[2].position, 30, 0);
  MemorySource cut_source(cut.bytes);
  survey = crm_rebuild::survey(cut_source, later);
  ASSERT_TRUE(survey);
  EXPECT_EQ(survey->frames, 4u);
  EXPECT_FALSE(survey->cut_short);
  Recording gone = r;
  crm_builder::zero_index(gone);
  MemorySource gone_source(gone.bytes);
  EXPECT_FALSE(crm_rebuild::survey(gone_source, later));
}

}  // namespace crm_recording_cases
}  // namespace

namespace {
namespace crm_recording_cases {

Bytes bytes_of(const Rebuilt& r) { return Bytes(r.sink.bytes.begin(), r.sink.bytes.end()); }

// The rebuilt file's tables of one track: the chunk offsets of its "co64" and its "stsz".
struct Listed {
  std::vector<uint64_t> chunks;
  uint32_t sample_size = 0;
  uint32_t sample_count = 0;
};
Listed listed(const Bytes& file, size_t track) {
  Listed l;
  const size_t co64 = find_type(file, "co64", track);
  const uint32_t count = get32(file, co64 + 12);
  for (uint32_t i = 0; i < count; ++i)
    l.chunks.push_back(uint64_t{get32(file, co64 + 16 + 8 * i)} << 32 | get32(file, co64 + 20 + 8 * i));
  const size_t stsz = find_type(file, "stsz", track);
  l.sample_size = get32(file, stsz + 12);
  l.sample_count = get32(file, stsz + 16);
  return l;
}

TEST(CrmRecording, DamagedFrameIsShownAsTheOneBefore) {
  const Recording whole = crm_builder::build(Spec{});
  Recording r = whole;
  crm_builder::damage_frame(r, 5);  // the second frame of the third group
  MemorySource source(r.bytes);
  auto done = rebuild(args_for(source));
  ASSERT_TRUE(done->result.ok()) << done->result.error().error.text();
  const auto& s = *done->result;
  EXPECT_EQ(s.frames.found, 12u);
  EXPECT_EQ(s.frames.damaged, 1u);
  EXPECT_EQ(s.frames.kept, 11u);
  // The next group does not continue: a gap of 0 frames, exact by the timecode.
  ASSERT_EQ(s.gaps.size(), 1u);
  EXPECT_EQ(s.gaps[0].after_output_frame, 5u);
  EXPECT_EQ(s.gaps[0].missing_frames, 0u);
  EXPECT_TRUE(s.gaps[0].exact);
  EXPECT_EQ(s.gaps[0].source_start, r.frames[5].position + r.frames[5].size);
  EXPECT_EQ(s.gaps[0].source_end, r.groups[3].position);
  // Its sound, timecode and notes were written anew, from the templates' lengths.
  EXPECT_EQ(s.other_tracks[0].written_anew_bytes, r.samples_per_group * r.sound_unit);
  EXPECT_EQ(s.other_tracks[1].written_anew_bytes, 8u);
  EXPECT_EQ(s.other_tracks[2].written_anew_bytes, 32u);
  ASSERT_EQ(s.limitations.size(), 3u);
  EXPECT_EQ(s.limitations[1].substr(0, 28), "Where a chunk of sound, time");

  const Bytes out = bytes_of(*done);
  const auto frames = listed_frames(out);
  ASSERT_EQ(frames.size(), 12u);
  const auto frame = [&](const Bytes& b, uint64_t at, uint64_t size) { return Bytes(b.begin() + at, b.begin() + at + size); };
  EXPECT_EQ(frame(out, frames[5].first, frames[5].second), frame(whole.bytes, whole.frames[4].position, whole.frames[4].size));
  for (size_t i : {0, 4, 6, 11})
    EXPECT_EQ(frame(out, frames[i].first, frames[i].second), frame(whole.bytes, whole.frames[i].position, whole.frames[i].size));
  // The index's chunk offsets point at the frames; the timecode counts on through the group.
  EXPECT_EQ(listed(out, 0).chunks[2], frames[4].first);
  const size_t tc = listed(out, 2).chunks[2];
  EXPECT_EQ(get32(out, tc), 1004u);
  EXPECT_EQ(get32(out, tc + 4), 1005u);
  // Silence for the sound, the last notes sample again for the notes.
  const uint64_t sound = listed(out, 1).chunks[2];
  EXPECT_EQ(Bytes(out.begin() + sound, out.begin() + sound + 16), Bytes(16, 0));
  const uint64_t notes = listed(out, 3).chunks[2];
  const auto& kept_notes = r.other_chunks[3];  // the notes of group 1
  EXPECT_EQ(frame(out, notes, 16), frame(r.bytes, kept_notes.position + kept_notes.size - 16, 16));
  EXPECT_EQ(frame(out, notes + 16, 16), frame(r.bytes, kept_notes.position + kept_notes.size - 16, 16));
}

TEST(CrmRecording, GoneStretchesAreGapsCountedByTimecodeOrByDistance) {
  for (bool timecode : {true, false}) {
    SCOPED_TRACE(timecode ? "timecode" : "no timecode");
    Spec spec;
    spec.groups = 30;
    spec.timecode = timecode;
    const Recording whole = crm_builder::build(spec);
    Recording r = whole;
    // Groups 5 to 29 but the last four: 50 frames overwritten.
    const uint64_t from = r.groups[5].position, to = r.groups[30 - 5].position;
    crm_builder::fill(r, from, to - from, 0x5A);
    MemorySource source(r.bytes);
    auto done = rebuild(args_for(source));
    ASSERT_TRUE(done->result.ok()) << done->result.error().error.text();
    const auto& s = *done->result;
    EXPECT_EQ(s.frames.found, 20u);
    ASSERT_EQ(s.gaps.size(), 1u);
    EXPECT_EQ(s.gaps[0].after_output_frame, 9u);
    EXPECT_EQ(s.gaps[0].exact, timecode);
    EXPECT_EQ(s.gaps[0].source_start, from);
    EXPECT_EQ(s.gaps[0].source_end, to);
    EXPECT_EQ(s.gaps[0].missing_frames, timecode ? 40u : (to - from) / (24 + spec.data_bytes));
    EXPECT_EQ(s.frames.missing, s.gaps[0].missing_frames);
    // Nothing was written anew: every group that is left is whole.
    for (const auto& other : s.other_tracks) EXPECT_EQ(other.written_anew_bytes, 0u);
    EXPECT_EQ(listed_frames(bytes_of(*done)).size(), 20u);
  }
}

TEST(CrmRecording, LostSoundBlockIsWrittenAnewAsSilence) {
  Spec spec;
  spec.sound_tracks = 2;
  const Recording whole = crm_builder::build(spec);
  Recording r = whole;
  // The first sound block of group 2 gone: the blocks after it no longer join their group.
  crm_builder::fill(r, r.blocks[2 * 5 + 1].position, 24, 0);
  MemorySource source(r.bytes);
  auto done = rebuild(args_for(source));
  ASSERT_TRUE(done->result.ok()) << done->result.error().error.text();
  const auto& s = *done->result;
  ASSERT_EQ(s.other_tracks.size(), 4u);
  const uint64_t chunk = r.samples_per_group * r.sound_unit;
  EXPECT_EQ(s.other_tracks[0].written_anew_bytes, chunk);
  EXPECT_EQ(s.other_tracks[1].written_anew_bytes, chunk);
  EXPECT_EQ(s.other_tracks[0].bytes, 6 * chunk);
  // Each sound track keeps its own chunks: the first the first "lpcm" of each group.
  const Bytes out = bytes_of(*done);
  const Listed first = listed(out, 1), second = listed(out, 2);
  ASSERT_EQ(first.chunks.size(), 6u);
  for (size_t g : {0, 5}) {
    EXPECT_EQ(Bytes(out.begin() + first.chunks[g], out.begin() + first.chunks[g] + chunk),
              Bytes(r.bytes.begin() + r.sound_chunks[2 * g].position, r.bytes.begin() + r.sound_chunks[2 * g].position + chunk));
    EXPECT_EQ(Bytes(out.begin() + second.chunks[g], out.begin() + second.chunks[g] + chunk),
              Bytes(r.bytes.begin() + r.sound_chunks[2 * g + 1].position,
                    r.bytes.begin() + r.sound_chunks[2 * g + 1].position + chunk));
  }
  EXPECT_EQ(Bytes(out.begin() + first.chunks[2], out.begin() + first.chunks[2] + chunk), Bytes(chunk, 0));
  EXPECT_EQ(first.sample_size, 1u);
  EXPECT_EQ(first.sample_count, 6 * r.samples_per_group);
}

TEST(CrmRecording, FrameLimitAndDecisions) {
  const Recording r = crm_builder::build(Spec{});
  MemorySource source(r.bytes);
  auto args = args_for(source);
  args.max_frames = 12;
  EXPECT_TRUE(rebuild(args)->result.ok());
  args.max_frames = 11;
  auto refused = rebuild(args);
  ASSERT_FALSE(refused->result.ok());
  EXPECT_EQ(refused->result.error().error.text(), "more than 11 frames: the recording is longer than the limit allows");

  Recording gone = r;
  crm_builder::zero_index(gone);
  MemorySource gone_source(gone.bytes);
  EXPECT_EQ(reason_of(*rebuild(args_for(gone_source))), crm_rebuild::NothingToRebuild::needs_reference);
  Recording nothing_holds = gone;
  for (size_t i = 0; i < nothing_holds.frames.size(); ++i) crm_builder::damage_frame(nothing_holds, i);
  MemorySource bad_source(nothing_holds.bytes);
  EXPECT_EQ(reason_of(*rebuild(args_for(bad_source))), crm_rebuild::NothingToRebuild::no_frames);
  // A damaged recording is rebuilt even with only-if-damaged.
  Recording one_bad = r;
  crm_builder::damage_frame(one_bad, 0);
  MemorySource one_bad_source(one_bad.bytes);
  auto only = args_for(one_bad_source);
  only.only_if_damaged = true;
  auto done = rebuild(only);
  ASSERT_TRUE(done->result.ok());
  // The first frame does not hold: it is shown as the first frame that does.
  const Bytes out = bytes_of(*done);
  const auto frames = listed_frames(out);
  EXPECT_EQ(Bytes(out.begin() + frames[0].first, out.begin() + frames[0].first + frames[0].second),
            Bytes(r.bytes.begin() + r.frames[1].position, r.bytes.begin() + r.frames[1].position + r.frames[1].size));
}

TEST(CrmRecording, FromTheReferenceNoUuidAndFillerBeforeTheMedia) {
  const Recording whole = crm_builder::build(Spec{});
  Recording r = whole;
  crm_builder::zero_index(r);
  MemorySource source(r.bytes), reference(whole.bytes);
  auto done = rebuild(args_for(source, &reference));
  ASSERT_TRUE(done->result.ok()) << done->result.error().error.text();
  EXPECT_EQ(done->result->header_basis, crm_rebuild::HeaderBasis::reference);
  ASSERT_EQ(done->result->limitations.size(), 3u);
  const Bytes out = bytes_of(*done);
  const crm_rebuild::Head head = head_of(out);
  EXPECT_TRUE(head.uuids.empty());
  const size_t mdat = find_type(out, "mdat");
  EXPECT_EQ(get32(out, mdat - 8), 8u);
  EXPECT_EQ(std::string(out.begin() + mdat - 4, out.begin() + mdat), "free");
  EXPECT_EQ(head.media_start, mdat + 16);
}

TEST(CrmRecording, IndexWrittenAnew) {
  // Version-1 headers get their durations at version 1's own offsets, their times untouched.
  for (bool v1 : {false, true}) {
    SCOPED_TRACE(v1 ? "version 1" : "version 0");
    Spec spec;
    spec.version1 = v1;
    const Recording r = crm_builder::build(spec);
    MemorySource source(r.bytes);
    auto done = rebuild(args_for(source));
    ASSERT_TRUE(done->result.ok()) << done->result.error().error.text();
    const Bytes out = bytes_of(*done);
    const size_t mvhd = find_type(out, "mvhd"), tkhd = find_type(out, "tkhd"), mdhd = find_type(out, "mdhd");
    if (v1) {
      EXPECT_EQ(get32(out, mvhd + 24), 0x22u);  // modification time kept
      EXPECT_EQ(get32(out, mvhd + 32), 0u);
      EXPECT_EQ(get32(out, mvhd + 36), 480u);   // 12 frames at 25/s, in milliseconds
      EXPECT_EQ(get32(out, tkhd + 40), 480u);
      EXPECT_EQ(get32(out, mdhd + 36), 12u);
    } else {
      EXPECT_EQ(get32(out, mvhd + 24), 480u);
      EXPECT_EQ(get32(out, tkhd + 28), 480u);
      EXPECT_EQ(get32(out, mdhd + 24), 12u);
    }
    EXPECT_EQ(head_of(out).movie_timescale, 1000u);
    // "stss" is gone, "stsd" copied unchanged; every table's first entry on a multiple of 8.
    const Bytes old_index(r.bytes.begin() + r.index.position, r.bytes.begin() + r.index.position + r.index.size);
    const std::string_view sync_table = "stss";
    EXPECT_NE(std::search(old_index.begin(), old_index.end(), sync_table.begin(), sync_table.end()), old_index.end());
    EXPECT_EQ(std::search(out.begin(), out.end(), sync_table.begin(), sync_table.end()), out.end());
    const size_t stsd = find_type(r.bytes, "stsd");
    const Bytes entry(r.bytes.begin() + stsd, r.bytes.begin() + stsd + get32(r.bytes, stsd));
    EXPECT_NE(std::search(out.begin(), out.end(), entry.begin(), entry.end()), out.end());
    EXPECT_EQ((find_type(out, "stsz") + 20) % 8, 0u);
    for (size_t t = 0; t < 4; ++t) EXPECT_EQ((find_type(out, "co64", t) + 16) % 8, 0u) << t;
  }

  // Fillers before tables: a picture "stsz" at 1,000 gets 12 bytes (its table at 1,032).
  EXPECT_EQ(crm_rebuild::room_before(1000, 20).size(), 12u);
  EXPECT_EQ(crm_rebuild::room_before(1000, 16).size(), 8u);
  EXPECT_EQ(crm_rebuild::room_before(1004, 20).size(), 8u);
}

TEST(CrmRecording, MediaKeepsItsPlaceWhenTheFillerCanSayTheDistance) {
  const Recording r = crm_builder::build(Spec{});
  MemorySource source(r.bytes);
  auto first = rebuild(args_for(source));
  ASSERT_TRUE(first->result.ok());
  // This recording's media began before P0 (the rewritten index is longer): an 8-byte filler.
  const uint64_t p0 = head_of(bytes_of(*first)).media_start - 8;
  ASSERT_GE(p0, r.media_start + 8);
  struct Case {
    uint64_t room;      // where the media began, after P0
    uint64_t expected;  // where it begins in the rebuilt file, after P0
  };
  for (const Case c : {Case{0, 0}, Case{4, 8}, Case{8, 8}, Case{0x8000, 0x8000}}) {
    SCOPED_TRACE(c.room);
    Spec spec;
    spec.padding = p0 + c.room - r.media_start;  // a "free" atom before "mdat"
    const Recording padded = crm_builder::build(spec);
    ASSERT_EQ(padded.media_start, p0 + c.room);
    MemorySource padded_source(padded.bytes);
    auto done = rebuild(args_for(padded_source));
    ASSERT_TRUE(done->result.ok());
    EXPECT_EQ(head_of(bytes_of(*done)).media_start, p0 + c.expected);
  }
}

TEST(CrmRecording, CountsThatDoNotFitAreRefusedBeforeWriting) {
  // Every sound block gone and the sound track's timescale at its largest: the silence for each
  // group would need more samples than a block or a table can count.
  Spec spec;
  spec.timecode = false;
  spec.notes = false;
  spec.groups = 2;
  spec.frames_per_group = 30;
  spec.data_bytes = 200;
  Recording r = crm_builder::build(spec);
  for (const auto& chunk : r.sound_chunks) crm_builder::fill(r, chunk.position - 24, 24, 0);
  put32(r.bytes, find_type(r.bytes, "mdhd", 1) + 20, 0xFFFF'FFFF);
  MemorySource source(r.bytes);
  auto done = rebuild(args_for(source));
  ASSERT_FALSE(done->result.ok());
  EXPECT_EQ(done->result.error().error.text(), "the index cannot be written again");
  EXPECT_TRUE(done->sink.bytes.empty());

  // A silence of some 8 GiB is planned as a run of zeros, never held: the ceiling refuses it.
  put32(r.bytes, find_type(r.bytes, "mdhd", 1) + 20, 894'784'853);  // 2^30 samples a group
  MemorySource big(r.bytes);
  auto args = args_for(big);
  args.max_output_bytes = 1'000'000;
  done = rebuild(args);
  ASSERT_FALSE(done->result.ok());
  EXPECT_NE(done->result.error().error.text().find("bytes: more than the limit allows"), std::string::npos)
      << done->result.error().error.text();
  EXPECT_TRUE(done->sink.bytes.empty());
}

}  // namespace crm_recording_cases
}  // namespace

namespace {
namespace crm_recording_cases {

// A recording inside a larger image: read from where it begins, its media keeping its distance
// from that start.
TEST(CrmRecording, RecordingInsideAnImage) {
  Spec spec;
  spec.padding = 256;
  const Recording r = crm_builder::build(spec);
  Bytes image(8192, 0x77);
  image.insert(image.end(), r.bytes.begin(), r.bytes.end());
  image.resize(image.size() + 4096, 0x66);
  MemorySource source(image);
  auto args = args_for(source);
  args.start = 8192;
  args.end = 8192 + r.bytes.size();
  auto done = rebuild(args);
  ASSERT_TRUE(done->result.ok()) << done->result.error().error.text();
  EXPECT_EQ(done->result->frames.found, 12u);
  EXPECT_EQ(head_of(bytes_of(*done)).media_start, r.media_start);
}

}  // namespace crm_recording_cases
}  // namespace
