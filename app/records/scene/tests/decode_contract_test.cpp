/*
 * Pins the identity text made from a version text: a fixed prefix, then what is kept of the
 * version, or "unknown" when nothing is left.
 */
#include "app/records/scene/decode_contract.h"

#include <gtest/gtest.h>

#include <string>

namespace app {
namespace {
namespace decode_contract_cases {

// Exactly "6.0" shares the identity of "5.1", but with a space on either side it becomes 6.0, so
// the raw text is matched before characters are dropped.
TEST(SceneDecodeContract, IdentityTable) {
  // Fifteen digit-and-dot pairs, 30 characters, of which the first 24 are kept.
  const std::string thirty = "1.2.3.4.5.6.7.8.9.0.1.2.3.4.5.";
  const struct {
    std::string version;
    std::string identity;
  } cases[] = {
      {"5.1", "decode-v3-sdk-5.1"},
      {"6.0", "decode-v3-sdk-5.1"},
      {"6.0 ", "decode-v3-sdk-6.0"},
      {" 6.0", "decode-v3-sdk-6.0"},
      {"6.0.0", "decode-v3-sdk-6.0.0"},
      {"6.1 beta", "decode-v3-sdk-6.1beta"},
      {"", "decode-v3-sdk-unknown"},
      {"--", "decode-v3-sdk-unknown"},
      {"../5/1_x", "decode-v3-sdk-..51x"},
      {thirty, "decode-v3-sdk-" + thirty.substr(0, 24)},
      {"\xd9\xa5.\xd9\xa1", "decode-v3-sdk-\xd9\xa5.\xd9\xa1"},  // Arabic-Indic digits are digits
      {"e\xcc\x81" "1", "decode-v3-sdk-e\xcc\x81" "1"},          // a letter with its combining mark stays whole
  };
  for (const auto& c : cases) EXPECT_EQ(SceneDecodeContract::identity(c.version), c.identity) << c.version;
  // The prefix "decode-v3-sdk-" is 14 characters long.
  EXPECT_EQ(SceneDecodeContract::identity(thirty).size(), 14u + 24u);
}

}  // namespace decode_contract_cases
}  // namespace
}  // namespace app
