// The handlers of file catalogs, carves and file extractions: every refusal is a complete reply of its type that
// echoes what the request carried, starts log their refusal, and status and list replies come
// from the coordinators. Device preparation refuses here (the context is not root's), which is
// what a start that passed its own checks meets first.
#include <gtest/gtest.h>
#include <unistd.h>

#include "helper-protocol/helper_json.h"
#include "helper/service/connection_service.h"
#include "platform/logger.h"
#include "platform/peer_process.h"
#include "platform/power.h"
#include "support/scratch_dir.h"
#include "support/standin.h"

namespace {
namespace file_job_handlers_cases {

using helper_protocol::HelperFileCarveListResponse;
using helper_protocol::HelperFileCarveStatusResponse;
using helper_protocol::HelperFileCatalogListResponse;
using helper_protocol::HelperFileCatalogStatusResponse;
using helper_protocol::HelperFileExtractionJobRequest;
using helper_protocol::HelperFileExtractionStatusResponse;
using helper_protocol::Operation;
namespace json = helper_protocol::HelperJSON;

// Sixty-four lower-case hex digits: the form the start handlers accept, since the valid cases
// below get past the request checks with it.
const std::string identity(64, 'c');
// A well-formed lower-case id that belongs to no job in either fixture. The upper-case ids in the
// tests are this same id with its letters raised.
const std::string someId = "0b6a5c2e-59a4-4a2b-9d6e-1f2a3b4c5d6e";

// Holds a service for user 1000 over a catalog and a carve coordinator that have no jobs. Requests
// go straight into handle(), so the connection's descriptor stays empty.
class FileJobHandlersTest : public ::testing::Test {
 protected:
  // The job settings end in an empty {} where the extraction fixture passes a supervisor and a
  // guard: no start in these tests gets as far as running an engine. The context's fileExtractions
  // is left unset, so extraction operations belong in the other fixture.
  FileJobHandlersTest()
      : context_(helper::Installation::of(scratch_.file("Contents/Library/LaunchServices/DovrinPrivilegedHelper")),
                 std::string(40, 'c'), 1000, peers_, logger_) {
    context_.catalogs = std::make_shared<helper::FileCatalogCoordinator>(
        helper::FileJobSettings{scratch_.file("catalogs"), ::getuid(), {}});
    context_.carves = std::make_shared<helper::FileCarveCoordinator>(
        helper::FileJobSettings{scratch_.file("carves"), ::getuid(), {}}, nullptr);
    service_ = std::make_unique<helper::HelperConnectionService>(context_, 1000, 4242, platform::UniqueFd());
  }

  // Decoding is a check in itself: a refusal that lacks a field of its reply type fails here. The
  // failure is not fatal, and the default Reply returned then lets the remaining cases run.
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

  // Declaration order matters: context_ is built from scratch_, peers_ and logger_, so they come
  // first. Destruction runs backwards, with the service going before the context and the scratch
  // folder last.
  test_support::ScratchDir scratch_;
  platform::TestPeerProcesses peers_;
  platform::RecordingLogger logger_;
  helper::HelperContext context_;
  std::unique_ptr<helper::HelperConnectionService> service_;
};

// The error code tells how far a start got: "scan_start_refused" means a check of the request
// itself failed, "helper_not_root" means those checks passed and device preparation refused.
TEST_F(FileJobHandlersTest, StartRefusals) {
  // The %s is filled by the lambda below through string replacement, not by printf; the 2 there is
  // the length of "%s". The value goes in without quotes, as a JSON boolean.
  const std::string catalogStart =
      "{\"schemaVersion\":1,\"physicalDeviceIdentitySha256\":\"" + identity +
      "\",\"expectedSizeBytes\":1048576,\"expectedLogicalSectorSizeBytes\":512,"
      "\"acknowledgeSourceWillBeUnmounted\":%s,\"requestUnmountIfNeeded\":false}";
  auto catalog = [&](const char* acknowledged) {
    std::string text = catalogStart;
    text.replace(text.find("%s"), 2, acknowledged);
    return text;
  };
  // catalogId is a whole JSON member with its trailing comma, or an empty string to leave the
  // member out; a missing comma would turn the case into a decoding failure.
  auto carve = [&](const std::string& catalogId) {
    return "{\"schemaVersion\":1,\"physicalDeviceIdentitySha256\":\"" + identity +
           "\",\"expectedSizeBytes\":1048576,\"expectedLogicalSectorSizeBytes\":512," + catalogId +
           "\"acknowledgeSourceWillBeUnmounted\":true,\"requestUnmountIfNeeded\":false}";
  };
  struct Case {
    std::string name;
    std::string request;
    // Empty when no identity could be read from the request. Once one was read it is echoed, even
    // though the start is refused.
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
  // The catalog is looked up before the device is prepared: an unknown one gives
  // "scan_start_refused", while the same request without a catalog gets as far as
  // "helper_not_root". The first case is an array, which has no identity to echo.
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
  // A refused start leaves no job behind, not even a failed one, for the caller whose id the
  // service was given.
  EXPECT_TRUE(context_.catalogs->list(1000).empty());
  EXPECT_TRUE(context_.carves->list(1000).empty());
}

TEST_F(FileJobHandlersTest, StatusAndListReplies) {
  struct Case {
    std::string name;
    std::string request;
    std::optional<std::string> echoed;  // nothing: the not-found reply
  };
  // The reply needs an id even when none could be read from the request, and the all-zero one
  // fills that place.
  const std::string zero = "00000000-0000-0000-0000-000000000000";
  const std::string upper = "0B6A5C2E-59A4-4A2B-9D6E-1F2A3B4C5D6E";
  // Both status operations follow the same rules and differ in the name of the id field and the
  // reply type, so one table serves both. The key is a std::string so that it can be joined to the
  // literals.
  for (const auto& [key, operation] : {std::pair{std::string("catalogId"), Operation::fileCatalogStatus},
                                       std::pair{std::string("carveId"), Operation::fileCarveStatus}}) {
    // An id that was read is echoed exactly as sent, also when the schema version or its
    // upper-case letters cause the refusal. Only the well-formed unknown id reaches the lookup and
    // gets the not-found reply.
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
  // Unlike refused starts, refused status requests and unknown ids write nothing to the log.
  EXPECT_TRUE(logger_.lines().empty());
  // The list operations take no request body: an empty string, which the status handlers could not
  // decode, is answered here with a complete empty list.
  EXPECT_EQ(exchange<HelperFileCatalogListResponse>(Operation::listFileCatalogs, ""), HelperFileCatalogListResponse::make({}));
  EXPECT_EQ(exchange<HelperFileCarveListResponse>(Operation::listFileCarves, ""), HelperFileCarveListResponse::make({}));
}

// The file extraction handlers over a catalog and a carve completed by the stand-in engine, for
// a caller who is the test's own user (the storage owner, so that results can be handed over
// without root). The helper's context is not root's, so a request that passes every check of
// its own is refused by the device preparation, which the log line tells apart.
class FileExtractionHandlersTest : public ::testing::Test {
 protected:
  // Runs one catalog and one carve to their end before each test. Setup failures abort, because
  // the fatal gtest assertions return from the function and cannot be used in a constructor.
  FileExtractionHandlersTest()
      : engine_(""),
        context_(helper::Installation::of(scratch_.file("Contents/Library/LaunchServices/DovrinPrivilegedHelper")),
                 std::string(40, 'c'), 1000, peers_, logger_) {
    ::chmod(scratch_.path().c_str(), 0755);
    // The three coordinators get folders of their own but share the supervisor and the sleep
    // guard. The storage owner is the test's user, so no change of ownership needs root.
    auto settings = [&](const std::string& name) {
      return helper::FileJobSettings{scratch_.file(name), me_, {supervisor_, guard_}};
    };
    context_.catalogs = std::make_shared<helper::FileCatalogCoordinator>(settings("catalogs"));
    context_.carves = std::make_shared<helper::FileCarveCoordinator>(settings("carves"), nullptr);
    context_.fileExtractions = std::make_shared<helper::FileExtractionCoordinator>(settings("extractions"), logger_);
    service_ = std::make_unique<helper::HelperConnectionService>(context_, me_, 4242, platform::UniqueFd());
    // Both services work on the same context, so a job started for me_ is there when the stranger
    // asks, and a not-found reply must come from the check of the user.
    stranger_ = std::make_unique<helper::HelperConnectionService>(context_, me_ + 1, 4243, platform::UniqueFd());
    // The device has to agree with the start requests below: the same identity, 1 << 20 = 1048576
    // bytes and 512-byte sectors. The scripted reports name the same size.
    device_.identitySha256 = identity;
    device_.rawDevicePath = "/dev/loop-test";
    device_.sizeBytes = 1 << 20;
    device_.logicalSectorSizeBytes = 512;
    // A duplicate, because UniqueFd closes what it holds: engine_ and trusted_ each need a
    // descriptor of their own.
    trusted_.descriptor = platform::UniqueFd(::dup(engine_.descriptor()));
    trusted_.path = engine_.path();
    // One script line per engine command, its parts split by tabs and ended by \n; the adjacent
    // literals join into one line. The "extracted":2 of extract-carved is what the status test
    // later expects. There is no entry for extracting from a catalog, as no test here gets that
    // far.
    engine_.setScenario(
        "catalog-files\twrite\t--report\t{\"schema_version\":1,\"source\":{\"path\":\"x\",\"size_bytes\":1048576},"
        "\"summary\":{\"volume_count\":1,\"files_total\":1,\"active_files\":1,\"deleted_file_hypotheses\":0,"
        "\"extractable_files\":1,\"video_files\":1,\"image_files\":0,\"audio_files\":0,\"document_files\":0,"
        "\"other_files\":0,\"total_extractable_bytes\":1}}\n"
        "carve-files\twrite\t--report\t{\"schema_version\":1,\"source\":{\"size_bytes\":1048576},\"summary\":"
        "{\"hits\":1,\"complete_files\":1,\"video_files\":1,\"image_files\":0,\"audio_files\":0,\"document_files\":0,"
        "\"directory_entry_known\":0}}\n"
        "extract-carved\twrite\t--report\t{\"schema_version\":1,\"extracted\":2,\"passed_validation\":2,\"failures\":[]}\n");
    // Started on the coordinators directly, since the handlers of a helper without root would
    // refuse at device preparation.
    auto catalog = context_.catalogs->start(
        helper_protocol::HelperFileCatalogStartRequest::make(identity, 1 << 20, 512, true, false), me_, device_, trusted_);
    auto carve = context_.carves->start(
        helper_protocol::HelperFileCarveStartRequest::make(identity, 1 << 20, 512, std::nullopt, true, false), me_,
        std::nullopt, std::nullopt, device_, trusted_);
    if (!catalog.ok() || !carve.ok()) std::abort();
    catalogId_ = catalog.value().catalogId;
    carveId_ = carve.value().carveId;
    // The extraction tests need finished sources, for instance for completedCarve(), so both jobs
    // must have ended before a test body runs.
    if (!helper_test::eventually([&] { return !context_.catalogs->hasActiveWork() && !context_.carves->hasActiveWork(); }))
      std::abort();
  }

  // Takes the service as an argument so that the same request can be sent as the owner or as the
  // stranger.
  template <typename Reply>
  Reply exchange(helper::HelperConnectionService& service, Operation operation, const std::string& request) {
    auto reply = json::decode<Reply>(service.handle(operation, request));
    EXPECT_TRUE(reply.ok()) << (reply.ok() ? "" : reply.error().text());
    return reply.ok() ? std::move(reply).value() : Reply{};
  }

  const uint32_t me_ = ::getuid();
  test_support::ScratchDir scratch_;
  helper_test::StandInEngine engine_;
  platform::TestPowerAssertions power_;
  // Built from power_, which therefore has to be declared above it. Guard and supervisor also
  // stand before context_, so they outlive the context whose coordinators were set up with them.
  helper::EngineSleepGuard guard_{power_};
  helper::Supervisor supervisor_;
  platform::TestPeerProcesses peers_;
  platform::RecordingLogger logger_;
  helper::HelperContext context_;
  helper::EnginePreflight::EngineDevice device_;
  helper::TrustedEngine trusted_;
  std::string catalogId_, carveId_;
  std::unique_ptr<helper::HelperConnectionService> service_, stranger_;
};

// Consecutive ids joined by commas, without brackets: a count of 3 from 5 gives "5,6,7", and a
// count of 0 gives an empty string. By default the ids start at 0.
std::string idList(size_t count, int64_t first = 0) {
  std::string list;
  for (size_t k = 0; k < count; ++k) list += (k ? "," : "") + std::to_string(first + static_cast<int64_t>(k));
  return list;
}

// The refused reply is built from the echoed id and the number of ids alone, so a caller cannot
// tell the reasons apart; the log line does.
TEST_F(FileExtractionHandlersTest, StartRefusalsEchoTheFirstDecoding) {
  // frames is an optional JSON member that brings its own leading comma, since it follows the last
  // fixed member.
  auto files = [&](const std::string& catalog, const std::string& ids, const std::string& frames = "") {
    return "{\"schemaVersion\":1,\"catalogId\":\"" + catalog + "\",\"fileIds\":[" + ids +
           "],\"acknowledgeSourceWillRemainUnmounted\":true" + frames + "}";
  };
  auto carved = [&](const std::string& carve, const std::string& ids) {
    return "{\"schemaVersion\":1,\"carveJobId\":\"" + carve + "\",\"carveIds\":[" + ids +
           "],\"acknowledgeSourceWillRemainUnmounted\":true}";
  };
  struct Case {
    std::string name;
    bool carve;
    bool stranger;
    std::string request;
    std::optional<std::string> echoed;
    // Counts the ids as sent, before they are checked: "3,4,3" gives 3 despite the repeat, and a
    // request that could not be decoded gives 0.
    int64_t requested;
    std::string logged;  // what the log line names
  };
  // The limits are tried from both sides where a pair exists: 4,097 ids are refused, while 4,096
  // ids, 0 to 4095, pass and meet the root check. That also shows 0 to be a valid id, and "5,1"
  // shows that ids need not ascend. Another user's job gets the same not-found reason as an
  // unknown one, and catalog and carve ids are not interchangeable.
  const std::vector<Case> cases = {
      {"not JSON", false, false, "{", std::nullopt, 0, "File extraction refused: "},
      {"another message", false, false, "{\"schemaVersion\":1}", std::nullopt, 0, "missing field"},
      {"4,097 ids", false, false, files(catalogId_, idList(4097)), catalogId_, 4097, "File extraction refused: "},
      {"an id twice", false, false, files(catalogId_, "3,4,3"), catalogId_, 3, "File extraction refused: "},
      {"-1", false, false, files(catalogId_, "-1"), catalogId_, 1, "File extraction refused: "},
      {"2,000,000", false, false, files(catalogId_, "2000000"), catalogId_, 1, "File extraction refused: "},
      {"sampleFrames 0", false, false, files(catalogId_, "1", ",\"sampleFrames\":0"), catalogId_, 1,
       "File extraction refused: "},
      {"sampleFrames 10", false, false, files(catalogId_, "1", ",\"sampleFrames\":10"), catalogId_, 1,
       "File extraction refused: "},
      {"an unknown catalog", false, false, files(someId, "1,2"), someId, 2, "catalogNotFound"},
      {"a carve's id as the catalog", false, false, files(carveId_, "1"), carveId_, 1, "catalogNotFound"},
      {"another user's catalog", false, true, files(catalogId_, "1"), catalogId_, 1, "catalogNotFound"},
      {"a valid request, on a helper without root", false, false, files(catalogId_, idList(4096)), catalogId_, 4096,
       "notRunningAsRoot"},
      {"a carve: not JSON", true, false, "[", std::nullopt, 0, "Carve extraction refused: "},
      {"a carve id of 200,000", true, false, carved(carveId_, "199999,200000"), carveId_, 2,
       "Carve extraction refused: "},
      {"a catalog's id as the carve", true, false, carved(catalogId_, "1"), catalogId_, 1, "carveNotFound"},
      {"another user's carve", true, true, carved(carveId_, "1"), carveId_, 1, "carveNotFound"},
      {"a valid carve request, on a helper without root", true, false, carved(carveId_, "5,1"), carveId_, 2,
       "notRunningAsRoot"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& service = c.stranger ? *stranger_ : *service_;
    // The logger keeps the lines of earlier cases, so each case is measured against the count
    // before it and must add exactly one.
    const size_t before = logger_.lines().size();
    const auto reply = exchange<HelperFileExtractionStatusResponse>(
        service, c.carve ? Operation::startCarveExtraction : Operation::startFileExtraction, c.request);
    EXPECT_EQ(reply, c.carve ? HelperFileExtractionStatusResponse::refusedCarveStart(c.echoed, c.requested)
                             : HelperFileExtractionStatusResponse::refusedFileStart(c.echoed, c.requested));
    const auto lines = logger_.messages();
    ASSERT_EQ(lines.size(), before + 1);
    // rfind with position 0 tests for a prefix; the search after it may find the reason anywhere
    // in the line.
    EXPECT_EQ(lines.back().rfind(c.carve ? "Carve extraction refused: " : "File extraction refused: ", 0), 0u)
        << lines.back();
    EXPECT_NE(lines.back().find(c.logged), std::string::npos) << lines.back();
  }
  EXPECT_FALSE(context_.fileExtractions->hasActiveWork());
}

TEST_F(FileExtractionHandlersTest, StatusOfBothKindsThroughOneHandler) {
  // Started past the handler, which would refuse without root. The two carve ids and the scripted
  // report give the counts of 2 checked at the end.
  auto started = context_.fileExtractions->startCarved(
      helper_protocol::HelperCarveExtractionStartRequest::make(carveId_, {1, 2}, true, std::nullopt), me_,
      context_.carves->completedCarve(carveId_, me_).value(), device_, trusted_);
  ASSERT_TRUE(started.ok()) << started.error().text();
  const std::string id = started.value().extractionId;
  ASSERT_TRUE(helper_test::eventually([&] { return !context_.fileExtractions->hasActiveWork(); }));
  // The status request has a single source field, catalogId, which also carries the carve's id for
  // a carve extraction.
  auto query = [](const std::string& catalog, const std::string& extraction) {
    return json::encode(HelperFileExtractionJobRequest::make(catalog, extraction)).value();
  };
  const std::string upper = "0B6A5C2E-59A4-4A2B-9D6E-1F2A3B4C5D6E";
  struct Case {
    std::string name;
    Operation operation;
    bool stranger;
    std::string request;
    std::optional<HelperFileExtractionStatusResponse> reply;  // nothing: the job's own
  };
  // Either status operation finds the job, whatever its kind. The source id, the extraction id and
  // the user must all match; otherwise the not-found reply repeats both ids as asked. An
  // undecodable request echoes neither id, while a wrong schema or an upper-case id still echoes
  // both.
  const std::vector<Case> cases = {
      {"the carve's id, carved status", Operation::carveExtractionStatus, false, query(carveId_, id), std::nullopt},
      {"the carve's id, file status", Operation::fileExtractionStatus, false, query(carveId_, id), std::nullopt},
      {"another catalog id", Operation::fileExtractionStatus, false, query(catalogId_, id),
       HelperFileExtractionStatusResponse::notFound(catalogId_, id)},
      {"another user", Operation::carveExtractionStatus, true, query(carveId_, id),
       HelperFileExtractionStatusResponse::notFound(carveId_, id)},
      {"not JSON", Operation::fileExtractionStatus, false, "nonsense",
       HelperFileExtractionStatusResponse::refusedStatus(std::nullopt, std::nullopt)},
      {"schema 2", Operation::carveExtractionStatus, false,
       "{\"schemaVersion\":2,\"catalogId\":\"" + carveId_ + "\",\"extractionId\":\"" + id + "\"}",
       HelperFileExtractionStatusResponse::refusedStatus(carveId_, id)},
      {"an upper-case extraction id", Operation::fileExtractionStatus, false, query(carveId_, upper),
       HelperFileExtractionStatusResponse::refusedStatus(carveId_, upper)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto reply = exchange<HelperFileExtractionStatusResponse>(c.stranger ? *stranger_ : *service_, c.operation,
                                                                    c.request);
    // Refusals and not-found replies are fully known beforehand and compared whole; the job's own
    // reply is checked field by field below.
    if (c.reply) {
      EXPECT_EQ(reply, *c.reply);
      continue;
    }
    EXPECT_EQ(reply.state, "completed") << reply.errorCode.value_or("");
    EXPECT_EQ(reply.catalogId, carveId_);
    EXPECT_EQ(reply.extractionId, id);
    // This count comes from the two ids in the start request, the next one from the engine's
    // report.
    EXPECT_EQ(reply.requestedCount, 2);
    EXPECT_EQ(reply.extractedCount, 2);
  }
  // The extraction coordinator writes to this logger too, so this covers the completed job as well
  // as the refused status requests.
  EXPECT_TRUE(logger_.lines().empty());
}

}  // namespace file_job_handlers_cases
}  // namespace
