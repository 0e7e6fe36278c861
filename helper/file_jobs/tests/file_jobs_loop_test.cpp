// A file catalog and a carve of a real loop device through the connection service's handlers:
// the device found by the trusted engine's preflight (the stand-in answering from sysfs), the
// engine run (the stand-in writing the documents and recording its arguments), the results
// handed to the caller, and the carve given the completed catalog and the completed scan's
// signature candidates. Needs root and a loop device.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "helper-protocol/helper_json.h"
#include "helper/service/connection_service.h"
#include "support/bundle.h"
#include "support/partitioned_loop.h"
#include "support/scratch_dir.h"
#include "support/standin.h"
#include "support/tree.h"
#include "build_paths.h"

namespace helper {
namespace {
namespace file_jobs_loop_cases {

using helper_protocol::HelperFileCarveStartRequest;
using helper_protocol::HelperFileCarveStatusResponse;
using helper_protocol::HelperFileCatalogStartRequest;
using helper_protocol::HelperFileCatalogStatusResponse;
using helper_protocol::Operation;
namespace json = helper_protocol::HelperJSON;

// The start requests and the candidates lookup in SetUp both use this value, and the lookup
// answers only when they agree.
const std::string kIdentity(64, 'd');
// 16,777,216 bytes, which also goes into the scenario's documents as text, so the documents and
// the requests give the same size.
constexpr uint64_t kSize = 16ull << 20;
constexpr uint32_t kCaller = 1000;

class FileJobsOnLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    auto made = helper_test::PartitionedLoop::make(why);
    // `why` carries the reason when no device could be made, and the test is skipped, not failed.
    if (!made) GTEST_SKIP() << why;
    loop_.emplace(std::move(*made));
    bundle_ = helper_test::TestBundle::underRun();
    const std::string app = scratch_.write("app", "application bytes");
    bundle_->install(app, app, app);
    const std::string size = std::to_string(kSize);
    // Each line is tab-separated: the engine command, an action and its arguments. A "write" names
    // the option whose file receives the document, and "args" names the file that records the
    // command line. The counts agree with each other, as 2 active and 1 deleted make 3 files, and
    // so do 2 videos and 1 image; keep them so when changing one.
    const std::string scenario =
        "physical-device-preflight\tpreflight-of\t" + loop_->disk() + "\n" +
        "catalog-files\twrite\t--read-check\t{\"schema_version\":1,\"stretches\":1,\"bytes_read_twice\":4096,"
        "\"blocks_compared\":1,\"blocks_differing\":0}\n"
        "catalog-files\twrite\t--report\t{\"schema_version\":1,\"source\":{\"path\":\"" + loop_->path() +
        "\",\"size_bytes\":" + size + "},\"files\":[],\"summary\":{\"volume_count\":1,\"files_total\":3,"
        "\"active_files\":2,\"deleted_file_hypotheses\":1,\"extractable_files\":3,\"video_files\":2,\"image_files\":1,"
        "\"audio_files\":0,\"document_files\":0,\"other_files\":0,\"total_extractable_bytes\":8192}}\n"
        "carve-files\targs\t" + scratch_.file("carve-args") + "\n"
        "carve-files\twrite\t--progress\t{\"schema_version\":1,\"phase\":\"done\",\"phase_completed_bytes\":" + size +
        ",\"phase_total_bytes\":" + size + ",\"overall_basis_points\":10000,\"hits\":2,\"completed\":true}\n"
        "carve-files\twrite\t--report\t{\"schema_version\":1,\"source\":{\"size_bytes\":" + size +
        "},\"summary\":{\"hits\":2,\"complete_files\":2,\"video_files\":2,\"image_files\":0,\"audio_files\":0,"
        "\"document_files\":0,\"directory_entry_known\":1}}\n";
    bundle_->installEngineStandIn(DOVRIN_ENGINE_STANDIN, DOVRIN_ENGINE_PROGRAM, scenario);
    peers_.executablePathText = bundle_->application();
    peers_.executableFile = bundle_->application();
    context_ = std::make_unique<HelperContext>(Installation::of(bundle_->helper()), std::string(40, 'b'), 0, peers_,
                                               logger_);
    ::chmod(storage_.path().c_str(), 0755);
    context_->catalogs = std::make_shared<FileCatalogCoordinator>(FileJobSettings{storage_.file("catalogs"), 0, {}});
    // The lookup stands for a completed scan and answers only when identity, size and owner all
    // match. Finding the candidates' path among the engine's arguments therefore also shows that
    // the carve passed all three on correctly.
    context_->carves = std::make_shared<FileCarveCoordinator>(
        FileJobSettings{storage_.file("carves"), 0, {}},
        [this](const std::string& identity, uint64_t size, uint32_t owner) -> std::optional<std::string> {
          if (identity == kIdentity && size == kSize && owner == kCaller) return candidates_;
          return std::nullopt;
        });
    service_ = std::make_unique<HelperConnectionService>(*context_, kCaller, 4242,
                                                         platform::UniqueFd(::open("/dev/null", O_RDONLY)));
  }

  template <typename Reply>
  Reply exchange(Operation operation, const std::string& request) {
    // Taken anew for every request, so it is free between the polls.
    std::lock_guard lock(HelperConnectionService::sourceActionLock());
    auto reply = json::decode<Reply>(service_->handle(operation, request));
    EXPECT_TRUE(reply.ok());
    return reply.ok() ? reply.value() : Reply{};
  }

  std::optional<helper_test::PartitionedLoop> loop_;
  test_support::ScratchDir scratch_, storage_;
  // Nothing here creates this file; the test only looks for its path among the recorded arguments.
  std::string candidates_ = "/var/lib/dovrin/scan/signature-candidates.json";
  std::unique_ptr<helper_test::TestBundle> bundle_;
  platform::TestPeerProcesses peers_;
  platform::RecordingLogger logger_;
  // Built with the peers and the logger and used by the service, so its place between them makes
  // the service go first and those two last on destruction.
  std::unique_ptr<HelperContext> context_;
  std::unique_ptr<HelperConnectionService> service_;
};

// The carve is started only once the catalog is completed, because its request names the catalog
// by id and the recorded arguments are checked for that catalog's path.
TEST_F(FileJobsOnLoop, CatalogThenCarveWithItAreHandedToTheCaller) {
  const auto catalogRequest =
      json::encode(HelperFileCatalogStartRequest::make(kIdentity, kSize, 512, true, false)).value();
  const auto started = exchange<HelperFileCatalogStatusResponse>(Operation::startFileCatalog, catalogRequest);
  // The stand-in may end before the start's reply is made: the reply then says so.
  ASSERT_TRUE(started.state == "running" || started.state == "completed")
      << started.state << " " << started.errorCode.value_or("") << " "
      << (logger_.messages().empty() ? "" : logger_.messages().back());
  const std::string catalogId = started.catalogId;
  const std::string status = json::encode(helper_protocol::HelperFileCatalogJobRequest::make(catalogId)).value();
  // The poll keeps only the state, so the whole reply is fetched once more after the job has
  // ended.
  ASSERT_TRUE(helper_test::eventually([&] {
    return exchange<HelperFileCatalogStatusResponse>(Operation::fileCatalogStatus, status).state != "running";
  }));
  const auto catalog = exchange<HelperFileCatalogStatusResponse>(Operation::fileCatalogStatus, status);
  ASSERT_EQ(catalog.state, "completed") << catalog.errorCode.value_or("");
  // This and the next total come from the summary in the scenario's --report document, which shows
  // that the helper read that document.
  EXPECT_EQ(catalog.filesTotal, 3);
  EXPECT_EQ(catalog.totalExtractableBytes, 8192u);
  ASSERT_TRUE(catalog.catalogPath);
  EXPECT_TRUE(catalog.readStability);
  struct stat st {};
  ASSERT_EQ(::stat(catalog.catalogPath->c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, kCaller);
  EXPECT_EQ(st.st_mode & 07777, 0400u);
  // Cutting at the last slash gives the folder that holds the catalog, which must belong to the
  // caller as well: 0500 lets the caller list and enter it but not add or remove files.
  const std::string folder = catalog.catalogPath->substr(0, catalog.catalogPath->rfind('/'));
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, kCaller);
  EXPECT_EQ(st.st_mode & 07777, 0500u);

  const auto carveRequest =
      json::encode(HelperFileCarveStartRequest::make(kIdentity, kSize, 512, catalogId, true, false)).value();
  const auto carving = exchange<HelperFileCarveStatusResponse>(Operation::startFileCarve, carveRequest);
  ASSERT_EQ(carving.errorCode, std::nullopt) << (logger_.messages().empty() ? "" : logger_.messages().back());
  const std::string carveStatus = json::encode(helper_protocol::HelperFileCarveJobRequest::make(carving.carveId)).value();
  ASSERT_TRUE(helper_test::eventually([&] {
    return exchange<HelperFileCarveStatusResponse>(Operation::fileCarveStatus, carveStatus).state != "running";
  }));
  const auto carve = exchange<HelperFileCarveStatusResponse>(Operation::fileCarveStatus, carveStatus);
  ASSERT_EQ(carve.state, "completed") << carve.errorCode.value_or("");
  // Basis points are hundredths of a percent, so 10000 means the whole carve is done.
  EXPECT_EQ(carve.overallBasisPoints, 10000);
  EXPECT_EQ(carve.hits, 2);
  ASSERT_TRUE(carve.reportPath);
  // "/carve.json" is 11 characters long, so this compares the file name together with the slash
  // before it.
  EXPECT_EQ(carve.reportPath->substr(carve.reportPath->size() - 11), "/carve.json");
  const std::string args = test_support::read_file(scratch_.file("carve-args"));
  EXPECT_NE(args.find("\n--format\ntext\n--catalog\n" + *catalog.catalogPath + "\n--signature-candidates\n" +
                      candidates_ + "\n"),
            std::string::npos)
      << args;
  EXPECT_NE(args.find("\ncarve-files\n" + loop_->path() + "\n"), std::string::npos) << args;

  // A carve with a catalog of no one's: refused before the disk is touched.
  const auto refused = exchange<HelperFileCarveStatusResponse>(
      Operation::startFileCarve,
      json::encode(HelperFileCarveStartRequest::make(kIdentity, kSize, 512, std::string("ffffffff-ffff-4fff-bfff-ffffffffffff"),
                                                     true, false))
          .value());
  // The whole reply is compared, so a carve id or a path that slipped into a refusal would fail
  // here too.
  EXPECT_EQ(refused, HelperFileCarveStatusResponse::refusedStart(kIdentity, "scan_start_refused"));
}

}  // namespace file_jobs_loop_cases
}  // namespace
}  // namespace helper
