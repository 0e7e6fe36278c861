// The restore of a helper's extraction folder: the evidence and folder refusals (before any engine
// run, no folder made), and with the real engine and the validator's double the whole restore,
// its reuse of the recovery folder and a stop after the synthesis that keeps what was accepted.
#include <gtest/gtest.h>

#include <QUrl>
#include <QUuid>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "app/base/core/localization.h"
#include "app/clients/engine/tests/client_tests.h"
#include "app/work/jobs/physical_restore.h"
#include "app/work/jobs/recovery_steps.h"
#include "app/work/jobs/tests/recovery_fixture.h"
#include "app/model/app_model_error.h"
#include "build_paths.h"
#include "common/json.h"
#include "common/sha256.h"
#include "support/gz_file.h"
#include "support/helper_report.h"
#include "support/movie_builder.h"

namespace {
namespace physical_restore_cases {

namespace fs = std::filesystem;
using app_test::writeBytes;
using helper_protocol::HelperPhysicalExtractionStatusResponse;

std::string caseText(app::AppModelError::Case kind) {
  return app::AppModelError{kind, {}}.errorDescription().toStdString();
}
std::string stopped(const std::string& reason) {
  return app::localized("Fysiek herstel stopte veilig: %@", QString::fromStdString(reason)).toStdString();
}
std::string evidenceStop() { return stopped(caseText(app::AppModelError::Case::physicalExtractionEvidenceUnsafe)); }
std::string folderStop() { return stopped(app::localized("De herstelmap is geen bestaande lokale map.").toStdString()); }

std::string newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower().toStdString(); }

std::set<std::string> names(const fs::path& folder) {
  std::set<std::string> out;
  for (const auto& entry : fs::directory_iterator(folder)) out.insert(entry.path().filename());
  return out;
}
size_t countMatching(const std::set<std::string>& all, const std::function<bool(const std::string&)>& test) {
  size_t count = 0;
  for (const auto& name : all) count += test(name);
  return count;
}

// A folder as the helper hands one over: the pack and the manifest 0400, the folder 0500, and
// the status that names it.
struct HandedOver {
  fs::path folder;
  HelperPhysicalExtractionStatusResponse status;
};

HandedOver handOver(const fs::path& root, int64_t group, const std::string& pack, const std::string& manifest,
                    int64_t frames) {
  HandedOver out;
  out.status.extractionId = newId();
  out.folder = root / out.status.extractionId;
  fs::create_directories(out.folder);
  const fs::path packFile = out.folder / ("group-" + std::to_string(group) + ".frames.bin");
  writeBytes(packFile, pack);
  writeBytes(out.folder / "extraction.json", manifest);
  ::chmod(packFile.c_str(), 0400);
  ::chmod((out.folder / "extraction.json").c_str(), 0400);
  ::chmod(out.folder.c_str(), 0500);
  out.status.scanJobId = newId();
  out.status.groupId = group;
  out.status.state = "completed";
  out.status.phase = "completed";
  out.status.artifactReady = true;
  out.status.artifactDirectory = out.folder.string();
  out.status.outputBytes = pack.size();
  out.status.expectedOutputBytes = pack.size();
  out.status.expectedFrameCount = frames;
  out.status.outputSha256 = common::sha256_hex(pack);
  return out;
}

// Lets a test change the handed-over folder.
struct Writable {
  explicit Writable(fs::path folder) : folder(std::move(folder)) { ::chmod(this->folder.c_str(), 0700); }
  ~Writable() { ::chmod(folder.c_str(), 0500); }
  fs::path folder;
};

struct RestoreFixture : app_test::RecoveryFixture {
  using RecoveryFixture::RecoveryFixture;

  void chooseFolders() {
    workspace = scratch.path() / "workspace";
    fs::create_directories(workspace);
    model->setWorkspaceURL(QUrl::fromLocalFile(QString::fromStdString(workspace.string())));
    const fs::path profile = scratch.path() / "profile.braw";
    const auto clip = movie_builder::braw_movie(movie_builder::reference_clip({}));
    writeBytes(profile, std::string(clip.bytes.begin(), clip.bytes.end()));
    model->setReferenceURL(QUrl::fromLocalFile(QString::fromStdString(profile.string())));
  }
  void restore(const HelperPhysicalExtractionStatusResponse& status) {
    run(app::restorePhysicalExtraction(*model, status));
    EXPECT_FALSE(model->restoringPhysicalExtractionId().has_value());
  }
  fs::path recoveries() const { return workspace / "physical-recoveries"; }
  bool nothingKept() const {
    return model->physicalSynthesisReports().empty() && model->physicalSdkValidationReports().empty() &&
           model->physicalPreviewReports().empty();
  }

  fs::path workspace;
};

// Evidence that does not hold stops the restore before anything is made; the engine (the
// stand-in, told nothing) is never asked.
TEST(PhysicalRestoreTest, EvidenceThatDoesNotHoldStopsBeforeAnyFolder) {
  RestoreFixture f;
  f.chooseFolders();
  const std::string pack(4'096, '\x5a');
  const std::string manifest = R"({"frames":[]})";
  const fs::path outside = f.scratch.path() / "outside.json";
  writeBytes(outside, manifest);

  struct Case {
    const char* name;
    std::function<void(HandedOver&)> spoil;
  };
  const std::vector<Case> cases = {
      {"running", [](HandedOver& h) { h.status.state = "running"; }},
      {"not released", [](HandedOver& h) { h.status.artifactReady = false; }},
      {"no folder", [](HandedOver& h) { h.status.artifactDirectory.reset(); }},
      {"not the helper's id", [](HandedOver& h) { h.status.extractionId = "../escape"; }},
      {"another size", [](HandedOver& h) { h.status.outputBytes += 1; }},
      {"another digest", [](HandedOver& h) { h.status.outputSha256 = common::sha256_hex(std::string("other")); }},
      {"no digest", [](HandedOver& h) { h.status.outputSha256.reset(); }},
      {"pack a link",
       [&](HandedOver& h) {
         Writable open(h.folder);
         const fs::path packFile = h.folder / "group-1.frames.bin";
         const fs::path real = f.scratch.path() / (h.status.extractionId + ".bin");
         fs::rename(packFile, real);
         fs::create_symlink(real, packFile);
       }},
      {"empty manifest",
       [](HandedOver& h) {
         Writable open(h.folder);
         fs::resize_file(h.folder / "extraction.json", 0);
       }},
      {"manifest over its bound",
       [](HandedOver& h) {
         Writable open(h.folder);
         fs::resize_file(h.folder / "extraction.json", app::physicalManifestLimit(12) + 1);
       }},
      {"manifest linked out of the folder",
       [&](HandedOver& h) {
         Writable open(h.folder);
         fs::remove(h.folder / "extraction.json");
         fs::create_symlink(outside, h.folder / "extraction.json");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HandedOver handed = handOver(f.scratch.path() / "helper", 1, pack, manifest, 12);
    c.spoil(handed);
    f.model->setNotice(QStringLiteral("earlier"));
    f.restore(handed.status);
    EXPECT_EQ(f.error(), evidenceStop());
    EXPECT_EQ(f.notice(), "");
    EXPECT_FALSE(fs::exists(f.recoveries()));
    EXPECT_TRUE(f.nothingKept());
  }

  // The bound grows with the group: the same manifest passes for a group of 13 frames, and the
  // restore goes on to the synthesis (which the silent stand-in fails).
  HandedOver longer = handOver(f.scratch.path() / "helper", 1, pack, manifest, 13);
  {
    Writable open(longer.folder);
    fs::resize_file(longer.folder / "extraction.json", app::physicalManifestLimit(12) + 1);
  }
  f.restore(longer.status);
  EXPECT_NE(f.error(), evidenceStop());
  EXPECT_TRUE(fs::is_directory(f.recoveries() / longer.status.extractionId));
}

// No reference, no workspace, and a recovery folder path that holds anything but a plain folder
// stop the restore with their own reasons, before any engine run; a restore under way keeps
// every message as it is.
TEST(PhysicalRestoreTest, MissingChoicesAndARecoveryPathThatIsNoFolder) {
  RestoreFixture f;
  f.chooseFolders();
  const std::string pack(1'000, '\x11');
  HandedOver handed = handOver(f.scratch.path() / "helper", 3, pack, "{}", 2);

  const auto reference = f.model->referenceURL();
  f.model->setReferenceURL(std::nullopt);
  f.restore(handed.status);
  EXPECT_EQ(f.error(), stopped(caseText(app::AppModelError::Case::healthyProfileMissing)));
  f.model->setReferenceURL(reference);

  const auto workspace = f.model->workspaceURL();
  f.model->setWorkspaceURL(std::nullopt);
  f.restore(handed.status);
  EXPECT_EQ(f.error(), folderStop());
  f.model->setWorkspaceURL(workspace);
  EXPECT_FALSE(fs::exists(f.recoveries()));

  const fs::path folder = f.recoveries() / handed.status.extractionId;
  const fs::path elsewhere = f.scratch.path() / "elsewhere";
  fs::create_directories(elsewhere);
  fs::create_directories(f.recoveries());
  for (const auto& [name, place] : std::vector<std::pair<std::string, std::function<void()>>>{
           {"a file", [&] { writeBytes(folder, "x"); }},
           {"a link to a folder", [&] { fs::create_symlink(elsewhere, folder); }},
       }) {
    SCOPED_TRACE(name);
    fs::remove(folder);
    place();
    f.restore(handed.status);
    EXPECT_EQ(f.error(), folderStop());
    EXPECT_TRUE(f.nothingKept());
    EXPECT_TRUE(names(elsewhere).empty());
  }

  f.model->setRestoringPhysicalExtractionId(QStringLiteral("another"));
  f.model->setGlobalError(QStringLiteral("kept"));
  f.model->setNotice(QStringLiteral("kept too"));
  f.run(app::restorePhysicalExtraction(*f.model, handed.status));
  EXPECT_EQ(f.error(), "kept");
  EXPECT_EQ(f.notice(), "kept too");
  EXPECT_EQ(f.model->restoringPhysicalExtractionId(), QStringLiteral("another"));
}

// The real engine on the committed extraction: restored twice into the same recovery folder,
// then stopped after its synthesis twice: without the RAW SDK, and by a verdict that failed.
struct RealRestore : RestoreFixture {
  RealRestore() : RestoreFixture(app_test::realEngine()) {
    chooseFolders();
    model->subscribe({app::AppModel::Property::physicalSynthesisReports}, model.get(), [this] { answerValidation(); });
    model->subscribe({app::AppModel::Property::physicalSdkValidationReports}, model.get(), [this] { answerPreview(); });
  }

  // The committed extraction of a whole 12-frame group off a read-only loop device, handed over
  // as the helper does (the sound file beside the pack).
  HandedOver extractedGroup() {
    const std::string data = std::string(DOVRIN_APP_TEST_DATA) + "/physical_extraction/";
    const std::string pack = app_test::gunzipFile(data + "group-1.frames.bin.gz");
    const std::string written = app_test::gunzipFile(data + "extraction.json.gz");
    const std::string sound = app_test::gunzipFile(data + "group-1.sound.bin.gz");
    EXPECT_FALSE(pack.empty());
    HandedOver handed = handOver(scratch.path() / "helper", 1, pack, "", 12);
    Writable open(handed.folder);
    // The helper's engine writes the folder it hands over, so the manifest names that folder:
    // the folder the fixture was made in becomes this one.
    const auto parsed = json::parse(written);
    EXPECT_TRUE(parsed.ok());
    const std::string made = fs::path(*parsed.value().find("output")->find("path")->as_string()).parent_path();
    std::string manifest = written;
    for (size_t at = manifest.find(made); at != std::string::npos; at = manifest.find(made, at))
      manifest.replace(at, made.size(), handed.folder.string()), at += handed.folder.string().size();
    ::chmod((handed.folder / "extraction.json").c_str(), 0600);
    writeBytes(handed.folder / "extraction.json", manifest);
    ::chmod((handed.folder / "extraction.json").c_str(), 0400);
    writeBytes(handed.folder / "group-1.sound.bin", sound);
    ::chmod((handed.folder / "group-1.sound.bin").c_str(), 0400);
    return handed;
  }

  bool failingVerdict = false;  // the SDK's validator answers that its frames did not decode

  void answerValidation() {
    for (const auto& [id, report] : model->physicalSynthesisReports()) {
      test_support::HelperReport answer(report.synthesis.videoFrames);
      if (failingVerdict)
        answer.set("decoded", "false").set("processed", "false").set("failure_stage", "\"decode\"").set(
            "api_result", "\"0x80004005\"");
      validatorAnswers(report, answer);
    }
  }
  void answerPreview() {
    for (const auto& [id, report] : model->physicalSynthesisReports()) validatorRenders(report);
  }
};

TEST(PhysicalRestoreTest, RestoresIntoTheWorkspaceTwiceThenStopsAfterTheSynthesis) {
  RealRestore f;
  const HandedOver handed = f.extractedGroup();
  const std::string id = handed.status.extractionId;
  const QString key = QString::fromStdString(id);
  const std::set<std::string> helperFiles = names(handed.folder);

  f.restore(handed.status);
  ASSERT_EQ(f.error(), "");
  EXPECT_EQ(f.notice(), app::localized("Groep #%@ is als video-only BRAW opgebouwd, door de officiële SDK gevalideerd "
                                       "en als watermerkpreview klaargezet.",
                                       QString::number(handed.status.groupId))
                            .toStdString());
  const fs::path folder = f.recoveries() / id;
  struct stat made {};
  ASSERT_EQ(::stat(f.recoveries().c_str(), &made), 0);
  EXPECT_EQ(made.st_mode & 07777, 0700u);
  ASSERT_EQ(::stat(folder.c_str(), &made), 0);
  EXPECT_EQ(made.st_mode & 07777, 0700u);

  const auto starts = [&](const std::string& prefix) {
    return [prefix](const std::string& name) { return name.starts_with(prefix); };
  };
  const auto ends = [&](const std::string& suffix) {
    return [suffix](const std::string& name) { return name.ends_with(suffix); };
  };
  std::set<std::string> first = names(folder);
  EXPECT_EQ(countMatching(first, ends("-video-only-braw.braw")), 1u);
  EXPECT_EQ(countMatching(first, starts("recovery-run-" + id + "-")), 4u)  // the BRAW, two reports, the double's answer
      << ::testing::PrintToString(first);
  EXPECT_EQ(countMatching(first, ends("-video-only-braw.json")), 1u);
  EXPECT_EQ(countMatching(first, ends("-sdk-validation.json")), 1u);
  EXPECT_EQ(countMatching(first, starts("customer-preview-")), 1u);

  ASSERT_TRUE(f.model->physicalSynthesisReports().contains(key));
  ASSERT_TRUE(f.model->physicalSdkValidationReports().contains(key));
  ASSERT_TRUE(f.model->physicalPreviewReports().contains(key));
  const app::SynthesisRunReport synthesis = f.model->physicalSynthesisReports().at(key);
  EXPECT_EQ(fs::path(synthesis.synthesis.output).parent_path(), folder);
  EXPECT_TRUE(f.model->physicalSdkValidationReports().at(key).passed);
  const app::WatermarkedPreviewReport preview = f.model->physicalPreviewReports().at(key);
  EXPECT_EQ(fs::path(preview.outputDirectory).parent_path(), folder);
  EXPECT_TRUE(fs::path(preview.outputDirectory).filename().string().starts_with("customer-preview-"));
  EXPECT_TRUE(fs::exists(fs::path(preview.outputDirectory) / "preview-report.json"));
  EXPECT_FALSE(preview.frames.empty());
  for (const auto& frame : preview.frames) EXPECT_TRUE(fs::is_regular_file(frame.path)) << frame.path;

  // A second restore reuses the folder and adds new names beside the first ones.
  f.restore(handed.status);
  ASSERT_EQ(f.error(), "");
  std::set<std::string> second = names(folder);
  for (const auto& name : first) EXPECT_TRUE(second.contains(name)) << name;
  EXPECT_EQ(countMatching(second, ends("-video-only-braw.braw")), 2u);
  EXPECT_EQ(countMatching(second, starts("customer-preview-")), 2u);
  const std::string firstPreview = preview.outputDirectory;
  EXPECT_NE(f.model->physicalPreviewReports().at(key).outputDirectory, firstPreview);

  // Without the RAW SDK the restore stops after the synthesis: its new report is kept, the
  // earlier verdict and preview stay, nothing is removed.
  const auto earlierVerdict = f.model->physicalSdkValidationReports().at(key).reportPath;
  const auto earlierPreview = f.model->physicalPreviewReports().at(key).outputDirectory;
  f.runtime.reset();
  f.restore(handed.status);
  EXPECT_TRUE(f.error().starts_with(stopped(""))) << f.error();
  EXPECT_GT(f.error().size(), stopped("").size());
  EXPECT_EQ(f.notice(), "");
  const std::set<std::string> third = names(folder);
  for (const auto& name : second) EXPECT_TRUE(third.contains(name)) << name;
  EXPECT_EQ(countMatching(third, ends("-video-only-braw.braw")), 3u);
  EXPECT_EQ(f.model->physicalSynthesisReports().at(key).reportPath.find(folder.string()), 0u);
  EXPECT_NE(f.model->physicalSynthesisReports().at(key).synthesis.output, synthesis.synthesis.output);
  EXPECT_EQ(f.model->physicalSdkValidationReports().at(key).reportPath, earlierVerdict);
  EXPECT_EQ(f.model->physicalPreviewReports().at(key).outputDirectory, earlierPreview);

  // A verdict that did not pass releases nothing: the new synthesis is kept, the earlier verdict
  // and preview stay.
  f.runtime = "5.1";
  f.failingVerdict = true;
  f.restore(handed.status);
  EXPECT_EQ(f.error(), stopped(caseText(app::AppModelError::Case::automaticRestoreValidationFailed)));
  EXPECT_EQ(countMatching(names(folder), ends("-video-only-braw.braw")), 4u);
  EXPECT_EQ(f.model->physicalSdkValidationReports().at(key).reportPath, earlierVerdict);
  EXPECT_EQ(f.model->physicalPreviewReports().at(key).outputDirectory, earlierPreview);

  // The helper's folder is as it was handed over.
  EXPECT_EQ(names(handed.folder), helperFiles);
}

}  // namespace physical_restore_cases
}  // namespace
