// File catalogs and carves run by the helper, with the engine stand-in playing the engine's
// documents: the argument lists, the checks at the end of a run, the hand-over, the replies and
// the limits of every file the helper reads back. Everything runs as the test's own user, who
// stands in for root as the storage owner.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "helper/file_jobs/file_carve_jobs.h"
#include "helper/file_jobs/file_catalog_jobs.h"
#include "platform/power.h"
#include "support/standin.h"
#include "support/tree.h"

namespace {
namespace file_jobs_cases {

using namespace std::chrono_literals;
using helper::HelperFailure;
using helper_test::eventually;
using helper_test::StandInEngine;
using test_support::read_file;
using test_support::ScratchDir;

// Sixty-four characters, shared by the default requests, the device and the candidates lookup, so
// that they agree unless a test passes another identity.
const std::string identity(64, 'a');
// 1,048,576 bytes, the figure written out by hand in the expected argument lists and in some of
// the broken documents; changing it here means changing those too.
constexpr uint64_t diskSize = 1 << 20;

// A catalog the helper accepts with its default arguments; the failing cases vary schema or size.
// The counts agree with one another: 7 active and 3 deleted files make 10, and the kinds 4 + 2 + 1
// + 1 + 1 make the 9 extractable ones.
std::string catalogDocument(int schema = 1, uint64_t size = diskSize) {
  return "{\"schema_version\":" + std::to_string(schema) + ",\"source\":{\"path\":\"/dev/loop-test\",\"size_bytes\":" +
         std::to_string(size) +
         "},\"files\":[],\"summary\":{\"volume_count\":1,\"files_total\":10,\"active_files\":7,"
         "\"deleted_file_hypotheses\":3,\"extractable_files\":9,\"video_files\":4,\"image_files\":2,\"audio_files\":1,"
         "\"document_files\":1,\"other_files\":1,\"total_extractable_bytes\":123456}}";
}

// The carve counterpart, whose source carries no path. Its 11 hits differ on purpose from the 6 of
// progressDocument, so a status shows which of the two files its number was taken from. The kinds
// 5 + 2 + 1 + 0 make the 8 complete files.
std::string carveDocument(int schema = 1, uint64_t size = diskSize) {
  return "{\"schema_version\":" + std::to_string(schema) + ",\"source\":{\"size_bytes\":" + std::to_string(size) +
         "},\"hits\":[],\"summary\":{\"hits\":11,\"complete_files\":8,\"video_files\":5,\"image_files\":2,"
         "\"audio_files\":1,\"document_files\":0,\"directory_entry_known\":3}}";
}

// Basis points go in unchecked, so that a test can write values outside 0 to 10,000 and see how
// the status bounds them.
std::string progressDocument(int64_t basisPoints, int64_t hits = 6) {
  return "{\"schema_version\":1,\"phase\":\"carving\",\"phase_completed_bytes\":4096,\"phase_total_bytes\":8192,"
         "\"overall_basis_points\":" + std::to_string(basisPoints) + ",\"hits\":" + std::to_string(hits) +
         ",\"completed\":false}";
}

const std::string readCheckDocument =
    "{\"schema_version\":1,\"stretches\":2,\"bytes_read_twice\":65536,\"blocks_compared\":16,\"blocks_differing\":1}";

// One scenario line for `subcommand`.
std::string step(const std::string& subcommand, std::initializer_list<std::string> fields) {
  // Fields are separated by tabs and the line ends with a newline, so steps can be joined with +:
  // {"exit", "1"} for catalog-files becomes "catalog-files\texit\t1\n".
  std::string line = subcommand;
  for (const auto& f : fields) line += "\t" + f;
  return line + "\n";
}

// Uses lstat, so a link would report its own mode and not its target's. The mask drops the file
// type and keeps the permission, set-id and sticky bits. A missing file fails the test and yields
// 0.
mode_t modeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

class FileJobsTest : public ::testing::Test {
 protected:
  FileJobsTest() : engine_("") {
    std::filesystem::permissions(scratch_.path(), std::filesystem::perms(0755));
    device_.identitySha256 = identity;
    device_.deviceIdentifier = "loop-test";
    device_.rawDevicePath = "/dev/loop-test";
    device_.sizeBytes = diskSize;
    device_.logicalSectorSizeBytes = 512;
    // A duplicate, so that trusted_ owns a descriptor of its own: a test can replace it, which
    // closes the duplicate, while engine_ keeps the one it opened.
    trusted_.descriptor = platform::UniqueFd(::dup(engine_.descriptor()));
    trusted_.path = engine_.path();
    catalogs_ = std::make_shared<helper::FileCatalogCoordinator>(settings("catalogs"));
    // The lookup captures the fixture and reads candidates_ when it is called, so a test may set
    // the path long after the coordinator was made. A different identity, size or owner gets
    // nothing.
    carves_ = std::make_shared<helper::FileCarveCoordinator>(
        settings("carves"), [this](const std::string& id, uint64_t size, uint32_t owner) -> std::optional<std::string> {
          if (id == identity && size == diskSize && owner == me_) return candidates_;
          return std::nullopt;
        });
  }

  // Both coordinators get the same supervisor and sleep guard but separate storage roots. The body
  // of the constructor calls this, when the members it uses already exist.
  helper::FileJobSettings settings(const std::string& name) {
    return helper::FileJobSettings{scratch_.file(name), me_, {supervisor_, guard_}};
  }

  // Only the identity varies with `disk`; size and sector size keep matching device_. Tests pass
  // different identities to run several catalogs that do not count as the same disk.
  helper_protocol::HelperFileCatalogStartRequest catalogRequest(const std::string& disk = identity) const {
    return helper_protocol::HelperFileCatalogStartRequest::make(disk, diskSize, 512, true, false);
  }
  helper_protocol::HelperFileCarveStartRequest carveRequest(std::optional<std::string> catalogId = std::nullopt) const {
    return helper_protocol::HelperFileCarveStartRequest::make(identity, diskSize, 512, std::move(catalogId), true,
                                                              false);
  }

  // Runs one catalog from start to end and returns its last status. A refused start fails the test
  // and returns an empty response, so the caller's checks go on without an id. The first wait
  // follows this job's state, the second the whole coordinator; after both, the next run meets no
  // work left over from this one.
  helper_protocol::HelperFileCatalogStatusResponse runCatalog(const std::string& scenario,
                                                              const std::string& disk = identity) {
    engine_.setScenario(scenario);
    auto started = catalogs_->start(catalogRequest(disk), me_, device_, trusted_);
    EXPECT_TRUE(started.ok()) << (started.ok() ? "" : started.error().text());
    if (!started.ok()) return {};
    const std::string id = started.value().catalogId;
    EXPECT_TRUE(eventually([&] { return !helper::JobState::isActive(catalogs_->status(id, me_).state); }));
    EXPECT_TRUE(eventually([&] { return !catalogs_->hasActiveWork(); }));
    return catalogs_->status(id, me_);
  }

  // Works as runCatalog does. The catalog and the candidates are handed to start beside the
  // request, which itself names no catalog here, so what reaches the engine's arguments comes from
  // these two parameters.
  helper_protocol::HelperFileCarveStatusResponse runCarve(const std::string& scenario,
                                                          std::optional<helper::CompletedFileCatalog> catalog = {},
                                                          std::optional<std::string> candidates = {}) {
    engine_.setScenario(scenario);
    auto started = carves_->start(carveRequest(), me_, catalog, candidates, device_, trusted_);
    EXPECT_TRUE(started.ok()) << (started.ok() ? "" : started.error().text());
    if (!started.ok()) return {};
    const std::string id = started.value().carveId;
    EXPECT_TRUE(eventually([&] { return !helper::JobState::isActive(carves_->status(id, me_).state); }));
    EXPECT_TRUE(eventually([&] { return !carves_->hasActiveWork(); }));
    return carves_->status(id, me_);
  }

  // Storage is laid out as root, owner's user id, job id: for user 1000 a catalog lies in
  // catalogs/1000/<id>. Tests that look into a job's folder depend on this layout.
  std::string catalogFolder(const std::string& id) const { return scratch_.file("catalogs/" + std::to_string(me_) + "/" + id); }
  std::string carveFolder(const std::string& id) const { return scratch_.file("carves/" + std::to_string(me_) + "/" + id); }

  // The test's user is both storage owner and requester; me_ + 1 plays the other user. Members are
  // built in this order and destroyed in reverse, so power_ must stay above guard_, which is built
  // from it, and both above the coordinators.
  const uint32_t me_ = ::getuid();
  ScratchDir scratch_;
  StandInEngine engine_;
  platform::TestPowerAssertions power_;
  helper::EngineSleepGuard guard_{power_};
  helper::Supervisor supervisor_;
  helper::EnginePreflight::EngineDevice device_;
  helper::TrustedEngine trusted_;
  std::optional<std::string> candidates_;
  // Made last, so gone first: a run that ends later finds no coordinator and does nothing.
  std::shared_ptr<helper::FileCatalogCoordinator> catalogs_;
  std::shared_ptr<helper::FileCarveCoordinator> carves_;
};

// The three steps are carried out by a single engine run: it records its arguments, then writes
// the two files at the paths those arguments name.
TEST_F(FileJobsTest, CatalogCompletesAndIsHandedOver) {
  const std::string args = scratch_.file("args");
  const auto done = runCatalog(step("catalog-files", {"args", args}) +
                               step("catalog-files", {"write", "--report", catalogDocument()}) +
                               step("catalog-files", {"write", "--read-check", readCheckDocument}));
  ASSERT_EQ(done.state, "completed") << done.errorCode.value_or("");
  EXPECT_EQ(done.phase, "completed");
  const std::string folder = catalogFolder(done.catalogId);
  // The recorded list has one argument per line, beginning with the program's path. Comparing the
  // whole text also fixes the order and rules out extra arguments. Both output paths must lie in
  // the job's own folder.
  EXPECT_EQ(read_file(args), engine_.path() + "\ncatalog-files\n/dev/loop-test\n--device-size\n1048576\n--sector-size\n512\n"
                             "--acknowledge-source-unmounted\n--report\n" + folder + "/catalog.json\n--read-check\n" +
                             folder + "/read-check.json\n--format\ntext\n");
  EXPECT_EQ(done.filesTotal, 10);
  EXPECT_EQ(done.activeFiles, 7);
  EXPECT_EQ(done.deletedFileHypotheses, 3);
  EXPECT_EQ(done.extractableFiles, 9);
  EXPECT_EQ(done.videoFiles, 4);
  EXPECT_EQ(done.imageFiles, 2);
  EXPECT_EQ(done.audioFiles, 1);
  EXPECT_EQ(done.documentFiles, 1);
  EXPECT_EQ(done.otherFiles, 1);
  EXPECT_EQ(done.totalExtractableBytes, 123456u);
  EXPECT_EQ(done.catalogPath, folder + "/catalog.json");
  EXPECT_TRUE(done.artifactReady);
  EXPECT_FALSE(done.errorCode);
  ASSERT_TRUE(done.readStability);
  EXPECT_EQ(done.readStability->blocksDiffering, 1u);
  // The hand-over leaves the files readable by their owner and writable by nobody, and the folder
  // at 0500, so that names in it cannot be added or removed without changing its mode first.
  EXPECT_EQ(modeOf(folder + "/catalog.json"), 0400u);
  EXPECT_EQ(modeOf(folder + "/engine.log"), 0400u);
  EXPECT_EQ(modeOf(folder), 0500u);
  // The read-twice check is not handed over: it keeps the mode the engine gave it.
  EXPECT_NE(modeOf(folder + "/read-check.json"), 0400u);

  auto completed = catalogs_->completedCatalog(done.catalogId, me_);
  ASSERT_TRUE(completed.ok());
  EXPECT_EQ(completed.value().catalog, folder + "/catalog.json");
  EXPECT_EQ(completed.value().directory, folder);
  // The same id under another user is refused, although the catalog is complete: the owner is part
  // of the lookup.
  EXPECT_FALSE(catalogs_->completedCatalog(done.catalogId, me_ + 1).ok());
}

// Two kinds of failure are told apart. An engine that exits with a non-zero status or dies by a
// signal gives catalog_failed, even when a valid catalog lies in the folder; one that exits
// cleanly but leaves a catalog that does not pass the checks gives catalog_report_invalid.
TEST_F(FileJobsTest, CatalogEndsThatFail) {
  struct Case {
    std::string name;
    std::string scenario;
    std::string code;
  };
  // The broken documents differ from a good one in one respect where possible. Another size is one
  // sector more, 1,049,088 bytes. The source without its path borrows the summary of the good
  // document. The link leads to a file holding a valid catalog, so it is refused for being a link
  // and not for its contents.
  const std::vector<Case> cases = {
      {"exit 1 with a valid catalog", step("catalog-files", {"write", "--report", catalogDocument()}) +
                                          step("catalog-files", {"exit", "1"}),
       "catalog_failed"},
      {"exit 2", step("catalog-files", {"exit", "2"}), "catalog_failed"},
      {"killed", step("catalog-files", {"write", "--report", catalogDocument()}) + step("catalog-files", {"signal", "9"}),
       "catalog_failed"},
      {"schema 2", step("catalog-files", {"write", "--report", catalogDocument(2)}), "catalog_report_invalid"},
      {"another size", step("catalog-files", {"write", "--report", catalogDocument(1, diskSize + 512)}),
       "catalog_report_invalid"},
      {"no catalog", "catalog-files\tprint-out\tnothing\n", "catalog_report_invalid"},
      {"not JSON", step("catalog-files", {"write", "--report", "{\"schema_version\":1,"}), "catalog_report_invalid"},
      {"a summary missing a count",
       step("catalog-files",
            {"write", "--report",
             "{\"schema_version\":1,\"source\":{\"path\":\"x\",\"size_bytes\":1048576},\"summary\":{\"files_total\":1}}"}),
       "catalog_report_invalid"},
      {"a source without its path",
       step("catalog-files", {"write", "--report", "{\"schema_version\":1,\"source\":{\"size_bytes\":1048576},\"summary\":" +
                                                       catalogDocument().substr(catalogDocument().find("{\"volume"))}),
       "catalog_report_invalid"},
      {"a link in place of the catalog",
       step("catalog-files", {"write", "--read-check", catalogDocument()}) +
           step("catalog-files", {"link", "--report", "read-check.json"}),
       "catalog_report_invalid"},
  };
  // Ten cases give the last characters '0' to '9'. An eleventh would give ':', which is not a
  // hexadecimal digit, so more cases need another way to build the identity.
  int disk = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A disk each: the runs overlap nothing, and each is its own catalog.
    const auto done = runCatalog(c.scenario, std::string(63, 'b') + static_cast<char>('0' + disk++));
    EXPECT_EQ(done.state, "failed");
    EXPECT_EQ(done.phase, "failed");
    EXPECT_EQ(done.errorCode, c.code);
    EXPECT_FALSE(done.artifactReady);
    EXPECT_FALSE(done.catalogPath);
    // Holds also for the cases that wrote a valid catalog before failing: its counts must not show
    // in the status.
    EXPECT_FALSE(done.filesTotal);
    // Nothing was handed over.
    EXPECT_EQ(modeOf(catalogFolder(done.catalogId)), 0700u);
    EXPECT_FALSE(catalogs_->completedCatalog(done.catalogId, me_).ok());
  }
}

// The engine waits for the gate file, so the job stays running while the test itself writes the
// engine's record. The status is asked again after each change and must judge the file as it is at
// that moment.
TEST_F(FileJobsTest, ReadCheckIsReadOnlyWithinItsLimits) {
  const std::string gate = scratch_.file("gate");
  engine_.setScenario(step("catalog-files", {"wait-for", gate}));
  auto started = catalogs_->start(catalogRequest(), me_, device_, trusted_);
  ASSERT_TRUE(started.ok()) << started.error().text();
  const std::string id = started.value().catalogId;
  EXPECT_EQ(started.value().state, "running");
  EXPECT_EQ(started.value().phase, "reading_directories");
  EXPECT_FALSE(started.value().readStability);
  const std::string readCheck = catalogFolder(id) + "/read-check.json";
  // Padded with spaces to exactly 4,096 bytes. JSON allows white space after the value, so one
  // space more leaves the contents valid and crosses the size limit alone.
  const std::string padded = readCheckDocument + std::string(4096 - readCheckDocument.size(), ' ');
  struct Case {
    std::string name;
    std::string bytes;
    bool read;
  };
  for (const auto& c : std::vector<Case>{{"empty", "", false},
                                         {"4,096 bytes", padded, true},
                                         {"4,097 bytes", padded + " ", false},
                                         {"not decodable", "{\"schema_version\":1}", false},
                                         {"never valid", "{\"schema_version\":1,\"stretches\":0,\"bytes_read_twice\":1,"
                                                         "\"blocks_compared\":1,\"blocks_differing\":0}",
                                          false}}) {
    SCOPED_TRACE(c.name);
    // Starting from no file gives each case a new one, with nothing left of the previous contents
    // or mode.
    std::filesystem::remove(readCheck);
    ScratchDir::write_at(readCheck, c.bytes);
    EXPECT_EQ(catalogs_->status(id, me_).readStability.has_value(), c.read);
  }
  // A link to a good record, and a record others may write, are not read.
  ScratchDir::write_at(scratch_.file("elsewhere.json"), readCheckDocument);
  std::filesystem::remove(readCheck);
  std::filesystem::create_symlink(scratch_.file("elsewhere.json"), readCheck);
  EXPECT_FALSE(catalogs_->status(id, me_).readStability);
  std::filesystem::remove(readCheck);
  ScratchDir::write_at(readCheck, readCheckDocument);
  ::chmod(readCheck.c_str(), 0666);
  EXPECT_FALSE(catalogs_->status(id, me_).readStability);
  ::chmod(readCheck.c_str(), 0644);
  // The same bytes are read again at 0644, so the mode alone caused the refusal above. It also
  // shows that the record is good just before the hard link is made.
  EXPECT_TRUE(catalogs_->status(id, me_).readStability);
  // Hard-linked elsewhere: a second name could be anything's.
  ASSERT_EQ(::link(readCheck.c_str(), scratch_.file("second-name").c_str()), 0);
  EXPECT_FALSE(catalogs_->status(id, me_).readStability);
  // Opening the gate lets the engine end. It wrote no catalog, so the outcome is of no interest;
  // the wait keeps the run from outlasting the test.
  ScratchDir::write_at(gate, "");
  EXPECT_TRUE(eventually([&] { return !catalogs_->hasActiveWork(); }));
}

// The gate holds the first catalog open, so the second request is certain to arrive while it runs.
TEST_F(FileJobsTest, OneCatalogOfADiskAtATimePerUser) {
  const std::string gate = scratch_.file("gate");
  engine_.setScenario(step("catalog-files", {"wait-for", gate}) +
                      step("catalog-files", {"write", "--report", catalogDocument()}));
  auto first = catalogs_->start(catalogRequest(), me_, device_, trusted_);
  ASSERT_TRUE(first.ok());
  EXPECT_TRUE(catalogs_->hasActiveWork());
  auto second = catalogs_->start(catalogRequest(), me_, device_, trusted_);
  ASSERT_FALSE(second.ok());
  EXPECT_TRUE(second.error().is(HelperFailure::catalogAlreadyRunning));
  // The refused request leaves no entry behind, not even a failed one.
  EXPECT_EQ(catalogs_->list(me_).size(), 1u);
  // Another user's catalog of the same disk goes ahead (its folder is made by the storage owner).
  auto other = catalogs_->start(catalogRequest(), me_ + 1, device_, trusted_);
  ASSERT_TRUE(other.ok()) << other.error().text();
  // Another user asking for this user's catalog hears exactly what an unknown id gets.
  const std::string id = first.value().catalogId;
  EXPECT_EQ(catalogs_->status(id, me_ + 1), helper_protocol::HelperFileCatalogStatusResponse::notFound(id));
  // One gate releases both users' runs, as both were started with the same scenario. hasActiveWork
  // takes no user, so the wait below covers the two of them.
  ScratchDir::write_at(gate, "");
  ASSERT_TRUE(eventually([&] { return !catalogs_->hasActiveWork(); }));
  EXPECT_EQ(catalogs_->status(id, me_).state, "completed");
  // Once the first has ended, a new catalog of the disk starts.
  engine_.setScenario(step("catalog-files", {"exit", "1"}));
  auto third = catalogs_->start(catalogRequest(), me_, device_, trusted_);
  ASSERT_TRUE(third.ok());
  EXPECT_NE(third.value().catalogId, id);
  EXPECT_TRUE(eventually([&] { return !catalogs_->hasActiveWork(); }));
}

// The fixture built the coordinator before these folders existed, so the storage has to be judged
// when a job starts and not when the coordinator is made.
TEST_F(FileJobsTest, UnsafeStorageRefusesBeforeAnyJob) {
  const std::string root = scratch_.file("catalogs");
  struct Case {
    std::string name;
    std::function<void()> make;
  };
  const std::vector<Case> cases = {
      {"a link as the root", [&] { std::filesystem::create_symlink(scratch_.file("target"), root); }},
      {"a group-writable root",
       [&] {
         // The mode is set by a separate chmod because the umask is applied to a folder being
         // created, and could take away the very group-write bit this case needs.
         std::filesystem::create_directory(root);
         ::chmod(root.c_str(), 0775);
       }},
      {"a group-writable owner folder",
       [&] {
         // The root gets a sound 0755 here, so that the owner folder's 0771, writable by the
         // group, is the one thing to refuse.
         std::filesystem::create_directories(root + "/" + std::to_string(me_));
         ::chmod(root.c_str(), 0755);
         ::chmod((root + "/" + std::to_string(me_)).c_str(), 0771);
       }},
  };
  // Made before the cases run, so that the link leads to a real folder and is not refused merely
  // for dangling.
  std::filesystem::create_directory(scratch_.file("target"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes what the previous case made; a link is removed itself and its target stays.
    std::filesystem::remove_all(root);
    c.make();
    auto started = catalogs_->start(catalogRequest(), me_, device_, trusted_);
    ASSERT_FALSE(started.ok());
    EXPECT_TRUE(started.error().is(HelperFailure::catalogStorageInvalid)) << started.error().text();
    EXPECT_TRUE(catalogs_->list(me_).empty());
    EXPECT_FALSE(catalogs_->hasActiveWork());
  }
}

// trusted_.path still names the working engine while the descriptor is replaced, so the failure
// shows that the descriptor is what gets executed. Unlike refused storage, a failed launch comes
// after the job was entered: start returns an error, yet the job stays listed as failed.
TEST_F(FileJobsTest, AFailedLaunchFailsTheJobAndFreesTheDisk) {
  // A descriptor of something that cannot be executed.
  trusted_.descriptor = platform::UniqueFd(::open(scratch_.write("not-a-program", "text").c_str(), O_RDONLY | O_CLOEXEC));
  auto started = catalogs_->start(catalogRequest(), me_, device_, trusted_);
  ASSERT_FALSE(started.ok());
  const auto listed = catalogs_->list(me_);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].state, "failed");
  EXPECT_EQ(listed[0].errorCode, "engine_launch_failed");
  EXPECT_FALSE(catalogs_->hasActiveWork());
  auto carve = carves_->start(carveRequest(), me_, std::nullopt, std::nullopt, device_, trusted_);
  ASSERT_FALSE(carve.ok());
  ASSERT_EQ(carves_->list(me_).size(), 1u);
  EXPECT_EQ(carves_->list(me_)[0].errorCode, "engine_launch_failed");
  EXPECT_FALSE(carves_->hasActiveWork());
}

TEST_F(FileJobsTest, ListHoldsTheGreatestSixtyFourIds) {
  engine_.setScenario(step("catalog-files", {"exit", "1"}));
  std::vector<std::string> ids;
  for (int k = 0; k < 70; ++k) {
    char disk[65];
    // Sixty-four hexadecimal digits and the closing NUL fill the buffer. Each k gives another
    // identity, 10 for example ending in "0a", so no start is refused because an earlier one still
    // runs.
    std::snprintf(disk, sizeof disk, "%064x", k);
    auto started = catalogs_->start(catalogRequest(disk), me_, device_, trusted_);
    ASSERT_TRUE(started.ok()) << started.error().text();
    ids.push_back(started.value().catalogId);
  }
  ASSERT_TRUE(eventually([&] { return !catalogs_->hasActiveWork(); }));
  // Sorting through reverse iterators puts the greatest id first, the order the list must have. Of
  // the 70 ids the six smallest drop out, whenever their catalogs were started.
  std::sort(ids.rbegin(), ids.rend());
  const auto listed = catalogs_->list(me_);
  ASSERT_EQ(listed.size(), 64u);
  for (size_t k = 0; k < listed.size(); ++k) EXPECT_EQ(listed[k].catalogId, ids[k]);
  EXPECT_TRUE(catalogs_->list(me_ + 1).empty());
}

TEST_F(FileJobsTest, AHugeCatalogIsReadForItsSummaryAlone) {
  const std::string entry =
      "{\"id\":1,\"path\":\"/DCIM/100MEDIA/CLIP0001.MOV\",\"size_bytes\":1048576,\"deleted\":false}";
  const std::string document = catalogDocument();
  // The 9 is the length of "files":[ with its quotes, so the head ends just inside the empty array
  // and the tail begins at its closing bracket. The repeated entry goes between them.
  const std::string head = document.substr(0, document.find("\"files\":[") + 9);
  const std::string tail = document.substr(document.find("],\"summary\""));
  const auto done = runCatalog(step("catalog-files", {"stream", "--report", head, entry, "50000", tail}));
  EXPECT_EQ(done.state, "completed") << done.errorCode.value_or("");
  EXPECT_EQ(done.filesTotal, 10);
  // Proves that the document really was large: 50,000 entries of 82 bytes are 4,100,000 bytes,
  // before separators, head and tail.
  EXPECT_GT(std::filesystem::file_size(catalogFolder(done.catalogId) + "/catalog.json"), 50000u * entry.size());
}

// Takes the catalog from a real completed run, so its path is the one completedCatalog gives for a
// later carve.
TEST_F(FileJobsTest, CarveArgumentsCarryTheCatalogAndCandidates) {
  const auto catalog = runCatalog(step("catalog-files", {"write", "--report", catalogDocument()}));
  ASSERT_EQ(catalog.state, "completed");
  auto completed = catalogs_->completedCatalog(catalog.catalogId, me_);
  ASSERT_TRUE(completed.ok());
  const std::string args = scratch_.file("args");
  const std::string scenario =
      step("carve-files", {"args", args}) + step("carve-files", {"write", "--report", carveDocument()});
  auto done = runCarve(scenario, completed.value(), "/var/lib/candidates.bin");
  ASSERT_EQ(done.state, "completed");
  const std::string folder = carveFolder(done.carveId);
  const std::string common = engine_.path() + "\ncarve-files\n/dev/loop-test\n--device-size\n1048576\n--sector-size\n512\n"
                             "--acknowledge-source-unmounted\n--report\n" + folder + "/carve.json\n--progress\n" +
                             folder + "/progress.json\n--format\ntext\n";
  // The optional pairs follow the common arguments, the catalog before the candidates.
  EXPECT_EQ(read_file(args), common + "--catalog\n" + completed.value().catalog +
                                 "\n--signature-candidates\n/var/lib/candidates.bin\n");
  // Without a catalog or candidates both options must be absent, not present with an empty value.
  // The args file then holds this run's list alone.
  done = runCarve(scenario);
  const std::string bare = carveFolder(done.carveId);
  EXPECT_EQ(read_file(args), engine_.path() + "\ncarve-files\n/dev/loop-test\n--device-size\n1048576\n--sector-size\n512\n"
                             "--acknowledge-source-unmounted\n--report\n" + bare + "/carve.json\n--progress\n" + bare +
                             "/progress.json\n--format\ntext\n");
  // The candidates come from the completed scans asked by identity, size and owner.
  candidates_ = "/var/lib/scan/candidates.bin";
  EXPECT_EQ(carves_->completedSignatureCandidates(identity, diskSize, me_), candidates_);
  EXPECT_FALSE(carves_->completedSignatureCandidates(identity, diskSize + 512, me_));
}

// As with the read check, a gate keeps the engine waiting while the test writes the progress
// records itself.
TEST_F(FileJobsTest, CarveProgressWhileRunning) {
  const std::string gate = scratch_.file("gate");
  engine_.setScenario(step("carve-files", {"wait-for", gate}) +
                      step("carve-files", {"write", "--report", carveDocument()}));
  auto started = carves_->start(carveRequest(), me_, std::nullopt, std::nullopt, device_, trusted_);
  ASSERT_TRUE(started.ok()) << started.error().text();
  EXPECT_EQ(started.value().state, "running");
  EXPECT_EQ(started.value().phase, "signature_carving");
  const std::string id = started.value().carveId;
  const std::string progress = carveFolder(id) + "/progress.json";
  struct Case {
    std::string name;
    std::optional<std::string> bytes;
    int64_t basisPoints;
    uint64_t completed;
    uint64_t total;
    std::optional<int64_t> hits;
  };
  // One byte over the limit. Cut by one space it is exactly 65,536 bytes and is read, so the size
  // alone separates the two cases.
  const std::string big = progressDocument(5000) + std::string(65'537 - progressDocument(5000).size(), ' ');
  // With no usable record the status falls back to 0 of the disk's 1,048,576 bytes and gives no
  // hits. Basis points are bounded, 12,000 to 10,000 and -3 to 0, while the record's phase bytes
  // and hits pass through as written.
  for (const auto& c : std::vector<Case>{
           {"none yet", std::nullopt, 0, 0, diskSize, std::nullopt},
           {"halfway", progressDocument(5000), 5000, 4096, 8192, 6},
           {"past the end", progressDocument(12000), 10000, 4096, 8192, 6},
           {"negative", progressDocument(-3), 0, 4096, 8192, 6},
           {"65,536 bytes", big.substr(0, 65'536), 5000, 4096, 8192, 6},
           {"65,537 bytes", big, 0, 0, diskSize, std::nullopt},
           {"undecodable", "{\"schema_version\":1}", 0, 0, diskSize, std::nullopt},
       }) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(progress);
    if (c.bytes) ScratchDir::write_at(progress, *c.bytes);
    const auto status = carves_->status(id, me_);
    EXPECT_EQ(status.overallBasisPoints, c.basisPoints);
    EXPECT_EQ(status.phaseCompletedBytes, c.completed);
    EXPECT_EQ(status.phaseTotalBytes, c.total);
    EXPECT_EQ(status.hits, c.hits);
    EXPECT_FALSE(status.completeFiles);
  }
  // A last record of 9,000 basis points and 6 hits stays in the folder, so the 10,000 and 11
  // expected after completion cannot have come from it.
  ScratchDir::write_at(progress, progressDocument(9000, 6));
  ScratchDir::write_at(gate, "");
  ASSERT_TRUE(eventually([&] { return !carves_->hasActiveWork(); }));
  // Completed: the whole, and the report's hits.
  const auto done = carves_->status(id, me_);
  EXPECT_EQ(done.state, "completed");
  EXPECT_EQ(done.overallBasisPoints, 10000);
  EXPECT_EQ(done.hits, 11);
  EXPECT_EQ(done.completeFiles, 8);
  EXPECT_EQ(done.directoryEntryKnown, 3);
  EXPECT_EQ(done.reportPath, carveFolder(id) + "/carve.json");
  // A progress file that exists is handed over with the report, unlike a catalog's read check.
  EXPECT_EQ(modeOf(progress), 0400u);
  EXPECT_EQ(modeOf(carveFolder(id)), 0500u);
  EXPECT_EQ(carves_->status(id, me_ + 1), helper_protocol::HelperFileCarveStatusResponse::notFound(id));
}

// A case without a code must complete; the others must fail with theirs. Progress is optional, so
// its absence does no harm, but a link in its place fails a run whose report is valid.
TEST_F(FileJobsTest, CarveEnds) {
  struct Case {
    std::string name;
    std::string scenario;
    std::optional<std::string> code;
  };
  const std::vector<Case> cases = {
      {"no progress file", step("carve-files", {"write", "--report", carveDocument()}), std::nullopt},
      {"exit 1 with a report", step("carve-files", {"write", "--report", carveDocument()}) +
                                   step("carve-files", {"exit", "1"}),
       "carve_failed"},
      {"schema 2", step("carve-files", {"write", "--report", carveDocument(2)}), "carve_report_invalid"},
      {"another size", step("carve-files", {"write", "--report", carveDocument(1, 512)}), "carve_report_invalid"},
      {"a link beside the report", step("carve-files", {"write", "--report", carveDocument()}) +
                                        step("carve-files", {"link", "--progress", "/etc/passwd"}),
       "carve_report_invalid"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto done = runCarve(c.scenario);
    EXPECT_EQ(done.errorCode, c.code);
    const std::string folder = carveFolder(done.carveId);
    if (!c.code) {
      EXPECT_EQ(done.state, "completed");
      EXPECT_EQ(done.overallBasisPoints, 10000);
      EXPECT_EQ(modeOf(folder + "/carve.json"), 0400u);
      EXPECT_EQ(modeOf(folder + "/engine.log"), 0400u);
      EXPECT_FALSE(std::filesystem::exists(folder + "/progress.json"));
      EXPECT_TRUE(carves_->completedCarve(done.carveId, me_).ok());
    } else {
      EXPECT_EQ(done.state, "failed");
      EXPECT_FALSE(done.reportPath);
      EXPECT_FALSE(done.hits);
      EXPECT_FALSE(carves_->completedCarve(done.carveId, me_).ok());
    }
  }
  // A completed carve whose report is gone is no longer one to extract from.
  const auto done = runCarve(cases[0].scenario);
  ASSERT_TRUE(carves_->completedCarve(done.carveId, me_).ok());
  // The hand-over left the folder at 0500, where an ordinary owner cannot remove a name, so write
  // permission has to come back before the report can be deleted.
  const std::string folder = carveFolder(done.carveId);
  ::chmod(folder.c_str(), 0700);
  std::filesystem::remove(folder + "/carve.json");
  auto gone = carves_->completedCarve(done.carveId, me_);
  ASSERT_FALSE(gone.ok());
  // The same id was accepted a moment earlier, so the report is looked for on each request and the
  // completed state alone is not enough.
  EXPECT_EQ(gone.error().kind, HelperFailure::carveNotFound);
}

}  // namespace file_jobs_cases
}  // namespace
