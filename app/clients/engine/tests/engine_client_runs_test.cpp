// The single engine runs on files over the engine stand-in: the command each one runs, how its
// output is decoded as it arrives (also far past the old caps), the acceptance of the index and
// the profile probe, and the caps that stay.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "app/clients/engine/engine_client.h"
#include "app/clients/engine/tests/client_tests.h"
#include "support/bundle_builders.h"
#include "support/scratch_dir.h"

namespace {
namespace engine_client_runs_cases {

namespace fs = std::filesystem;
using app::EngineClient;
using Case = app::EngineClientError::Case;

using app_test::bundleOf;
using app_test::describe;
using app_test::onWorker;
using app_test::readBytes;

// The smallest report these tests use. The RAW, picture and ProRes rebuilds each decode it, so one
// script line can answer any of them.
const std::string kRebuild = R"({"schema_version":1,"outcome":"whole"})";
// Left without its closing brace on purpose: a test appends "}" for a whole summary, or a comma
// and further keys for a longer one. The two runs of 64 equal letters fill the places of hex
// digests, and the b's are compared later with the decoded outputSha256.
const std::string kSummaryHead =
    R"({"schema_version":1,"strategy":"template","profile_template":"/t.braw","profile_template_sha256":")" +
    std::string(64, 'a') +
    R"(","profile_frame_geometry_match":true,"output":"/o.braw","output_creation_mode":"created_new",)"
    R"("video_frames":3,"audio_chunks":0,"output_bytes":4096,"output_sha256":")" +
    std::string(64, 'b') + R"(")";

// The index of one track, its first sample given, as the engine prints it.
std::string indexOf(const std::string& tracks, int schema = 1) {
  // The tracks text is pasted in as it stands, so several tracks must come already joined by
  // commas. The schema number is a parameter only so that a test can print an index of schema 2.
  return R"({"schema_version":)" + std::to_string(schema) + R"(,"path":"/c.braw","sample_tables":{"tracks":[)" +
         tracks + "]}}";
}
// Samples are pasted in unchanged too; an empty text gives a track with an empty list, which is
// still valid JSON.
std::string track(bool braw, const std::string& samples) {
  return std::string(R"({"track_id":1,"is_braw_video":)") + (braw ? "true" : "false") + R"(,"samples":[)" + samples +
         "]}";
}
// The index is 0 for a second sample as well, so in these tests the first sample is first by its
// place in the list and not by its number.
std::string sample(uint64_t offset, uint64_t size) {
  return R"({"index":0,"offset":)" + std::to_string(offset) + R"(,"size":)" + std::to_string(size) + "}";
}

// A stand-in step that prints HEAD, COUNT copies of ITEM joined by "," and TAIL.
std::string streamOut(const std::string& verb, const std::string& head, const std::string& item, uint64_t count,
                      const std::string& tail) {
  // Tabs part the fields and the newline ends the step, so head, item and tail may hold neither.
  // No comma follows the last item: a tail can close the list at once, while a head that already
  // holds an element must bring its own comma.
  return verb + "\tstream-out\t" + head + "\t" + item + "\t" + std::to_string(count) + "\t" + tail + "\n";
}

// A rebuild report padded with a skipped list of long texts to exactly `bytes` bytes.
std::string rebuildOfSize(uint64_t bytes) {
  // The head is 45 bytes and an item 16,384 with its quotes. The size asked for must leave room
  // for one item at least, 16,431 bytes with the two closing brackets, or the unsigned sums below
  // no longer hold.
  const std::string head = R"({"schema_version":1,"outcome":"whole","pad":[)";
  const std::string item = "\"" + std::string(16'382, 'p') + "\"";
  // head, n items with n - 1 commas, blanks, then the closing brackets.
  const uint64_t n = (bytes - head.size() - 2 + 1) / (item.size() + 1);
  // Blanks before a closing bracket are legal JSON, so they can fill the rest to the byte. For
  // 67,108,864 bytes, n is 67,108,818 / 16,385 = 4,095, which leaves 12,243 blanks; one byte more
  // gives the same items and 12,244 blanks.
  const uint64_t blanks = bytes - head.size() - n * item.size() - (n - 1) - 2;
  return streamOut("rebuild-prores", head, item, n, std::string(blanks, ' ') + "]}");
}

// Members are built in the order they are declared, and that order matters: the bundle and the
// arguments file lie in the scratch folder, and the client is made from the bundle.
struct Fixture {
  test_support::ScratchDir scratch;
  app_test::EngineBundle bundle = app_test::engineBundle(scratch.path() / "b");
  EngineClient client{bundleOf(bundle)};
  fs::path argsFile = scratch.path() / "args.txt";

  // The step that records the arguments goes before the caller's steps and matches whichever
  // subcommand runs, so lastArguments works after any scripted run. Tests call this again to
  // change the answer between runs.
  void play(const std::string& steps) const { bundle.scenario("*\targs\t" + argsFile.string() + "\n" + steps); }
  // The engine's arguments of the last run, without the program's path.
  std::vector<std::string> lastArguments() const { return app_test::recordedArguments(argsFile); }
};

TEST(EngineClientRunsTest, RawRebuildIsChosenByTheLowerCasedExtension) {
  Fixture f;
  f.play("*\tprint-out\t" + kRebuild + "\n");
  const struct {
    const char* source;
    const char* subcommand;
  } cases[] = {{"/in/A001.CRM", "rebuild-crm"}, {"/in/B002.Nev", "rebuild-nev"}, {"/in/C003.R3D", "rebuild-r3d"},
               {"/in/D004.mov", "rebuild-r3d"}, {"/in/E005", "rebuild-r3d"}};
  for (const auto& c : cases) {
    const auto rebuilt =
        onWorker([&] { return f.client.rebuildRaw(c.source, std::nullopt, "/out/x", "/out/x.json", true); });
    ASSERT_TRUE(rebuilt.ok()) << c.source << ": " << describe(rebuilt.error());
    EXPECT_EQ(rebuilt->outcome, "whole");
    const auto arguments = f.lastArguments();
    ASSERT_FALSE(arguments.empty());
    // The subcommand comes first and the source right after it, unchanged: only the choice of
    // command uses the lower-cased extension, and the engine still gets /in/A001.CRM.
    EXPECT_EQ(arguments.front(), c.subcommand) << c.source;
    EXPECT_EQ(arguments[1], c.source);
  }
  // The other rebuilds and the syntheses run their own commands and decode their reports.
  const auto pictures = onWorker(
      [&] { return f.client.rebuildPictures("/in/a.mp4", fs::path("/in/ref.mp4"), "/o", "/o.json", false); });
  ASSERT_TRUE(pictures.ok()) << describe(pictures.error());
  EXPECT_EQ(f.lastArguments().front(), "rebuild-h26x");
  const auto prores = onWorker([&] { return f.client.rebuildProRes({"/in/a.mov", "/o", "/o.json", false}); });
  ASSERT_TRUE(prores.ok()) << describe(prores.error());
  EXPECT_EQ(f.lastArguments().front(), "rebuild-prores");
}

// The cap is inclusive: 64 * 1024 * 1024 = 67,108,864 bytes are decoded, and one more is refused.
// The two reports differ by a single blank, so nothing but the size can decide the outcome.
TEST(EngineClientRunsTest, RebuildOutputIsCappedAt64MiB) {
  Fixture f;
  f.play(rebuildOfSize(67'108'864));
  const auto atCap = onWorker([&] { return f.client.rebuildProRes({"/in/a.mov", "/o", "/o.json", false}); });
  ASSERT_TRUE(atCap.ok()) << describe(atCap.error());
  f.play(rebuildOfSize(67'108'865));
  const auto over = onWorker([&] { return f.client.rebuildProRes({"/in/a.mov", "/o", "/o.json", false}); });
  ASSERT_FALSE(over.ok());
  EXPECT_TRUE(over.error().is(Case::outputTooLarge)) << describe(over.error());
}

TEST(EngineClientRunsTest, FailuresPassUnchanged) {
  Fixture f;
  // Not a report: the decoder's own error, not invalidJSON.
  f.play("*\tprint-out\t{\"schema_version\":1,\"outcome\":\n");
  // The text breaks off after a key, and the script sets no failing exit status, so the error
  // comes from decoding alone. It is carried as a system error; an index that decodes but breaks
  // the acceptance rules gives the client's invalidJSON instead.
  const auto undecodable = onWorker([&] { return f.client.rebuildProRes({"/in/a.mov", "/o", "/o.json", false}); });
  ASSERT_FALSE(undecodable.ok());
  ASSERT_NE(undecodable.error().systemError(), nullptr) << describe(undecodable.error());
  EXPECT_EQ(undecodable.error().systemError()->kind, common::ErrorKind::invalid_data);
  // A failed run: its status and message, whatever it printed.
  f.play("*\tprint-out\t" + kRebuild + "\n*\tprint-err\tno movie here\n*\texit\t4\n");
  // What was printed is a report that decodes well, which shows that the exit status outranks the
  // output. The message is the error text without its line end.
  const auto failed = onWorker([&] { return f.client.rebuildProRes({"/in/a.mov", "/o", "/o.json", false}); });
  ASSERT_FALSE(failed.ok());
  ASSERT_TRUE(failed.error().is(Case::commandFailed)) << describe(failed.error());
  EXPECT_EQ(failed.error().clientError()->status(), 4);
  EXPECT_EQ(failed.error().clientError()->message(), "no movie here");
  // A relative path runs nothing.
  std::filesystem::remove(f.argsFile);
  const auto relative = onWorker([&] { return f.client.firstVideoSample("clip.braw"); });
  ASSERT_FALSE(relative.ok());
  // The record of the earlier run was deleted just before the call, and a scripted run would write
  // it again, so its absence shows that the engine was not started.
  EXPECT_FALSE(fs::exists(f.argsFile));
}

TEST(EngineClientRunsTest, FirstVideoSampleAcceptance) {
  Fixture f;
  // Accepted is an index of schema 1 with exactly one BRAW track whose first sample holds 1 to
  // 268,435,456 bytes (256 MiB). A second BRAW track is refused even when it has no samples, and
  // an empty first sample is not passed over for the next one. An empty optional marks a case that
  // must be refused.
  const struct {
    const char* name;
    std::string index;
    std::optional<app::FirstVideoSample> accepted;
  } cases[] = {
      {"one BRAW track", indexOf(track(false, sample(8, 9)) + "," + track(true, sample(4096, 1000) + "," + sample(5096, 7))),
       app::FirstVideoSample{4096, 1000}},
      {"largest first sample", indexOf(track(true, sample(48, 268'435'456))), app::FirstVideoSample{48, 268'435'456}},
      {"first sample too large", indexOf(track(true, sample(48, 268'435'457))), std::nullopt},
      {"empty first sample", indexOf(track(true, sample(48, 0) + "," + sample(48, 10))), std::nullopt},
      {"no sample", indexOf(track(true, "")), std::nullopt},
      {"two BRAW tracks", indexOf(track(true, sample(48, 10)) + "," + track(true, "")), std::nullopt},
      {"no BRAW track", indexOf(track(false, sample(48, 10))), std::nullopt},
      {"schema 2", indexOf(track(true, sample(48, 10)), 2), std::nullopt},
  };
  for (const auto& c : cases) {
    f.play("index\tprint-out\t" + c.index + "\n");
    const auto found = onWorker([&] { return f.client.firstVideoSample("/clips/a.braw"); });
    // Checked before the outcome, so the command line is held for the refused cases too.
    EXPECT_EQ(f.lastArguments(), (std::vector<std::string>{"index", "/clips/a.braw", "--format", "json"}));
    if (c.accepted) {
      ASSERT_TRUE(found.ok()) << c.name << ": " << describe(found.error());
      EXPECT_EQ(*found, *c.accepted) << c.name;
    } else {
      ASSERT_FALSE(found.ok()) << c.name;
      ASSERT_TRUE(found.error().is(Case::invalidJSON)) << c.name << ": " << describe(found.error());
      EXPECT_EQ(found.error().clientError()->message(), app::brawClipIndexText) << c.name;
    }
  }
  // A track without its kind: the decoder's error, naming the key.
  f.play("index\tprint-out\t" + indexOf(R"({"samples":[]})") + "\n");
  const auto unknownKind = onWorker([&] { return f.client.firstVideoSample("/clips/a.braw"); });
  ASSERT_FALSE(unknownKind.ok());
  ASSERT_NE(unknownKind.error().systemError(), nullptr) << describe(unknownKind.error());
  // The error gives the model's field name, isBrawVideo, and not the is_braw_video spelling of the
  // printed key.
  EXPECT_NE(unknownKind.error().systemError()->text().find("isBrawVideo"), std::string::npos)
      << unknownKind.error().systemError()->text();
}

// The samples after the first are only scanned, and what is no JSON among them is refused there.
TEST(EngineClientRunsTest, AnIndexRefusedInItsDroppedSamplesIsADecodingFailure) {
  Fixture f;
  // The first sample is acceptable by itself; the brace that closes inside an open bracket comes
  // only in the second. The run must fail all the same, so a result may not be handed out before
  // the rest has been scanned.
  f.play("index\tprint-out\t" + indexOf(track(true, sample(4096, 1000) + R"(,{"offset":[}]})")) + "\n");
  const auto found = onWorker([&] { return f.client.firstVideoSample("/clips/a.braw"); });
  ASSERT_FALSE(found.ok());
  ASSERT_NE(found.error().systemError(), nullptr) << describe(found.error());
  EXPECT_NE(found.error().systemError()->text().find("unbalanced brackets"), std::string::npos)
      << found.error().systemError()->text();
}

TEST(EngineClientRunsTest, AnIndexFarLargerThanItsOldCapIsReadAsItArrives) {
  Fixture f;
  // 60,000 samples of about 440 bytes: 26 MB, past the 16 MiB the whole index was once held in.
  const std::string item = R"({"index":1,"offset":9000,"size":1500,"pts":0,"dts":0,"note":")" +
                           std::string(360, 'n') + R"("})";
  f.play(streamOut("index", R"({"schema_version":1,"sample_tables":{"tracks":[{"is_braw_video":true,"samples":[)" +
                                    sample(4096, 1234) + ",",
                   item, 60'000, "]}]}}"));
  const auto found = onWorker([&] { return f.client.firstVideoSample("/clips/long.braw"); });
  ASSERT_TRUE(found.ok()) << describe(found.error());
  EXPECT_EQ(*found, (app::FirstVideoSample{4096, 1234}));
}

TEST(EngineClientRunsTest, ASynthesisSummaryPastItsOldCapIsReadAsItArrives) {
  Fixture f;
  // 72 MB of per-frame segments the summary does not name, then its slice damage: what the
  // model names is kept, the rest skipped.
  const std::string segment = R"({"frame":1,"offset":4096,"bytes":")" + std::string(1000, 's') + R"("})";
  // Each segment is 1,036 bytes and a comma, so 70,000 of them come to about 72.6 million bytes.
  // That is more than the 67,108,864 at which a rebuild report is refused, so a synthesis summary
  // is not held to that cap.
  f.play(streamOut("synthesize-video-only", kSummaryHead + R"(,"segments":[)", segment, 70'000, "]}"));
  const auto summary = onWorker([&] { return f.client.synthesizeVideoOnly({"/p.pack", "/t.braw", "/o.braw", "/r.json"}); });
  ASSERT_TRUE(summary.ok()) << describe(summary.error());
  EXPECT_EQ(summary->videoFrames, 3);
  EXPECT_EQ(summary->outputSha256, std::string(64, 'b'));
  EXPECT_EQ(f.lastArguments().front(), "synthesize-video-only");

  // The second form writes into the decode clip's file; the sound form runs its own command.
  f.play("*\tprint-out\t" + kSummaryHead + "}\n");
  const app::DecodeClip clip = EngineClient::previewClip(f.scratch.path() / "preview folder", "clip one.braw");
  EXPECT_EQ(clip.named, f.scratch.path() / "preview folder" / "clip one.braw");
  // previewClip only puts the path together; making the folder is not part of it.
  EXPECT_FALSE(fs::exists(clip.named.parent_path()));
  // The name is joined as text. With the path operator an absolute name would replace the folder
  // and give /etc/passwd; here the result stays below /a. Path comparison takes repeated slashes
  // as one.
  EXPECT_EQ(EngineClient::previewClip("/a", "/etc/passwd").named, fs::path("/a//etc/passwd"));
  const auto intoClip = onWorker([&] { return f.client.synthesizeVideoOnly("/p.pack", "/t.braw", clip, "/r.json"); });
  ASSERT_TRUE(intoClip.ok()) << describe(intoClip.error());
  const auto arguments = f.lastArguments();
  // Looks for the clip's file anywhere among the arguments, so the place of the output option may
  // change without breaking this test.
  EXPECT_NE(std::find(arguments.begin(), arguments.end(), clip.named.string()), arguments.end());
  // Filled field by field; the members not set here keep their defaults.
  app::engine_commands::SynthesizeWithSound withSound;
  withSound.framePack = "/p.pack";
  withSound.profileTemplate = "/t.braw";
  withSound.soundPack = "/s.pack";
  withSound.soundManifest = "/s.json";
  withSound.output = "/o.braw";
  withSound.report = "/r.json";
  const auto sound = onWorker([&] { return f.client.synthesizeWithSound(withSound); });
  ASSERT_TRUE(sound.ok()) << describe(sound.error());
  EXPECT_EQ(f.lastArguments().front(), "synthesize-with-sound");
}

TEST(EngineClientRunsTest, ProfileProbeMustKeepItsContractAndNameTheFile) {
  Fixture f;
  // Only the content of these files differs, and that is enough: the question is whether two paths
  // lead to the same file, which needs both to exist on disk.
  const fs::path clip = f.scratch.path() / "healthy.braw";
  const fs::path other = f.scratch.path() / "other.braw";
  app_test::writeBytes(clip, "clip");
  app_test::writeBytes(other, "other");
  fs::create_symlink(clip, f.scratch.path() / "link.braw");
  // The path is put into the JSON unescaped, so it must hold no quotes or backslashes. The size of
  // 123,456 bytes is not that of the four-byte clip, yet the probe is accepted: the client does
  // not compare the two.
  const auto probeOf = [](const fs::path& source, bool allFrames) {
    return std::string(R"({"schema_version":1,"coded_width":4096,"coded_height":2160,"slice_columns":2,)") +
           R"("slice_rows":8,"slice_height":272,"indexed_frame_count":24,"video_timescale":24000,)" +
           R"("constant_sample_delta":1001,"constant_timing":true,"sound_tracks":1,)" +
           R"("first_frame_structurally_validated":true,"all_frames_validated":)" + (allFrames ? "true" : "false") +
           R"(,"source_writes_performed":false,"source_path":")" + source.string() + R"(","size_bytes":123456})";
  };
  // The client is asked about the link each time, and the probe may name either the link or its
  // target. The last case names the right file but claims that all frames were validated, which
  // breaks the contract by itself.
  const struct {
    const char* name;
    std::string probe;
    bool accepted;
  } cases[] = {
      {"the file itself", probeOf(clip, false), true},
      {"the file through a link", probeOf(f.scratch.path() / "link.braw", false), true},
      {"another file", probeOf(other, false), false},
      {"a file that is not there", probeOf(f.scratch.path() / "gone.braw", false), false},
      {"every frame claimed", probeOf(clip, true), false},
  };
  for (const auto& c : cases) {
    f.play("probe-braw-profile\tprint-out\t" + c.probe + "\n");
    const auto probed = onWorker([&] { return f.client.probeBrawProfile(f.scratch.path() / "link.braw"); });
    if (c.accepted) {
      ASSERT_TRUE(probed.ok()) << c.name << ": " << describe(probed.error());
      EXPECT_EQ(probed->codedWidth, 4096);
    } else {
      ASSERT_FALSE(probed.ok()) << c.name;
      // A broken contract and a wrong file end in the same error and the same text, so a caller
      // cannot tell them apart by the message.
      ASSERT_TRUE(probed.error().is(Case::invalidJSON)) << c.name;
      EXPECT_EQ(probed.error().clientError()->message(), app::brawProfileProbeText) << c.name;
    }
  }
}

}  // namespace engine_client_runs_cases
}  // namespace
