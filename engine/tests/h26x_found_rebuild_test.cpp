// Rebuilding recordings from found pictures: the outcomes, the sound tracks, the notes, and
// recordings made by ffmpeg whose index was lost and whose pictures were damaged, judged by
// ffmpeg and ffprobe.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "common/json_stream.h"
#include "engine/rebuild/h26x/h26x_rebuild.h"
#include "support/found_pictures.h"
#include "engine/rebuild/mxf/mxf_pictures.h"
#include "support/external_tool.h"
#include "support/gz_fixture.h"
#include "support/media_probe.h"
#include "support/memory_sink.h"
#include "support/memory_source.h"
#include "support/scratch_dir.h"

namespace {
namespace h26x_found_rebuild_cases {

using Bytes = std::vector<uint8_t>;
using h26x_rebuild::BesideSound;
using h26x_rebuild::FoundArguments;
using h26x_rebuild::FoundPicture;
using h26x_rebuild::FoundWalk;
using h26x_rebuild::NothingToRebuild;
using h26x_rebuild::PictureCodec;
using h26x_rebuild::PictureDescription;
using h26x_rebuild::SoundSlot;
using prores_rebuild::Piece;
using test_support::frames_read;
using test_support::lines_of;
using test_support::MemorySink;
using test_support::packet_hashes;
using test_support::MemorySource;

// --- Hand-made pictures.

FoundPicture avc(uint64_t offset, uint64_t length, bool idr, uint32_t frame = 0) {
  return test_support::found_avc(offset, length, idr, frame);
}

std::vector<FoundPicture> run_of(size_t count, uint64_t length) {
  std::vector<FoundPicture> out;
  for (size_t i = 0; i < count; ++i) out.push_back(avc(i * length, length, i == 0, static_cast<uint32_t>(i)));
  return out;
}

PictureDescription described(PictureCodec codec = PictureCodec::h264) {
  PictureDescription d;
  d.codec = codec;
  d.sample_entry = Bytes(86, 0);
  d.sample_entry[3] = 86;
  std::copy_n("avc1", 4, d.sample_entry.begin() + 4);
  d.width = 64;
  d.height = 32;
  d.rate_numerator = 25;
  d.rate_denominator = 1;
  d.rate_from_index = true;
  return d;
}

common::Result<h26x_rebuild::RebuildSummary, h26x_rebuild::Failure> rebuild(
    const Bytes& bytes, const std::vector<FoundPicture>& pictures, const PictureDescription& d,
    FoundArguments args, MemorySink& sink, const BesideSound* sound = nullptr) {
  const MemorySource source(bytes);
  if (args.stretch_end == 0) args.stretch_end = bytes.size();
  return h26x_rebuild::rebuild_found(source, pictures, d, sound, args, sink, {});
}

TEST(H26xFoundRebuild, OutcomesAndFailuresThatWriteNothing) {
  const Bytes bytes(4000, 0x11);
  MemorySink sink;
  {
    SCOPED_TRACE("no picture decoding can begin at");
    auto pictures = run_of(4, 1000);
    std::get<h26x::SampleAssessment>(pictures[0].assessment).idr = false;
    std::get<h26x::SampleAssessment>(pictures[0].assessment).all_intra = false;
    auto r = rebuild(bytes, pictures, described(), {}, sink);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().reason, NothingToRebuild::no_pictures);
  }
  {
    SCOPED_TRACE("whole, and only what is damaged asked for");
    FoundArguments args;
    args.only_if_damaged = true;
    auto r = rebuild(bytes, run_of(4, 1000), described(), args, sink);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().reason, NothingToRebuild::whole);
    args.only_if_damaged = false;
    ASSERT_TRUE(rebuild(bytes, run_of(4, 1000), described(), args, sink).ok());
  }
  {
    SCOPED_TRACE("a hold reaching 2^32 units");
    auto pictures = run_of(2, 1000);
    pictures[1].missing_before = 0xFFFF'FFFFull;
    pictures[1].follows_on = false;
    FoundArguments args;
    args.max_fill_pictures = UINT64_MAX;
    auto r = rebuild(bytes, pictures, described(), args, sink);
    ASSERT_FALSE(r.ok());
    EXPECT_FALSE(r.error().reason);
    EXPECT_EQ(r.error().error.messages.front(), "a gap is longer than an index can state");
    // Closed, the same gap costs nothing.
    args.max_fill_pictures = 1500;
    EXPECT_TRUE(rebuild(bytes, pictures, described(), args, sink).ok());
  }
  {
    SCOPED_TRACE("the byte ceiling");
    FoundArguments args;
    args.max_output_bytes = 1000;
    MemorySink small;
    auto r = rebuild(bytes, run_of(4, 1000), described(), args, small);
    ASSERT_FALSE(r.ok());
    EXPECT_FALSE(r.error().reason);
    EXPECT_NE(r.error().error.text().find("more than the limit allows"), std::string::npos) << r.error().error.text();
    EXPECT_TRUE(small.bytes.empty());
  }
}

TEST(H26xFoundRebuild, SummaryOfAStatedRateAndABreak) {
  Bytes bytes(40'000, 0x22);
  auto pictures = run_of(12, 3000);
  // Pictures 8 and 9 are lost: 6,000 bytes lie between picture 7 and picture 10 (an IDR). The
  // stride is 33,000 / 9 bytes, so the distance reckons 2 pictures.
  pictures.erase(pictures.begin() + 8, pictures.begin() + 10);
  pictures[8] = avc(30000, 3000, true, 0);
  pictures[9] = avc(33000, 3000, false, 1);
  FoundArguments args;
  args.frame_rate = std::pair<uint32_t, uint32_t>{24000, 1001};
  // Laid end to end in their recording: the 6,000 bytes are a break, though the window, learned
  // from the only gap there is, would take them in.
  args.known_gaps = std::vector<uint64_t>{};
  MemorySink sink;
  auto r = rebuild(bytes, pictures, described(), args, sink);
  ASSERT_TRUE(r.ok()) << r.error().error.text();
  const auto& s = *r;
  EXPECT_EQ(s.frame_rate.numerator, 24000u);
  EXPECT_EQ(s.frame_rate.denominator, 1001u);
  EXPECT_EQ(s.frame_rate.basis, h26x_rebuild::RateBasis::stated);
  EXPECT_EQ(s.pictures.found, 10u);
  EXPECT_EQ(s.pictures.recorded, 10u);
  EXPECT_EQ(s.pictures.estimated_missing, 2u);
  EXPECT_EQ(s.pictures.key_pictures, 2u);
  ASSERT_EQ(s.gaps.size(), 1u);
  EXPECT_EQ(s.gaps[0].after_output_picture, 7u);
  EXPECT_EQ(s.gaps[0].held_ms, 2 * 1001 * 1000 / 24000);
  EXPECT_EQ(s.output.frame_count, 10u);
  EXPECT_EQ(s.output.duration_ms, uint64_t{12} * 1001 * 1000 / 24000);
  EXPECT_EQ(s.output.size_bytes, sink.bytes.size());
  EXPECT_FALSE(s.starts_at_timecode);
  EXPECT_TRUE(s.other_tracks.empty());

  // The report's members in their order, null for an absent timecode.
  std::string text;
  json::CompactWriter out([&](std::string_view piece) {
    text.append(piece);
    return common::ok();
  });
  out.begin_object();
  ASSERT_TRUE(json::write_members(out, s).ok());
  out.end_object();
  ASSERT_TRUE(out.finish().ok());
  EXPECT_EQ(text.substr(0, text.find(",\"pictures\"")),
            "{\"codec\":\"h264\",\"width\":64,\"height\":32,\"description_basis\":\"own_index\",\"order_basis\":"
            "\"byte_order\",\"frame_rate\":{\"numerator\":24000,\"denominator\":1001,\"basis\":\"stated\"},"
            "\"frame_timing\":\"constant\"");
  EXPECT_NE(text.find("\"gaps\":[{\"after_output_picture\":7,\"source_start\":24000,\"source_end\":30000,"
                      "\"pictures\":2,\"exact\":false,\"held_ms\":83}]"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\"starts_at_timecode\":null,\"limitations\":[\"Sound and timecode"), std::string::npos);
}

TEST(H26xFoundRebuild, LimitationsFollowWhatWasCarried) {
  struct Case {
    bool sound, timecode;
    PictureCodec codec;
    bool byte_stream;
    h26x_rebuild::DescriptionBasis basis;
    std::vector<std::string> starts;  // the first words of each note
  };
  using B = h26x_rebuild::DescriptionBasis;
  const Case cases[] = {
      {false, false, PictureCodec::h264, false, B::own_index, {"Sound and timecode", "Pictures are built", "Pictures of an"}},
      {false, true, PictureCodec::h264, false, B::reference,
       {"Sound between", "The camera's clock", "The parameter sets", "Pictures are built", "Pictures of an"}},
      {true, false, PictureCodec::h264, true, B::reference,
       {"The sound the container", "Timecode is not", "The pictures were stored as a byte stream without",
        "Pictures are built", "Pictures of an"}},
      {true, true, PictureCodec::h264, true, B::frame_header,
       {"The sound the container", "The camera's clock", "The pictures were stored as a byte stream:",
        "Pictures are built", "Pictures of an"}},
      {true, true, PictureCodec::mpeg2, false, B::frame_header,
       {"The sound the container", "The camera's clock", "The pictures are MPEG-2", "Pictures are built",
        "Pictures of an"}},
  };
  for (const Case& c : cases) {
    PictureDescription d = described(c.codec);
    d.byte_stream = c.byte_stream;
    d.description_basis = c.basis;
    const auto notes = h26x_rebuild::found_limitations(c.sound, c.timecode, d);
    ASSERT_EQ(notes.size(), c.starts.size());
    for (size_t k = 0; k < notes.size(); ++k) EXPECT_EQ(notes[k].rfind(c.starts[k], 0), 0u) << notes[k];
  }
}

// --- Sound tracks from the slots.

// Each chunk's pieces: "S{offset}+{length}" copied, "Z{length}" silent.
std::vector<std::vector<std::string>> chunks_of(const prores_rebuild::SoundTrack& track) {
  std::vector<std::vector<std::string>> out;
  for (const auto& chunk : track.chunks) {
    std::vector<std::string> pieces;
    for (const Piece& p : chunk) {
      if (const auto* s = std::get_if<Piece::Source>(&p.value)) {
        pieces.push_back("S" + std::to_string(s->offset) + "+" + std::to_string(s->length));
      } else {
        pieces.push_back("Z" + std::to_string(p.length()));
      }
    }
    out.push_back(pieces);
  }
  return out;
}

FoundWalk walk_with_slots(const std::vector<std::vector<SoundSlot>>& slots) {
  FoundWalk w;
  for (size_t k = 0; k < slots.size(); ++k) w.written.push_back({slots[k].front().index, slots[k].size() - 1, 0});
  w.slots = slots;
  return w;
}

TEST(H26xFoundSound, LayoutsFillMissingSlotsWithSilence) {
  using K = SoundSlot::Kind;
  BesideSound sound;
  sound.layouts = {{48000, 2, 16}, {48000, 1, 24}};
  // Picture 0 and 1 each with their own sound in the first layout; the second layout has none.
  sound.with_pictures = {{h26x_rebuild::SoundStretch{1000, 7680}, std::nullopt},
                         {h26x_rebuild::SoundStretch{9000, 7680}, std::nullopt},
                         {std::nullopt, std::nullopt}};
  sound.between.push_back({1, std::nullopt, {h26x_rebuild::SoundStretch{20000, 7680}, std::nullopt}, 2});
  // Picture 0 held over a between entry and a missing slot; picture 2 has no sound of its own.
  const FoundWalk w = walk_with_slots({{{K::own, 0}, {K::between, 0}, {K::missing, 0}}, {{K::own, 1}}, {{K::own, 2}}});
  const auto out = h26x_rebuild::found_sound_tracks(w, sound, 25, 1);
  ASSERT_EQ(out.tracks.size(), 1u);
  EXPECT_EQ(chunks_of(out.tracks[0]),
            (std::vector<std::vector<std::string>>{{"S1000+7680", "S20000+7680", "Z7680"}, {"S9000+7680"}, {"Z7680"}}));
  ASSERT_EQ(out.entries.size(), 1u);
  EXPECT_EQ(out.entries[0].handler, "soun");
  EXPECT_EQ(out.entries[0].codec, "lpcm");
  EXPECT_TRUE(out.entries[0].uncompressed);
  EXPECT_EQ(out.entries[0].chunks, 3u);
  EXPECT_EQ(out.entries[0].bytes, 5u * 7680);
  EXPECT_EQ(out.entries[0].silenced_bytes, 2u * 7680);
}

TEST(H26xFoundSound, RunGroupsAreCutByFrameNumbers) {
  using K = SoundSlot::Kind;
  BesideSound sound;
  // 48 kHz, 2 channels of 16 bits at 25 pictures a second: 1,920 samples of 4 bytes a slot.
  BesideSound::RunGroup group;
  group.format = {48000, 2, 16};
  group.entries = {{0, 3000, 100'000}, {3000, 2000, 500'000}, {7680, 1920, 900'000}};
  sound.runs.push_back(group);
  sound.frames = {std::nullopt, 1, std::nullopt, 4};
  // Picture 0 has no anchor (numbered down from picture 1's); picture 1 is held over one slot;
  // picture 3 lies at frame 4.
  const FoundWalk w = walk_with_slots({{{K::own, 0}}, {{K::own, 1}, {K::missing, 0}}, {{K::own, 3}}});
  const auto out = h26x_rebuild::found_sound_tracks(w, sound, 25, 1);
  ASSERT_EQ(out.tracks.size(), 1u);
  EXPECT_EQ(chunks_of(out.tracks[0]),
            (std::vector<std::vector<std::string>>{
                // frame 0: samples 0 to 1920 from the first entry
                {"S100000+7680"},
                // frame 1: 1920 to 3000 from the first entry, 3000 to 3840 from the second; frame 2:
                // 3840 to 5000 from the second, 5000 to 5760 covered by nothing
                // (joined: the second entry's samples lie end to end in the source)
                {"S107680+4320", "S500000+8000", "Z3040"},
                // frame 4: 7680 to 9600 from the third entry
                {"S900000+7680"}}));
  EXPECT_EQ(out.entries[0].bytes, 4u * 7680);
  EXPECT_EQ(out.entries[0].silenced_bytes, 3040u);
  // Without any anchor no slot has a frame number: every slot is silent.
  sound.frames = {};
  const auto silent = h26x_rebuild::found_sound_tracks(w, sound, 25, 1);
  EXPECT_EQ(chunks_of(silent.tracks[0]),
            (std::vector<std::vector<std::string>>{{"Z7680"}, {"Z15360"}, {"Z7680"}}));
}

// --- Recordings made by ffmpeg.

// The presentation times of every decoded picture, in decoding order.
std::vector<int64_t> shown_at(const std::string& path) {
  std::vector<int64_t> out;
  auto text = run_tool({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "frame=pts", "-of",
                        "csv=p=0", path});
  for (const std::string& line : lines_of(text ? *text : "")) out.push_back(std::stoll(line));
  return out;
}

struct Judged {
  std::string path;
  h26x_rebuild::RebuildSummary summary;
};

Judged write_out(const test_support::ScratchDir& dir, const Bytes& bytes, const std::vector<FoundPicture>& pictures,
                 const PictureDescription& d, const BesideSound* sound, FoundArguments args = {}) {
  MemorySink sink;
  auto r = rebuild(bytes, pictures, d, args, sink, sound);
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().error.text());
  if (!r.ok()) return {};
  return {dir.write("out.mov", sink.bytes), *r};
}

// The judges every rebuilt recording must pass.
void judge(const Judged& j) {
  EXPECT_EQ(test_support::decoder_complaints(j.path), "");
  EXPECT_EQ(frames_read(j.path, "v:0"), j.summary.pictures.recorded);
  auto shown = shown_at(j.path);
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(std::adjacent_find(shown.begin(), shown.end()), shown.end()) << "two pictures shown at once";
}

struct Lost {
  const char* original;
  uint64_t from, to;  // the stretch zeroed, as fractions of the pictures' span in 1/100
};

bool rasl(const FoundPicture& p) {
  const auto& a = std::get<h26x::SampleAssessment>(p.assessment);
  return a.first_slice.nal_unit_type == 8 || a.first_slice.nal_unit_type == 9;
}

TEST(H26xFoundRebuildPlays, PicturesFoundBesideADamagedStretch) {
  if (!test_support::ffmpeg_present()) GTEST_SKIP() << "ffmpeg and ffprobe are not installed (scripts/setup)";
  // The H.265 clip is ffmpeg's libx265 default: one IDR picture, then CRA pictures; the open
  // group H.264 clip begins again at intra pictures with a recovery point.
  for (const std::string name : {"lost_index/hevc_hvc1.mov.gz", "lost_index/avc_pcm.mov.gz",
                                 "video/avc_open_gop.mov.gz"}) {
    SCOPED_TRACE(name);
    const test_support::ScratchDir dir;
    const Bytes original = load_gz_fixture(name);
    const MemorySource original_source(original);
    auto track = h26x_rebuild::read_picture_track(original_source);
    ASSERT_TRUE(track.ok() && *track);
    const auto& t = **track;
    ASSERT_GE(t.samples.size(), 12u);
    const auto layout = h26x_rebuild::Layout::of(t.samples, &original_source);
    const auto find = [&](const Bytes& bytes) {
      const MemorySource source(bytes);
      auto found = h26x_rebuild::find_pictures(source, 0, bytes.size(), t.configuration, layout, 0, false, {});
      EXPECT_TRUE(found.ok());
      return found.ok() ? *found : std::vector<FoundPicture>{};
    };
    const auto whole = find(original);
    ASSERT_EQ(whole.size(), t.samples.size());
    std::map<uint64_t, size_t> by_offset;
    for (size_t k = 0; k < whole.size(); ++k) by_offset[whole[k].offset] = k;

    // Zero from the middle of the picture a third in to the middle of the third after it (file
    // order).
    std::vector<h26x_rebuild::Sample> in_file = t.samples;
    std::sort(in_file.begin(), in_file.end(), [](auto& a, auto& b) { return a.offset < b.offset; });
    Bytes damaged = original;
    const size_t third = in_file.size() / 3;
    const uint64_t from = in_file[third].offset + in_file[third].size / 2;
    const uint64_t to = in_file[third + 3].offset + in_file[third + 3].size / 2;
    std::fill(damaged.begin() + static_cast<ptrdiff_t>(from), damaged.begin() + static_cast<ptrdiff_t>(to), 0);
    // The index is gone too.
    const uint64_t index_from = in_file.back().offset + in_file.back().size;
    std::fill(damaged.begin() + static_cast<ptrdiff_t>(index_from), damaged.end(), 0);
    const auto pictures = find(damaged);

    PictureDescription d;
    d.sample_entry = t.entry;
    d.configuration = t.configuration;
    d.codec = t.configuration.codec == h26x::Codec::h265 ? PictureCodec::h265 : PictureCodec::h264;
    d.width = t.width >> 16;
    d.height = t.height >> 16;
    d.display_size = std::pair{t.width, t.height};
    d.rate_numerator = t.timescale;
    d.rate_denominator = t.common_duration;
    d.rate_from_index = true;
    FoundArguments args;
    args.known_gaps = h26x_rebuild::known_gaps_of(layout, t.samples);
    const Judged j = write_out(dir, damaged, pictures, d, nullptr, args);
    ASSERT_FALSE(j.path.empty());
    judge(j);
    EXPECT_EQ(j.summary.frame_rate.basis, h26x_rebuild::RateBasis::own_index);
    EXPECT_EQ(j.summary.pictures.found, pictures.size());

    // Every written picture is an undamaged picture of the original.
    std::map<std::string, int64_t> original_hashes;
    for (const auto& [pos, hash] : packet_hashes(dir.write("original.mov", original), "pos"))
      original_hashes[hash] = pos;
    const auto written = packet_hashes(j.path, "pos");
    ASSERT_EQ(written.size(), j.summary.pictures.recorded);
    std::set<int64_t> written_at;
    for (const auto& [pos, hash] : written) {
      ASSERT_TRUE(original_hashes.count(hash)) << "a written picture is not one of the original's";
      written_at.insert(original_hashes[hash]);
    }
    // Every picture before the damage, and every one from the next picture decoding can begin
    // at on (but the leading pictures it cannot decode), is written.
    size_t next = 0;
    while (next < whole.size() && (whole[next].offset < to || !h26x_rebuild::decoding_can_begin_at(whole[next], d.codec)))
      ++next;
    ASSERT_LT(next, whole.size());
    // The last pictures before the damage may be taken out as possibly cut short.
    size_t before = 0;
    while (before < whole.size() && whole[before].end() <= from) ++before;
    ASSERT_GE(before, j.summary.pictures.damaged);
    for (size_t k = 0; k + j.summary.pictures.damaged < before; ++k) {
      {
        EXPECT_TRUE(written_at.count(static_cast<int64_t>(whole[k].offset))) << k;
      }
    }
    size_t leading = 0;
    for (size_t k = next; k < whole.size(); ++k) {
      const bool is_leading = k > next && d.codec == PictureCodec::h265 && rasl(whole[k]) && leading == k - next - 1;
      if (is_leading) ++leading;
      if (!is_leading && d.codec == PictureCodec::h265) {
        EXPECT_TRUE(written_at.count(static_cast<int64_t>(whole[k].offset))) << k;
      }
    }
    if (d.codec == PictureCodec::h265) {
      EXPECT_GE(j.summary.pictures.recorded, third - j.summary.pictures.damaged + (whole.size() - next) - leading);
    }
    if (name.find("hvc1") != std::string::npos) {
      // The libx265 clip begins again at a CRA picture, not at an IDR picture.
      const auto& a = std::get<h26x::SampleAssessment>(whole[next].assessment);
      EXPECT_EQ(a.first_slice.nal_unit_type, 21) << "expected a CRA picture";
    }
  }
}

TEST(H26xFoundRebuildPlays, ABreakLosesOnlyThePicturesItCuts) {
  if (!test_support::ffmpeg_present()) GTEST_SKIP() << "ffmpeg and ffprobe are not installed (scripts/setup)";
  const test_support::ScratchDir dir;
  const Bytes original = load_gz_fixture("lost_index/avc_pcm.mov.gz");
  const std::string healthy = dir.write("healthy.mov", original);
  // The pictures as ffprobe reads them from the healthy clip, in file order.
  std::vector<std::pair<uint64_t, uint64_t>> truth;
  const auto listed = run_tool({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                "packet=pos,size", "-of", "csv=p=0", healthy});
  ASSERT_TRUE(listed);
  for (const std::string& line : lines_of(*listed)) {
    const size_t comma = line.find(',');
    truth.emplace_back(std::stoull(line.substr(comma + 1)), std::stoull(line.substr(0, comma)));
  }
  std::sort(truth.begin(), truth.end());
  ASSERT_GE(truth.size(), 12u);

  // 4 KiB zeroed from the middle of the picture a third in, and the index lost.
  const auto& hit = truth[truth.size() / 3];
  const uint64_t from = hit.first + hit.second / 2, to = from + 4096;
  Bytes damaged = original;
  std::fill(damaged.begin() + static_cast<ptrdiff_t>(from), damaged.begin() + static_cast<ptrdiff_t>(to), 0);
  const uint64_t media_end = truth.back().first + truth.back().second;
  std::fill(damaged.begin() + static_cast<ptrdiff_t>(media_end), damaged.end(), 0);

  const MemorySource original_source(original), source(damaged);
  auto track = h26x_rebuild::read_picture_track(original_source);
  ASSERT_TRUE(track.ok() && *track);
  const auto& t = **track;
  const auto layout = h26x_rebuild::Layout::of(t.samples, &original_source);
  auto found = h26x_rebuild::find_pictures(source, 0, damaged.size(), t.configuration, layout, 0, false, {});
  ASSERT_TRUE(found.ok());
  std::vector<std::pair<uint64_t, uint64_t>> kept, expected;
  for (const auto& p : *found) kept.emplace_back(p.offset, p.length);
  for (const auto& [pos, size] : truth)
    if (pos + size <= from || pos >= to) expected.emplace_back(pos, size);
  ASSERT_EQ(kept, expected);
  // Nothing was cut off the pictures found: each is followed by the sound before the next.
  for (const auto& p : *found) {
    if (p.end() < media_end) {
      EXPECT_TRUE(p.ends_whole) << p.offset;
    }
  }

  PictureDescription d;
  d.sample_entry = t.entry;
  d.configuration = t.configuration;
  d.codec = PictureCodec::h264;
  d.width = t.width >> 16;
  d.height = t.height >> 16;
  d.rate_numerator = t.timescale;
  d.rate_denominator = t.common_duration;
  d.rate_from_index = true;
  FoundArguments args;
  args.known_gaps = h26x_rebuild::known_gaps_of(layout, t.samples);
  const Judged j = write_out(dir, damaged, *found, d, nullptr, args);
  ASSERT_FALSE(j.path.empty());
  judge(j);
  EXPECT_EQ(j.summary.pictures.damaged, 0u);
  // Every picture before the break is written.
  std::set<std::string> written;
  for (const auto& [pos, hash] : packet_hashes(j.path, "pos")) written.insert(hash);
  const auto healthy_hashes = packet_hashes(healthy, "pos");
  for (const auto& [pos, hash] : healthy_hashes) {
    if (static_cast<uint64_t>(pos) < hit.first) {
      EXPECT_TRUE(written.count(hash)) << pos;
    }
  }
}

TEST(H26xFoundRebuildPlays, TheCommittedDamagedClips) {
  if (!test_support::ffmpeg_present()) GTEST_SKIP() << "ffmpeg and ffprobe are not installed (scripts/setup)";
  // A stretch zeroed, a JPEG written over pictures, a file cut mid-picture; each with its index
  // zeroed.
  const std::pair<std::string, std::string> clips[] = {
      {"hevc_hvc1.mov", "hevc_hvc1-zeroed.mov"}, {"avc_pcm.mov", "avc_pcm-jpeg.mov"},
      {"avc_pcm.mov", "avc_pcm-cut.mov"}, {"hevc_hev1.mov", "hevc_hev1-cut.mov"}};
  for (const auto& [name, damaged_name] : clips) {
    SCOPED_TRACE(damaged_name);
    const test_support::ScratchDir dir;
    const Bytes original = load_gz_fixture("lost_index/" + name + ".gz");
    const Bytes damaged = load_gz_fixture("lost_index/" + damaged_name + ".gz");
    const MemorySource original_source(original), source(damaged);
    auto track = h26x_rebuild::read_picture_track(original_source);
    ASSERT_TRUE(track.ok() && *track);
    const auto& t = **track;
    const auto layout = h26x_rebuild::Layout::of(t.samples, &original_source);
    auto pictures = h26x_rebuild::find_pictures(source, 0, damaged.size(), t.configuration, layout, 0, false, {});
    ASSERT_TRUE(pictures.ok());
    PictureDescription d;
    d.sample_entry = t.entry;
    d.configuration = t.configuration;
    d.codec = t.configuration.codec == h26x::Codec::h265 ? PictureCodec::h265 : PictureCodec::h264;
    d.width = t.width >> 16;
    d.height = t.height >> 16;
    d.rate_numerator = t.timescale;
    d.rate_denominator = t.common_duration;
    FoundArguments args;
    args.known_gaps = h26x_rebuild::known_gaps_of(layout, t.samples);
    const Judged j = write_out(dir, damaged, *pictures, d, nullptr, args);
    ASSERT_FALSE(j.path.empty());
    judge(j);
    // A file cut short loses its end, after the last picture the walk keeps: no gap.
    EXPECT_EQ(j.summary.gaps.empty(), damaged_name.find("cut") != std::string::npos);
    std::set<std::string> original_hashes;
    for (const auto& [pos, hash] : packet_hashes(dir.write("original.mov", original), "pos")) original_hashes.insert(hash);
    for (const auto& [pos, hash] : packet_hashes(j.path, "pos"))
      EXPECT_TRUE(original_hashes.count(hash)) << "a written picture is not one of the original's";
  }
}

TEST(H26xFoundRebuildPlays, MxfPicturesWithTheirSoundAndClock) {
  if (!test_support::ffmpeg_present()) GTEST_SKIP() << "ffmpeg and ffprobe are not installed (scripts/setup)";
  for (const std::string name : {"m2_sd", "h264"}) {
    SCOPED_TRACE(name);
    const test_support::ScratchDir dir;
    Bytes bytes = load_gz_fixture("mxf/" + name + ".mxf.gz");
    // A stretch from the middle of the fifth picture's package to the middle of the eighth's
    // is written over with zeros.
    const auto first = [&] {
      const MemorySource source(bytes);
      auto reading = mxf_pictures::read(source, 0, bytes.size(), 0, nullptr, {});
      return std::get<mxf_pictures::Recording>(*reading);
    }();
    ASSERT_GE(first.pictures.size(), 12u);
    const uint64_t from = first.pictures[4].offset + first.pictures[4].length / 2;
    const uint64_t to = first.pictures[7].offset + first.pictures[7].length / 2;
    std::fill(bytes.begin() + static_cast<ptrdiff_t>(from), bytes.begin() + static_cast<ptrdiff_t>(to), 0);
    const MemorySource source(bytes);
    auto reading = mxf_pictures::read(source, 0, bytes.size(), 0, nullptr, {});
    ASSERT_TRUE(reading.ok());
    const auto* r = std::get_if<mxf_pictures::Recording>(&*reading);
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(r->sound);

    const PictureDescription d = mxf_pictures::described(*r);
    EXPECT_EQ(d.description_basis, h26x_rebuild::DescriptionBasis::frame_header);
    const Judged j = write_out(dir, bytes, r->pictures, d, &*r->sound);
    ASSERT_FALSE(j.path.empty());
    judge(j);
    EXPECT_GT(j.summary.gaps.size(), 0u);
    ASSERT_TRUE(j.summary.starts_at_timecode);
    EXPECT_EQ(*j.summary.starts_at_timecode, "10:00:00:00");
    const auto streams = test_support::probe(j.path);
    EXPECT_EQ(test_support::Streams::tag(streams.stream("video"), "timecode"), *j.summary.starts_at_timecode);
    // One sound track, as long as its pictures' slots: a picture lasts 1,920 samples.
    ASSERT_EQ(j.summary.other_tracks.size(), 1u);
    const auto& sound = r->sound->layouts[0];
    const uint64_t per_sample = uint64_t{sound.channels} * (sound.bits / 8);
    const uint64_t slots = j.summary.output.duration_ms / 40;
    EXPECT_EQ(j.summary.other_tracks[0].bytes, slots * 1920 * per_sample);
    auto samples = run_tool({"ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries",
                             "stream=duration_ts", "-of", "csv=p=0", j.path});
    ASSERT_TRUE(samples);
    EXPECT_EQ(std::stoull(*samples), slots * 1920);
    EXPECT_EQ(j.summary.limitations.front().rfind("The sound the container", 0), 0u);
  }
}

}  // namespace h26x_found_rebuild_cases
}  // namespace
