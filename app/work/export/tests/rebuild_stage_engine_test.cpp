// The export's rebuilds with the real engine, its fixtures and the playback check: damaged
// ProRes, lost-index H.264, cut MPEG-2 and Canon RAW recordings rebuilt beside their copies, played
// through and counted by ffprobe against their receipts; a second export through app-probe
// takes new names, and the artifact is never changed.
#include <gtest/gtest.h>

#include <future>
#include <map>
#include <set>

#include "app/work/export/engine_rebuilds.h"
#include "app/work/export/rebuild_stage.h"
#include "build_paths.h"
#include "common/json.h"
#include "common/sha256.h"
#include "engine/tests/support/crm_builder.h"
#include "support/artifact_builders.h"
#include "support/bundle_builders.h"
#include "support/gz_file.h"
#include "support/program_process.h"
#include "support/scratch_dir.h"

namespace app::OriginalFileExport {
namespace {
namespace rebuild_stage_engine_cases {

namespace fs = std::filesystem;
using test_support::ArtifactBuilder;

// The suffix alone decides how a fixture is read: a name ending in .gz is unpacked, others are
// read as they lie, so callers get the recording's own bytes either way.
std::string fixture(const std::string& relative) {
  const std::string path = std::string(DOVRIN_ENGINE_TEST_DATA) + "/" + relative;
  return relative.ends_with(".gz") ? app_test::gunzipFile(path) : ::test_support::read_file(path);
}

// A QuickTime movie with its index atom zeroed where it lies.
std::string withoutIndex(std::string movie) {
  // The first occurrence of the four type letters is taken as the atom's header, whose size field
  // is the four bytes before it. Without a match, or with no room for that field, the result is an
  // empty string.
  const size_t type = movie.find("moov");
  if (type == std::string::npos || type < 4) return {};
  const auto at = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(movie[i])); };
  // The size is big-endian and counts the header too: bytes 00 00 02 10 give 528, so 528 bytes are
  // zeroed starting at the size field itself.
  const size_t size = at(type - 4) << 24 | at(type - 3) << 16 | at(type - 2) << 8 | at(type - 1);
  // Overwriting instead of erasing keeps the file length and the offsets of everything else. The
  // min stops the fill at the end of the movie when the stated size runs past it.
  std::fill_n(movie.begin() + static_cast<std::ptrdiff_t>(type - 4), std::min(size, movie.size() - (type - 4)), '\0');
  return movie;
}

// Pictures of a movie's first video stream, decoded and counted by ffprobe.
int64_t framesOf(const fs::path& movie) {
  const auto probe = ::test_support::run_program(
      "/usr/bin/ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                           "stream=nb_read_frames", "-of", "csv=p=0", movie.string()});
  // A failed probe gives -1, which cannot match a receipt's count because the test also requires
  // that count to be above zero.
  return probe.status == 0 ? std::stoll(probe.out) : -1;
}

// Keyed by full path, so comparing two maps shows added, removed or renamed files as well as
// changed bytes.
std::map<std::string, std::string> hashes(const fs::path& folder) {
  std::map<std::string, std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      out[entry.path().string()] = common::sha256_hex(::test_support::read_file(entry.path().string()));
  return out;
}

// Flattens the receipts folder: each file other than an engine report holds an array of receipts.
// A file that does not parse adds nothing, and the check on the kinds found would then show a kind
// that went missing.
std::vector<json::Value> receiptsIn(const fs::path& folder) {
  std::vector<json::Value> out;
  for (const std::string& name : ::test_support::list_dir(folder))
    if (!name.ends_with(".rebuild.json"))
      if (auto parsed = json::parse(::test_support::read_file((folder / name).string())); parsed.ok())
        for (const json::Value& receipt : *parsed->as_array()) out.push_back(receipt);
  return out;
}

TEST(RebuildStageEngine, DamagedRecordingsAreRebuiltBesideTheirCopiesAndPlay) {
  for (const char* tool : {"/usr/bin/ffprobe", "/usr/bin/ffmpeg"})
    if (!fs::exists(tool)) GTEST_SKIP() << tool << " is not installed (ffmpeg)";
  ::test_support::ScratchDir scratch;
  ArtifactBuilder artifact(scratch.path() / "A");
  // The failed validation is what sets a damaged recording apart from a healthy one here, and it
  // has to be set before the artifact is written.
  const auto damaged = [](ArtifactBuilder::File& file) { file.validation.set("passed", false); };
  artifact.add("avc_pcm.mov", fixture("lost_index/avc_pcm.mov.gz"));
  damaged(artifact.add("avc_pcm-lost.mov", fixture("lost_index/avc_pcm-lost.mov.gz")));
  damaged(artifact.add("prores_aac_tc.mov", withoutIndex(fixture("quicktime/prores_aac_tc.mov"))));
  const std::string mxf = fixture("mxf/m2_sd.mxf.gz");
  // Multiplying before dividing keeps the first two thirds: 900 bytes would leave 600.
  damaged(artifact.add("m2_sd.mxf", mxf.substr(0, mxf.size() * 2 / 3)));  // cut short
  crm_builder::Spec spec;
  spec.groups = 8;
  const crm_builder::Recording whole = crm_builder::build(spec);
  // Copied from the whole recording, so the healthy and the damaged file differ only by the damage
  // done next.
  crm_builder::Recording broken = whole;
  crm_builder::zero_index(broken);
  // One fill covers groups 3 and 4, starting at group 3 and running for both sizes. Of the eight
  // groups, 0 to 2 and 5 to 7 stay outside it, leaving material on both sides of the gap.
  crm_builder::fill(broken, broken.groups[3].position, broken.groups[3].size + broken.groups[4].size, 0x00);
  artifact.add("W0001.CRM", std::string(whole.bytes.begin(), whole.bytes.end()));
  damaged(artifact.add("C0001.CRM", std::string(broken.bytes.begin(), broken.bytes.end())));
  artifact.write();
  // Taken once the artifact is written and before the first export, for the comparison that closes
  // the test.
  const auto before = hashes(artifact.folder());

  const auto bundle = app_test::engineBundle(scratch.path() / "b", "Resources", app_test::realEngine());
  EngineClient client(MainBundle::of(bundle.tree.executable));
  const fs::path d = scratch.path() / "D";
  const CancellationToken token;
  CopyOptions options;
  options.token = token;
  const auto accept = [](const fs::path&) -> ExportStatus { return {}; };
  const Rebuilds rebuilds = engineRebuilds(client, accept, {}, token);
  // The engine client refuses the GUI thread; the export runs on a worker as in the application.
  const auto result = std::async(std::launch::async, [&] {
                        // The lambda borrows the test's locals by reference. Calling get() in the
                        // same statement waits for the worker, so they outlive its use of them.
                        return copy(artifact.folder(), d, rebuilds.references, accept, rebuilds.rebuild,
                                    rebuilds.rebuildPictures, rebuilds.rebuildRaw, {}, rebuilds.playback, options);
                      }).get();
  ASSERT_TRUE(result.ok()) << result.error().description().toStdString();
  // Each failure is reported without stopping the test, so a wrong count below appears together
  // with its cause.
  for (const QString& line : result->failures) ADD_FAILURE() << line.toStdString();
  // Two healthy recordings and four damaged ones: damaged files are copied as well as rebuilt.
  EXPECT_EQ(result->copied, 6);
  EXPECT_EQ(result->rebuilt, 1);
  EXPECT_EQ(result->pictureRebuilt, 2);
  EXPECT_EQ(result->canonRebuilt, 1);
  // The one rebuild and the two picture rebuilds; the Canon RAW one is not counted, and its
  // receipt says playback was not verified.
  EXPECT_EQ(result->rebuiltPlaying, 3);
  EXPECT_TRUE(fs::exists(d / "prores_aac_tc (rebuilt).mov"));
  EXPECT_TRUE(fs::exists(d / "avc_pcm-lost (rebuilt).mov"));
  EXPECT_TRUE(fs::exists(d / "C0001 (rebuilt).CRM"));
  // The MXF recording is rebuilt as a QuickTime movie, so its extension changes.
  EXPECT_TRUE(fs::exists(d / "m2_sd (rebuilt).mov"));

  // One engine report per recorded rebuild, and nothing else left in the receipts folder.
  const fs::path receiptsFolder = d / receiptsFolderName;
  size_t reports = 0;
  for (const std::string& name : ::test_support::list_dir(receiptsFolder)) {
    EXPECT_NE(name.front(), '.') << name;  // no partial file
    reports += name.ends_with(".rebuild.json") ? 1 : 0;
  }
  // One rebuild, two picture rebuilds and one Canon rebuild make four.
  EXPECT_EQ(reports, 4u);
  for (const std::string& name : ::test_support::list_dir(d)) EXPECT_NE(name.front(), '.') << name;

  std::set<std::string> kinds;
  for (const json::Value& receipt : receiptsIn(receiptsFolder)) {
    for (const char* kind : {"rebuild", "pictureRebuild", "rawRebuild"})
      if (receipt.find(kind)) kinds.insert(kind);
    const json::Value& validation = *receipt.find("validation");
    const fs::path output = *receipt.find("outputPath")->as_string();
    if (receipt.find("rebuild") || receipt.find("pictureRebuild")) {
      EXPECT_EQ(*validation.find("playback")->as_string(), "plays") << output;
      const int64_t decoded = *validation.find("playbackDecodedPictures")->as_i64();
      EXPECT_GT(decoded, 0);
      // ffprobe counts the output file afresh, so the receipt's number is checked against the
      // movie itself and not only against the receipt's own expected count.
      EXPECT_EQ(framesOf(output), decoded) << output;
      EXPECT_EQ(*validation.find("playbackExpectedPictures")->as_i64(), decoded);
    }
    if (receipt.find("rawRebuild")) {
      EXPECT_EQ(*validation.find("validationScope")->as_string(), "rebuilt_from_whole_raw_frames");
      EXPECT_FALSE(*validation.find("playbackVerified")->as_bool());
    }
  }
  // The checks in the loop run only for receipts that carry a matching key, so an empty folder
  // would pass them. This proves that each kind was met.
  EXPECT_EQ(kinds, (std::set<std::string>{"rebuild", "pictureRebuild", "rawRebuild"}));
  EXPECT_EQ(rebuildNotes(*result, true).size() >= 3, true);

  // The same artifact again, through app-probe: the copies take numbered names, and their
  // rebuilds are named after them.
  const auto second =
      ::test_support::run_program(DOVRIN_APP_PROBE, {"export", artifact.folder().string(), d.string(), "--rebuild",
                                                     "--bundle", bundle.tree.executable.parent_path().parent_path()
                                                                     .parent_path().string()});
  // The line break ends the number, so "rebuilt 12" would not match. The counts equal the first
  // run's, although the folder already holds its files.
  EXPECT_NE(second.out.find("rebuilt 1\n"), std::string::npos) << second.out << second.err;
  EXPECT_NE(second.out.find("pictureRebuilt 2\n"), std::string::npos) << second.out;
  EXPECT_NE(second.out.find("canonRebuilt 1\n"), std::string::npos) << second.out;
  // The number belongs to the copy's name and the suffix follows it: "prores_aac_tc (2)" becomes
  // "prores_aac_tc (2) (rebuilt)".
  EXPECT_TRUE(fs::exists(d / "prores_aac_tc (2) (rebuilt).mov"));
  EXPECT_TRUE(fs::exists(d / "C0001 (2) (rebuilt).CRM"));
  // Compared only now, so one check covers both exports.
  EXPECT_EQ(hashes(artifact.folder()), before);
}

}  // namespace rebuild_stage_engine_cases
}  // namespace
}  // namespace app::OriginalFileExport
