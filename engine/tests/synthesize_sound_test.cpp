// Looking for the sound of a recording: the manifest in its two shapes and its refusals, the
// profile rules that leave a synthesis without measured sound (manifest unread), the lead read
// from the profile or given, the four statuses with their audio maps, the "sound" object as a
// document, and the checks of an audio map.
#include "engine/synthesis/synthesize_sound.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include "engine/cli/extract_device_group_command.h"
#include "engine/quicktime/container.h"
#include "support/external_tool.h"
#include "support/memory_source.h"
#include "support/movie_builder.h"
#include "support/scanned_image.h"
#include "support/scratch_dir.h"
#include "support/sound_recording.h"
#include "support/sound_stretches.h"
#include "support/device_stand_in.h"
#include "build_paths.h"

namespace {
namespace synthesize_sound_cases {

namespace mb = movie_builder;
using synthesize::AudioMapEntry;
using synthesize::FoundSoundStatus;
using test_support::ScratchDir;
using test_support::SoundPack;

// ---------------------------------------------------------------------------------------
// The manifest.

common::Result<synthesize::FoundSoundManifest> manifest_of(const std::string& text) {
  // The text is copied byte for byte into a source held in memory, so a case may hold broken or
  // empty JSON and still pass through the same reader that a file would feed.
  const test_support::MemorySource source(std::vector<uint8_t>(text.begin(), text.end()));
  return synthesize::read_found_sound_manifest(source);
}

// Each case gives one document text and what reading it must lead to. A new case needs a name, the
// text, and an `error` that is blank, the word "empty", or a part of the expected message.
TEST(SoundManifest, TwoShapesAndTheirRefusals) {
  const std::string one = R"({"after_frame": 3, "length_bytes": 288000, "output_offset": 0})";
  // The members "source_offset" and "x" have no place in `both` below, so this stretch also shows
  // that unknown members are passed over rather than refused.
  const std::string two = R"({"after_frame": 9, "source_offset": 77, "length_bytes": 5, "output_offset": 288000, "x": [1]})";
  // The values stand in the order after_frame, length_bytes, output_offset. The second stretch
  // starts at 288,000, just where the first one of 288,000 bytes ends.
  const std::vector<braw_sound::Gap> both = {{3, 288'000, 0}, {9, 5, 288'000}};
  struct Case {
    std::string name, text;
    std::string error;  // empty: reads as `both`
  };
  // Documents that are valid JSON but fit neither shape share this message, whichever member was
  // wrong: the reader tries the shapes as a whole and does not say where one failed.
  const std::string none = "the document matches none of the accepted shapes of FoundSoundManifest";
  // The two columns can be counted out. In `{"gaps": []} {}` the first object takes 12 characters
  // and the space is the 13th, so the extra text starts at column 14. In `{"gaps": [}` the bracket
  // is the 10th character and the stray brace the 11th. In the case with "gaps" of the wrong kind,
  // the failure of the first shape must not stop the second from being tried.
  const std::vector<Case> cases = {
      {"gaps", "{\"gaps\": [" + one + ", " + two + "]}\n", ""},
      {"extraction report", R"({"schema_version": 1, "output": {"path": "p"}, "sound": {"path": "s", "gaps": [)" + one +
                                ", " + two + R"(], "gaps_left_out": 0}, "frames": [{}]})",
       ""},
      {"gaps of the wrong kind, then the report", R"({"gaps": {}, "sound": {"gaps": [)" + one + ", " + two + "]}}", ""},
      {"empty list", R"({"gaps": []})", "empty"},
      {"gaps twice", "{\"gaps\": [], \"gaps\": [" + one + "]}", none},
      {"member twice", R"({"gaps": [{"after_frame": 1, "after_frame": 2, "length_bytes": 1, "output_offset": 0}]})", none},
      {"negative", R"({"gaps": [{"after_frame": -1, "length_bytes": 1, "output_offset": 0}]})", none},
      {"missing member", R"({"gaps": [{"after_frame": 1, "length_bytes": 1}]})", none},
      {"a stretch as a list", R"({"gaps": [[1, 2, 3]]})", none},
      {"sound without gaps", R"({"sound": {"path": "s"}})", none},
      {"a list", "[]", none},
      {"trailing text", "{\"gaps\": []} {}", "trailing characters at line 1 column 14"},
      {"syntax", "{\"gaps\": [}", "at line 1 column 11"},
      {"nothing", "", "EOF while parsing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = manifest_of(c.text);
    // The word "empty" is a marker and not an error text, so it has to be tested before the last
    // branch, which would otherwise expect the reading to fail.
    if (c.error.empty()) {
      ASSERT_TRUE(r.ok()) << r.error().text();
      EXPECT_EQ(r->gaps, both);
    } else if (c.error == "empty") {
      ASSERT_TRUE(r.ok()) << r.error().text();
      EXPECT_TRUE(r->gaps.empty());
    } else {
      ASSERT_FALSE(r.ok());
      // A part of the text is searched for instead of comparing the whole, because the messages
      // carry more around the part given in the table.
      EXPECT_NE(r.error().text().find(c.error), std::string::npos) << r.error().text();
    }
  }
}

// Goes through the failures a path can meet before its JSON matters: a missing file, a directory,
// and a file over the size limit. The exact limit is tried from both sides, so a change of the
// comparison from "greater" to "greater or equal" would show here.
TEST(SoundManifest, LookedUpBeforeItIsRead) {
  ScratchDir dir;
  auto missing = synthesize::load_found_sound_manifest(dir.file("none.json"));
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().text(), "cannot read " + dir.file("none.json") + ": No such file or directory (os error 2)");
  auto folder = synthesize::load_found_sound_manifest(dir.path().string());
  ASSERT_FALSE(folder.ok());
  // A directory exists, so it gets past the lookup that stops the missing file; it must still end
  // in an error of its own and not in an empty document.
  EXPECT_EQ(folder.error().text(), "cannot read " + dir.path().string() + ": Is a directory (os error 21)");

  // One byte over 64 MiB is refused by its size: the file is sparse and never read.
  const std::string large = dir.file("large.json");
  ScratchDir::write_at(large, "{}");
  // 64 MiB is 64 * 1,024 * 1,024 = 67,108,864 bytes, and this is one more. `truncate` lengthens
  // the two-byte file with a hole that reads as zeros.
  ASSERT_EQ(::truncate(large.c_str(), 67'108'865), 0);
  auto refused = synthesize::load_found_sound_manifest(large);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().text(), "the list of stretches between the frames is too large");
  // At 64 MiB it is read (and the zeros after the object are not white space).
  ASSERT_EQ(::truncate(large.c_str(), 67'108'864), 0);
  auto read = synthesize::load_found_sound_manifest(large);
  ASSERT_FALSE(read.ok());
  // The first message alone is compared, since what follows it comes from the JSON parser. It
  // differs from the refusal by size above, which shows that this file did get as far as parsing.
  EXPECT_EQ(read.error().messages.front(), "the list of stretches between the frames is not valid");

  auto fine = synthesize::load_found_sound_manifest(dir.write("m.json", R"({"gaps": []})"));
  EXPECT_TRUE(fine.ok());
}

// ---------------------------------------------------------------------------------------
// Looking for sound with profile templates from the movie builder.

sample_table::SampleTableReport tables_of(const std::vector<uint8_t>& bytes) {
  // Runs the built movie through the real parsers, so the tests see tables as they come from a
  // file. The checks are EXPECT and not ASSERT because the function returns a value, and ASSERT
  // can stand only in functions returning void.
  const test_support::MemorySource source(bytes);
  auto atoms = container::parse_atoms(source, 12, 100'000);
  EXPECT_TRUE(atoms.ok());
  auto tables = sample_table::parse_sample_tables(source, atoms->atoms, 1'000'000);
  EXPECT_TRUE(tables.ok());
  return *tables;
}

// A template of `pictures` pictures at 24 per second with one chunk of a second of sound after
// `before_chunk` of them.
std::vector<sample_table::TrackSampleTable> template_tables(uint32_t before_chunk = 24, uint32_t pictures = 25,
                                                            const std::function<void(mb::ReferenceClipSpec&)>& edit = {}) {
  // A second of sound is 48,000 moments and spans 24 pictures, so `before_chunk` decides the lead
  // that is measured: 24 pictures before the chunk give 0, and 23 give 1. The 25th picture follows
  // the chunk, which the measurement needs. `edit` runs last and can therefore override these
  // settings before the movie is built. In the result, track 0 holds the pictures and track 1 the
  // sound; the tests that edit tables by index rely on that.
  mb::ReferenceClipSpec spec;
  spec.frames.resize(pictures);
  spec.sound.front().pictures_per_chunk = before_chunk;
  spec.sound.front().chunk_samples = {48'000};
  if (edit) edit(spec);
  return tables_of(mb::braw_movie(mb::reference_clip(spec)).bytes).tracks;
}

// Writes a pack and its manifest to files and keeps the directory next to the paths, so an
// `Inputs` must live as long as its files are read. A blank `manifest` stands for the pack's own
// one, so a blank manifest file cannot be asked for here.
struct Inputs {
  ScratchDir dir;
  synthesize::SoundInput input;
  explicit Inputs(const SoundPack& pack, const std::string& manifest = "") {
    input.sound_pack = dir.write("sound.pack", pack.bytes);
    input.sound_manifest = dir.write("sound.json", manifest.empty() ? pack.manifest() : manifest);
  }
};

// Two whole seconds of sound in the two layouts that are recognised: the first with padding around
// it as on a card, the second bare. Frames count from 0, so after frame 23 means after 24
// pictures, which is one second.
SoundPack two_buffers() {
  SoundPack pack;
  pack.add(23, test_support::laid_on_a_card(test_support::sine_second(0)));
  pack.add(47, test_support::sine_second(1));
  return pack;
}

TEST(LookForSound, RebuiltFromBuffersBetweenFrames) {
  const SoundPack pack = two_buffers();
  Inputs in(pack);
  // 72 pictures are three seconds and the pack holds two, so the last second has to be filled with
  // silence.
  auto found = synthesize::look_for_sound(in.input, template_tables(), 72);
  ASSERT_TRUE(found.ok()) << found.error().text();
  const auto& r = found->report;
  EXPECT_EQ(r.status, FoundSoundStatus::rebuilt);
  EXPECT_FALSE(r.reason);
  EXPECT_EQ(r.sound_pack, in.input.sound_pack);
  EXPECT_EQ(r.sound_pack_size_bytes, pack.bytes.size());
  // In order: rate, bytes per moment, moments per picture, lead, and whether the lead was read
  // from the profile. 48,000 moments over 24 pictures give the 2,000.
  EXPECT_EQ(r.profile, (synthesize::SoundProfile{48'000, 6, 2'000, 0, true}));
  // Both stretches are buffers, one laid as on a card and one without padding; the last three
  // counts are the reasons for turning a stretch down, and none applies.
  EXPECT_EQ(r.stretches, (braw_sound::StretchCounts{2, 2, 1, 1, 0, 0, 0}));
  ASSERT_TRUE(r.plan);
  // The first sound starts at 1,024 and not at 0 because the padding in front of it is skipped.
  // The second stretch has no padding, so its sound starts where the stretch does. A piece without
  // an offset is silence.
  const std::vector<braw_sound::Piece> pieces = {
      {23, 1024, 48'000}, {47, 291'840, 48'000}, {71, std::nullopt, 48'000}};
  EXPECT_EQ(r.plan->pieces, pieces);
  EXPECT_EQ(found->bytes_per_moment, 6u);
  ASSERT_TRUE(found->sound_pack);
  EXPECT_EQ(found->sound_pack->len(), pack.bytes.size());

  // Each entry is a piece turned into bytes: 48,000 moments * 6 = 288,000. Recorded entries carry
  // an offset into the pack and silence carries none; the map checks insist on that pairing.
  const std::vector<AudioMapEntry> entries = {
      {0, 23, 288'000, std::nullopt, std::nullopt, true, 1024, false},
      {1, 47, 288'000, std::nullopt, std::nullopt, true, 291'840, false},
      {2, 71, 288'000, std::nullopt, std::nullopt, true, std::nullopt, true},
  };
  EXPECT_EQ(found->entries, entries);
  // The map checks count validated frames, and a fresh candidate does not count as one, so the
  // flag has to be set on all 72 before the last entry, after frame 71, can pass.
  std::vector<braw::FrameCandidate> frames(72);
  for (auto& f : frames) f.validated = true;
  EXPECT_TRUE(synthesize::validate_audio_map(found->entries, frames, 1'000'000, 6, pack.bytes.size()).ok());

  // The grouping has a key for each frame that is followed by sound and for no other: 23, 47 and
  // 71 here, not 72 keys.
  const auto by_frame = synthesize::audio_entries_by_frame(found->entries);
  ASSERT_EQ(by_frame.size(), 3u);
  EXPECT_EQ(by_frame.at(47), std::vector<AudioMapEntry>{entries[1]});
}

// Checks where the lead comes from and what it does to the sound. A given lead wins over the
// measured one and is reported as not read from the profile; when nothing can be measured, the
// lead is 0 and is likewise reported as not read.
TEST(LookForSound, TheLead) {
  const SoundPack pack = two_buffers();
  struct Case {
    std::string name;
    std::vector<sample_table::TrackSampleTable> tables;
    std::optional<int64_t> given;
    int64_t lead;
    bool read;
    uint64_t first_recorded_offset;  // a negative lead drops the start of the first buffer
  };
  auto no_chunk = template_tables();
  no_chunk.at(1).compact_chunks.clear();
  // With a lead of -2 the first buffer begins two pictures before the recording does. Those 2 *
  // 2,000 = 4,000 moments of 6 bytes are cut from its front, so its sound starts at 1,024 + 24,000
  // = 25,024 in the pack. The table for that case would measure 1, which shows that the given
  // value is the one used.
  const std::vector<Case> cases = {
      {"measured 0", template_tables(), std::nullopt, 0, true, 1024},
      {"measured 1", template_tables(23), std::nullopt, 1, true, 1024},
      {"no picture after the chunk", template_tables(24, 24), std::nullopt, 0, false, 1024},
      {"no chunk", no_chunk, std::nullopt, 0, false, 1024},
      {"given -2", template_tables(23), -2, -2, false, 1024 + 4'000 * 6},
      {"given 2", template_tables(), 2, 2, false, 1024},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Inputs in(pack);
    in.input.lead_pictures = c.given;
    auto found = synthesize::look_for_sound(in.input, c.tables, 72);
    ASSERT_TRUE(found.ok()) << found.error().text();
    EXPECT_EQ(found->report.profile->lead_pictures, c.lead);
    EXPECT_EQ(found->report.profile->lead_read_from_profile, c.read);
    // A lead of 2 moves the first buffer to the right and leaves silence before it, so the first
    // entry need not be a recorded one; the search skips to the first that is.
    const auto first = std::find_if(found->entries.begin(), found->entries.end(), [](const auto& e) { return !e.silence; });
    ASSERT_NE(first, found->entries.end());
    EXPECT_EQ(first->sound_pack_offset, c.first_recorded_offset);
  }
  // The limit includes two pictures either way, as the cases of 2 and -2 above show, so 3 and -3
  // are the nearest values that must be refused.
  for (int64_t lead : {3, -3}) {
    Inputs in(pack);
    in.input.lead_pictures = lead;
    auto refused = synthesize::look_for_sound(in.input, template_tables(), 72);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().text(), "a buffer of sound ends at most two pictures from its frame");
  }
}

// A profile that cannot be measured is a result with a reason and not an error. The manifest given
// here is not JSON and the lead is out of range, so reading either one would turn the result into
// a failure and break the test.
TEST(LookForSound, ProfilesWithoutMeasuredSoundLeaveTheManifestUnread) {
  using Tables = std::vector<sample_table::TrackSampleTable>;
  struct Case {
    std::string name;
    Tables tables;
    std::string reason;
  };
  // Changes the tables after they are parsed, while the `edit` of `template_tables` changes the
  // movie before it is built. The two ways can be mixed freely within the table of cases.
  auto edited = [](const std::function<void(Tables&)>& edit) {
    Tables t = template_tables();
    edit(t);
    return t;
  };
  // The rates worked out: a picture of 1,001/30,000 of a second lasts 48,000 * 1,001 / 30,000 =
  // 1,601.6 moments, which is not whole. Past 32 bits, 4,000,000,000 * 4,000,000,000 / 2 = 8 *
  // 10^18 still fits in 64 bits, so the message can print it. For the channels, three of 24 bits
  // need 9 bytes, which disagrees with the 6 that the entry states.
  const std::vector<Case> cases = {
      {"two sound tracks",
       template_tables(24, 25, [](auto& s) { s.sound.push_back(s.sound.front()); }),
       "the profile does not hold exactly one track of sound"},
      {"no sound", template_tables(24, 25, [](auto& s) { s.sound.clear(); }),
       "the profile does not hold exactly one track of sound"},
      {"no pictures", edited([](Tables& t) { t[0].is_braw_video = false; }),
       "the profile does not hold exactly one track of sound"},
      {"sowt", template_tables(24, 25, [](auto& s) { s.sound.front().entry.type = "sowt"; }),
       "the profile's sound is not uncompressed 24-bit sound"},
      {"no sound rate", edited([](Tables& t) { t[1].media_timescale = 0; }), "the profile's sound states no rate"},
      {"no picture timescale", edited([](Tables& t) { t[0].media_timescale.reset(); }),
       "the profile's pictures state no timescale"},
      {"two picture rates", edited([](Tables& t) { t[0].timing_runs.push_back({1, 1000}); }),
       "the profile's pictures do not run at one rate"},
      {"picture of a fraction of a moment", edited([](Tables& t) { t[0].timing_runs[0].sample_delta = 1001; t[0].media_timescale = 30'000; }),
       "a picture of the profile does not last a whole number of moments of sound"},
      {"moments per picture past 32 bits",
       edited([](Tables& t) { t[1].media_timescale = 4'000'000'000u; t[0].timing_runs[0].sample_delta = 4'000'000'000u; t[0].media_timescale = 2; }),
       "8000000000000000000 moments of sound per picture do not fit in 32 bits"},
      // 24000/1001 pictures per second: a picture is 2,002 moments, a second no whole number
      // of pictures.
      {"23.976 pictures per second",
       template_tables(24, 25, [](auto& s) { s.video_timescale = 24'000; s.sample_delta = 1'001; }),
       "a second of the profile does not hold a whole number of pictures"},
      {"16-bit sound",
       template_tables(24, 25, [](auto& s) { s.sound.front().entry.sample_size_bits = 16, s.sound.front().entry.bytes_per_frame = 4; }),
       "the profile's sound does not state the size of one moment"},
      {"channels disagree", edited([](Tables& t) { t[1].audio_channel_count = 3; }),
       "the profile's sound does not state the size of one moment"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Inputs in(two_buffers(), "not a manifest at all");
    in.input.lead_pictures = 7;  // not looked at either
    auto found = synthesize::look_for_sound(in.input, c.tables, 72);
    ASSERT_TRUE(found.ok()) << found.error().text();
    EXPECT_EQ(found->report.status, FoundSoundStatus::profile_without_measured_sound);
    EXPECT_EQ(found->report.reason, c.reason);
    // The three optional parts of the report stay unset together, so a reader of the report can
    // take the reason as a sign that none of them is there.
    EXPECT_FALSE(found->report.profile || found->report.stretches || found->report.plan);
    EXPECT_TRUE(found->entries.empty());
    EXPECT_FALSE(found->sound_pack);
  }
  // The moment's size from the channels and bits when the entry states no bytes per frame.
  Tables t = template_tables();
  // Zero counts as not stated, and the size is then worked out as 4 channels * 24 bits / 8 = 12
  // bytes. Below, the bits are taken away as well and the answer stays at 3 bytes per channel.
  t[1].audio_sample_entry_bytes_per_frame = 0;
  t[1].audio_channel_count = 4;
  EXPECT_EQ(synthesize::measure_sound_profile(t).profile->bytes_per_moment, 12u);
  t[1].audio_sample_size_bits.reset();
  EXPECT_EQ(synthesize::measure_sound_profile(t).profile->bytes_per_moment, 12u);
}

// Neither stretch holds usable sound: the first has the size of a second but other contents, the
// second is 1,000 bytes and so of another size. The same input must then give no sound or a silent
// track, depending on one flag.
TEST(LookForSound, NoneFoundOrSilent) {
  SoundPack pack;
  pack.add(23, test_support::pattern_bytes(test_support::kSoundSecondBytes, 5));
  pack.add(30, std::vector<uint8_t>(1000, 0));
  for (bool silence : {false, true}) {
    SCOPED_TRACE(silence);
    Inputs in(pack);
    in.input.silence_when_none_found = silence;
    auto found = synthesize::look_for_sound(in.input, template_tables(), 48);
    ASSERT_TRUE(found.ok()) << found.error().text();
    const auto& r = found->report;
    EXPECT_EQ(r.status, silence ? FoundSoundStatus::silent : FoundSoundStatus::none_found);
    // Each stretch is counted under a single reason: one of another size, one holding other data.
    // The counts are the same with and without the flag, as it does not affect the search itself.
    EXPECT_EQ(r.stretches, (braw_sound::StretchCounts{2, 0, 0, 0, 1, 0, 1}));
    ASSERT_TRUE(r.profile);
    // Without the flag there is no plan, no entry and no open pack, although the profile was
    // measured and is reported.
    if (!silence) {
      EXPECT_FALSE(r.plan);
      EXPECT_TRUE(found->entries.empty());
      EXPECT_FALSE(found->sound_pack);
      continue;
    }
    braw_sound::Plan plan;
    // The whole recording becomes one piece after its last frame: 48 pictures * 2,000 = 96,000
    // moments, or 576,000 bytes in the entry below.
    plan.pieces = {{47, std::nullopt, 96'000}};
    plan.moments_silent = 96'000;
    EXPECT_EQ(r.plan, plan);
    EXPECT_EQ(found->entries,
              (std::vector<AudioMapEntry>{{0, 47, 576'000, std::nullopt, std::nullopt, true, std::nullopt, true}}));
    EXPECT_TRUE(found->sound_pack);
    std::vector<braw::FrameCandidate> frames(48);
    for (auto& f : frames) f.validated = true;
    // A damaged source of 0 bytes is enough here, because a silent entry points into neither the
    // source nor the pack.
    EXPECT_TRUE(synthesize::validate_audio_map(found->entries, frames, 0, 6, pack.bytes.size()).ok());
  }
}

// Unlike an unusable profile, these inputs make the whole search fail. The profile is good in each
// case, so the failure comes from the manifest, the number of pictures or the pack.
TEST(LookForSound, Errors) {
  const SoundPack pack = two_buffers();
  struct Case {
    std::string name;
    std::string manifest;
    uint64_t pictures;
    bool silence;
    std::string error;
  };
  // Gives the cases a manifest with one 1,000-byte stretch, too short to be a buffer, so that
  // silence for the whole recording is asked for. Its bytes go unused: the loop writes those of
  // `pack` each time.
  SoundPack noise;
  noise.add(0, test_support::pattern_bytes(1000));
  // The lengths are chosen to overflow at different steps. UINT64_MAX pictures * 2,000 moments
  // already overflows. The shifts give 2^52 pictures, whose 2^52 * 2,000 moments, about 9.0 *
  // 10^18, still fit in 64 bits, but not once multiplied by 6 bytes.
  const std::vector<Case> cases = {
      {"invalid manifest", "{\"gaps\": 1}", 72, false,
       "the list of stretches between the frames is not valid: the document matches none of the accepted shapes of "
       "FoundSoundManifest"},
      {"out of order", R"({"gaps": [{"after_frame": 5, "length_bytes": 1, "output_offset": 0},
                                    {"after_frame": 4, "length_bytes": 1, "output_offset": 0}]})",
       72, false, "the stretches between the frames are not in their order"},
      {"recording too long for silence", noise.manifest(), UINT64_MAX, true, "the sound of the recording overflows"},
      {"silence too long for 64-bit bytes", noise.manifest(), uint64_t{1} << 62 >> 10, true,
       "a piece of sound overflows"},
      {"closing silence too long for 64-bit bytes", pack.manifest(), uint64_t{1} << 62 >> 10, false,
       "a piece of sound overflows"},
      {"no frames", pack.manifest(), 0, false, "a recording without frames has no sound to find"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Inputs in(pack, c.manifest);
    in.input.silence_when_none_found = c.silence;
    auto found = synthesize::look_for_sound(in.input, template_tables(), c.pictures);
    ASSERT_FALSE(found.ok());
    EXPECT_EQ(found.error().text(), c.error);
  }
  // The manifest is valid here and the pack's file is absent. The test asks just that the message
  // names the file, leaving the rest of the wording open.
  Inputs in(pack);
  in.input.sound_pack = in.dir.file("missing.pack");
  auto missing = synthesize::look_for_sound(in.input, template_tables(), 72);
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().text().find("missing.pack"), std::string::npos);
}

// ---------------------------------------------------------------------------------------
// The "sound" object.

TEST(FoundSoundReport, DocumentForms) {
  // Fixes the written form that other readers of the report depend on: the names, the order of the
  // members, and null for a part that is not set instead of leaving it out. Renaming a field or
  // moving it breaks the comparison.
  synthesize::FoundSoundReport r;
  r.status = FoundSoundStatus::profile_without_measured_sound;
  r.reason = "the profile's sound states no rate";
  r.sound_pack = "/p/sound.pack";
  r.sound_pack_size_bytes = 9;
  EXPECT_EQ(json::write_compact(json::to_json(r)),
            "{\"status\":\"profile_without_measured_sound\",\"reason\":\"the profile's sound states no rate\","
            "\"sound_pack\":\"/p/sound.pack\",\"sound_pack_size_bytes\":9,\"profile\":null,\"stretches\":null,"
            "\"plan\":null}\n");

  r.status = FoundSoundStatus::rebuilt;
  r.reason.reset();
  // The record is filled by hand to have every part present; the writer does not check that the
  // numbers agree with each other.
  r.profile = synthesize::SoundProfile{48'000, 6, 2'000, -1, false};
  r.stretches = braw_sound::StretchCounts{3, 2, 1, 1, 1, 0, 0};
  // One piece of each kind, because they are written differently: a recorded piece becomes an
  // object with its pack offset, silence the bare word "silence".
  r.plan = braw_sound::Plan{{{0, 144'000, 24'000}, {1, std::nullopt, 24'000}}, 24'000, 24'000, 26'000, 0, 0};
  const std::string text = json::write_compact(json::to_json(r));
  EXPECT_EQ(text,
            "{\"status\":\"rebuilt\",\"reason\":null,\"sound_pack\":\"/p/sound.pack\",\"sound_pack_size_bytes\":9,"
            "\"profile\":{\"sample_rate\":48000,\"bytes_per_moment\":6,\"moments_per_picture\":2000,"
            "\"lead_pictures\":-1,\"lead_read_from_profile\":false},"
            "\"stretches\":{\"stretches\":3,\"buffers\":2,\"laid_as_on_a_card\":1,\"laid_without_padding\":1,"
            "\"of_another_size\":1,\"padding_not_empty\":0,\"holding_other_data\":0},"
            "\"plan\":{\"pieces\":[{\"after_frame\":0,\"source\":{\"recorded\":{\"pack_offset\":144000}},\"moments\":24000},"
            "{\"after_frame\":1,\"source\":\"silence\",\"moments\":24000}],\"moments_recorded\":24000,"
            "\"moments_silent\":24000,\"moments_before_the_first_frame\":26000,\"moments_held_twice\":0,"
            "\"moments_beyond_the_last_frame\":0}}\n");
  // The stream writer gives the same document, and it reads back as the same record.
  std::string streamed;
  // The callback gathers the text in pieces, and its status lets a failing receiver report back.
  // The text is compared after `finish()` has ended the document.
  json::PrettyWriter w([&](std::string_view piece) {
    streamed += piece;
    return common::ok();
  });
  ASSERT_TRUE(json::write(w, r).ok());
  ASSERT_TRUE(w.finish().ok());
  EXPECT_EQ(streamed, json::write_pretty(json::to_json(r)));
  auto back = json::from_json<synthesize::FoundSoundReport>(*json::parse(text));
  ASSERT_TRUE(back.ok()) << back.error().text();
  EXPECT_EQ(*back, r);
  // Everything but the source "noise" is well formed, nulls included, so the refusal can be pinned
  // on the unknown word.
  auto bad = json::from_json<synthesize::FoundSoundReport>(*json::parse(
      R"({"status": "rebuilt", "reason": null, "sound_pack": "", "sound_pack_size_bytes": 0, "profile": null,
          "stretches": null, "plan": {"pieces": [{"after_frame": 0, "source": "noise", "moments": 1}],
          "moments_recorded": 0, "moments_silent": 0, "moments_before_the_first_frame": 0, "moments_held_twice": 0,
          "moments_beyond_the_last_frame": 0}})"));
  ASSERT_FALSE(bad.ok());
  EXPECT_NE(bad.error().text().find("unknown variant `noise`"), std::string::npos) << bad.error().text();
}

// ---------------------------------------------------------------------------------------
// The checks of an audio map.

TEST(AudioMap, ChecksInTheirOrder) {
  // Frames 0 to 2 count and the fourth does not, so an entry after frame 3 must be refused
  // although the list holds four candidates.
  std::vector<braw::FrameCandidate> frames(3);
  for (auto& f : frames) f.validated = true;
  frames.push_back({});  // a frame that did not validate is not among them
  auto recorded = [](uint64_t index, uint64_t after, uint64_t length, uint64_t offset) {
    return AudioMapEntry{index, after, length, std::nullopt, std::nullopt, true, offset, false};
  };
  auto silence = [](uint64_t index, uint64_t after, uint64_t length) {
    return AudioMapEntry{index, after, length, std::nullopt, std::nullopt, true, std::nullopt, true};
  };
  // A map that sits on the limits: two entries share frame 0, frame 1 has none, and the last one
  // takes bytes 94 to 99 of a pack of 100. Each case changes a copy of it.
  const auto good = std::vector<AudioMapEntry>{recorded(0, 0, 12, 0), silence(1, 0, 6), recorded(2, 2, 6, 94)};
  struct Case {
    std::string name;
    std::function<void(std::vector<AudioMapEntry>&)> edit;
    std::string error;
    // Last and with a default, so that only the case with a moment of 0 bytes has to give it.
    uint32_t moment = 6;
  };
  // Offset 95 with 6 bytes ends at 101, one past the pack. The wrapping case starts at 2^64 - 3,
  // and adding 6 in 64 bits would come out as 3, which looks as if it were inside; the check must
  // not be fooled by that. A moment of 0 bytes has to be refused by the length rule before
  // anything is divided by it.
  const std::vector<Case> cases = {
      {"good", nullptr, ""},
      {"empty", [](auto& m) { m.clear(); }, "audio map is empty"},
      {"not validated", [](auto& m) { m[1].reference_independent_validated = false; },
       "audio map is incomplete or not byte-validated"},
      {"proven byte for byte", [](auto& m) { m[1].reference_independent_validated.reset(), m[1].byte_identical = true; }, ""},
      {"index out of place", [](auto& m) { m[2].audio_chunk_index = 3; }, "audio map is incomplete or not byte-validated"},
      {"frame going down", [](auto& m) { m[2].after_video_frame = 0, m[1].after_video_frame = 1; },
       "audio map frame order is invalid"},
      {"past the frames", [](auto& m) { m[2].after_video_frame = 3; }, "audio map frame order is invalid"},
      {"zero length", [](auto& m) { m[1].byte_length = 0; }, "audio map holds a chunk that is not a whole number of moments"},
      {"part of a moment", [](auto& m) { m[1].byte_length = 7; },
       "audio map holds a chunk that is not a whole number of moments"},
      {"moment size 0", nullptr, "audio map holds a chunk that is not a whole number of moments", 0},
      {"no pack offset", [](auto& m) { m[2].sound_pack_offset.reset(); }, "found sound is mixed with a map of the damaged source"},
      {"past the pack", [](auto& m) { m[2].sound_pack_offset = 95; }, "found sound lies outside its pack"},
      {"wrapping", [](auto& m) { m[2].sound_pack_offset = UINT64_MAX - 2; }, "found sound lies outside its pack"},
      {"silence with an offset", [](auto& m) { m[1].sound_pack_offset = 0; }, "found sound lies outside its pack"},
      {"damaged-source offset", [](auto& m) { m[0].damaged_source_offset = 0; }, "found sound lies outside its pack"},
      // The first broken rule wins: order before the pack.
      {"two faults", [](auto& m) { m[2].sound_pack_offset = 95, m[2].after_video_frame = 9; },
       "audio map frame order is invalid"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto map = good;
    // A null edit leaves the map as it is; calling an empty `std::function` would throw.
    if (c.edit) c.edit(map);
    const auto st = synthesize::validate_audio_map(map, frames, 1'000, c.moment, 100);
    if (c.error.empty()) {
      EXPECT_TRUE(st.ok()) << st.error().text();
    } else {
      ASSERT_FALSE(st.ok());
      EXPECT_EQ(st.error().text(), c.error);
    }
  }
  // Entries after the same frame stay in map order, recorded sound before the silence here, and a
  // frame without sound has no key at all.
  const auto grouped = synthesize::audio_entries_by_frame(good);
  EXPECT_EQ(grouped.at(0), (std::vector<AudioMapEntry>{good[0], good[1]}));
  EXPECT_EQ(grouped.at(2), (std::vector<AudioMapEntry>{good[2]}));
  EXPECT_EQ(grouped.count(1), 0u);
}

// ---------------------------------------------------------------------------------------
// The real road: a card whose recordings hold a second of sound after frames 23 and 47 (one
// padded as a camera pads it, one not), scanned, extracted with its sound by
// "extract-device-group", and looked for sound with the extraction report as the manifest.

TEST(LookForSound, CardThroughGroupExtraction) {
  ScratchDir dir;
  const std::string image = dir.file("card.img");
  ASSERT_TRUE(run_tool({DOVRIN_SAMPLE_IMAGE_BINARY, image, "--size-mib", "8", "--sound"}));
  const test_support::ScannedImage scan = test_support::scan_and_catalog(dir, image);
  std::vector<const test_support::ScannedGroup*> with_sound;
  // The two recordings with sound are picked by their 49 validated frames, two seconds of 24 and
  // one more. The pointers lead into `scan.groups`, so `scan` must outlive them and stay
  // unchanged.
  for (const auto& g : scan.groups)
    if (g.validated_candidates.size() == 49) with_sound.push_back(&g);
  ASSERT_EQ(with_sound.size(), 2u);

  const auto tables = template_tables();
  for (size_t k = 0; k < 2; ++k) {
    // Relies on the order of the groups in the scan: the padded recording comes first. If the
    // sample image or the order of the scan changes, this flag and the expectations built on it
    // have to follow.
    const bool padded = k == 0;
    SCOPED_TRACE(padded ? "padded" : "without padding");
    ScratchDir out;
    cli::ExtractDeviceGroupArgs a;
    a.device = scan.image_path;
    a.device_size = scan.bytes.size();
    a.checkpoint = scan.checkpoint_path;
    a.catalog = scan.catalog_path;
    a.group_id = with_sound[k]->group_id;
    a.output = out.file("group.pack");
    a.report = out.file("group.json");
    a.sound_output = out.file("group.sound");
    a.max_output_bytes = 1 << 30;
    a.max_sound_bytes = 1 << 30;
    a.sector_size = 512;
    a.acknowledge_source_unmounted = true;
    a.format = cli::OutputFormat::json;
    cli::ExtractDeviceGroupServices services;
    services.source_system = std::make_shared<test_support::StandInDevice>();
    std::string printed;
    // Must run before anything below: it writes both the pack of sound and the report that serves
    // as the manifest.
    auto extracted = cli::run_extract_device_group(a, services, printed);
    ASSERT_TRUE(extracted.ok()) << extracted.error().text();

    // The same stretches as a {"gaps": [...]} document.
    SoundPack listed;
    // Takes the three numbers of each stretch out of the report, so that the second manifest
    // describes the same bytes of the same pack in the shorter shape.
    auto report = json::parse(test_support::read_file(a.report));
    ASSERT_TRUE(report.ok());
    for (const json::Value& g : *report->find("sound")->find("gaps")->as_array())
      listed.gaps.push_back({*g.find("after_frame")->as_u64(), *g.find("length_bytes")->as_u64(),
                             *g.find("output_offset")->as_u64()});
    ASSERT_EQ(listed.gaps.size(), 2u);

    synthesize::SoundInput input;
    input.sound_pack = *a.sound_output;
    input.sound_manifest = a.report;
    auto from_report = synthesize::look_for_sound(input, tables, 49);
    input.sound_manifest = out.write("gaps.json", listed.manifest());
    auto from_gaps = synthesize::look_for_sound(input, tables, 49);
    ASSERT_TRUE(from_report.ok()) << from_report.error().text();
    ASSERT_TRUE(from_gaps.ok()) << from_gaps.error().text();
    // The whole reports can be compared because they name the pack, which is shared, and not the
    // manifest, which differs.
    EXPECT_EQ(from_report->report, from_gaps->report);
    EXPECT_EQ(from_report->entries, from_gaps->entries);

    const auto& r = from_report->report;
    EXPECT_EQ(r.status, FoundSoundStatus::rebuilt);
    EXPECT_EQ(r.stretches, (braw_sound::StretchCounts{2, 2, padded ? 2u : 0u, padded ? 0u : 2u, 0, 0, 0}));
    ASSERT_EQ(r.plan->pieces.size(), 3u);
    EXPECT_EQ(r.plan->moments_recorded, 96'000u);
    // 49 pictures are 98,000 moments and the two buffers fill 96,000, so one picture of silence,
    // 2,000 moments, closes the track after frame 48.
    EXPECT_EQ(r.plan->pieces[2], (braw_sound::Piece{48, std::nullopt, 2'000}));
    std::vector<braw::FrameCandidate> frames(49);
    for (auto& f : frames) f.validated = true;
    EXPECT_TRUE(synthesize::validate_audio_map(from_report->entries, frames, scan.bytes.size(), 6,
                                               from_report->sound_pack->len())
                    .ok());
    // The recorded pieces are the camera's seconds of sound, byte for byte.
    const std::string pack = test_support::read_file(*a.sound_output);
    for (uint64_t s = 0; s < 2; ++s) {
      const auto& piece = r.plan->pieces[s];
      EXPECT_EQ(piece.after_frame, 23 + 24 * s);
      ASSERT_TRUE(piece.pack_offset);
      const auto second = braw_builder::tone_second(s);
      EXPECT_EQ(pack.substr(*piece.pack_offset, second.size()), std::string(second.begin(), second.end()));
      // With padding the sound starts later than its stretch in the pack; without it the two
      // offsets are equal. Comparing the inequality with `padded` checks both directions in one
      // line.
      EXPECT_EQ(*piece.pack_offset != listed.gaps[s].output_offset, padded);
    }
  }
}

}  // namespace synthesize_sound_cases
}  // namespace
