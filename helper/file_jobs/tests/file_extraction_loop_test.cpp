// File extractions of a real FAT disk on a loop device, end to end through the connection
// service with the real engine (only the preflight is the stand-in's: the engine never reports
// a loop device): a catalog and a carve of the disk, the chosen files handed to the caller
// equal to what The Sleuth Kit's icat reads, the carved files equal to their byte ranges cut
// with dd, frames sampled through the helper equal to those the engine samples when run
// directly, and a run that fails leaving no folder. Needs root, a loop device, mkfs.fat, mtools,
// FFmpeg and The Sleuth Kit (all installed by scripts/setup).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include "common/json.h"
#include "helper-protocol/helper_json.h"
#include "helper/service/connection_service.h"
#include "support/bundle.h"
#include "support/external_tool.h"
#include "support/scratch_dir.h"
#include "support/standin.h"
#include "support/tree.h"
#include "build_paths.h"

namespace helper {
namespace {
namespace file_extraction_loop_cases {

using helper_protocol::HelperCarveExtractionStartRequest;
using helper_protocol::HelperFileCarveJobRequest;
using helper_protocol::HelperFileCarveStartRequest;
using helper_protocol::HelperFileCarveStatusResponse;
using helper_protocol::HelperFileCatalogJobRequest;
using helper_protocol::HelperFileCatalogStartRequest;
using helper_protocol::HelperFileCatalogStatusResponse;
using helper_protocol::HelperFileExtractionJobRequest;
using helper_protocol::HelperFileExtractionStartRequest;
using helper_protocol::HelperFileExtractionStatusResponse;
using helper_protocol::Operation;
namespace hjson = helper_protocol::HelperJSON;
namespace fs = std::filesystem;

// Sent with both the catalog start and the carve start, so that the two jobs name the same disk.
const std::string kIdentity(64, 'f');
constexpr uint32_t kCaller = 1000;
// 33,554,432 bytes. The image is made with this size, and the same number is sent in the helper's
// requests and given to the engine run directly, so a change here reaches all of them.
constexpr uint64_t kSize = 32ull << 20;
// makeImage creates just the folders 100REEL and 101REEL under /DCIM, so a movie in another folder
// needs an mmd argument there too. The first entry is also one of the files the test extracts
// whole.
const std::vector<std::string> kMovies = {"/DCIM/100REEL/A001.MOV", "/DCIM/100REEL/A002.MOV", "/DCIM/101REEL/B001.MOV"};

// A FAT16 image with three small H.264 movies (pictures the frame sampler takes from a movie's
// own index), a text file and a nested folder.
bool makeImage(const std::string& image, const test_support::ScratchDir& work, std::string& why) {
  // Every tool is looked for before anything is made, so a missing one turns into a skip that
  // names it rather than a failure halfway through the test.
  for (const char* tool : {"mkfs.fat", "mcopy", "mmd", "ffmpeg", "fls", "icat", "losetup", "dd"})
    if (!tool_available(tool)) {
      why = std::string(tool) + " is not installed (scripts/setup installs it)";
      return false;
    }
  ::setenv("MTOOLS_SKIP_CHECK", "1", 1);
  // With -C, mkfs.fat creates the image file itself and takes its size in blocks of 1024 bytes,
  // here 33,554,432 / 1024 = 32768. The comma expression in the return sets `why` and then yields
  // false.
  if (!run_tool({"mkfs.fat", "-F", "16", "-C", image, std::to_string(kSize / 1024)})) return why = "mkfs.fat failed", false;
  // Parents come before their children, because mmd makes the folders in the order given and does
  // not create missing parents.
  if (!run_tool({"mmd", "-i", image, "::/DCIM", "::/DCIM/100REEL", "::/DCIM/101REEL", "::/DOCS", "::/DOCS/DEEP"}))
    return why = "mmd failed", false;
  // The movies get pictures of 64, 96 and 128 pixels a side, so no two have the same content and a
  // mix-up of files would show in the comparisons.
  int size = 64;
  for (const auto& movie : kMovies) {
    const std::string local = work.file(fs::path(movie).filename().string());
    // 48 frames at 24 a second make a two-second movie. A key frame comes at least every 12
    // frames, which gives four or more of them in each movie.
    if (!run_tool({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                   "testsrc=size=" + std::to_string(size) + "x" + std::to_string(size) + ":rate=24", "-frames:v", "48",
                   "-c:v", "libx264", "-g", "12", "-pix_fmt", "yuv420p", local}))
      return why = "ffmpeg could not make an H.264 movie", false;
    size += 32;
    if (!run_tool({"mcopy", "-i", image, local, "::" + movie})) return why = "mcopy failed", false;
  }
  // 500 lines come to 10,890 bytes, so the file covers 22 sectors of 512 bytes and does not end on
  // a sector boundary; an extraction rounded up to whole sectors would differ from icat's bytes.
  std::string notes;
  for (int k = 0; k < 500; ++k) notes += "line " + std::to_string(k) + " of the notes\n";
  if (!run_tool({"mcopy", "-i", image, work.write("NOTES.TXT", notes), "::/NOTES.TXT"}) ||
      !run_tool({"mcopy", "-i", image, work.write("README.TXT", "deep down\n"), "::/DOCS/DEEP/README.TXT"}))
    return why = "mcopy failed", false;
  return true;
}

// Every entry below `root` by its relative path: a folder as "/", a file as its bytes.
std::map<std::string, std::string> treeOf(const std::string& root) {
  // The map is sorted by path, so two trees compare equal whatever order the file system lists
  // their entries in.
  std::map<std::string, std::string> tree;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    // Taking the path relative to `root` lets trees under different roots be compared.
    const std::string relative = fs::relative(entry.path(), root).string();
    tree[relative] = entry.is_directory() ? "/" : test_support::read_file(entry.path().string());
  }
  return tree;
}

// The check is an EXPECT because gtest's ASSERT macros return without a value and so cannot be
// used in a function that returns one. A document that does not parse is recorded as a failure and
// comes back as a default value.
json::Value parsed(const std::string& path) {
  auto value = json::parse(test_support::read_file(path));
  EXPECT_TRUE(value.ok()) << path;
  return value.ok() ? std::move(value).value() : json::Value();
}

// Gives -1 both for a missing key and for a value that is not an integer.
int64_t integer(const json::Value& object, std::string_view key) {
  const json::Value* v = object.find(key);
  return v && v->as_i64() ? *v->as_i64() : -1;
}

// SetUp builds the image, attaches it, installs the bundle and creates the service, each step
// using what the one before left in the members. The test then talks to the service through
// exchange and extract alone, as a caller with the id kCaller.
class FileExtractionOnLoop : public ::testing::Test {
 protected:
  // A skip here keeps the test body from running, but gtest still calls TearDown, which therefore
  // has to cope with a set-up that stopped at any step.
  void SetUp() override {
    std::string why;
    if (::geteuid() != 0) GTEST_SKIP() << "a loop device needs root";
    // mkstemp replaces the six X's in place, so this must be a writable array and not a pointer to
    // a literal.
    char pattern[] = "/var/tmp/dovrin-fat-XXXXXX";
    const int fd = ::mkstemp(pattern);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // The name is kept before any later step can skip, so TearDown can remove the image. The empty
    // file is then unlinked because mkfs.fat -C insists on creating the file itself.
    image_ = pattern;
    ::unlink(image_.c_str());
    if (!makeImage(image_, work_, why)) GTEST_SKIP() << why;
    // Attached read-only, so nothing can write to the disk through the loop device while its
    // contents are compared with the image.
    auto attached = run_tool({"losetup", "--find", "--show", "--read-only", image_});
    // "/dev/" alone is five characters, so anything under six cannot name a device; preflightOnly
    // relies on this when it cuts those five off.
    if (!attached || attached->size() < 6) GTEST_SKIP() << "losetup could not attach a loop device";
    device_ = attached->substr(0, attached->find('\n'));
    bundle_ = helper_test::TestBundle::underRun();
    const std::string app = work_.write("app", "application bytes");
    bundle_->install(app, app, app);
    // This has to come after the device is attached, since the scenario text contains the device's
    // name.
    bundle_->installEngineStandIn(DOVRIN_ENGINE_STANDIN, DOVRIN_ENGINE_PROGRAM, preflightOnly());
    peers_.executablePathText = bundle_->application();
    peers_.executableFile = bundle_->application();
    context_ = std::make_unique<HelperContext>(Installation::of(bundle_->helper()), std::string(40, 'b'), 0, peers_,
                                               logger_);
    ::chmod(storage_.path().c_str(), 0755);
    // Each kind of job gets its own root inside storage_. The test counts on that when it looks
    // for "extractions/1000/" followed by the extraction's id.
    context_->catalogs = std::make_shared<FileCatalogCoordinator>(FileJobSettings{storage_.file("catalogs"), 0, {}});
    // No lookup for signature candidates is given, so this carve works from the disk and the
    // catalog.
    context_->carves = std::make_shared<FileCarveCoordinator>(FileJobSettings{storage_.file("carves"), 0, {}}, nullptr);
    context_->fileExtractions =
        std::make_shared<FileExtractionCoordinator>(FileJobSettings{storage_.file("extractions"), 0, {}}, logger_);
    service_ = std::make_unique<HelperConnectionService>(*context_, kCaller, 4242,
                                                         platform::UniqueFd(::open("/dev/null", O_RDONLY)));
  }

  // The device is detached before its backing file is removed. An empty name means that SetUp did
  // not get as far as making that one.
  void TearDown() override {
    if (!device_.empty()) run_tool({"losetup", "--detach", device_});
    if (!image_.empty()) ::unlink(image_.c_str());
  }

  // The scenario takes the bare device name: "/dev/loop0" becomes "loop0".
  std::string preflightOnly() const {
    return "physical-device-preflight\tpreflight-of\t" + device_.substr(5) + "\n";
  }

  template <typename Reply>
  Reply exchange(Operation operation, const std::string& request) {
    // The lock is held for one request only. Between two polls in extract, and while its
    // `answered` callback runs, it is free.
    std::lock_guard lock(HelperConnectionService::sourceActionLock());
    auto reply = hjson::decode<Reply>(service_->handle(operation, request));
    EXPECT_TRUE(reply.ok());
    return reply.ok() ? reply.value() : Reply{};
  }

  std::string lastLog() const { return logger_.messages().empty() ? "" : logger_.messages().back(); }

  // Starts the request and polls its status until it has ended; `answered`, when given, runs
  // once the start has been answered.
  HelperFileExtractionStatusResponse extract(Operation operation, const std::string& request,
                                             const std::string& catalogId,
                                             const std::function<void()>& answered = {}) {
    // A start that is not answered with "running" is recorded as a failure, with the last log
    // message, but the polling still goes on.
    const auto started = exchange<HelperFileExtractionStatusResponse>(operation, request);
    EXPECT_EQ(started.state, "running") << started.errorCode.value_or("") << " " << lastLog();
    if (answered) answered();
    // The query pairs the extraction's id with that of the job it came from, which is a carve's id
    // when carved files are extracted.
    const auto query = hjson::encode(HelperFileExtractionJobRequest::make(catalogId, started.extractionId)).value();
    HelperFileExtractionStatusResponse status;
    EXPECT_TRUE(helper_test::eventually(
        [&] {
          // The same status operation serves extractions from a catalog and from a carve. Each
          // poll overwrites `status`, so the last reply is what is returned; after a timeout that
          // is still "running", which the caller's own check of the state then reports.
          status = exchange<HelperFileExtractionStatusResponse>(Operation::carveExtractionStatus, query);
          return status.state != "running";
        },
        std::chrono::seconds(120)));
    return status;
  }

  // Every folder of `root` and below 0500, every file 0400, all the caller's.
  void expectHandedOver(const std::string& root) {
    // The iterator does not yield `root` itself, so it is put into the list first.
    for (const auto& path : [&] {
           std::vector<std::string> all{root};
           for (const auto& e : fs::recursive_directory_iterator(root)) all.push_back(e.path().string());
           return all;
         }()) {
      const auto st = helper_test::statOf(path);
      EXPECT_EQ(st.st_uid, kCaller) << path;
      // The mask 07777 takes in the set-user-id, set-group-id and sticky bits, so the check also
      // fails if one of those is set.
      EXPECT_EQ(st.st_mode & 07777, S_ISDIR(st.st_mode) ? 0500u : 0400u) << path;
    }
  }

  std::string image_, device_;
  test_support::ScratchDir work_, storage_;
  std::unique_ptr<helper_test::TestBundle> bundle_;
  platform::TestPeerProcesses peers_;
  platform::RecordingLogger logger_;
  // Declared after the peers and the logger it is built with, and before the service that is built
  // on it, so destruction runs in the safe order: service, context, logger, peers.
  std::unique_ptr<HelperContext> context_;
  std::unique_ptr<HelperConnectionService> service_;
};

// The steps build on one another: the catalog gives the file ids for the extractions and is handed
// to the direct engine run and to the carve, and the carve's report gives the ids for the last
// extraction.
TEST_F(FileExtractionOnLoop, FilesCarvedFilesAndFramesAsTheToolsSeeThem) {
  // The catalog, by the real engine.
  const auto catalogStart = exchange<HelperFileCatalogStatusResponse>(
      Operation::startFileCatalog, hjson::encode(HelperFileCatalogStartRequest::make(kIdentity, kSize, 512, true, false)).value());
  ASSERT_EQ(catalogStart.state, "running") << catalogStart.errorCode.value_or("") << " " << lastLog();
  const std::string catalogId = catalogStart.catalogId;
  const auto catalogQuery = hjson::encode(HelperFileCatalogJobRequest::make(catalogId)).value();
  HelperFileCatalogStatusResponse catalog;
  ASSERT_TRUE(helper_test::eventually(
      [&] { return (catalog = exchange<HelperFileCatalogStatusResponse>(Operation::fileCatalogStatus, catalogQuery)).state != "running"; },
      std::chrono::seconds(120)));
  ASSERT_EQ(catalog.state, "completed") << catalog.errorCode.value_or("");
  std::map<std::string, int64_t> ids;
  const json::Value catalogDocument = parsed(*catalog.catalogPath);
  for (const auto& f : *catalogDocument.find("files")->as_array()) {
    const std::string folder = *f.find("directory_path")->as_string();
    // The root folder is turned into an empty string so that its files are keyed "/NOTES.TXT" and
    // not "//NOTES.TXT"; a file in "/DOCS/DEEP" is keyed "/DOCS/DEEP/README.TXT".
    ids[(folder == "/" ? "" : folder) + "/" + *f.find("file_name")->as_string()] = integer(f, "file_id");
  }
  // One file in the root, one two folders down and one movie, so the folder structure is tested
  // along with the contents.
  const std::vector<std::string> chosen = {"/NOTES.TXT", "/DOCS/DEEP/README.TXT", kMovies[0]};
  std::vector<int64_t> chosenIds;
  for (const auto& path : chosen) {
    // Checked first because ids[path] would quietly insert a missing path with the id 0.
    ASSERT_TRUE(ids.count(path)) << path;
    chosenIds.push_back(ids[path]);
  }

  // Three catalogued files: equal to icat's, handed over whole.
  const auto files = extract(
      Operation::startFileExtraction,
      hjson::encode(HelperFileExtractionStartRequest::make(catalogId, chosenIds, true, std::nullopt)).value(), catalogId);
  ASSERT_EQ(files.state, "completed") << files.errorCode.value_or("") << " " << lastLog();
  EXPECT_EQ(files.requestedCount, 3);
  EXPECT_EQ(files.extractedCount, 3);
  EXPECT_EQ(files.failureCount, 0);
  ASSERT_TRUE(files.artifactDirectory);
  EXPECT_EQ(*files.artifactDirectory, storage_.file("extractions/1000/" + files.extractionId));
  for (const auto& path : chosen) {
    SCOPED_TRACE(path);
    const auto theirs = icat_by_path(image_, path);
    ASSERT_TRUE(theirs);
    // The catalogued path is kept below "files", as in "files/DOCS/DEEP/README.TXT".
    EXPECT_EQ(test_support::read_file(*files.artifactDirectory + "/files" + path), *theirs);
  }
  expectHandedOver(*files.artifactDirectory);

  // A run that exits 2 fails and leaves no folder. It waits for a gate opened once the start has
  // been answered: a run that ends at once may have been finished before the start replies, and
  // the reply then says "failed" already.
  const std::string gate = work_.file("extraction-gate");
  helper_test::TestBundle::writeText(bundle_->engineScenario(), preflightOnly() + "extract-file\twait-for\t" + gate +
                                                                    "\nextract-file\texit\t2\n");
  const auto failed = extract(
      Operation::startFileExtraction,
      hjson::encode(HelperFileExtractionStartRequest::make(catalogId, {chosenIds[0]}, true, std::nullopt)).value(),
      catalogId, [&] { work_.write("extraction-gate", ""); });
  EXPECT_EQ(failed.state, "failed");
  EXPECT_EQ(failed.errorCode, "file_extraction_failed");
  // Polled rather than checked once, because the folder may still be there for a moment after the
  // status says "failed".
  EXPECT_TRUE(helper_test::eventually([&] { return !helper_test::exists(storage_.file("extractions/1000/" + failed.extractionId)); }));
  // With the failing lines gone, the extractions that follow reach the real engine again.
  helper_test::TestBundle::writeText(bundle_->engineScenario(), preflightOnly());

  // Frames of the three movies, sampled through the helper and by the engine run directly.
  std::vector<int64_t> movieIds;
  for (const auto& movie : kMovies) movieIds.push_back(ids[movie]);
  // The 2 is the number of frames and must match --frames in the direct run below; the other
  // extractions pass nullopt there.
  const auto frames = extract(
      Operation::startFileExtraction,
      hjson::encode(HelperFileExtractionStartRequest::make(catalogId, movieIds, true, 2)).value(), catalogId);
  ASSERT_EQ(frames.state, "completed") << frames.errorCode.value_or("") << " " << lastLog();
  EXPECT_EQ(frames.phase, "completed");
  expectHandedOver(*frames.artifactDirectory);
  const std::string direct = work_.file("direct");
  // --file-id stands last because the ids are appended after it. Size, sector size and catalog are
  // the same as the helper's, so any difference in the output comes from the helper's handling.
  std::vector<std::string> argv = {DOVRIN_ENGINE_PROGRAM, "sample-prores-frames", device_, "--device-size",
                                   std::to_string(kSize), "--sector-size", "512", "--acknowledge-source-unmounted",
                                   "--catalog", *catalog.catalogPath, "--output-root", direct, "--report",
                                   work_.file("direct.json"), "--format", "text", "--frames", "2", "--file-id"};
  for (const int64_t id : movieIds) argv.push_back(std::to_string(id));
  fs::create_directory(direct);
  ASSERT_TRUE(run_tool(argv));
  const auto ours = treeOf(*frames.artifactDirectory + "/files");
  EXPECT_EQ(ours, treeOf(direct));
  // Two empty trees would also be equal, so this makes sure that there was something to compare.
  EXPECT_GE(ours.size(), 3u);

  // The carve of the disk, then every carved file: equal to its range of the disk.
  const auto carveStart = exchange<HelperFileCarveStatusResponse>(
      Operation::startFileCarve,
      hjson::encode(HelperFileCarveStartRequest::make(kIdentity, kSize, 512, catalogId, true, false)).value());
  // The error is checked and not the state, because a short carve may already have ended when the
  // start is answered.
  ASSERT_EQ(carveStart.errorCode, std::nullopt) << lastLog();
  const auto carveQuery = hjson::encode(HelperFileCarveJobRequest::make(carveStart.carveId)).value();
  HelperFileCarveStatusResponse carve;
  ASSERT_TRUE(helper_test::eventually(
      [&] { return (carve = exchange<HelperFileCarveStatusResponse>(Operation::fileCarveStatus, carveQuery)).state != "running"; },
      std::chrono::seconds(120)));
  ASSERT_EQ(carve.state, "completed") << carve.errorCode.value_or("");
  std::vector<int64_t> carveIds;
  const json::Value carveDocument = parsed(*carve.reportPath);
  // Hits whose "extractable" is false, missing or not a boolean are left out.
  for (const auto& hit : *carveDocument.find("files")->as_array())
    if (hit.find("extractable")->as_bool().value_or(false)) carveIds.push_back(integer(hit, "carve_id"));
  // A lower bound, since the carve may find more on the disk than the three movies.
  ASSERT_GE(carveIds.size(), kMovies.size());
  const auto carved = extract(
      Operation::startCarveExtraction,
      hjson::encode(HelperCarveExtractionStartRequest::make(carve.carveId, carveIds, true, std::nullopt)).value(),
      carve.carveId);
  ASSERT_EQ(carved.state, "completed") << carved.errorCode.value_or("") << " " << lastLog();
  // For an extraction of carved files, the reply's catalogId holds the carve's id.
  EXPECT_EQ(carved.catalogId, carve.carveId);
  EXPECT_EQ(carved.requestedCount, static_cast<int64_t>(carveIds.size()));
  EXPECT_EQ(carved.extractedCount, carved.requestedCount);
  expectHandedOver(*carved.artifactDirectory);
  const auto report = parsed(*carved.artifactDirectory + "/extraction.json");
  for (const auto& entry : *report.find("extractions")->as_array()) {
    const json::Value& hit = *entry.find("file");
    const int64_t start = integer(hit, "start_offset");
    const int64_t end = integer(hit, "end_offset_exclusive");
    SCOPED_TRACE(std::to_string(start));
    // The two iflag values make dd count skip and count in bytes instead of blocks of 65536, so a
    // range may start anywhere. The end is exclusive: a hit from 4096 to 10240 is read with
    // skip=4096 and count=6144.
    const auto theirs = run_tool({"dd", "if=" + device_, "iflag=skip_bytes,count_bytes", "bs=65536",
                                  "skip=" + std::to_string(start), "count=" + std::to_string(end - start), "status=none"});
    ASSERT_TRUE(theirs);
    EXPECT_EQ(test_support::read_file(*entry.find("output_path")->as_string()), *theirs);
  }
}

}  // namespace file_extraction_loop_cases
}  // namespace
}  // namespace helper
