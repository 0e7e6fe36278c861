// The wizard's road as root against the real helper and the real engine, on the guided road's
// card shown as a USB disk: "search this disk" ends with a completed scan, catalog and carve, the
// carve told of the catalog, the model's file list equal to the catalog the helper handed over
// and scene preparation started for the scan; after the search, the chosen named files and the
// JPEG only the carve found are restored onto a second card, byte for byte, each with a receipt,
// nothing outside the disk's folder, the helper's hand-overs emptied, the card untouched.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/json.h"
#include "support/guided_road.h"
#include "support/guided_road_card.h"
#include "support/program_session.h"
#include "support/scratch_dir.h"

namespace app_test {
namespace {
namespace guided_road_cases {

namespace fs = std::filesystem;
using helper_test::Findings;

// One file of a catalog as the driver lists the model's and as the helper's document holds it:
// "<id> <valid bytes> <first extent's start or -> <folder>|<name>".
struct Listed {
  std::string id;
  uint64_t start = 0;
  std::string folder, name;
};

Listed listed(const std::string& line) {
  Listed file;
  std::istringstream fields(line);
  std::string bytes, start, where;
  fields >> file.id >> bytes >> start;
  std::getline(fields >> std::ws, where);
  if (start != "-") file.start = std::stoull(start);
  const auto bar = where.rfind('|');
  file.folder = where.substr(0, bar);
  file.name = bar == std::string::npos ? std::string() : where.substr(bar + 1);
  return file;
}

// The catalog document's files in the driver's form, sorted.
std::vector<std::string> documentFiles(const std::string& path) {
  std::vector<std::string> lines;
  auto document = json::parse(test_support::read_file(path));
  const json::Value* files = document.ok() ? document.value().find("files") : nullptr;
  if (files == nullptr || files->as_array() == nullptr) return lines;
  for (const json::Value& file : *files->as_array()) {
    const auto text = [&file](std::string_view key) {
      const json::Value* value = file.find(key);
      if (value == nullptr) return std::string("(missing)");
      if (const auto number = value->as_u64()) return std::to_string(*number);
      return value->as_string() ? *value->as_string() : std::string("(other)");
    };
    const json::Value* extents = file.find("extents");
    std::string start = "-";
    if (extents && extents->as_array() && !extents->as_array()->empty())
      if (const json::Value* first = extents->as_array()->front().find("start_offset"))
        start = std::to_string(first->as_u64().value_or(0));
    lines.push_back(text("file_id") + " " + text("valid_data_length_bytes") + " " + start + " " +
                    text("directory_path") + "|" + text("file_name"));
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

// The bytes the card was given for a catalogued file: by its path on the volume, or, for the
// entry sets renamed afterwards, by their new name.
std::optional<std::string> laidBytes(const GuidedRoadCard& card, const Listed& file) {
  std::string folder = file.folder.empty() || file.folder.front() != '/' ? "/" + file.folder : file.folder;
  if (folder.back() != '/') folder += '/';
  if (const auto named = card.named.find(folder + file.name); named != card.named.end()) return named->second;
  if (const auto renamed = card.renamed.find(file.name); folder == "/NAMES/" && renamed != card.renamed.end())
    return renamed->second;
  return std::nullopt;
}

// The card and the walk on it; the reason when the machine cannot give them.
struct Walked {
  std::optional<GuidedRoadCard> card;
  GuidedRoadWalk walk;
  std::string imageSha256;
  std::string skipped;
};

Walked walk(const test_support::ScratchDir& scratch, bool restoring) {
  Walked walked;
  walked.card = makeGuidedRoadCard(scratch, walked.skipped);
  if (!walked.card) return walked;
  walked.imageSha256 = helper_test::sha256OfFile(walked.card->image);
  walked.walk = walkGuidedRoad(scratch, *walked.card, restoring);
  walked.skipped = walked.walk.skipped;
  return walked;
}

TEST(GuidedRoad, SearchingTheCardEndsWithScanCatalogAndCarveAndStartsScenePreparation) {
  if (::geteuid() != 0) GTEST_SKIP() << "the helper runs as root with loop devices: run as root";
  test_support::ScratchDir scratch;
  const Walked walked = walk(scratch, false);
  if (!walked.skipped.empty()) GTEST_SKIP() << walked.skipped;
  const GuidedRoadCard& card = *walked.card;
  const std::string& results = walked.walk.results;
  ASSERT_EQ(walked.walk.run.code, 0) << "the walk stopped at step " << walked.walk.run.code;
  const auto found = [&results](const std::string& key) { return Findings::first(results, key); };
  EXPECT_EQ(found("ready"), "yes");
  EXPECT_EQ(found("selected"), found("identity"));
  EXPECT_EQ(found("protected"), found("identity"));
  EXPECT_EQ(found("search_error"), "(none)");
  // The scan, the catalog and the carve completed, and the search's finish handed the scan on to
  // scene preparation.
  const std::string job = found("job");
  EXPECT_EQ(found("scan"), job + " completed");
  EXPECT_EQ(found("catalog_state"), "completed");
  EXPECT_EQ(found("carve_state"), "completed");
  EXPECT_EQ(found("scene_preparation"), job);
  // The model's file list is the catalog the helper handed over, and holds every file of the
  // card, the four with names no file system tool writes included.
  std::vector<std::string> model = Findings::all(results, "catalog_file");
  std::sort(model.begin(), model.end());
  ASSERT_TRUE(fs::exists(scratch.file("catalog.json"))) << found("catalog_path");
  EXPECT_EQ(model, documentFiles(scratch.file("catalog.json")));
  size_t laid = 0;
  std::vector<uint64_t> catalogued;
  for (const std::string& line : model) {
    const Listed file = listed(line);
    catalogued.push_back(file.start);
    if (laidBytes(card, file)) ++laid;
  }
  EXPECT_EQ(laid, card.named.size() + card.renamed.size()) << testing::PrintToString(model);
  // The carve was given the catalog: what it found where a catalogued file begins it counts as
  // known by name; the JPEG laid into free space it found alone.
  std::vector<std::string> carved = Findings::all(results, "carved_file");
  size_t known = 0;
  bool laidFound = false;
  for (const std::string& line : carved) {
    std::istringstream fields(line);
    std::string id, kind;
    uint64_t start = 0, length = 0;
    fields >> id >> start >> length >> kind;
    const bool atCatalogued = std::find(catalogued.begin(), catalogued.end(), start) != catalogued.end();
    EXPECT_EQ(kind, atCatalogued ? "known" : "nameless") << line;
    known += kind == "known";
    if (start == card.laidOffset) laidFound = kind == "nameless" && length == card.laid.size();
  }
  EXPECT_TRUE(laidFound) << testing::PrintToString(carved);
  EXPECT_GE(known, 1u) << testing::PrintToString(carved);
  EXPECT_EQ(found("carve_known"), std::to_string(known));
  // Not a byte of the card changed.
  EXPECT_EQ(walked.walk.run.deviceSha256, walked.imageSha256);
}

// Every receipt below `root`: the copy it names, relative to `root`'s parent folder as the
// namespace had it at `mounted`, with the digest it gives.
std::map<std::string, std::string> receipts(const fs::path& root, const std::string& mounted) {
  std::map<std::string, std::string> digests;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || entry.path().parent_path().filename() != "Reelkeep receipts") continue;
    auto document = json::parse(test_support::read_file(entry.path().string()));
    if (!document.ok() || document.value().as_array() == nullptr) continue;
    for (const json::Value& receipt : *document.value().as_array()) {
      const json::Value* output = receipt.find("outputPath");
      const json::Value* digest = receipt.find("outputSha256");
      if (!output || !output->as_string() || !digest || !digest->as_string()) continue;
      std::string path = *output->as_string();
      if (path.rfind(mounted + "/", 0) == 0) path = path.substr(mounted.size() + 1);
      digests[path] = *digest->as_string();
    }
  }
  return digests;
}

TEST(GuidedRoad, TheChosenFilesAndTheNamelessJpegAreRestoredOntoAnotherCardWithReceipts) {
  if (::geteuid() != 0) GTEST_SKIP() << "the helper runs as root with loop devices: run as root";
  test_support::ScratchDir scratch;
  const Walked walked = walk(scratch, true);
  if (!walked.skipped.empty()) GTEST_SKIP() << walked.skipped;
  const GuidedRoadCard& card = *walked.card;
  const std::string& results = walked.walk.results;
  ASSERT_EQ(walked.walk.run.code, 0) << "the walk stopped at step " << walked.walk.run.code;
  const auto found = [&results](const std::string& key) { return Findings::first(results, key); };
  ASSERT_EQ(found("scene_preparation"), found("job")) << found("catalog_state") << " " << found("carve_state");
  // The four small files under the odd names hold text, a format no check knows: said once, as
  // the one line of the named files' restore.
  EXPECT_EQ(found("files_failures"),
            "4 originele bestanden zijn gecontroleerd, maar hun formaat kon niet worden nagekeken. Controleer ze in "
            "de software van de cameramaker.");
  EXPECT_EQ(found("carves_failures"), "(none)");
  EXPECT_EQ(found("read_failures"), "(none)");
  // Nothing outside the disk's folder on the second card.
  const std::vector<std::string> entries = Findings::all(results, "destination_entry");
  ASSERT_FALSE(entries.empty());
  const std::string folder = entries.front().substr(2);
  EXPECT_EQ(folder.rfind("Reelkeep - ", 0), 0u) << folder;
  for (const std::string& entry : entries)
    EXPECT_TRUE(entry == "d " + folder || entry.rfind("d " + folder + "/", 0) == 0 ||
                entry.rfind("f " + folder + "/", 0) == 0)
        << entry;
  const fs::path disk = fs::path(walked.walk.destination) / folder;
  const std::map<std::string, std::string> receipted = receipts(walked.walk.destination, "/run/guided-road/second");
  // Every chosen named file, as the card was given it, under its safe path, with its receipt.
  std::map<std::string, Listed> catalogued;
  for (const std::string& line : Findings::all(results, "catalog_file")) catalogued[listed(line).id] = listed(line);
  const std::vector<std::string> staged = Findings::all(results, "staged_file");
  EXPECT_EQ(staged.size(), card.named.size() + card.renamed.size());
  for (const std::string& line : staged) {
    const std::string id = line.substr(0, line.find(' ')), relative = line.substr(line.find(' ') + 1);
    const auto bytes = laidBytes(card, catalogued[id]);
    ASSERT_TRUE(bytes) << line;
    const fs::path copy = disk / "Bestanden" / relative;
    EXPECT_TRUE(fs::is_regular_file(copy)) << copy;
    EXPECT_TRUE(test_support::read_file(copy.string()) == *bytes) << copy;
    const std::string path = fs::relative(copy, walked.walk.destination).string();
    EXPECT_EQ(receipted.count(path), 1u) << path;
    if (receipted.count(path)) {
      EXPECT_EQ(receipted.at(path), helper_test::sha256OfFile(copy.string())) << path;
    }
  }
  // The JPEG only the carve found: the carve report's range of the card, with its receipt.
  std::string nameless;
  for (const std::string& line : Findings::all(results, "carved_file")) {
    std::istringstream fields(line);
    std::string id, start, length, kind, relative;
    fields >> id >> start >> length >> kind >> relative;
    if (kind == "nameless") nameless = relative;
  }
  EXPECT_EQ(nameless.rfind("Images/carved-", 0), 0u) << nameless;
  EXPECT_TRUE(nameless.ends_with(".jpg")) << nameless;
  uint64_t start = 0, end = 0;
  auto report = json::parse(test_support::read_file(scratch.file("carve.json")));
  const json::Value* carvedFiles = report.ok() ? report.value().find("files") : nullptr;
  ASSERT_TRUE(carvedFiles && carvedFiles->as_array()) << "carve.json";
  for (const json::Value& file : *carvedFiles->as_array())
    if (file.find("start_offset") && file.find("start_offset")->as_u64() == card.laidOffset) {
      start = card.laidOffset;
      end = file.find("end_offset_exclusive")->as_u64().value_or(0);
    }
  ASSERT_GT(end, start);
  const std::string range = test_support::read_file(card.image).substr(start, end - start);
  EXPECT_TRUE(range == card.laid);
  const fs::path carvedCopy = disk / "Zonder mapvermelding" / nameless;
  EXPECT_TRUE(test_support::read_file(carvedCopy.string()) == range) << carvedCopy;
  const std::string carvedPath = fs::relative(carvedCopy, walked.walk.destination).string();
  EXPECT_EQ(receipted.count(carvedPath), 1u) << carvedPath;
  // The restores counted what they copied; the helper's hand-overs are empty.
  EXPECT_EQ(found("files_copied"), std::to_string(staged.size()));
  EXPECT_EQ(found("carves_copied"), "1");
  EXPECT_EQ(Findings::all(results, "handed_over_entry"), std::vector<std::string>{});
  // Not a byte of the card changed.
  EXPECT_EQ(walked.walk.run.deviceSha256, walked.imageSha256);
}

}  // namespace guided_road_cases
}  // namespace
}  // namespace app_test
