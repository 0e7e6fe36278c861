/*
 * Covers the request to open a disk read-only, the application's check of the reply, and the
 * record that says whether reading the same data twice gave the same bytes. Each table starts from
 * a good message and changes it, so a row's result can be traced to that change. Replies and
 * records are also passed through the JSON coding, because field names and left-out fields are
 * part of what both sides agree on.
 */
#include "helper-protocol/read_only_open.h"

#include <gtest/gtest.h>

#include <functional>

#include "helper-protocol/helper_json.h"

namespace {
namespace read_only_open_cases {

using namespace helper_protocol;

const std::string kDisk(64, 'a');

// 1 << 20 bytes is 2,048 sectors of 512 or 256 of 4,096, so changing only the sector size to 4,096
// keeps the request valid.
HelperReadOnlyOpenRequest request() { return HelperReadOnlyOpenRequest::make(kDisk, 1 << 20, 512, true); }

// Agrees with request() in identity, size and sector size; change one and the other must follow,
// or the unmodified row fails.
HelperReadOnlyOpenResponse verified() {
  return HelperReadOnlyOpenResponse::make(std::string(readOnlyOpenVerifiedStatus), kDisk, "sdb", 1 << 20, 512, true,
                                          std::nullopt);
}

TEST(ReadOnlyOpen, RequestValidation) {
  struct Case {
    const char* what;
    std::function<void(HelperReadOnlyOpenRequest&)> change;
    bool valid;
  };
  const Case cases[] = {
      {"as made", [](auto&) {}, true},
      {"4096-byte sectors", [](auto& r) { r.expectedLogicalSectorSizeBytes = 4096; }, true},
      {"schema 2", [](auto& r) { r.schemaVersion = 2; }, false},
      {"identity in upper case", [](auto& r) { r.physicalDeviceIdentitySha256 = std::string(64, 'A'); }, false},
      {"sector size 520", [](auto& r) { r.expectedLogicalSectorSizeBytes = 520; }, false},
      {"size 0", [](auto& r) { r.expectedSizeBytes = 0; }, false},
      {"size not whole sectors", [](auto& r) { r.expectedSizeBytes = 1000; }, false},
      {"volumes not acknowledged", [](auto& r) { r.acknowledgeVolumesUnmounted = false; }, false},
  };
  for (const auto& c : cases) {
    // A fresh request per row keeps one row's change out of the next.
    auto r = request();
    c.change(r);
    const auto checked = r.validate();
    EXPECT_EQ(checked.ok(), c.valid) << c.what;
    if (!checked.ok()) {
      EXPECT_TRUE(checked.error().is(HelperProtocolError::invalidRequest)) << c.what;
    }
  }
}

// The number is that of the first broken rule in checking order. A missing value breaks the same
// rule as a wrong one: no size and another size both give 3.
TEST(ReadOnlyOpen, ApplicationReplyCheckNamesTheFirstBrokenRule) {
  struct Case {
    const char* what;
    std::function<void(HelperReadOnlyOpenResponse&)> change;
    std::optional<int> broken;
  };
  const Case cases[] = {
      {"verified", [](auto&) {}, std::nullopt},
      {"no device name is not checked", [](auto& r) { r.resolvedDeviceIdentifier.reset(); }, std::nullopt},
      {"schema 0", [](auto& r) { r.schemaVersion = 0; }, 1},
      {"another identity", [](auto& r) { r.physicalDeviceIdentitySha256 = std::string(64, 'b'); }, 2},
      {"no size", [](auto& r) { r.sizeBytes.reset(); }, 3},
      {"another size", [](auto& r) { r.sizeBytes = 2 << 20; }, 3},
      {"no sector size", [](auto& r) { r.logicalSectorSizeBytes.reset(); }, 4},
      {"status refused", [](auto& r) { r.status = "refused"; }, 5},
      {"flag false", [](auto& r) { r.readOnlyOpenVerified = false; }, 6},
      {"one media byte read", [](auto& r) { r.mediaBytesRead = 1; }, 7},
      {"source written", [](auto& r) { r.sourceWritesPerformed = true; }, 8},
      {"an error code", [](auto& r) { r.errorCode = "request_refused"; }, 9},
  };
  for (const auto& c : cases) {
    auto r = verified();
    c.change(r);
    EXPECT_EQ(readOnlyOpenReplyBrokenRule(request(), r), c.broken) << c.what;
  }
  const auto refusal = HelperReadOnlyOpenResponse::refusal(kDisk);
  // A refusal also breaks the status rule, 5, but it carries no size, so rule 3 answers first.
  EXPECT_EQ(readOnlyOpenReplyBrokenRule(request(), refusal), 3);
  // Empty optionals are left out of the text, not written as null: device name, size and sector
  // size do not appear.
  EXPECT_EQ(HelperJSON::encode(refusal).value(),
            "{\"schemaVersion\":1,\"status\":\"refused\",\"physicalDeviceIdentitySha256\":\"" + kDisk +
                "\",\"readOnlyOpenVerified\":false,\"mediaBytesRead\":0,\"sourceWritesPerformed\":false,"
                "\"errorCode\":\"request_refused\"}");
}

// The two answers are independent. A record is valid with 10 of 10 blocks differing but not with
// 11 of 10, and stable means only that none differ. A record with 0 blocks compared is therefore
// stable yet invalid, so stable() says nothing useful until isValid() holds.
TEST(ReadStability, ValidityAndStability) {
  struct Case {
    HelperReadStability record;
    bool valid, stable;
  };
  const Case cases[] = {
      {HelperReadStability::make(2, 8 << 20, 10, 0), true, true},
      {HelperReadStability::make(2, 8 << 20, 10, 10), true, false},
      {HelperReadStability::make(2, 8 << 20, 10, 11), false, false},
      {HelperReadStability::make(0, 8 << 20, 10, 0), false, true},
      {HelperReadStability::make(2, 0, 10, 0), false, true},
      {HelperReadStability::make(2, 8 << 20, 0, 0), false, true},
      {{2, 2, 8 << 20, 10, 0}, false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.record.isValid(), c.valid) << HelperJSON::encode(c.record).value();
    EXPECT_EQ(c.record.stable(), c.stable) << HelperJSON::encode(c.record).value();
  }
}

// The engine writes snake_case keys, and its 8388608 equals 8 << 20. Camel-case keys and a
// negative count are refused.
TEST(ReadStability, DecodesTheEnginesRecord) {
  const auto r = decodeEngineReadStability(
      R"({"schema_version":1,"stretches":2,"bytes_read_twice":8388608,"blocks_compared":128,"blocks_differing":3})");
  ASSERT_TRUE(r.ok()) << r.error().text();
  EXPECT_EQ(*r, HelperReadStability::make(2, 8388608, 128, 3));
  EXPECT_FALSE(decodeEngineReadStability(R"({"schemaVersion":1,"stretches":2})").ok());
  EXPECT_FALSE(decodeEngineReadStability(
                   R"({"schema_version":1,"stretches":-2,"bytes_read_twice":1,"blocks_compared":1,"blocks_differing":0})")
                   .ok());
}

}  // namespace read_only_open_cases
}  // namespace
