/*
 * Pins the protocol constants to literal values, so that a change to one of them shows up as a
 * failing test. The operations appear twice: as an ordered list of names, and as a table whose
 * rows tie a number to a selector, an optional name and an optional request type. The two differ
 * in length, 26 names against 27 rows, because row 26 has no name. The tests share no state and
 * can run in any order.
 */
#include "helper-protocol/constants.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {
namespace constants_cases {

using namespace helper_protocol;

// Compares position by position, so a reordering fails as well as a missing name. The position is
// not the operation number: "status" is third here but has number 0 in the table.
TEST(Constants, OperationNamesAreTheProtocolsListInItsOrder) {
  const std::vector<std::string> expected = {
      "release_source", "physical_scan_groups", "status", "verify_read_only_open", "start_physical_scan",
      "physical_scan_status", "list_physical_scans", "cancel_physical_scan", "resume_physical_scan",
      "start_physical_extraction", "physical_extraction_status", "list_physical_extractions",
      "cancel_physical_extraction", "start_file_catalog", "file_catalog_status", "list_file_catalogs",
      "start_file_extraction", "file_extraction_status", "start_file_carve", "file_carve_status", "list_file_carves",
      "start_carve_extraction", "carve_extraction_status", "source_protection", "delete_physical_scan",
      "discard_physical_extraction"};
  const auto& names = DovrinHelperConstants::supportedOperations;
  // Must stop the test on a size mismatch, since the loop below indexes names by the length of
  // expected and would read past the end of a shorter list.
  ASSERT_EQ(names.size(), expected.size());
  for (size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(names[k], expected[k]) << k;
}

TEST(Constants, FixedValues) {
  EXPECT_EQ(DovrinHelperConstants::protocolVersion, 17);
  EXPECT_EQ(DovrinHelperConstants::maximumMessageBytes, 65'536);
  EXPECT_EQ(DovrinHelperConstants::machServiceName, "com.dovrin.privileged-helper");
  EXPECT_EQ(DovrinHelperConstants::launchDaemonPlistName, "com.dovrin.privileged-helper.service");
  EXPECT_EQ(DovrinHelperConstants::socketPath, "/run/dovrin/privileged-helper.sock");
  EXPECT_EQ(DovrinHelperConstants::applicationBundleIdentifier, "com.dovrin.desktop");
  // The identifier's value is left open: its length is checked, then it is spliced into the three
  // expected requirements, which must embed the same team.
  const std::string team(DovrinHelperConstants::teamIdentifier());
  ASSERT_EQ(team.size(), 10u);
  EXPECT_EQ(DovrinHelperConstants::clientCodeSigningRequirement(),
            "anchor apple generic and identifier \"com.dovrin.desktop\" and certificate leaf[subject.OU] = \"" +
                team + "\"");
  EXPECT_EQ(DovrinHelperConstants::engineCodeSigningRequirement(),
            "anchor apple generic and identifier \"com.dovrin.engine\" and certificate leaf[subject.OU] = \"" + team +
                "\"");
  EXPECT_EQ(DovrinHelperConstants::helperCodeSigningRequirement(),
            "anchor apple generic and identifier \"com.dovrin.privileged-helper\" and certificate "
            "leaf[subject.OU] = \"" + team + "\"");
}

TEST(Constants, OperationTableRows) {
  ASSERT_EQ(operations.size(), 27u);
  // Rows that the transport and the handlers depend on.
  struct Row {
    uint32_t number;
    const char* selector;
    const char* name;     // nullptr: none
    const char* request;  // nullptr: none
  };
  const Row rows[] = {
      {0, "statusWithReply:", "status", nullptr},
      {1, "releaseSource:withReply:", "release_source", "HelperSourceReleaseRequest"},
      {6, "listPhysicalScansWithReply:", "list_physical_scans", nullptr},
      {12, "listPhysicalExtractions:withReply:", "list_physical_extractions", "HelperPhysicalScanJobRequest"},
      {15, "listFileCatalogsWithReply:", "list_file_catalogs", nullptr},
      {20, "listFileCarvesWithReply:", "list_file_carves", nullptr},
      {22, "carveExtractionStatus:withReply:", "carve_extraction_status", "HelperFileExtractionJobRequest"},
      {25, "discardPhysicalExtraction:withReply:", "discard_physical_extraction",
       "HelperPhysicalExtractionJobRequest"},
      {26, "removeStoredDataWithReply:", nullptr, nullptr},
  };
  for (const Row& r : rows) {
    const OperationInfo* info = operationInfo(r.number);
    // Ends the test on a missing row, because the checks below dereference info.
    ASSERT_NE(info, nullptr) << r.number;
    EXPECT_EQ(static_cast<uint32_t>(info->number), r.number);
    EXPECT_EQ(info->selector, r.selector);
    // Presence is compared before the value, so a name missing on one side is reported without
    // dereferencing an empty optional.
    EXPECT_EQ(info->name.has_value(), r.name != nullptr) << r.number;
    if (r.name && info->name) {
      EXPECT_EQ(*info->name, r.name);
    }
    EXPECT_EQ(info->requestType.has_value(), r.request != nullptr) << r.number;
    if (r.request && info->requestType) {
      EXPECT_EQ(*info->requestType, r.request);
    }
  }
  // Exactly five operations take no request: status, the three lists and stored-data removal.
  std::set<uint32_t> without;
  for (const auto& op : operations)
    if (!op.requestType) without.insert(static_cast<uint32_t>(op.number));
  EXPECT_EQ(without, (std::set<uint32_t>{0, 6, 15, 20, 26}));
  // 27 is the first number past the table and 0xFFFFFFFF the largest uint32_t; both must give null
  // rather than an index outside the table.
  EXPECT_EQ(operationInfo(27), nullptr);
  EXPECT_EQ(operationInfo(0xFFFFFFFFu), nullptr);
}

}  // namespace constants_cases
}  // namespace
