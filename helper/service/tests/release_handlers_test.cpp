// The source release and the stored-data removal through a connection, as the test's own user
// standing in for root as the storage owner: refusals that echo what the request carried, work
// of any user holding both back before anything else happens, the removal of one user's
// folders only, and no start taken once a removal has been answered. The release of a real
// disk runs in release_loop_test.
#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "helper-protocol/helper_json.h"
#include "helper-protocol/source_release.h"
#include "helper-protocol/stored_data_removal.h"
#include "helper/service/connection_service.h"
#include "support/protection_layers.h"
#include "support/scratch_dir.h"
#include "support/standin.h"
#include "support/tree.h"

namespace helper {
namespace {
namespace release_handlers_cases {

using helper_protocol::HelperSourceReleaseRequest;
using helper_protocol::HelperSourceReleaseResponse;
using helper_protocol::HelperStoredDataRemovalResponse;
using helper_protocol::Operation;
namespace json = helper_protocol::HelperJSON;

const std::string kIdentity(64, 'e');
constexpr uint64_t kSize = 1 << 20;
constexpr uint32_t kCaller = 1000;
constexpr uint32_t kOther = 1001;

class ReleaseHandlers : public ::testing::Test {
 protected:
  ReleaseHandlers()
      : engine_(""),
        context_(Installation::of(scratch_.file("Contents/Library/LaunchServices/DovrinPrivilegedHelper")),
                 std::string(40, 'c'), 1000, peers_, logger_) {
    std::filesystem::permissions(scratch_.path(), std::filesystem::perms(0755));
    context_.catalogs = std::make_shared<FileCatalogCoordinator>(FileJobSettings{scratch_.file("catalogs"), me_, {}});
    context_.carves =
        std::make_shared<FileCarveCoordinator>(FileJobSettings{scratch_.file("carves"), me_, {}}, nullptr);
    PhysicalScanSettings scans;
    scans.folders = PhysicalScanFolders(scratch_.file("lib"), me_);
    scans.storageOwner = me_;
    context_.scans = std::make_shared<PhysicalScanCoordinator>(scans);
    protection_ = std::make_unique<SourceProtectionService>(layers_.platform(scratch_.path() / "state"));
    protection_->start(&events_);
    context_.protection = protection_.get();
    context_.storedDataBases = {scratch_.file("Physical Scans"), scratch_.file("catalogs"), scratch_.file("carves")};
    context_.storageOwner = me_;
    context_.endAfterRemoval = [this] { ++ends_; };
    service_ = std::make_unique<HelperConnectionService>(context_, kCaller, 4242, platform::UniqueFd());
  }

  template <typename Reply>
  Reply exchange(Operation operation, const std::string& request = "") {
    std::lock_guard lock(HelperConnectionService::sourceActionLock());
    auto reply = json::decode<Reply>(service_->handle(operation, request));
    EXPECT_TRUE(reply.ok()) << (reply.ok() ? "" : reply.error().text());
    return reply.ok() ? std::move(reply).value() : Reply{};
  }

  // A catalog of another user's that runs until the gate file appears.
  void startForeignCatalog() {
    engine_.setScenario("catalog-files\twait-for\t" + gate() + "\ncatalog-files\texit\t1\n");
    EnginePreflight::EngineDevice device;
    device.identitySha256 = kIdentity;
    device.deviceIdentifier = "loop-test";
    device.rawDevicePath = "/dev/loop-test";
    device.sizeBytes = kSize;
    device.logicalSectorSizeBytes = 512;
    TrustedEngine engine{platform::UniqueFd(::dup(engine_.descriptor())), engine_.path(), ""};
    auto started = context_.catalogs->start(
        helper_protocol::HelperFileCatalogStartRequest::make(kIdentity, kSize, 512, true, false), kOther, device,
        engine);
    ASSERT_TRUE(started.ok()) << started.error().text();
    ASSERT_TRUE(context_.hasActiveWork());
  }
  void endForeignCatalog() {
    test_support::ScratchDir::write_at(gate(), "");
    EXPECT_TRUE(helper_test::eventually([&] { return !context_.hasActiveWork(); }));
  }
  std::string gate() const { return scratch_.file("gate"); }

  // A user's folder under `base` holding one job folder with a file of `bytes` bytes.
  void storeFor(const std::string& base, uint32_t user, size_t bytes) {
    if (!helper_test::exists(base)) helper_test::makeFolder(base, 0755);
    const std::string folder = base + "/" + std::to_string(user);
    helper_test::makeFolder(folder, 0711);
    helper_test::makeFolder(folder + "/0b6a5c2e-59a4-4a2b-9d6e-1f2a3b4c5d6e", 0700);
    test_support::ScratchDir::write_at(folder + "/0b6a5c2e-59a4-4a2b-9d6e-1f2a3b4c5d6e/engine.log",
                                       std::string(bytes, 'x'));
  }

  std::vector<std::string> messages() const {
    std::vector<std::string> lines;
    for (const auto& line : logger_.lines()) lines.push_back(line.message);
    return lines;
  }

  const uint32_t me_ = ::getuid();
  test_support::ScratchDir scratch_;
  helper_test::StandInEngine engine_;
  helper_test::ProtectionLayers layers_;
  platform::TestDiskEvents events_;
  platform::TestPeerProcesses peers_;
  platform::RecordingLogger logger_;
  HelperContext context_;
  std::unique_ptr<SourceProtectionService> protection_;
  std::unique_ptr<HelperConnectionService> service_;
  int ends_ = 0;
};

TEST_F(ReleaseHandlers, ReleaseRefusalsEchoTheRequestsIdentity) {
  const std::string upper(64, 'E');
  struct Case {
    const char* what;
    std::string request;
    std::string echoed;
  };
  const Case cases[] = {
      {"not JSON", "{not json", ""},
      {"empty", "", ""},
      {"an upper-case identity", json::encode(HelperSourceReleaseRequest::make(upper, kSize)).value(), upper},
      {"size 0", json::encode(HelperSourceReleaseRequest::make(kIdentity, 0)).value(), kIdentity},
      {"a short identity", json::encode(HelperSourceReleaseRequest::make(kIdentity.substr(1), kSize)).value(),
       kIdentity.substr(1)},
      // Valid, but this helper cannot trust an engine to find the disk with.
      {"no trusted engine", json::encode(HelperSourceReleaseRequest::make(kIdentity, kSize)).value(), kIdentity},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(exchange<HelperSourceReleaseResponse>(Operation::releaseSource, c.request),
              HelperSourceReleaseResponse::refusal(c.echoed));
  }
  const auto lines = messages();
  ASSERT_EQ(lines.size(), std::size(cases));
  for (const auto& line : lines) EXPECT_EQ(line.rfind("Source release refused: ", 0), 0u) << line;
}

// Work of another user holds both back before anything is looked at: the release runs no
// preflight (this helper's would fail: "release_refused") and the removal removes nothing.
TEST_F(ReleaseHandlers, WorkOfAnyUserHoldsBothBack) {
  storeFor(scratch_.file("catalogs"), kCaller, 10);
  protection_->protect(kIdentity, kSize, {}, kCaller);
  startForeignCatalog();
  const auto request = json::encode(HelperSourceReleaseRequest::make(kIdentity, kSize)).value();
  EXPECT_EQ(exchange<HelperSourceReleaseResponse>(Operation::releaseSource, request),
            HelperSourceReleaseResponse::make(kIdentity, std::nullopt, false, "source_busy"));
  EXPECT_EQ(exchange<HelperStoredDataRemovalResponse>(Operation::removeStoredData),
            HelperStoredDataRemovalResponse::workInProgress());
  EXPECT_TRUE(messages().empty()) << messages().front();
  EXPECT_TRUE(helper_test::exists(scratch_.file("catalogs/1000/0b6a5c2e-59a4-4a2b-9d6e-1f2a3b4c5d6e/engine.log")));
  EXPECT_EQ(protection_->list(kCaller).size(), 1u);
  EXPECT_EQ(ends_, 0) << "the process keeps running";
  endForeignCatalog();

  // Once the work has ended both go ahead.
  EXPECT_EQ(exchange<HelperSourceReleaseResponse>(Operation::releaseSource, request),
            HelperSourceReleaseResponse::refusal(kIdentity));
  EXPECT_TRUE(exchange<HelperStoredDataRemovalResponse>(Operation::removeStoredData).removed);
  EXPECT_EQ(ends_, 1);
}

TEST_F(ReleaseHandlers, RemovalTakesTheCallersFoldersAndProtectionsOnly) {
  const std::string scans = scratch_.file("Physical Scans"), catalogs = scratch_.file("catalogs"),
                    carves = scratch_.file("carves");
  storeFor(scans, kCaller, 100);
  storeFor(scans, kOther, 7);
  storeFor(catalogs, kCaller, 20);
  storeFor(catalogs, kOther, 7);
  // The caller's carve folder replaced by a link to the other user's: left, and said so.
  helper_test::makeFolder(carves, 0755);
  storeFor(carves, kOther, 7);
  helper_test::makeLink(carves + "/1001", carves + "/1000");
  protection_->protect(kIdentity, kSize, {}, kCaller);
  protection_->protect(std::string(64, 'f'), kSize, {}, kCaller);
  protection_->protect(std::string(64, 'd'), kSize, {}, kOther);
  ASSERT_EQ(protection_->list(kCaller).size(), 2u);

  const auto reply = exchange<HelperStoredDataRemovalResponse>(Operation::removeStoredData);
  EXPECT_EQ(reply, HelperStoredDataRemovalResponse::done(120, 2, {carves + "/1000"}));
  EXPECT_FALSE(helper_test::exists(scans + "/1000"));
  EXPECT_FALSE(helper_test::exists(catalogs + "/1000"));
  EXPECT_TRUE(S_ISLNK(helper_test::statOf(carves + "/1000").st_mode));
  for (const auto& base : {scans, catalogs, carves})
    EXPECT_TRUE(helper_test::exists(base + "/1001/0b6a5c2e-59a4-4a2b-9d6e-1f2a3b4c5d6e/engine.log")) << base;
  EXPECT_TRUE(protection_->list(kCaller).empty());
  EXPECT_EQ(protection_->list(kOther).size(), 1u);
  EXPECT_EQ(ends_, 1);
  EXPECT_EQ(messages().back(), "Removed stored data: 2 locations, 1 refused");

  // Nothing left: removed, 0 bytes, 0 sources; the end is scheduled again.
  ::unlink((carves + "/1000").c_str());
  EXPECT_EQ(exchange<HelperStoredDataRemovalResponse>(Operation::removeStoredData),
            HelperStoredDataRemovalResponse::done(0, 0, {}));
  EXPECT_EQ(ends_, 2);
}

// Between the removal's reply and the end of the process no start is taken: each start gives
// its own refusal before the disk is looked at (this helper, not root, would otherwise refuse
// with "helper_not_root").
TEST_F(ReleaseHandlers, NoStartIsTakenOnceARemovalHasBeenAnswered) {
  const std::string catalog =
      json::encode(helper_protocol::HelperFileCatalogStartRequest::make(kIdentity, kSize, 512, true, false)).value();
  const std::string carve = json::encode(helper_protocol::HelperFileCarveStartRequest::make(
                                             kIdentity, kSize, 512, std::nullopt, true, false))
                                .value();
  const std::string scan =
      json::encode(helper_protocol::HelperPhysicalScanStartRequest::make(kIdentity, kSize, 512, true, true, false))
          .value();
  auto codes = [&] {
    return std::vector<std::optional<std::string>>{
        exchange<helper_protocol::HelperFileCatalogStatusResponse>(Operation::startFileCatalog, catalog).errorCode,
        exchange<helper_protocol::HelperFileCarveStatusResponse>(Operation::startFileCarve, carve).errorCode,
        exchange<helper_protocol::HelperPhysicalScanStatusResponse>(Operation::startPhysicalScan, scan).errorCode,
    };
  };
  using Codes = std::vector<std::optional<std::string>>;
  EXPECT_EQ(codes(), Codes(3, "helper_not_root"));
  EXPECT_TRUE(exchange<HelperStoredDataRemovalResponse>(Operation::removeStoredData).removed);
  EXPECT_EQ(codes(), Codes(3, "scan_start_refused"));
  const auto lines = messages();
  ASSERT_GE(lines.size(), 3u);
  for (size_t k = lines.size() - 3; k < lines.size(); ++k)
    EXPECT_NE(lines[k].find("ending after a stored-data removal"), std::string::npos) << lines[k];
  // What does not start work is still answered.
  EXPECT_EQ(exchange<helper_protocol::HelperFileCatalogListResponse>(Operation::listFileCatalogs),
            helper_protocol::HelperFileCatalogListResponse::make({}));
}

// Another user's start after a removal is taken, and calls the pending end off: the helper
// keeps serving that user's work instead of ending under it.
TEST_F(ReleaseHandlers, AnotherUsersStartCallsTheEndAfterARemovalOff) {
  const std::string catalog =
      json::encode(helper_protocol::HelperFileCatalogStartRequest::make(kIdentity, kSize, 512, true, false)).value();
  EXPECT_TRUE(exchange<HelperStoredDataRemovalResponse>(Operation::removeStoredData).removed);
  EXPECT_EQ(context_.endingForUser.load(), static_cast<int64_t>(kCaller));
  HelperConnectionService other(context_, kOther, 4343, platform::UniqueFd());
  {
    std::lock_guard lock(HelperConnectionService::sourceActionLock());
    auto reply = json::decode<helper_protocol::HelperFileCatalogStatusResponse>(
        other.handle(Operation::startFileCatalog, catalog));
    ASSERT_TRUE(reply.ok());
    // Past the removal's refusal: this helper, not root, refuses at the disk.
    EXPECT_EQ(reply.value().errorCode, "helper_not_root");
  }
  EXPECT_EQ(context_.endingForUser.load(), -1);
  const auto lines = messages();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find("The end after a stored-data removal is called off: user 1001") != std::string::npos;
  }));
}

}  // namespace release_handlers_cases
}  // namespace
}  // namespace helper
