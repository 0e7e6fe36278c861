/*
 * Pins down the file-carve messages at both ends: which start and job requests are accepted, what
 * the helper's own constructors fill in, and which rule number the application's checks report for
 * a bad status or list. Two builders supply statuses that break no rule, one completed and one
 * running; the table of status rules copies one, spoils it and compares the outcome. The spoiling
 * comes after the builder has called make, because make resets some fields and would hide the
 * damage. The last test also sends a list through JSON and back.
 */
#include "helper-protocol/carve_messages.h"

#include <gtest/gtest.h>

#include <functional>

#include "helper-protocol/helper_json.h"
#include "helper-protocol/storage_paths.h"
#include "helper-protocol/value_rules.h"

namespace {
namespace carve_messages_cases {

using namespace helper_protocol;
using Status = HelperFileCarveStatusResponse;

const std::string kDisk(64, 'a');
const std::string kCarve = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
const std::string kCatalog = "0f8fad5b-d9cb-469f-a165-70867728950e";
constexpr uint32_t kUser = 501;
// 64 GiB is 68,719,476,736 bytes, a whole number of 4,096-byte sectors, so adding 512 below spoils
// the alignment and nothing else.
constexpr uint64_t kSize = 64ull << 30;

// Every rule holds here at once, so a case that changes one field shows that field's rule. The
// counts also agree with each other: 120 + 250 + 20 + 10 gives the 400 complete files, out of 420
// hits.
Status completed() {
  Status v;
  v.carveId = kCarve;
  v.physicalDeviceIdentitySha256 = kDisk;
  v.state = v.phase = "completed";
  v.overallBasisPoints = 10'000;
  v.phaseCompletedBytes = v.phaseTotalBytes = kSize;
  v.hits = 420;
  v.completeFiles = 400;
  v.videoFiles = 120;
  v.imageFiles = 250;
  v.audioFiles = 20;
  v.documentFiles = 10;
  v.directoryEntryKnown = 380;
  // The path must be the one built for this user and this carve id; the same call with user 0
  // breaks rule 9.
  v.reportPath = HelperArtifactPath::path(HelperArtifactPath::Kind::carve, kUser, kCarve);
  v.artifactReady = true;
  return Status::make(std::move(v));
}

// A running carve whose progress file could not be read: no progress, the whole disk to go.
Status running() {
  Status v;
  v.carveId = kCarve;
  v.physicalDeviceIdentitySha256 = kDisk;
  v.state = "running";
  v.phase = "signature_carving";
  v.phaseTotalBytes = kSize;
  return Status::make(std::move(v));
}

TEST(CarveMessages, RequestValidation) {
  using R = HelperFileCarveStartRequest;
  struct Case {
    const char* what;
    std::function<void(R&)> change;
    bool valid;
  };
  // Only the form of the catalog id is judged: the zero id passes, while upper-case digits or a
  // missing dash do not.
  const Case cases[] = {
      {"no catalog", [](R&) {}, true},
      {"a catalog", [](R& r) { r.catalogId = kCatalog; }, true},
      {"the zero catalog id", [](R& r) { r.catalogId = std::string(zeroJobId); }, true},
      {"an upper-case catalog id", [](R& r) { r.catalogId = "0F8FAD5B-D9CB-469F-A165-70867728950E"; }, false},
      {"a catalog id missing a dash", [](R& r) { r.catalogId = "0f8fad5bd9cb-469f-a165-70867728950e"; }, false},
      {"no unmount asked", [](R& r) { r.requestUnmountIfNeeded = false; }, true},
      {"unmount not acknowledged", [](R& r) { r.acknowledgeSourceWillBeUnmounted = false; }, false},
      {"multiple of 512, not of 4,096", [](R& r) { r.expectedSizeBytes = kSize + 512; }, false},
      {"sector 520", [](R& r) { r.expectedLogicalSectorSizeBytes = 520; }, false},
      {"size 0", [](R& r) { r.expectedSizeBytes = 0; }, false},
      {"upper-case identity", [](R& r) { r.physicalDeviceIdentitySha256 = std::string(64, 'A'); }, false},
      {"schema 2", [](R& r) { r.schemaVersion = 2; }, false},
  };
  for (const auto& c : cases) {
    // A new request for each case keeps one change from leaking into the next. The last two
    // arguments are the acknowledgement, then the unmount wish.
    auto r = R::make(kDisk, kSize, 4096, std::nullopt, true, true);
    c.change(r);
    const auto checked = r.validate();
    EXPECT_EQ(checked.ok(), c.valid) << c.what;
    if (!checked.ok()) {
      EXPECT_TRUE(checked.error().is(HelperProtocolError::invalidRequest)) << c.what;
    }
  }
  EXPECT_TRUE(HelperFileCarveJobRequest::make(kCarve).validate().ok());
  // make takes no schema version, so the wrong one has to be written as a field list. The outer
  // parentheses keep the macro from splitting the braces at their comma.
  EXPECT_FALSE((HelperFileCarveJobRequest{2, kCarve}).validate().ok());
  EXPECT_FALSE(HelperFileCarveJobRequest::make(kCarve + "0").validate().ok());

  // The disk is prepared with both acknowledgements, whatever the unmount wish.
  EXPECT_EQ(R::make(kDisk, kSize, 4096, kCatalog, true, false).deviceRequest(),
            HelperPhysicalScanStartRequest::make(kDisk, kSize, 4096, true, true, false));
}

TEST(CarveMessages, ConstructorAndRefusals) {
  auto v = running();
  v.sourceWritesPerformed = true;
  v.schemaVersion = 3;
  // make receives a copy, so v still holds true and 3 for the second call; both are replaced
  // whatever the caller set.
  EXPECT_FALSE(Status::make(v).sourceWritesPerformed);
  EXPECT_EQ(Status::make(v).schemaVersion, 1);

  const auto start = Status::refusedStart(kDisk, "scan_start_refused");
  EXPECT_EQ(start.carveId, zeroJobId);
  EXPECT_EQ(start.physicalDeviceIdentitySha256, kDisk);
  EXPECT_EQ(start.phase, "refused");
  EXPECT_EQ(start.overallBasisPoints, 0);
  EXPECT_EQ(start.phaseTotalBytes, 0u);
  // hits is an optional and is tested for presence, so even a stored count of 0 would fail here.
  EXPECT_FALSE(start.hits || start.completeFiles || start.reportPath || start.artifactReady);
  // A refused start passes the application's check: it sees a failed carve with its code.
  EXPECT_EQ(carveStatusBrokenRule(start, kUser, std::string_view(kDisk)), std::nullopt);
  EXPECT_EQ(Status::refusedStart(std::nullopt, "scan_start_refused").physicalDeviceIdentitySha256, zeroIdentity);

  const auto status = Status::refusedStatus(std::nullopt);
  EXPECT_EQ(status.carveId, zeroJobId);
  EXPECT_EQ(status.errorCode, "carve_status_refused");
  EXPECT_EQ(Status::refusedStatus(kCarve).carveId, kCarve);
  const auto missing = Status::notFound(kCarve);
  EXPECT_EQ(missing.phase, "not_found");
  EXPECT_EQ(missing.errorCode, "carve_not_found");
  EXPECT_EQ(missing.physicalDeviceIdentitySha256, zeroIdentity);
  // No expected identity is passed here. Against kDisk a zero identity breaks rule 13, as the
  // table below shows.
  EXPECT_EQ(carveStatusBrokenRule(missing, kUser), std::nullopt);
}

TEST(CarveMessages, ApplicationStatusRules) {
  struct Case {
    const char* what;
    std::function<Status()> make;
    std::optional<int> broken;
  };
  // Gives back a maker that holds copies of base and change, so it stays usable in the table after
  // this call ends. Each run builds a new status and spoils only that one.
  auto changed = [](auto base, auto change) {
    return [=] {
      auto s = base();
      change(s);
      return s;
    };
  };
  auto c = [] { return completed(); };
  auto r = [] { return running(); };
  // An identity of 64 'A' breaks the form rule 3 and also differs from kDisk, which is rule 13;
  // the expected 3 shows that the earlier one is reported. A total of 0 counts as unknown, so 5
  // bytes done are accepted without breaking rule 7.
  const Case cases[] = {
      {"completed", c, std::nullopt},
      {"running without progress", r, std::nullopt},
      {"running with hits", changed(r, [](Status& s) { s.hits = 12; s.phaseCompletedBytes = 1 << 30; }), std::nullopt},
      {"total unknown", changed(r, [](Status& s) { s.phaseTotalBytes = 0; s.phaseCompletedBytes = 5; }), std::nullopt},
      {"schema 2", changed(c, [](Status& s) { s.schemaVersion = 2; }), 1},
      {"carve id missing a dash", changed(c, [](Status& s) { s.carveId = "7c9e66797425-40de-944b-e07fc1f90ae7"; }), 2},
      {"upper-case identity", changed(c, [](Status& s) { s.physicalDeviceIdentitySha256 = std::string(64, 'A'); }), 3},
      {"zero identity", changed(r, [](Status& s) { s.physicalDeviceIdentitySha256 = std::string(zeroIdentity); }), 13},
      {"unknown state", changed(r, [](Status& s) { s.state = "cancelling"; }), 4},
      {"empty phase", changed(r, [](Status& s) { s.phase.clear(); }), 5},
      {"10,001 basis points", changed(r, [](Status& s) { s.overallBasisPoints = 10'001; }), 6},
      {"-1 basis points", changed(r, [](Status& s) { s.overallBasisPoints = -1; }), 6},
      {"done beyond total", changed(r, [](Status& s) { s.phaseCompletedBytes = kSize + 1; }), 7},
      {"hits -1", changed(r, [](Status& s) { s.hits = -1; }), 8},
      {"directory entries -1", changed(c, [](Status& s) { s.directoryEntryKnown = -1; }), 8},
      {"completed, not ready", changed(c, [](Status& s) { s.artifactReady = false; }), 9},
      {"path of another user",
       changed(c, [](Status& s) { s.reportPath = HelperArtifactPath::path(HelperArtifactPath::Kind::carve, 0, kCarve); }), 9},
      {"path of the folder", changed(c, [](Status& s) { s.reportPath = "/var/tmp/com.dovrin.carves/501/" + kCarve; }), 9},
      {"ready without a path", changed(r, [](Status& s) { s.artifactReady = true; }), 9},
      {"running with a path", changed(r, [](Status& s) { s.reportPath = completed().reportPath; s.artifactReady = true; }),
       9},
      {"error while running", changed(r, [](Status& s) { s.errorCode = "carve_failed"; }), 10},
      {"error not a token", changed(r, [](Status& s) { s.state = "failed"; s.errorCode = "carve failed"; }), 10},
      {"source written", changed(r, [](Status& s) { s.sourceWritesPerformed = true; }), 11},
      {"completed without hits", changed(c, [](Status& s) { s.hits.reset(); }), 12},
      {"another device", changed(c, [](Status& s) { s.physicalDeviceIdentitySha256 = std::string(64, 'b'); }), 13},
  };
  for (const auto& k : cases)
    EXPECT_EQ(carveStatusBrokenRule(k.make(), kUser, std::string_view(kDisk)), k.broken) << k.what;
  // The identity that gave 13 in the table passes once no expected one is handed over.
  auto other = completed();
  other.physicalDeviceIdentitySha256 = std::string(64, 'b');
  EXPECT_EQ(carveStatusBrokenRule(other, kUser), std::nullopt);
}

TEST(CarveMessages, ApplicationListRulesAndRoundTrip) {
  EXPECT_EQ(carveListFault(HelperFileCarveListResponse::make({}), kUser), std::nullopt);
  EXPECT_EQ(carveListFault({0, {}}, kUser), (JobListFault{1}));
  // 64 entries are the most a list may hold, and 65 give fault 2. The copies share one carve id,
  // so repeated ids are not a fault.
  EXPECT_EQ(carveListFault(HelperFileCarveListResponse::make(std::vector(64, running())), kUser), std::nullopt);
  EXPECT_EQ(carveListFault(HelperFileCarveListResponse::make(std::vector(65, running())), kUser), (JobListFault{2}));
  auto bad = completed();
  bad.hits.reset();
  // Fault 3 points at an entry: position 1, counted from 0, broke rule 12 because its hits are
  // gone.
  EXPECT_EQ(carveListFault(HelperFileCarveListResponse::make({running(), bad}), kUser), (JobListFault{3, 1, 12}));
  // Rule 13 does not apply to a list: entries of every disk pass.
  auto other = running();
  other.physicalDeviceIdentitySha256 = std::string(64, 'c');
  EXPECT_EQ(carveListFault(HelperFileCarveListResponse::make({other}), kUser), std::nullopt);

  const auto list = HelperFileCarveListResponse::make({completed(), running(), Status::notFound(kCarve)});
  const auto decoded = HelperJSON::decode<HelperFileCarveListResponse>(HelperJSON::encode(list).value());
  ASSERT_TRUE(decoded.ok()) << decoded.error().text();
  EXPECT_EQ(*decoded, list);
  // The text is compared whole, so field order counts too, and an absent catalog id is left out
  // rather than written as null.
  EXPECT_EQ(HelperJSON::encode(HelperFileCarveStartRequest::make(kDisk, 4096, 512, std::nullopt, true, false)).value(),
            "{\"schemaVersion\":1,\"physicalDeviceIdentitySha256\":\"" + kDisk +
                "\",\"expectedSizeBytes\":4096,\"expectedLogicalSectorSizeBytes\":512,"
                "\"acknowledgeSourceWillBeUnmounted\":true,\"requestUnmountIfNeeded\":false}");
}

}  // namespace carve_messages_cases
}  // namespace
