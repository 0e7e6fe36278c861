// The reference-audio profile: the sixteen checks of a healthy clip, one sound field at a time
// failing its checks (exit 0 all the same), no sound and two sound tracks, the document and
// text forms, and the refusals: limits before the file is opened, anything but a regular file
// when it is opened.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "common/json.h"
#include "common/sha256.h"
#include "engine/cli/profile_reference_audio_command.h"
#include "engine/synthesis/audio.h"
#include "support/engine_process.h"
#include "support/gz_fixture.h"
#include "support/json_round_trip.h"
#include "support/memory_source.h"
#include "support/movie_builder.h"
#include "support/reference_template.h"
#include "support/scratch_dir.h"

namespace {
namespace audio_cases {

namespace mb = movie_builder;
using test_support::run_engine;
using test_support::ScratchDir;

// Profiles bytes held in memory, so "clip.braw" is only the name that appears in the report. On an
// error the failure is recorded and an empty report is returned; its missing checks then fail the
// caller's count instead of an error result being dereferenced.
audio::ReferenceAudioProfileReport profile(const std::vector<uint8_t>& bytes) {
  const test_support::MemorySource source(bytes);
  auto report = audio::profile_reference_audio(source, "clip.braw", {});
  EXPECT_TRUE(report.ok()) << report.error().text();
  return report.ok() ? *report : audio::ReferenceAudioProfileReport{};
}

// Builds a clip in two stages with a hook for each: edit changes the clip description before the
// movie is derived from it, and movie_edit changes the derived movie just before it becomes bytes.
// An empty function converts to false, so clip() alone gives the healthy clip.
std::vector<uint8_t> clip(const std::function<void(mb::ReferenceClipSpec&)>& edit = {},
                          const std::function<void(mb::BrawMovieSpec&)>& movie_edit = {}) {
  mb::ReferenceClipSpec spec;
  if (edit) edit(spec);
  mb::BrawMovieSpec movie = mb::reference_clip(spec);
  if (movie_edit) movie_edit(movie);
  return mb::braw_movie(movie).bytes;
}

// Joins each failed check's name with its evidence, so one comparison pins which checks failed and
// what they reported. Being a set, it ignores the order of the checks.
std::set<std::string> failed(const audio::ReferenceAudioProfileReport& r) {
  std::set<std::string> names;
  for (const auto& c : r.checks)
    if (!c.passed) names.insert(c.name + ": " + c.evidence);
  return names;
}

// Returns the keys in document order, so a comparison also catches members that have moved. The
// value must be an object, because the result of as_object is dereferenced without a test.
std::vector<std::string> keys_of(const json::Value& object) {
  std::vector<std::string> out;
  for (const auto& [k, v] : *object.as_object()) out.push_back(k);
  return out;
}

TEST(ReferenceAudio, HealthyClipPassesAllSixteenChecks) {
  const std::vector<uint8_t> bytes = clip();
  const auto r = profile(bytes);
  // The count is asserted first because an empty list of failures would also come from a report
  // with no checks in it.
  ASSERT_EQ(r.checks.size(), 16u);
  EXPECT_EQ(failed(r), std::set<std::string>{});
  EXPECT_EQ(r.eligibility.status, "supported deterministic stereo PCM24 reference parameters");
  EXPECT_EQ(r.source.sha256, common::to_hex(common::sha256(bytes.data(), bytes.size())));
  EXPECT_EQ(r.source.size_bytes, bytes.size());

  const json::Value doc = audio::to_json(r);
  EXPECT_EQ(keys_of(doc), (std::vector<std::string>{"schema_version", "purpose", "source", "container", "track_counts",
                                                    "audio", "eligibility", "checks", "limitations"}));
  EXPECT_EQ(json::write_compact(*doc.find("track_counts")), "{\"total\":3,\"braw_video\":1,\"audio\":1}\n");
  EXPECT_EQ(json::write_compact(*doc.find("eligibility")),
            "{\"deterministic_parameter_profile\":true,\"supported_for_current_pcm24_analysis\":true,"
            "\"authorizes_damaged_audio_recovery\":false,\"authorizes_audio_track_synthesis\":false,"
            "\"status\":\"supported deterministic stereo PCM24 reference parameters\"}\n");
  const json::Value& track = *doc.find("audio");
  // The text compared next starts at "sample_entry" and covers the last 20 keys. This count of 21
  // covers the one before them, whose value is not pinned here.
  EXPECT_EQ(keys_of(track).size(), 21u);
  // The closing quote in the search text keeps it from matching "sample_entry_version". The values
  // hang together: 2 channels * 3 bytes = 6 bytes per frame, and 48,000 samples at 48,000 Hz last
  // 1.0 second. The legacy field says 16 bits while the real sample size is 24.
  EXPECT_EQ(json::write_compact(track).substr(json::write_compact(track).find("\"sample_entry\"")),
            "\"sample_entry\":\"in24\",\"sample_entry_version\":1,\"channel_count\":2,\"legacy_sample_size_bits\":16,"
            "\"sample_size_bits\":24,\"sample_rate_hz\":48000,\"media_timescale\":48000,"
            "\"sample_entry_bytes_per_sample_field\":3,\"bytes_per_sample_frame\":6,\"declared_sample_count\":48000,"
            "\"normalized_sample_count\":48000,\"timing_sample_count\":48000,\"media_duration_samples\":48000,"
            "\"timing_duration_samples\":48000,\"duration_seconds\":1.0,\"chunk_count\":1,"
            "\"constant_rate_timing\":true,\"all_chunks_sample_aligned\":true,\"samples_outside_file\":0,"
            "\"samples_outside_mdat\":0}\n");
  EXPECT_EQ(doc.find("limitations")->as_array()->size(), 4u);
  test_support::expect_json_round_trip(r);

  // The same clip with 64-bit chunk offsets.
  const auto wide = profile(clip([](mb::ReferenceClipSpec& s) { s.sound.front().wide_offsets = true; },
                                 [](mb::BrawMovieSpec& m) { m.wide_offsets = true; }));
  // The width of the stored offsets must not influence the result.
  EXPECT_EQ(failed(wide), std::set<std::string>{});
}

// Each row changes what the sound track declares; the checks it fails name what was seen.
TEST(ReferenceAudio, EachSoundFieldFailsItsChecks) {
  using Sound = std::function<void(mb::SoundTrackSpec&)>;
  struct Case {
    const char* what;
    Sound sound;
    std::set<std::string> failures;
  };
  // Each expected set is complete, so a side effect on another check would fail the row. Two runs
  // of 24,000 samples still add up to 48,000, and only the single-run rule objects. A table
  // declaring 47,999 samples instead breaks three checks: table completeness, agreement of the
  // counts and chunk alignment.
  const std::vector<Case> cases = {
      {"a version-0 in24 entry",
       [](mb::SoundTrackSpec& s) {
         // The sample size is given as 24 bits and two channels still make 6 bytes per frame, so
         // the entry version is the only thing left to object to.
         s.entry.version = 0;
         s.entry.sample_size_bits = 24;
       },
       {"supported_sample_entry_version: version: 0"}},
      {"mono",
       [](mb::SoundTrackSpec& s) {
         // One channel of 3 bytes makes a 3-byte frame, so the channel, frame-size and alignment
         // checks fail together. The evidence of the last shows only the chunk count, which is 1
         // as in a healthy clip.
         s.entry.channels = 1;
         s.entry.bytes_per_frame = 3;
       },
       {"stereo_channels: channels: 1", "six_bytes_per_stereo_sample_frame: bytes per sample frame: 3",
        "chunks_present_and_sample_aligned: chunks: 1"}},
      {"16-bit sowt",
       [](mb::SoundTrackSpec& s) {
         // Two channels of 2 bytes make a 4-byte frame. The rate and timing are untouched, so
         // those checks still pass.
         s.entry.type = "sowt";
         s.entry.version = 0;
         s.entry.sample_size_bits = 16;
       },
       {"supported_audio_sample_entry: sample entries: [\"sowt\"]", "supported_sample_entry_version: version: 0",
        "pcm24_sample_size: bits: 16", "six_bytes_per_stereo_sample_frame: bytes per sample frame: 4",
        "chunks_present_and_sample_aligned: chunks: 1"}},
      {"44.1 kHz",
       [](mb::SoundTrackSpec& s) {
         // The rate is 16.16 fixed point, with whole hertz in the upper 16 bits. 44100 << 16 is
         // 2,890,137,600, which fits an unsigned 32-bit value but not a signed one, hence the
         // suffix. In the next row the lowest bit adds 1/65536 Hz, and a rate that is not whole is
         // reported as "none".
         s.entry.sample_rate_16_16 = 44100u << 16;
         s.media_timescale = 44100;
         s.samples_per_chunk = 44100;
       },
       {"sample_entry_rate_48000_hz: sample-entry rate: 44100", "media_timescale_48000_hz: media timescale: 44100"}},
      {"a rate with a fraction", [](mb::SoundTrackSpec& s) { s.entry.sample_rate_16_16 = (48000u << 16) | 1; },
       {"sample_entry_rate_48000_hz: sample-entry rate: none"}},
      {"two timing runs", [](mb::SoundTrackSpec& s) { s.timing = {{24000, 1}, {24000, 1}}; },
       {"constant_one_tick_timing: timing runs: [24000 x 1, 24000 x 1]"}},
      {"timing of delta 2", [](mb::SoundTrackSpec& s) { s.timing = {{48000, 2}}; },
       {"constant_one_tick_timing: timing runs: [48000 x 2]"}},
      {"timing that covers one sample less",
       [](mb::SoundTrackSpec& s) { s.timing = {{47999, 1}}; },
       {"sample_counts_consistent: declared=48000, normalized=48000, timing=47999"}},
      {"a media duration unlike the timing total", [](mb::SoundTrackSpec& s) { s.media_duration = 47000; },
       {"duration_tables_consistent: mdhd=47000, stts=48000"}},
      {"stsz declaring one sample less",
       [](mb::SoundTrackSpec& s) { s.stsz_sample_count = 47999; },
       {"complete_sample_tables: 1 sample-table issue(s)",
        "sample_counts_consistent: declared=47999, normalized=47999, timing=48000",
        "chunks_present_and_sample_aligned: chunks: 1"}},
      {"sample description index 2", [](mb::SoundTrackSpec& s) { s.sample_description_index = 2; },
       {"chunks_present_and_sample_aligned: chunks: 1"}},
  };
  for (const auto& c : cases) {
    const auto r = profile(clip([&](mb::ReferenceClipSpec& spec) { c.sound(spec.sound.front()); }));
    // A failing check does not stop the others: the report has sixteen entries however many of
    // them fail.
    EXPECT_EQ(r.checks.size(), 16u) << c.what;
    EXPECT_EQ(failed(r), c.failures) << c.what;
    EXPECT_EQ(r.eligibility.status, "reference audio parameters are incomplete, inconsistent, or unsupported") << c.what;
  }

  // Sound indexed in the file header lies inside the file but outside every mdat.
  const auto outside = profile(clip({}, [](mb::BrawMovieSpec& m) {
    // Keeps a copy of the original builder before the member is replaced. The new function
    // captures that copy by value; calling m.interleaved_tracks from inside it would mean calling
    // itself without end.
    auto made = m.interleaved_tracks;
    m.interleaved_tracks = [made](const std::vector<uint64_t>& offsets) {
      auto tracks = made(offsets);
      // Points the only sound chunk at offset 0, the start of the file. Its 48,000 samples still
      // fit inside the file, so the first number in the evidence is 0 while the whole chunk counts
      // as outside mdat.
      tracks.front().tables[3] = mb::chunk_offsets({0});
      return tracks;
    };
  }));
  EXPECT_EQ(failed(outside),
            std::set<std::string>{"all_audio_bytes_inside_file_and_mdat: outside file=0, outside mdat=48000"});
}

TEST(ReferenceAudio, NoSoundMakesFourChecksAndNullAudio) {
  const auto r = profile(clip([](mb::ReferenceClipSpec& s) { s.sound.clear(); }));
  // Without a sound track the twelve checks on its fields are left out, not reported as failed. Of
  // the four that remain, only the track count fails.
  ASSERT_EQ(r.checks.size(), 4u);
  EXPECT_EQ(failed(r), std::set<std::string>{"exactly_one_audio_track: 0 audio track(s)"});
  // The "audio" key stays in the document with a null value, so a reader finds the same keys with
  // or without sound.
  EXPECT_TRUE(audio::to_json(r).find("audio")->is_null());
  test_support::expect_json_round_trip(r);
  const std::string text = audio::to_text(r);
  EXPECT_NE(text.find("\nAudio: no unique audio track established\nAssessment: "), std::string::npos) << text;
}

TEST(ReferenceAudio, TwoSoundTracksProfileTheFirst) {
  // The second track would fail the channel, frame-size and alignment checks if it were profiled.
  // Seeing only the track-count failure below shows that the sixteen checks ran on the first
  // track.
  const auto r = profile(clip([](mb::ReferenceClipSpec& s) {
    mb::SoundTrackSpec mono;
    mono.entry.channels = 1;
    mono.entry.bytes_per_frame = 3;
    s.sound.push_back(mono);
  }));
  ASSERT_EQ(r.checks.size(), 16u);
  EXPECT_EQ(failed(r), std::set<std::string>{"exactly_one_audio_track: 2 audio track(s)"});
  ASSERT_TRUE(r.audio);
  EXPECT_EQ(r.audio->channel_count, 2);
  EXPECT_EQ(r.track_counts.audio, 2u);
}

TEST(ReferenceAudio, PrintedFormsOfOptionalValuesAndRuns) {
  EXPECT_EQ(audio::printed(std::optional<uint16_t>(2)), "2");
  EXPECT_EQ(audio::printed(std::optional<uint64_t>()), "none");
  EXPECT_EQ(audio::printed(std::optional<std::string>("in24")), "\"in24\"");
  // The quotes keep a text value that happens to be "none" apart from a missing value, which
  // prints as none without quotes.
  EXPECT_EQ(audio::printed(std::optional<std::string>("none")), "\"none\"");
  EXPECT_EQ(audio::printed(std::optional<double>(1.5)), "1.5");
  // A quote inside a string is escaped, so list items stay separable in the evidence.
  EXPECT_EQ(audio::printed(std::vector<std::string>{"in24", "a\"b"}), "[\"in24\", \"a\\\"b\"]");
  EXPECT_EQ(audio::printed(std::vector<sample_table::TimingRun>{}), "[]");
}

// The committed FFmpeg-made templates as the application runs the command.
TEST(ReferenceAudio, CommittedTemplatesAsTheApplicationRunsThem) {
  ScratchDir dir;
  using reference_template::Sound;
  const std::string in24 = dir.write("T.mov", load_gz_fixture(reference_template::fixture_path(Sound::pcm24_48k)));
  const auto healthy = run_engine({"profile-reference-audio", in24});
  ASSERT_EQ(healthy.status, 0) << healthy.err;
  // "SHA-256: " is 9 characters long and a SHA-256 digest is 64 hexadecimal digits. The digest is
  // taken from the output itself, so the comparison below pins its place and length; the JSON run
  // later has to report the same one.
  const std::string digest = healthy.out.substr(healthy.out.find("SHA-256: ") + 9, 64);
  EXPECT_EQ(healthy.out,
            "Reelkeep healthy-reference audio profile\n"
            "\n"
            "Source: " + in24 + "\n"
            "SHA-256: " + digest + "\n"
            "Open mode: read-only\n"
            "Audio: \"in24\", 2 channel(s), 24-bit, 48000 Hz, 6 bytes/sample-frame\n"
            "Samples: 48000, chunks: 24, duration: 1.0 seconds\n"
            "Assessment: supported deterministic stereo PCM24 reference parameters\n"
            "Damaged-audio recovery authorized: false\n");

  const auto json_run = run_engine({"profile-reference-audio", in24, "--format", "json"});
  ASSERT_EQ(json_run.status, 0) << json_run.err;
  auto doc = json::parse(json_run.out);
  ASSERT_TRUE(doc.ok());
  // Parsing the output and printing it again must give the same bytes, so the command writes
  // exactly the standard pretty form, final newline included.
  EXPECT_EQ(json::write_pretty(*doc), json_run.out);
  EXPECT_EQ(json::write_compact(*doc->find("source")),
            "{\"path\":" + json::quote(in24) + ",\"size_bytes\":" + std::to_string(std::filesystem::file_size(in24)) +
                ",\"sha256\":\"" + digest + "\",\"open_mode\":\"read-only\"}\n");
  EXPECT_EQ(doc->find("checks")->as_array()->size(), 16u);

  const std::string pcm16 = dir.write("T16.mov", load_gz_fixture(reference_template::fixture_path(Sound::pcm16_44k)));
  const auto unsupported = run_engine({"profile-reference-audio", pcm16});
  // Unsupported parameters are a finding and not a failure of the command, so the exit status is
  // still 0.
  ASSERT_EQ(unsupported.status, 0) << unsupported.err;
  // Cuts off the heading, path and digest. What remains is the healthy layout with one "failed:"
  // line added for each check that did not pass.
  const std::string tail = unsupported.out.substr(unsupported.out.find("Audio: "));
  EXPECT_EQ(tail,
            "Audio: \"sowt\", 2 channel(s), 16-bit, 44100 Hz, 4 bytes/sample-frame\n"
            "Samples: 44100, chunks: 24, duration: 1.0 seconds\n"
            "Assessment: reference audio parameters are incomplete, inconsistent, or unsupported\n"
            "Damaged-audio recovery authorized: false\n"
            "  failed: supported_audio_sample_entry: sample entries: [\"sowt\"]\n"
            "  failed: supported_sample_entry_version: version: 0\n"
            "  failed: pcm24_sample_size: bits: 16\n"
            "  failed: sample_entry_rate_48000_hz: sample-entry rate: 44100\n"
            "  failed: media_timescale_48000_hz: media timescale: 44100\n"
            "  failed: six_bytes_per_stereo_sample_frame: bytes per sample frame: 4\n"
            "  failed: chunks_present_and_sample_aligned: chunks: 24\n");
}

TEST(ReferenceAudio, RefusalsBeforeAndAtOpening) {
  ScratchDir dir;
  const std::string missing = dir.file("not-there.mov");
  struct Case {
    std::string file;
    uint64_t depth = 12, atoms = 100'000, samples = 1'000'000;
    std::string message;
  };
  const std::string mvp =
      "the current MVP accepts regular files only; create a read-only forensic image before analyzing ";
  // The limits are refused before anything is opened: the file need not exist.
  for (const Case& c : std::vector<Case>{
           {missing, 65, 100'000, 1'000'000, "maximum parse depth cannot exceed 64"},
           {missing, 12, 1'000'001, 1'000'000, "maximum atom count cannot exceed 1000000"},
           {missing, 12, 100'000, 1'000'001, "maximum indexed samples cannot exceed 1000000"},
           {missing, 64, 1'000'000, 1'000'000, "failed to open source read-only: " + missing},
           {dir.path().string(), 12, 100'000, 1'000'000, mvp + dir.path().string()},
           {"/dev/null", 12, 100'000, 1'000'000, mvp + "/dev/null"},
       }) {
    std::string out;
    const auto status = cli::profile_reference_audio_command({c.file, c.depth, c.atoms, c.samples}, out);
    ASSERT_FALSE(status.ok()) << c.message;
    // Only the start of the message is compared, because a system reason may follow the path. The
    // output must stay empty, so a refused command leaves no partial report behind.
    EXPECT_EQ(status.error().text().rfind(c.message, 0), 0u) << status.error().text();
    EXPECT_EQ(out, "");
  }
  // The same refusal through the real program: exit status 1, nothing on standard output, and the
  // message on standard error behind "error: ".
  const auto run = run_engine({"profile-reference-audio", missing, "--max-depth", "65"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "error: maximum parse depth cannot exceed 64\n");
}

}  // namespace audio_cases
}  // namespace
