/*
 * Holds the file-catalog messages to their contract: the validation of start and job requests, the
 * statuses the helper builds for success, refusal and an unknown job, and the rules the
 * application applies to a status or a list. Both builders end in make, which fixes the schema
 * version and the write flag and drops an invalid read stability. The rule tests therefore spoil a
 * status after it is built. Their expected numbers name the broken rule, and nullopt means a pass.
 * The wire test fixes the JSON text, including which fields are left out.
 */
#include "helper-protocol/catalog_messages.h"

#include <gtest/gtest.h>

#include <functional>

#include "helper-protocol/helper_json.h"
#include "helper-protocol/storage_paths.h"
#include "helper-protocol/value_rules.h"

namespace {
namespace catalog_messages_cases {

using namespace helper_protocol;
using Status = HelperFileCatalogStatusResponse;

const std::string kDisk(64, 'a');
const std::string kCatalog = "0f8fad5b-d9cb-469f-a165-70867728950e";
constexpr uint32_t kUser = 501;

// A completed catalog's status as the helper builds it.
Status completed() {
  Status v;
  v.catalogId = kCatalog;
  v.physicalDeviceIdentitySha256 = kDisk;
  v.state = v.phase = "completed";
  // The figures add up both ways: 1,100 active and 100 deleted give 1,200, and so do the kinds,
  // 300 + 400 + 50 + 10 + 440. The cases below do not test these sums.
  v.filesTotal = 1200;
  v.activeFiles = 1100;
  v.deletedFileHypotheses = 100;
  v.extractableFiles = 1150;
  v.videoFiles = 300;
  v.imageFiles = 400;
  v.audioFiles = 50;
  v.documentFiles = 10;
  v.otherFiles = 440;
  v.totalExtractableBytes = 64'000'000'000ull;
  // Path and ready flag go together: on a completed catalog, one without the other breaks rule 4.
  v.catalogPath = HelperArtifactPath::path(HelperArtifactPath::Kind::catalog, kUser, kCatalog);
  v.artifactReady = true;
  // The arguments are stretches, bytes, blocks compared and blocks that differ. The set has to be
  // valid, or make would drop it and the completed status would go without.
  v.readStability = HelperReadStability::make(32, 134'217'728, 2048, 0);
  return Status::make(std::move(v));
}

Status running() {
  Status v;
  v.catalogId = kCatalog;
  v.physicalDeviceIdentitySha256 = kDisk;
  // No count, path or ready flag is set: a running catalog may lack filesTotal, and a path before
  // completion breaks rule 4.
  v.state = "running";
  v.phase = "reading_directories";
  return Status::make(std::move(v));
}

TEST(CatalogMessages, RequestValidation) {
  using R = HelperFileCatalogStartRequest;
  struct Case {
    const char* what;
    std::function<void(R&)> change;
    bool valid;
  };
  // 1 GiB is divisible by 256, so that case is refused for the sector size alone. 1,000 bytes
  // leave 488 over after one 512-byte sector, and 1 GiB plus 512 fits 512-byte sectors but not the
  // 4,096 of the base request.
  const Case cases[] = {
      {"4,096-byte sectors", [](R&) {}, true},
      {"512-byte sectors", [](R& r) { r.expectedLogicalSectorSizeBytes = 512; }, true},
      {"no unmount asked", [](R& r) { r.requestUnmountIfNeeded = false; }, true},
      {"sector 256", [](R& r) { r.expectedLogicalSectorSizeBytes = 256; }, false},
      {"sector 520", [](R& r) { r.expectedLogicalSectorSizeBytes = 520; }, false},
      {"sector 1,000", [](R& r) { r.expectedLogicalSectorSizeBytes = 1000; }, false},
      {"size 0", [](R& r) { r.expectedSizeBytes = 0; }, false},
      {"size 1,000 with 512", [](R& r) { r.expectedSizeBytes = 1000; r.expectedLogicalSectorSizeBytes = 512; }, false},
      {"multiple of 512, not of 4,096", [](R& r) { r.expectedSizeBytes = (1 << 30) + 512; }, false},
      {"unmount not acknowledged", [](R& r) { r.acknowledgeSourceWillBeUnmounted = false; }, false},
      {"63-character identity", [](R& r) { r.physicalDeviceIdentitySha256.pop_back(); }, false},
      {"one upper-case digit", [](R& r) { r.physicalDeviceIdentitySha256[10] = 'A'; }, false},
      {"schema 2", [](R& r) { r.schemaVersion = 2; }, false},
  };
  for (const auto& c : cases) {
    auto r = R::make(kDisk, 1 << 30, 4096, true, true);
    c.change(r);
    const auto checked = r.validate();
    EXPECT_EQ(checked.ok(), c.valid) << c.what;
    if (!checked.ok()) {
      EXPECT_TRUE(checked.error().is(HelperProtocolError::invalidRequest)) << c.what;
    }
  }
  // The schema is judged before the identity is looked at: both broken gives the same refusal.
  auto both = R::make("not an identity", 1 << 30, 4096, true, true);
  both.schemaVersion = 2;
  EXPECT_FALSE(both.validate().ok());

  EXPECT_TRUE(HelperFileCatalogJobRequest::make(kCatalog).validate().ok());
  EXPECT_FALSE(HelperFileCatalogJobRequest::make("0F8FAD5B-D9CB-469F-A165-70867728950E").validate().ok());
  EXPECT_FALSE(HelperFileCatalogJobRequest::make("0f8fad5bd9cb-469f-a165-70867728950e").validate().ok());
  // Written as a field list because make has no parameter for the schema version; the extra
  // parentheses protect the comma from the macro.
  EXPECT_FALSE((HelperFileCatalogJobRequest{2, kCatalog}).validate().ok());

  // The unmount wish is false here and travels on as the last argument, while both
  // acknowledgements of the disk scan request are set to true.
  const auto device = R::make(kDisk, 1 << 30, 4096, true, false).deviceRequest();
  EXPECT_EQ(device, HelperPhysicalScanStartRequest::make(kDisk, 1 << 30, 4096, true, true, false));
  EXPECT_FALSE(device.extendScanJobId);
}

TEST(CatalogMessages, ConstructorKeepsOnlyValidReadStabilityAndFixesTheWriteFlag) {
  struct Case {
    const char* what;
    HelperReadStability stability;
    bool kept;
  };
  // The limit is inclusive: 128 of 128 blocks may differ, 129 of 128 may not. Zero stretches,
  // bytes or compared blocks also make the value invalid. The last entry is a field list, since
  // make offers no schema version.
  const Case cases[] = {
      {"stable", HelperReadStability::make(2, 8 << 20, 128, 0), true},
      {"every block differs", HelperReadStability::make(2, 8 << 20, 128, 128), true},
      {"more differ than compared", HelperReadStability::make(2, 8 << 20, 128, 129), false},
      {"no stretches", HelperReadStability::make(0, 8 << 20, 128, 0), false},
      {"no bytes", HelperReadStability::make(2, 0, 128, 0), false},
      {"nothing compared", HelperReadStability::make(2, 8 << 20, 0, 0), false},
      {"schema 2", {2, 2, 8 << 20, 128, 0}, false},
  };
  for (const auto& c : cases) {
    auto v = running();
    v.readStability = c.stability;
    v.sourceWritesPerformed = true;
    v.schemaVersion = 7;
    // make works on a copy. v keeps its values, valid or not, so the encoding below sends them as
    // they are.
    const auto s = Status::make(v);
    EXPECT_EQ(s.readStability.has_value(), c.kept) << c.what;
    EXPECT_FALSE(s.sourceWritesPerformed) << c.what;
    EXPECT_EQ(s.schemaVersion, 1) << c.what;
    // Decoding keeps what the helper sent, valid or not.
    const auto decoded = HelperJSON::decode<Status>(HelperJSON::encode(v).value());
    ASSERT_TRUE(decoded.ok()) << c.what;
    EXPECT_EQ(decoded->readStability, c.stability) << c.what;
  }
}

TEST(CatalogMessages, RefusalsAndNotFound) {
  const auto start = Status::refusedStart(kDisk, "scan_start_refused");
  EXPECT_EQ(start.catalogId, zeroJobId);
  EXPECT_EQ(start.physicalDeviceIdentitySha256, kDisk);
  EXPECT_EQ(start.state, "failed");
  EXPECT_EQ(start.phase, "refused");
  // filesTotal is tested for presence, so a stored 0 would fail as well.
  EXPECT_FALSE(start.artifactReady || start.filesTotal || start.catalogPath || start.readStability);
  // A refused start passes the application's rules and is reported as a refusal with its code.
  EXPECT_EQ(catalogStatusBrokenRule(start, kUser, std::string_view(kDisk)), std::nullopt);
  EXPECT_EQ(catalogStartRefusal(start), "scan_start_refused");
  EXPECT_EQ(Status::refusedStart(std::nullopt, "request_invalid").physicalDeviceIdentitySha256, zeroIdentity);

  // refusedStatus takes no identity, so the zero one is filled in; the job id is echoed when given
  // and is the zero id otherwise.
  const auto status = Status::refusedStatus(kCatalog);
  EXPECT_EQ(status.catalogId, kCatalog);
  EXPECT_EQ(status.physicalDeviceIdentitySha256, zeroIdentity);
  EXPECT_EQ(status.errorCode, "catalog_status_refused");
  EXPECT_EQ(Status::refusedStatus(std::nullopt).catalogId, zeroJobId);

  const auto missing = Status::notFound(kCatalog);
  EXPECT_EQ(missing.phase, "not_found");
  EXPECT_EQ(missing.errorCode, "catalog_not_found");
  EXPECT_EQ(catalogStatusBrokenRule(missing, kUser), std::nullopt);
  EXPECT_EQ(catalogStartRefusal(completed()), std::nullopt);
  EXPECT_EQ(catalogStartRefusal(running()), std::nullopt);
}

TEST(CatalogMessages, ApplicationStatusRules) {
  struct Case {
    const char* what;
    std::function<Status()> make;
    std::optional<int> broken;
  };
  // The inner lambda holds copies of base and change, so the table can call it after this one has
  // returned. The builder runs again on each call, so no case sees another's edits.
  auto changed = [](auto base, auto change) {
    return [=] {
      auto s = base();
      change(s);
      return s;
    };
  };
  auto c = [] { return completed(); };
  auto r = [] { return running(); };
  // Rule 4 ties path, ready flag and state together, and rule 5 asks what a completed catalog must
  // have. Dropping only the path breaks 4; dropping path and flag leaves them in agreement, so the
  // status gets past 4 and fails at 5. The path is compared as a whole: one trailing slash is
  // enough to fail. Rule 1 covers schema, id, identity form and the expected device together.
  const Case cases[] = {
      {"completed", c, std::nullopt},
      {"running", r, std::nullopt},
      {"preparing", changed(r, [](Status& s) { s.state = s.phase = "preparing"; }), std::nullopt},
      {"failed with a code", changed(r, [](Status& s) { s.state = s.phase = "failed"; s.errorCode = "catalog_failed"; }),
       std::nullopt},
      {"schema 2", changed(c, [](Status& s) { s.schemaVersion = 2; }), 1},
      {"upper-case id", changed(c, [](Status& s) { s.catalogId = "0F8FAD5B-D9CB-469F-A165-70867728950E"; }), 1},
      {"another device", changed(c, [](Status& s) { s.physicalDeviceIdentitySha256 = std::string(64, 'b'); }), 1},
      {"short identity", changed(c, [](Status& s) { s.physicalDeviceIdentitySha256.pop_back(); }), 1},
      {"unknown state", changed(r, [](Status& s) { s.state = "cancelled"; }), 2},
      {"phase not a token", changed(r, [](Status& s) { s.phase = "Reading"; }), 2},
      {"video files -1", changed(c, [](Status& s) { s.videoFiles = -1; }), 3},
      {"other files -1", changed(c, [](Status& s) { s.otherFiles = -1; }), 3},
      {"running with a path", changed(r, [](Status& s) { s.catalogPath = completed().catalogPath; }), 4},
      {"ready while running",
       changed(r, [](Status& s) { s.artifactReady = true; s.catalogPath = completed().catalogPath; }), 4},
      {"path of another user",
       changed(c, [](Status& s) { s.catalogPath = HelperArtifactPath::path(HelperArtifactPath::Kind::catalog, 502, kCatalog); }),
       4},
      {"path with a trailing slash", changed(c, [](Status& s) { *s.catalogPath += "/"; }), 4},
      {"path of a carve",
       changed(c, [](Status& s) { s.catalogPath = HelperArtifactPath::path(HelperArtifactPath::Kind::carve, kUser, kCatalog); }),
       4},
      {"completed without a path", changed(c, [](Status& s) { s.catalogPath.reset(); }), 4},
      {"completed, not ready", changed(c, [](Status& s) { s.artifactReady = false; }), 4},
      {"completed without filesTotal", changed(c, [](Status& s) { s.filesTotal.reset(); }), 5},
      {"completed, neither path nor ready",
       changed(c, [](Status& s) { s.catalogPath.reset(); s.artifactReady = false; }), 5},
      {"error while running", changed(r, [](Status& s) { s.errorCode = "catalog_failed"; }), 6},
      {"error code of 65", changed(r, [](Status& s) { s.state = "failed"; s.errorCode = std::string(65, 'e'); }), 6},
      {"source written", changed(r, [](Status& s) { s.sourceWritesPerformed = true; }), 7},
  };
  for (const auto& k : cases)
    EXPECT_EQ(catalogStatusBrokenRule(k.make(), kUser, std::string_view(kDisk)), k.broken) << k.what;
  // Only the reply to a start is held to the request's identity.
  auto other = completed();
  other.physicalDeviceIdentitySha256 = std::string(64, 'b');
  EXPECT_EQ(catalogStatusBrokenRule(other, kUser), std::nullopt);
}

TEST(CatalogMessages, ApplicationListRules) {
  EXPECT_EQ(catalogListFault(HelperFileCatalogListResponse::make({}), kUser), std::nullopt);
  EXPECT_EQ(catalogListFault({2, {}}, kUser), (JobListFault{1}));
  // 64 entries pass and 65 do not. The copies carry the same id, which shows that duplicates are
  // accepted.
  EXPECT_EQ(catalogListFault(HelperFileCatalogListResponse::make(std::vector(64, completed())), kUser), std::nullopt);
  EXPECT_EQ(catalogListFault(HelperFileCatalogListResponse::make(std::vector(65, completed())), kUser),
            (JobListFault{2}));
  auto bad = running();
  bad.videoFiles = -1;
  // Read as list fault 3, entry 2 counted from 0, status rule 3: two good entries come first, then
  // the one with -1 video files.
  EXPECT_EQ(catalogListFault(HelperFileCatalogListResponse::make({completed(), running(), bad}), kUser),
            (JobListFault{3, 2, 3}));
  // Entries of another device pass: a list is held to no request.
  auto other = completed();
  other.physicalDeviceIdentitySha256 = std::string(64, 'f');
  EXPECT_EQ(catalogListFault(HelperFileCatalogListResponse::make({other}), kUser), std::nullopt);
}

TEST(CatalogMessages, WireFormAndRoundTrip) {
  const auto refused = Status::refusedStatus(kCatalog);
  // Fields without a value are missing from the text, not null: there is no filesTotal,
  // catalogPath or readStability. The two flags are written even when false.
  EXPECT_EQ(HelperJSON::encode(refused).value(),
            "{\"schemaVersion\":1,\"catalogId\":\"" + kCatalog + "\",\"physicalDeviceIdentitySha256\":\"" +
                std::string(zeroIdentity) +
                "\",\"state\":\"failed\",\"phase\":\"refused\",\"artifactReady\":false,\"sourceWritesPerformed\":false,"
                "\"errorCode\":\"catalog_status_refused\"}");
  const auto list = HelperFileCatalogListResponse::make({completed(), running()});
  const auto decoded = HelperJSON::decode<HelperFileCatalogListResponse>(HelperJSON::encode(list).value());
  ASSERT_TRUE(decoded.ok()) << decoded.error().text();
  EXPECT_EQ(*decoded, list);
  // 1 << 30 must come out as the plain number 1073741824, and the keys in this order, because the
  // strings are compared exactly.
  const auto request = HelperFileCatalogStartRequest::make(kDisk, 1 << 30, 4096, true, true);
  EXPECT_EQ(HelperJSON::encode(request).value(),
            "{\"schemaVersion\":1,\"physicalDeviceIdentitySha256\":\"" + kDisk +
                "\",\"expectedSizeBytes\":1073741824,\"expectedLogicalSectorSizeBytes\":4096,"
                "\"acknowledgeSourceWillBeUnmounted\":true,\"requestUnmountIfNeeded\":true}");
}

}  // namespace catalog_messages_cases
}  // namespace
