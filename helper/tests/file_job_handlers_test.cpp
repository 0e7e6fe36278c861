// The handlers of file catalogs and carves: every refusal is a complete reply of its type that
// echoes what the request carried, starts log their refusal, and status and list replies come
// from the coordinators. Device preparation refuses here (the context is not root's), which is
// what a start that passed its own checks meets first.
#include <gtest/gtest.h>
#include <unistd.h>

#include "helper-protocol/helper_json.h"
#include "helper/connection_service.h"
#include "platform/logger.h"
#include "platform/peer_process.h"
#include "support/scratch_dir.h"

namespace {

using helper_protocol::HelperFileCarveListResponse;
using helper_protocol::HelperFileCarveStatusResponse;
using helper_protocol::HelperFileCatalogListResponse;
using helper_protocol::HelperFileCatalogStatusResponse;
using helper_protocol::Operation;
namespace json = helper_protocol::HelperJSON;

const std::string identity(64, 'c');
const std::string someId = "0b6a5c2e-59a4-4a2b-9d6e-1f2a3b4c5d6e";

class FileJobHandlersTest : public ::testing::Test {
 protected:
  FileJobHandlersTest()
      : context_(helper::Installation::of(scratch_.file("Contents/Library/LaunchServices/DovrinPrivilegedHelper")),
                 std::string(40, 'c'), 1000, peers_, logger_) {
    context_.catalogs = std::make_shared<helper::FileCatalogCoordinator>(
        helper::FileJobSettings{scratch_.file("catalogs"), ::getuid(), {}});
    context_.carves = std::make_shared<helper::FileCarveCoordinator>(
        helper::FileJobSettings{scratch_.file("carves"), ::getuid(), {}}, nullptr);
    service_ = std::make_unique<helper::HelperConnectionService>(context_, 1000, 4242, platform::UniqueFd());
  }

  template <typename Reply>
  Reply exchange(Operation operation, const std::string& request) {
    auto reply = json::decode<Reply>(service_->handle(operation, request));
    EXPECT_TRUE(reply.ok()) << (reply.ok() ? "" : reply.error().text());
    return reply.ok() ? std::move(reply).value() : Reply{};
  }

  std::vector<std::string> loggedLines() const {
    std::vector<std::string> lines;
    for (const auto& line : logger_.lines()) lines.push_back(line.message);
    return lines;
  }

  test_support::ScratchDir scratch_;
  platform::TestPeerProcesses peers_;
  platform::RecordingLogger logger_;
  helper::HelperContext context_;
  std::unique_ptr<helper::HelperConnectionService> service_;
};

TEST_F(FileJobHandlersTest, StartRefusals) {
  const std::string catalogStart =
      "{\"schemaVersion\":1,\"physicalDeviceIdentitySha256\":\"" + identity +
      "\",\"expectedSizeBytes\":1048576,\"expectedLogicalSectorSizeBytes\":512,"
      "\"acknowledgeSourceWillBeUnmounted\":%s,\"requestUnmountIfNeeded\":false}";
  auto catalog = [&](const char* acknowledged) {
    std::string text = catalogStart;
    text.replace(text.find("%s"), 2, acknowledged);
    return text;
  };
  auto carve = [&](const std::string& catalogId) {
    return "{\"schemaVersion\":1,\"physicalDeviceIdentitySha256\":\"" + identity +
           "\",\"expectedSizeBytes\":1048576,\"expectedLogicalSectorSizeBytes\":512," + catalogId +
           "\"acknowledgeSourceWillBeUnmounted\":true,\"requestUnmountIfNeeded\":false}";
  };
  struct Case {
    std::string name;
    std::string request;
    std::optional<std::string> echoed;
    std::string code;
  };
  const std::vector<Case> catalogs = {
      {"not JSON", "{not json", std::nullopt, "scan_start_refused"},
      {"no acknowledgement", catalog("false"), identity, "scan_start_refused"},
      {"valid, on a helper without root", catalog("true"), identity, "helper_not_root"},
  };
  for (const auto& c : catalogs) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(exchange<HelperFileCatalogStatusResponse>(Operation::startFileCatalog, c.request),
              HelperFileCatalogStatusResponse::refusedStart(c.echoed, c.code));
  }
  const std::vector<Case> carves = {
      {"not JSON", "[]", std::nullopt, "scan_start_refused"},
      {"an unknown catalog", carve("\"catalogId\":\"" + someId + "\","), identity, "scan_start_refused"},
      {"an upper-case catalog id", carve("\"catalogId\":\"0B6A5C2E-59A4-4A2B-9D6E-1F2A3B4C5D6E\","), identity,
       "scan_start_refused"},
      {"no catalog, on a helper without root", carve(""), identity, "helper_not_root"},
  };
  for (const auto& c : carves) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(exchange<HelperFileCarveStatusResponse>(Operation::startFileCarve, c.request),
              HelperFileCarveStatusResponse::refusedStart(c.echoed, c.code));
  }
  const auto lines = loggedLines();
  ASSERT_EQ(lines.size(), catalogs.size() + carves.size());
  for (size_t k = 0; k < lines.size(); ++k)
    EXPECT_EQ(lines[k].rfind(k < catalogs.size() ? "File catalog refused: " : "File carve refused: ", 0), 0u)
        << lines[k];
  EXPECT_TRUE(context_.catalogs->list(1000).empty());
  EXPECT_TRUE(context_.carves->list(1000).empty());
}

TEST_F(FileJobHandlersTest, StatusAndListReplies) {
  struct Case {
    std::string name;
    std::string request;
    std::optional<std::string> echoed;  // nothing: the not-found reply
  };
  const std::string zero = "00000000-0000-0000-0000-000000000000";
  const std::string upper = "0B6A5C2E-59A4-4A2B-9D6E-1F2A3B4C5D6E";
  for (const auto& [key, operation] : {std::pair{std::string("catalogId"), Operation::fileCatalogStatus},
                                       std::pair{std::string("carveId"), Operation::fileCarveStatus}}) {
    const std::vector<Case> cases = {
        {"not JSON", "nonsense", zero},
        {"schema 2", "{\"schemaVersion\":2,\"" + key + "\":\"" + someId + "\"}", someId},
        {"an upper-case id", "{\"schemaVersion\":1,\"" + key + "\":\"" + upper + "\"}", upper},
        {"an unknown id", "{\"schemaVersion\":1,\"" + key + "\":\"" + someId + "\"}", std::nullopt},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(key + ": " + c.name);
      if (operation == Operation::fileCatalogStatus) {
        EXPECT_EQ(exchange<HelperFileCatalogStatusResponse>(operation, c.request),
                  c.echoed ? HelperFileCatalogStatusResponse::refusedStatus(*c.echoed)
                           : HelperFileCatalogStatusResponse::notFound(someId));
      } else {
        EXPECT_EQ(exchange<HelperFileCarveStatusResponse>(operation, c.request),
                  c.echoed ? HelperFileCarveStatusResponse::refusedStatus(*c.echoed)
                           : HelperFileCarveStatusResponse::notFound(someId));
      }
    }
  }
  EXPECT_TRUE(logger_.lines().empty());
  EXPECT_EQ(exchange<HelperFileCatalogListResponse>(Operation::listFileCatalogs, ""), HelperFileCatalogListResponse::make({}));
  EXPECT_EQ(exchange<HelperFileCarveListResponse>(Operation::listFileCarves, ""), HelperFileCarveListResponse::make({}));
}

}  // namespace
