// A deleted recording found on the guided road, as root against the real helper, the real engine
// and the real 5.1 frame validator on the installed stand-in SDK: the guided road's card with two
// recordings of coded frames, the second deleted. After the search the wizard's automatic preview
// of the deleted recording's group shows nine pictures and keeps them in the cache; the results
// page's run then restores it, rebuilt around a healthy recording of the same camera, with its
// verification record, together with every named file and the JPEG only the carve found, onto a
// second card; after a reset of the disk's session the preview comes from the cache alone.
//
// And a long recording the same way but with the validator's double: a card of its own holding one
// recording of 100,000 small frames, read whole through the helper and rebuilt by the guided
// restore's rebuild into one verified recording.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "build_paths.h"
#include "common/json.h"
#include "support/coded_recording.h"
#include "support/external_tool.h"
#include "support/extraction_road.h"
#include "support/guided_road.h"
#include "support/helper_report.h"
#include "support/installed_sdk.h"
#include "support/program_process.h"
#include "support/program_session.h"
#include "support/recording_road_card.h"
#include "support/scratch_dir.h"

namespace app_test {
namespace {
namespace guided_recording_road_cases {

namespace fs = std::filesystem;
using helper_test::Findings;


// A catalogued file as the driver lists it: "<id> <valid bytes> <first extent's start or ->
// <folder>|<name>"; its path on the volume.
std::pair<std::string, std::string> catalogued(const std::string& line) {
  std::istringstream fields(line);
  std::string id, bytes, start, where;
  fields >> id >> bytes >> start;
  std::getline(fields >> std::ws, where);
  const auto bar = where.rfind('|');
  std::string folder = where.substr(0, bar);
  if (folder.empty() || folder.front() != '/') folder = "/" + folder;
  if (folder.back() != '/') folder += '/';
  return {id, folder + (bar == std::string::npos ? std::string() : where.substr(bar + 1))};
}

// The bytes the card was given at `path`: its named files, the renamed entry sets by their new
// names, and the deleted recording.
std::optional<std::string> laidAt(const RecordingRoadCard& card, const std::string& path) {
  if (const auto named = card.road.named.find(path); named != card.road.named.end()) return named->second;
  if (path.rfind("/NAMES/", 0) == 0)
    if (const auto renamed = card.road.renamed.find(path.substr(7)); renamed != card.road.renamed.end())
      return renamed->second;
  if (path == card.deleted.path) return card.deleted.bytes;
  return std::nullopt;
}

// Every file entry of the image as sleuthkit's fls lists it, deleted ones included: its path on
// the volume ("/DCIM/...") and the entry's address for icat.
std::map<std::string, std::string> entryAddresses(const std::string& image) {
  std::map<std::string, std::string> addresses;
  const std::optional<std::string> listed = run_tool({"fls", "-r", "-p", image});
  EXPECT_TRUE(listed) << "fls";
  std::istringstream lines(listed.value_or(""));
  for (std::string line; std::getline(lines, line);) {
    const auto tab = line.find(":\t");
    if (line.rfind("r/r ", 0) != 0 || tab == std::string::npos) continue;
    std::string address = line.substr(line.rfind(' ', tab) + 1, tab - line.rfind(' ', tab) - 1);
    address = address.substr(0, address.find('('));
    addresses["/" + line.substr(tab + 2)] = address;
  }
  return addresses;
}

// The bytes [start, end) of `image` cut with dd.
std::string cut(const test_support::ScratchDir& scratch, const std::string& image, uint64_t start, uint64_t end) {
  const std::string out = scratch.file("cut.bin");
  const bool ran = run_tool({"dd", "if=" + image, "of=" + out, "iflag=skip_bytes,count_bytes",
                             "skip=" + std::to_string(start), "count=" + std::to_string(end - start), "status=none"})
                       .has_value();
  EXPECT_TRUE(ran) << "dd";
  return test_support::read_file(out);
}

// The video samples of a BRAW file as the engine's index lists them, one after another.
std::string indexedVideoSamples(const fs::path& movie) {
  const test_support::ProgramRun run =
      test_support::run_program(DOVRIN_DISK_ROAD_ENGINE, {"index", "--format", "json", movie.string()});
  EXPECT_EQ(run.status, 0) << run.err;
  auto document = json::parse(run.out);
  if (!document.ok()) return {};
  const json::Value* tables = document.value().find("sample_tables");
  const json::Value* tracks = tables ? tables->find("tracks") : nullptr;
  if (!tracks || !tracks->as_array()) return {};
  const std::string bytes = test_support::read_file(movie.string());
  std::string samples;
  for (const json::Value& track : *tracks->as_array()) {
    const json::Value* video = track.find("is_braw_video");
    if (!video || video->as_bool() != std::optional<bool>(true)) continue;
    for (const json::Value& sample : *track.find("samples")->as_array()) {
      const uint64_t offset = sample.find("offset")->as_u64().value_or(0);
      const uint64_t size = sample.find("size")->as_u64().value_or(0);
      EXPECT_LE(offset + size, bytes.size());
      if (offset + size <= bytes.size()) samples += bytes.substr(offset, size);
    }
  }
  return samples;
}

// The entries of `folder` (none when it is missing).
std::vector<std::string> entriesOf(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code failed;
  for (fs::directory_iterator it(folder, failed), end; !failed && it != end; it.increment(failed))
    names.push_back(it->path().filename().string());
  return names;
}

void restoresTheDeletedRecording() {
  test_support::ScratchDir scratch;
  std::string why;
  const std::optional<RecordingRoadCard> made = makeRecordingRoadCard(scratch, why);
  ASSERT_TRUE(made) << why;
  const RecordingRoadCard& card = *made;
  const std::string imageSha256 = helper_test::sha256OfFile(card.road.image);

  // The healthy recording and the work folder stand on the second card beside the destination:
  // in the walk's namespace no other disk is seen.
  const std::string second = guidedRoadSecondCard;
  GuidedRoadDriver driver;
  driver.road = "recording";
  driver.destinationFolder = "Hersteld";
  driver.folders = {"Werkmap"};
  driver.files = {{"Gezond/A001_C009.braw", card.healthy}};
  driver.arguments = {second + "/Gezond", second + "/Werkmap", std::to_string(card.deleted.frameCount)};
  driver.validator = DOVRIN_FRAMEVERIFY_5_1;
  driver.limit = std::chrono::seconds(900);
  // Room for the restore's reserve beside the work folder.
  driver.secondCardMiB = 1024;
  const GuidedRoadWalk walk = walkGuidedRoad(scratch, card.road, true, driver);
  const std::string destination = second + "/Hersteld";
  const fs::path workspace = fs::path(walk.destination) / "Werkmap";
  ASSERT_EQ(walk.skipped, "");
  ASSERT_EQ(walk.run.code, 0) << "the walk stopped at step " << walk.run.code;
  const std::string& results = walk.results;
  const auto found = [&results](const std::string& key) { return Findings::first(results, key); };
  const auto all = [&results](const std::string& key) { return Findings::all(results, key); };

  std::cout << "card " << found("identity") << " on " << walk.run.device << "\n";
  for (const std::string& group : all("found_group")) std::cout << "group " << group << "\n";
  ASSERT_EQ(found("scene_preparation"), found("job")) << found("catalog_state") << " " << found("carve_state");
  EXPECT_EQ(found("healthy_candidates"), "1") << found("healthy_error");

  // The deleted recording's group: its frames are the recording's, where the card holds them.
  std::istringstream groupLine(found("group"));
  std::string groupId;
  int64_t frames = 0;
  uint64_t start = 0, end = 0;
  groupLine >> groupId >> frames >> start >> end;
  ASSERT_EQ(frames, card.deleted.frameCount) << found("group");
  const std::string groupFrames = cut(scratch, card.road.image, start, end);
  EXPECT_TRUE(groupFrames == card.deleted.frames) << "the group's frames on the card";

  // The automatic preview: nine pictures, one cache entry, no work folder left.
  std::cout << "preview cache key " << found("preview_cache_key") << "\n";
  const std::vector<std::string> pictures = all("preview_picture");
  for (const std::string& size : pictures) std::cout << "preview picture " << size << "\n";
  std::cout << "preview status " << found("preview_status") << "\n";
  EXPECT_EQ(found("preview_status"), "available") << found("preview_detail") << " " << found("preview_technical");
  EXPECT_EQ(found("preview_samples"), "9/9");
  EXPECT_EQ(pictures, std::vector<std::string>(9, "256x144"));
  EXPECT_NE(found("preview_cache_key"), "(none)");
  EXPECT_EQ(entriesOf(workspace / "preview-cache-v1").size(), 1u);
  EXPECT_EQ(entriesOf(workspace / "simple-previews"), std::vector<std::string>{});

  // The results page's run: the recording rebuilt, checked frame by frame and copied with its
  // record, beside the named files and the nameless JPEG.
  EXPECT_EQ(found("preparation_running"), "no");
  EXPECT_EQ(found("restore_error"), "(none)");
  EXPECT_EQ(found("restore_notice"), "1 video hersteld en opgeslagen in " + destination + ".");
  EXPECT_EQ(found("recording_state"), "restored") << found("recording_detail") << " " << found("recording_technical");
  // Of the second card, the destination holds the disk's folder and nothing beside it.
  std::vector<std::string> entries;
  for (const std::string& entry : all("destination_entry")) {
    std::cout << "card entry " << entry << "\n";
    if (entry.substr(2).rfind("Hersteld/", 0) == 0) entries.push_back(entry.substr(0, 2) + entry.substr(11));
  }
  ASSERT_FALSE(entries.empty());
  const std::string folder = entries.front().substr(2);
  EXPECT_EQ(folder.rfind("Reelkeep - ", 0), 0u) << folder;
  for (const std::string& entry : entries)
    EXPECT_TRUE(entry == "d " + folder || entry.rfind("d " + folder + "/", 0) == 0 ||
                entry.rfind("f " + folder + "/", 0) == 0)
        << entry;
  const fs::path restored = fs::path(walk.destination) / "Hersteld" / folder;
  const std::string name = "Video " + groupId + " - 256x144.braw";
  EXPECT_EQ(found("recording_output"), destination + "/" + folder + "/" + name);
  const fs::path recording = restored / name;
  ASSERT_TRUE(fs::is_regular_file(recording)) << recording;
  const std::string recordingSha256 = helper_test::sha256OfFile(recording.string());
  EXPECT_EQ(found("recording_sha256"), recordingSha256);
  auto record = json::parse(test_support::read_file(recording.string() + ".verification.json"));
  ASSERT_TRUE(record.ok()) << "the verification record";
  const json::Value* checks = record.value().find("checks");
  ASSERT_NE(checks, nullptr);
  EXPECT_EQ(checks->find("complete")->as_bool(), std::optional<bool>(true));
  EXPECT_EQ(checks->find("failureCount")->as_u64(), std::optional<uint64_t>(0));
  EXPECT_EQ(checks->find("checkedFrames")->as_u64(), std::optional<uint64_t>(card.deleted.frameCount));
  EXPECT_EQ(*record.value().find("outputSha256")->as_string(), recordingSha256);
  EXPECT_TRUE(indexedVideoSamples(recording) == groupFrames) << "the rebuilt recording's video samples";
  std::cout << "record complete " << checks->find("complete")->as_bool().value_or(false) << ", failures "
            << checks->find("failureCount")->as_u64().value_or(0) << ", output " << recordingSha256 << "\n";

  // Every named file as the card was given it; every nameless file the carve's range of the card.
  std::map<std::string, std::string> paths;
  for (const std::string& line : all("catalog_file")) paths.insert(catalogued(line));
  const std::vector<std::string> staged = all("staged_file");
  EXPECT_GE(staged.size(), card.road.named.size() + card.road.renamed.size());
  // The files sleuthkit names alike are also compared with what icat reads of their entries.
  const std::map<std::string, std::string> addresses = entryAddresses(card.road.image);
  size_t compared = 0;
  for (const std::string& line : staged) {
    const std::string id = line.substr(0, line.find(' ')), relative = line.substr(line.find(' ') + 1);
    const auto bytes = laidAt(card, paths[id]);
    ASSERT_TRUE(bytes) << line << " " << paths[id];
    const fs::path copy = restored / "Bestanden" / relative;
    const std::string copied = test_support::read_file(copy.string());
    EXPECT_TRUE(copied == *bytes) << copy;
    if (const auto address = addresses.find(paths[id]); address != addresses.end()) {
      EXPECT_TRUE(run_tool({"icat", card.road.image, address->second}) == std::optional<std::string>(copied)) << copy;
      ++compared;
    }
  }
  EXPECT_GE(compared, card.road.named.size()) << testing::PrintToString(addresses);
  const std::string image = test_support::read_file(card.road.image);
  bool laid = false;
  for (const std::string& line : all("carved_file")) {
    std::istringstream fields(line);
    std::string id, kind, relative;
    uint64_t at = 0, length = 0;
    fields >> id >> at >> length >> kind >> relative;
    if (kind != "nameless") continue;
    const fs::path copy = restored / "Zonder mapvermelding" / relative;
    EXPECT_TRUE(test_support::read_file(copy.string()) == image.substr(at, length)) << copy;
    laid = laid || (at == card.road.laidOffset && image.substr(at, length) == card.road.laid);
  }
  EXPECT_TRUE(laid) << testing::PrintToString(all("carved_file"));
  EXPECT_EQ(found("read_failures"), "(none)");
  // The helper's hand-overs are empty, and so is the rebuild's folder of the extraction: its
  // accepted attempt went with the copy.
  EXPECT_EQ(all("handed_over_entry"), std::vector<std::string>{});
  const std::vector<std::string> extractions = entriesOf(workspace / "simple-recoveries");
  EXPECT_EQ(extractions.size(), 1u);
  for (const std::string& extraction : extractions)
    EXPECT_EQ(entriesOf(workspace / "simple-recoveries" / extraction), std::vector<std::string>{}) << extraction;

  // After a reset of the disk's session the group's preview comes from the cache alone.
  std::cout << "cached preview status " << found("cached_status") << ", helper extractions "
            << found("extractions_before_cached") << " then " << found("extractions_after_cached") << "\n";
  EXPECT_EQ(found("cached_status"), "available") << found("cached_detail") << " " << found("cached_technical");
  EXPECT_EQ(all("cached_picture").size(), 9u);
  EXPECT_EQ(found("cached_cache_key"), found("preview_cache_key"));
  EXPECT_EQ(found("extractions_after_cached"), found("extractions_before_cached"));
  EXPECT_EQ(entriesOf(workspace / "preview-cache-v1").size(), 1u);
  EXPECT_EQ(entriesOf(workspace / "simple-previews"), std::vector<std::string>{});

  // Not a byte of the card changed.
  EXPECT_EQ(walk.run.deviceSha256, imageSha256);
}

TEST(GuidedRoad, TheDeletedRecordingIsPreviewedCachedAndRestoredWithItsVerificationRecord) {
  if (::geteuid() != 0) GTEST_SKIP() << "the helper runs as root with loop devices: run as root";
  for (const char* tool : {"mkfs.exfat", "mount.exfat-fuse", "ffmpeg", "losetup", "dd", "fls", "icat"})
    if (!tool_available(tool)) GTEST_SKIP() << tool << " is not installed (scripts/setup installs it)";
  if (const auto skipped = withInstalledStandInSdk(restoresTheDeletedRecording)) GTEST_SKIP() << *skipped;
}

constexpr int64_t kLongFrames = 100'000;

void rebuildsTheLongRecording() {
  test_support::ScratchDir scratch;
  const helper_test::Recording recording =
      codedRecording(u"A001_C001.braw", kLongFrames, coded_recording::smallFrame);
  // Room for the recording behind the volume's own structures.
  GuidedRoadCard card;
  card.image = helper_test::writeCard(scratch, {recording}, (recording.bytes.size() + (uint64_t{3} << 20)) / 512 * 512);
  const std::string imageSha256 = helper_test::sha256OfFile(card.image);

  const std::string second = guidedRoadSecondCard;
  GuidedRoadDriver driver;
  driver.road = "rebuild";
  driver.destinationFolder = "Hersteld";
  driver.folders = {"Werkmap"};
  // The bundle's validators are the double: it answers for the healthy recording from a
  // scenario beside it, a clip of 25 pictures of the group's size, as the real one would.
  const std::string healthy = second + "/Gezond/A001_C009.braw";
  driver.files = {{"Gezond/A001_C009.braw", coded_recording::smallReferenceTemplate()},
                  {"Gezond/A001_C009.braw.json", test_support::HelperReport(25).sized(32, 16).text()},
                  {"Gezond/A001_C009.braw.scenario", "print " + healthy + ".json\n"}};
  driver.arguments = {healthy, second + "/Werkmap", std::to_string(kLongFrames)};
  // The rebuild checks the 100,000 frames in 11,112 validator runs of nine; a machine of two
  // processors runs them one at a time, about twelve minutes with the sanitized double.
  driver.limit = std::chrono::seconds(1800);
  driver.secondCardMiB = 1024;
  // The scan state of a long group outgrows the session's /var/lib.
  driver.stateRoom = "2g";
  const auto started = std::chrono::steady_clock::now();
  const GuidedRoadWalk walk = walkGuidedRoad(scratch, card, true, driver);
  ASSERT_EQ(walk.skipped, "");
  ASSERT_EQ(walk.run.code, 0) << "the walk stopped at step " << walk.run.code;
  const std::string& results = walk.results;
  const auto found = [&results](const std::string& key) { return Findings::first(results, key); };
  std::cout << "card " << found("identity") << " (" << recording.bytes.size() << " bytes of recording), walked in "
            << std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count()
            << " s, the rebuild in " << found("rebuild_seconds") << " s\n";
  for (const std::string& group : Findings::all(results, "found_group")) std::cout << "group " << group << "\n";
  ASSERT_EQ(found("scan_state"), "completed");
  ASSERT_EQ(found("extraction_state"), "completed") << found("extraction_error");

  std::istringstream groupLine(found("group"));
  std::string groupId;
  int64_t frames = 0;
  uint64_t start = 0, end = 0;
  groupLine >> groupId >> frames >> start >> end;
  ASSERT_EQ(frames, static_cast<int64_t>(kLongFrames)) << found("group");
  const std::string groupFrames = cut(scratch, card.image, start, end);
  EXPECT_TRUE(groupFrames == recording.frames) << "the group's frames on the card";

  EXPECT_EQ(found("rebuild_error"), "(missing)");
  ASSERT_EQ(found("recording_state"), "restored") << found("recording_detail") << " " << found("recording_technical");
  // One recording and its record in the disk's folder, nothing beside them.
  const fs::path restored = fs::path(walk.destination) / "Hersteld";
  const std::vector<std::string> folders = entriesOf(restored);
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_EQ(folders.front().rfind("Reelkeep - ", 0), 0u) << folders.front();
  const std::string name = "Video " + groupId + " - 32x16.braw";
  std::vector<std::string> files = entriesOf(restored / folders.front());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{name, name + ".verification.json"}));
  EXPECT_EQ(found("recording_output"), second + "/Hersteld/" + folders.front() + "/" + name);
  const fs::path rebuilt = restored / folders.front() / name;
  ASSERT_TRUE(fs::is_regular_file(rebuilt)) << rebuilt;
  const std::string rebuiltSha256 = helper_test::sha256OfFile(rebuilt.string());
  EXPECT_EQ(found("recording_sha256"), rebuiltSha256);
  auto record = json::parse(test_support::read_file(rebuilt.string() + ".verification.json"));
  ASSERT_TRUE(record.ok()) << "the verification record";
  const json::Value* checks = record.value().find("checks");
  ASSERT_NE(checks, nullptr);
  EXPECT_EQ(checks->find("complete")->as_bool(), std::optional<bool>(true));
  EXPECT_EQ(checks->find("failureCount")->as_u64(), std::optional<uint64_t>(0));
  EXPECT_EQ(checks->find("checkedFrames")->as_u64(), std::optional<uint64_t>(kLongFrames));
  EXPECT_EQ(*record.value().find("outputSha256")->as_string(), rebuiltSha256);
  EXPECT_TRUE(indexedVideoSamples(rebuilt) == groupFrames) << "the rebuilt recording's video samples";
  std::cout << "restored " << folders.front() << "/" << name << ": record complete, failures "
            << checks->find("failureCount")->as_u64().value_or(0) << ", output " << rebuiltSha256 << "\n";

  // The rebuild's work folder holds only what the test laid there for the double.
  const fs::path recoveries = fs::path(walk.destination) / "Werkmap" / "simple-recoveries";
  const std::vector<std::string> extractions = entriesOf(recoveries);
  ASSERT_EQ(extractions.size(), 1u);
  std::vector<std::string> left = entriesOf(recoveries / extractions.front());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"frame-0.json", "frame-0.ppm", "video-" + groupId + ".braw.scenario"}));
  // Not a byte of the card changed.
  EXPECT_EQ(walk.run.deviceSha256, imageSha256);
}

TEST(GuidedRoad, AHundredThousandFrameRecordingIsReadWholeRebuiltAndVerified) {
  if (::geteuid() != 0) GTEST_SKIP() << "the helper runs as root with loop devices: run as root";
  for (const char* tool : {"mkfs.exfat", "mount.exfat-fuse", "losetup", "dd"})
    if (!tool_available(tool)) GTEST_SKIP() << tool << " is not installed (scripts/setup installs it)";
  if (const auto skipped = withInstalledStandInSdk(rebuildsTheLongRecording)) GTEST_SKIP() << *skipped;
}

}  // namespace guided_recording_road_cases
}  // namespace
}  // namespace app_test
