/*
 * Fixes the exact Dutch texts of the protocol errors and shows how a Failure tells a protocol case
 * from an error of a lower layer. A small validate built from the shared value rules stands in for
 * those of the messages.
 */
#include "helper-protocol/protocol_error.h"

#include <gtest/gtest.h>

#include "helper-protocol/value_rules.h"

namespace {
namespace protocol_error_cases {

using namespace helper_protocol;

// The shape of every validate(): the first broken rule answers invalidRequest.
Checked validate(int64_t schemaVersion, const std::string& jobId) {
  // The schema is tested before the job id, and a broken rule ends the function at once.
  TRY(require(schemaRule(schemaVersion)));
  TRY(require(jobIdRule(jobId)));
  return {};
}

TEST(ProtocolError, DutchDescriptionsAndCases) {
  EXPECT_EQ(description(HelperProtocolError::invalidRequest), "Het systeemhelperverzoek is ongeldig.");
  EXPECT_EQ(description(HelperProtocolError::messageTooLarge), "Het systeemhelperbericht overschrijdt de limiet.");
  EXPECT_EQ(description(HelperProtocolError::invalidResponse), "De systeemhelper gaf een ongeldig antwoord.");

  EXPECT_TRUE(validate(1, std::string(zeroJobId)).ok());
  // Each refusal breaks one rule only: here the schema with a good id, further down the id "x"
  // with a good schema.
  const auto refused = validate(2, std::string(zeroJobId));
  ASSERT_FALSE(refused.ok());
  EXPECT_TRUE(refused.error().is(HelperProtocolError::invalidRequest));
  EXPECT_EQ(refused.error().text(), "Het systeemhelperverzoek is ongeldig.");
  EXPECT_TRUE(validate(1, "x").error().is(HelperProtocolError::invalidRequest));

  // An error from below keeps its chain and is no protocol case.
  const Failure below(common::Error::from_errno(ECONNREFUSED, "connecting"));
  EXPECT_FALSE(below.protocolError());
  EXPECT_FALSE(below.is(HelperProtocolError::invalidResponse));
  EXPECT_EQ(below.error().os_error, ECONNREFUSED);
}

}  // namespace protocol_error_cases
}  // namespace
