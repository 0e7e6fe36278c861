// The saved selection exported end to end as root, on the prepared road's walk (support/
// prepared_road.h): once scene preparation has prepared the card, two fragments of the first
// recording are chosen (one plain, one with frames 120 and 121 repaired) and exported into a
// folder on the user's own disk through the application's own export, with the real helper
// reading their windows off the card, the real engine rebuilding them and the real 5.1 frame
// validator decoding them on the installed stand-in SDK: as repaired ProRes movies, judged from
// outside by ffprobe, and as rebuilt Blackmagic RAW files with their reports, decoded once more
// by the validator; then the repaired fragment is rebuilt again into the BRAW export's folder,
// where its publication fails and leaves the first files as they were.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/records/fragments/fragment_catalog.h"
#include "common/sha256.h"
#include "support/movie_probe.h"
#include "support/prepared_road.h"
#include "support/program_process.h"

namespace app_test {
namespace {
namespace export_road_cases {

namespace fs = std::filesystem;
using helper_test::Findings;

const std::vector<std::string> kChosen = {"g1-f0-99", "g1-f100-199"};

std::string text(const fs::path& file) { return test_support::read_file(file.string()); }

QJsonObject jsonObject(const std::string& bytes) {
  return QJsonDocument::fromJson(QByteArray::fromStdString(bytes)).object();
}

std::string member(const QJsonObject& object, const char* key) { return object.value(key).toString().toStdString(); }

std::set<std::string> names(const fs::path& folder) {
  std::set<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder)) found.insert(entry.path().filename().string());
  return found;
}

// What `sha256sum` says of the file.
std::string sha256sum(const fs::path& file) {
  const test_support::ProgramRun run = test_support::run_program("/usr/bin/sha256sum", {file.string()});
  return run.status == 0 ? run.out.substr(0, run.out.find(' ')) : "(sha256sum failed: " + run.err + ")";
}

// The output folder of an export, checked to be a new "Reelkeep <UUID>" folder right in the
// chosen folder; its copy in the walk's exports.
fs::path keptOutput(const PreparedRoadWalk& walk, const std::string& output) {
  const fs::path folder(output);
  EXPECT_EQ(folder.parent_path().filename(), "exports") << output;
  const std::string name = folder.filename().string();
  EXPECT_TRUE(name.starts_with("Reelkeep ")) << name;
  const std::string uuid = name.substr(std::min<size_t>(name.size(), 9));
  EXPECT_TRUE(app::isUuidText(uuid)) << name;
  EXPECT_FALSE(std::any_of(uuid.begin(), uuid.end(), [](char c) { return std::islower(static_cast<unsigned char>(c)); }))
      << name;
  return fs::path(walk.exports) / name;
}

// The walk, its exports ended and nothing of them left behind at the helper or in the workspace.
const PreparedRoadWalk* exportedWalk(const PreparedRoadWalk& walk) {
  if (!walk.skipped.empty()) return nullptr;
  EXPECT_EQ(walk.run.code, 0) << "the scenario stopped at step " << walk.run.code;
  const auto found = [&](const std::string& key) { return Findings::first(walk.results, key); };
  EXPECT_EQ(found("selection_ready"), "yes") << found("selection_issue");
  EXPECT_EQ(Findings::all(walk.results, "chosen"), kChosen);
  EXPECT_EQ(found("export_helper_extractions"), "0");
  EXPECT_EQ(Findings::all(walk.results, "extraction_entry"), std::vector<std::string>{});
  for (const std::string& entry : Findings::all(walk.results, "workspace_entry")) {
    EXPECT_EQ(entry.find("fragment-export-"), std::string::npos) << entry;
    EXPECT_EQ(entry.find("braw-export-"), std::string::npos) << entry;
  }
  return &walk;
}

// The scan's "export_fragment" lines, in order.
std::vector<QJsonObject> exportLines(const PreparedRoadWalk& walk) {
  std::vector<QJsonObject> lines;
  const std::string all = text(fs::path(walk.fragments) / "timings.jsonl");
  size_t start = 0;
  while (start < all.size()) {
    const size_t end = std::min(all.find('\n', start), all.size());
    const QJsonObject line = jsonObject(all.substr(start, end - start));
    if (line.value("kind").toString() == "export_fragment") lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

TEST_F(PreparedRoad, TheChosenFragmentsBecomeRepairedProResMoviesWithTheirReceiptsInANewFolder) {
  if (!walk().skipped.empty()) GTEST_SKIP() << walk().skipped;
  const PreparedRoadWalk* exported = exportedWalk(walk());
  ASSERT_NE(exported, nullptr);
  const auto found = [&](const std::string& key) { return Findings::first(walk().results, key); };
  std::cout << "ProRes export of 2 x 100 frames: " << found("prores_seconds") << " s\n";
  ASSERT_EQ(found("prores_started"), "yes");
  EXPECT_EQ(found("prores_message"),
            "2 Blackmagic RAW-opnamen zijn herbouwd en zonder watermerk bewaard. Alleen beeld: een ProRes-kopie bevat "
            "geen geluid.");
  EXPECT_EQ(found("prores_exported"), "2");
  EXPECT_EQ(found("prores_running"), "no");
  const std::string output = found("prores_output");
  EXPECT_EQ(Findings::all(walk().results, "prores_shown"), std::vector<std::string>{output});
  const fs::path folder = keptOutput(walk(), output);
  ASSERT_TRUE(fs::is_directory(folder)) << output;
  EXPECT_EQ(names(folder), (std::set<std::string>{"g1-f0-99.json", "g1-f0-99.mov", "g1-f100-199.json",
                                                  "g1-f100-199.mov"}));

  // Each movie as ffprobe sees it, and its receipt.
  const std::map<std::string, std::pair<std::string, std::string>> repairs = {
      {"g1-f0-99", {"0", "none"}},
      {"g1-f100-199",
       {"2", "damaged areas and dropped-out frames filled from neighbouring frames of the same recording"}}};
  for (const std::string& id : kChosen) {
    SCOPED_TRACE(id);
    const fs::path movie = folder / (id + ".mov");
    const QJsonObject receipt = jsonObject(text(folder / (id + ".json")));
    EXPECT_EQ(member(receipt, "fragment_id"), id);
    EXPECT_EQ(member(receipt, "output_sha256"), common::sha256_hex(text(movie)));
    EXPECT_EQ(member(receipt, "frames"), "100");
    EXPECT_EQ(member(receipt, "format"), "ProRes 422 MOV");
    EXPECT_EQ(member(receipt, "audio"), "none");
    EXPECT_EQ(member(receipt, "repaired_frames"), repairs.at(id).first);
    EXPECT_EQ(member(receipt, "repair"), repairs.at(id).second);
    if (id == "g1-f0-99") EXPECT_EQ(member(receipt, "rebuilt_share_of_picture"), "0%");
    else EXPECT_NE(member(receipt, "rebuilt_share_of_picture"), "0%");
    const std::optional<ProbedVideo> probed = probeVideo(movie.string());
    ASSERT_TRUE(probed) << "ffprobe (package ffmpeg) does not read " << movie;
    EXPECT_EQ(probed->codec, "prores");
    EXPECT_EQ(probed->profile, "Standard");
    EXPECT_EQ(probed->frames, 100);
    EXPECT_EQ(probed->audioStreams, 0);
    // The recording's own rate, as its frames carry it, and not a rounded or a guessed one.
    EXPECT_EQ(probed->frameRate, "24000/1001");
    EXPECT_EQ(member(receipt, "playback_fps"), "23.976023976023978");
    EXPECT_EQ(decodeComplaints(movie.string()).value_or(""), "");
  }

  // One timing line a fragment, every stage of the movie's road timed.
  const std::vector<QJsonObject> lines = exportLines(walk());
  ASSERT_GE(lines.size(), 2u);
  for (size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(lines[k].value("outcome").toString(), "exported");
    EXPECT_EQ(lines[k].value("frames").toInteger(), 100);
    EXPECT_EQ(lines[k].value("groupID").toInteger(), 1);
    const QJsonObject seconds = lines[k].value("seconds").toObject();
    for (const char* stage :
         {"profile", "extract", "reconstruct", "decode", "convert", "repair", "encode_and_verify", "receipt"})
      EXPECT_TRUE(seconds.contains(stage)) << stage;
  }
}

TEST_F(PreparedRoad, TheChosenFragmentsBecomeRebuiltBrawFilesThatAreNeverPublishedOverThemselves) {
  if (!walk().skipped.empty()) GTEST_SKIP() << walk().skipped;
  const PreparedRoadWalk* exported = exportedWalk(walk());
  ASSERT_NE(exported, nullptr);
  const auto found = [&](const std::string& key) { return Findings::first(walk().results, key); };
  const auto all = [&](const std::string& key) { return Findings::all(walk().results, key); };
  std::cout << "BRAW export of 2 x 100 frames: " << found("braw_seconds") << " s\n";
  ASSERT_EQ(found("braw_started"), "yes");
  const std::string message = found("braw_message");
  EXPECT_TRUE(message.starts_with("2 Blackmagic RAW-opnamen zijn herbouwd en zonder watermerk bewaard. ")) << message;
  EXPECT_EQ(found("braw_exported"), "2");
  const std::string output = found("braw_output");
  EXPECT_EQ(all("braw_shown"), std::vector<std::string>{output});
  // Two exports, two folders.
  EXPECT_NE(output, found("prores_output"));
  const fs::path folder = keptOutput(walk(), output);
  ASSERT_TRUE(fs::is_directory(folder)) << output;
  std::set<std::string> expected;
  for (const std::string& id : kChosen)
    for (const char* suffix : {".braw", ".synthesis.json", ".json"}) expected.insert(id + suffix);
  EXPECT_EQ(names(folder), expected);

  for (const std::string& id : kChosen) {
    SCOPED_TRACE(id);
    const QJsonObject report = jsonObject(text(folder / (id + ".json")));
    EXPECT_EQ(member(report, "fragment_id"), id);
    EXPECT_EQ(member(report, "output_sha256"), sha256sum(folder / (id + ".braw")));
    EXPECT_EQ(member(report, "frames"), "100");
    // The card's recordings hold no sound.
    EXPECT_EQ(member(report, "audio"), "none");
    const std::string rate = member(report, "playback_fps");
    EXPECT_NE(rate.find('.'), std::string::npos) << rate;
    EXPECT_GT(std::atof(rate.c_str()), 0.0) << rate;
    // The engine's synthesis report, published beside the file it describes.
    EXPECT_FALSE(jsonObject(text(folder / (id + ".synthesis.json"))).isEmpty());
  }
  // Every frame of the published file decodes: 100 decoded of the 100 the file states.
  EXPECT_EQ(found("validator_decoded"), "100 100");

  // Rebuilt again into the same folder: refused at its publication, the first files byte for byte
  // as they were and nothing added, no scratch folder left.
  const std::string again = found("again_outcome");
  std::cout << "the second rebuild into the same folder: " << again << "\n";
  EXPECT_TRUE(again.starts_with("failed ")) << again;
  EXPECT_NE(again.find("cannot publish create-new BRAW file"), std::string::npos) << again;
  EXPECT_EQ(all("again_file"), all("braw_file"));
  EXPECT_EQ(all("again_file").size(), expected.size());
  for (const std::string& entry : all("again_workspace_entry")) EXPECT_FALSE(entry.starts_with("braw-export-")) << entry;

  // The export's timing lines follow the movies' ones.
  const std::vector<QJsonObject> lines = exportLines(walk());
  ASSERT_EQ(lines.size(), 4u);
  for (size_t k = 2; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(lines[k].value("outcome").toString(), "exported");
    const QJsonObject seconds = lines[k].value("seconds").toObject();
    for (const char* stage : {"profile", "extract", "reconstruct", "decode", "receipt"})
      EXPECT_TRUE(seconds.contains(stage)) << stage;
  }
}

}  // namespace export_road_cases
}  // namespace
}  // namespace app_test
