/*
 * Checks how the application decides whether the running helper is the one it expects.
 * HelperInstallationIdentity::matches compares build, code hash and engine digest, and
 * checkHandshake puts the safety conditions in front of that comparison. The order matters: an
 * unsafe helper is reported as unsafe even when an update would also be due. Both tables start
 * from a matching identity and status and change one aspect of them per row.
 */
#include "helper-protocol/status.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {
namespace status_cases {

using namespace helper_protocol;

const std::string kHash(40, 'c');
const std::string kEngine(64, 'e');

// These three values have to equal the last three arguments in good_status(), or the unchanged
// rows of both tables would fail.
HelperInstallationIdentity identity() { return {"1234", kHash, kEngine}; }

// The reply a correct helper gives to the application with user 501, process 4242.
HelperStatusResponse good_status() {
  return HelperStatusResponse::make(std::string(helperVersionText), 0, 501, 4242, "1234", kHash, kEngine);
}

TEST(Status, ConstructorFixesTheConstants) {
  const auto s = HelperStatusResponse::make("0.1.0", 0, 501, 4242, std::nullopt, std::nullopt, std::nullopt);
  EXPECT_EQ(s.schemaVersion, 1);
  EXPECT_EQ(s.protocolVersion, 17);
  EXPECT_FALSE(s.sourceWritesPermitted);
  EXPECT_FALSE(s.arbitraryCommandsPermitted);
  EXPECT_FALSE(s.arbitraryDevicePathsPermitted);
  // Stops the test on a wrong count, since the loop below would otherwise read past the end of a
  // shorter list.
  ASSERT_EQ(s.supportedOperations.size(), 26u);
  for (size_t k = 0; k < 26; ++k)
    EXPECT_EQ(s.supportedOperations[k], DovrinHelperConstants::supportedOperations[k]);
  EXPECT_FALSE(s.applicationBuild);
}

TEST(Status, MatchesChecksItsOwnFormFirstThenTheStatus) {
  struct Case {
    const char* what;
    std::function<void(HelperInstallationIdentity&, HelperStatusResponse&)> change;
    bool matches;
  };
  // The rows on form change identity and status to the same value, so a plain comparison would
  // succeed and the refusal comes from the form alone. A build may have 1 to 64 bytes, the code
  // hash needs 40 lower-case digits and the engine digest 64. Protocols 16 and 18 lie on both
  // sides of 17, so a newer helper is no more accepted than an older one. A value absent from the
  // status counts as a difference.
  const Case cases[] = {
      {"same installation", [](auto&, auto&) {}, true},
      {"build of 64 bytes", [](auto& i, auto& s) { s.applicationBuild = i.applicationBuild = std::string(64, '7'); },
       true},
      {"build of 65 bytes, the same in the status",
       [](auto& i, auto& s) { s.applicationBuild = i.applicationBuild = std::string(65, '7'); }, false},
      {"empty build", [](auto& i, auto& s) { s.applicationBuild = i.applicationBuild = ""; }, false},
      {"hash in upper case", [](auto& i, auto& s) { s.helperCodeDirectoryHash = i.helperCodeDirectoryHash = std::string(40, 'C'); },
       false},
      {"hash of 64 digits", [](auto& i, auto& s) { s.helperCodeDirectoryHash = i.helperCodeDirectoryHash = std::string(64, 'c'); },
       false},
      {"engine of 63 digits", [](auto& i, auto& s) { s.engineSha256 = i.engineSha256 = std::string(63, 'e'); }, false},
      {"protocol 16", [](auto&, auto& s) { s.protocolVersion = 16; }, false},
      {"protocol 18", [](auto&, auto& s) { s.protocolVersion = 18; }, false},
      {"no build in the status", [](auto&, auto& s) { s.applicationBuild.reset(); }, false},
      {"another build", [](auto&, auto& s) { s.applicationBuild = "1235"; }, false},
      {"no hash in the status", [](auto&, auto& s) { s.helperCodeDirectoryHash.reset(); }, false},
      {"another hash", [](auto&, auto& s) { s.helperCodeDirectoryHash = std::string(40, 'd'); }, false},
      {"no engine in the status", [](auto&, auto& s) { s.engineSha256.reset(); }, false},
      {"another engine", [](auto&, auto& s) { s.engineSha256 = std::string(64, 'f'); }, false},
  };
  for (const auto& c : cases) {
    HelperInstallationIdentity i = identity();
    HelperStatusResponse s = good_status();
    c.change(i, s);
    EXPECT_EQ(i.matches(s), c.matches) << c.what;
  }
}

TEST(Status, HandshakeSafetyComesBeforeIdentity) {
  using V = HandshakeVerdict;
  struct Case {
    const char* what;
    std::function<void(HelperStatusResponse&)> change;
    // False stands for an application that could not work out its own identity. The handshake then
    // gets no identity and asks for an update, although the status is in order.
    bool identity_known;
    V verdict;
  };
  // A wrong caller user or process is unsafe, because the reply then describes some other caller.
  // The operation names are compared as an ordered list: a swap of two, one more or one fewer
  // leads to updateRequired and not to unsafe.
  const Case cases[] = {
      {"accepted", [](auto&) {}, true, V::accepted},
      {"helper not root, identity matching", [](auto& s) { s.effectiveUserId = 501; }, true, V::unsafe},
      {"another caller process", [](auto& s) { s.callerProcessId = 4243; }, true, V::unsafe},
      {"another caller user", [](auto& s) { s.callerUserId = 502; }, true, V::unsafe},
      {"schema 2", [](auto& s) { s.schemaVersion = 2; }, true, V::unsafe},
      {"source writes permitted", [](auto& s) { s.sourceWritesPermitted = true; }, true, V::unsafe},
      {"arbitrary commands", [](auto& s) { s.arbitraryCommandsPermitted = true; }, true, V::unsafe},
      {"arbitrary device paths", [](auto& s) { s.arbitraryDevicePathsPermitted = true; }, true, V::unsafe},
      {"unsafe and another build: unsafe wins",
       [](auto& s) {
         s.effectiveUserId = 501;
         s.applicationBuild.reset();
       },
       true, V::unsafe},
      {"no build (no readable Info.json)", [](auto& s) { s.applicationBuild.reset(); }, true, V::updateRequired},
      {"application cannot build its identity", [](auto&) {}, false, V::updateRequired},
      {"names in another order",
       [](auto& s) { std::swap(s.supportedOperations[0], s.supportedOperations[1]); }, true, V::updateRequired},
      {"a 27th name", [](auto& s) { s.supportedOperations.push_back("remove_stored_data"); }, true,
       V::updateRequired},
      {"25 names", [](auto& s) { s.supportedOperations.pop_back(); }, true, V::updateRequired},
  };
  for (const auto& c : cases) {
    HelperStatusResponse s = good_status();
    c.change(s);
    const auto expected = c.identity_known ? std::optional(identity()) : std::nullopt;
    // 501 and 4242 are the caller's own user and process, the values good_status() reports back.
    EXPECT_EQ(checkHandshake(s, expected, 501, 4242), c.verdict) << c.what;
  }
}

}  // namespace status_cases
}  // namespace
