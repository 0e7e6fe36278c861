// The source protection operation through a connection: decoding and validation, the reply of
// each action, and that every reply lists only the caller's own sources. The protect action's
// preflight runs against a real disk in device_loop_test.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include "helper-protocol/helper_json.h"
#include "helper/service/connection_service.h"
#include "support/protection_layers.h"
#include "support/scratch_dir.h"

namespace helper {
namespace {
namespace source_protection_handler_cases {

using helper_protocol::HelperSourceProtectionRequest;
using helper_protocol::HelperSourceProtectionResponse;
using Action = HelperSourceProtectionRequest::Action;
namespace json = helper_protocol::HelperJSON;

// The source that user 1000 protects in these tests; a second identity made of 'b' stands for
// another user's.
const std::string kIdentity(64, 'a');

// The protection service runs on test layers with a fixed clock, so deadlines can be compared
// exactly. It outlives the single connections, which is why a window opened by one request is
// still there for the next.
class ProtectionHandler : public ::testing::Test {
 protected:
  void SetUp() override {
    protection_ = std::make_unique<SourceProtectionService>(layers_.platform(scratch_.path() / "state"));
    // The service is given a pointer to events_, which is declared before protection_ and
    // therefore destroyed after it.
    protection_->start(&events_);
    context_ = std::make_unique<HelperContext>(Installation::of(scratch_.path() / "helper"), std::nullopt, 0, peers_,
                                               logger_);
    // A plain pointer: the fixture keeps ownership, and context_ is declared last so that it goes
    // first.
    context_->protection = protection_.get();
  }
  // Each call builds a new connection for the given user. The process id is arbitrary and
  // /dev/null fills the place of the process descriptor.
  HelperConnectionService connection(uint32_t user) {
    return HelperConnectionService(*context_, user, 4242, platform::UniqueFd(::open("/dev/null", O_RDONLY)));
  }
  // Takes the body as raw text, so tests can send what the request type could not encode. Even a
  // refused request has to produce a reply that decodes.
  HelperSourceProtectionResponse send(uint32_t user, const std::string& body) {
    auto service = connection(user);
    const std::string reply = service.handle(helper_protocol::Operation::sourceProtection, body);
    auto decoded = json::decode<HelperSourceProtectionResponse>(reply);
    EXPECT_TRUE(decoded.ok()) << reply;
    return decoded.ok() ? decoded.value() : HelperSourceProtectionResponse{};
  }
  HelperSourceProtectionResponse send(uint32_t user, const HelperSourceProtectionRequest& request) {
    return send(user, json::encode(request).value());
  }

  test_support::ScratchDir scratch_;
  helper_test::ProtectionLayers layers_;
  // References into layers_, which has to stay declared above them because they bind to its
  // members during construction.
  std::shared_ptr<platform::TestBlockDevices>& blocks_ = layers_.blocks;
  std::shared_ptr<platform::TestDiskDescriptions>& disks_ = layers_.disks;
  platform::RecordingLogger& logger_ = layers_.logger;
  platform::TestDiskEvents events_;
  platform::TestPeerProcesses peers_;
  std::unique_ptr<SourceProtectionService> protection_;
  std::unique_ptr<HelperContext> context_;
};

TEST_F(ProtectionHandler, RefusalsAnswerWithTheCallersListOnly) {
  protection_->protect(kIdentity, 1 << 20, {{"sdb1", "1A2B-3C4D", false}}, 1000);
  // Another user's source, there to show up in the replies below if the list were not filtered by
  // caller.
  protection_->protect(std::string(64, 'b'), 1 << 20, {}, 1001);
  // In turn: a field that does not belong to the action, a window that is too long, a negative
  // one, an action name in the wrong case, and text that is not JSON.
  const std::string refusedRequests[] = {
      R"({"action":"list","identity":")" + kIdentity + R"("})",
      R"({"action":"connect_window","connectWindowSeconds":1801})",
      R"({"action":"connect_window","connectWindowSeconds":-1})",
      R"({"action":"Protect"})",
      "not json",
  };
  for (const auto& body : refusedRequests) {
    const auto reply = send(1000, body);
    EXPECT_EQ(reply.errorCode, "protection_refused") << body;
    // Asserted, not just expected, because the next line reads the first element.
    ASSERT_EQ(reply.protectedSources.size(), 1u) << body;
    EXPECT_EQ(reply.protectedSources[0].identity, kIdentity);
    // The window list is absent altogether, which differs from the present but empty list of a
    // closed window.
    EXPECT_FALSE(reply.windowVolumes) << body;
  }
  const auto lines = logger_.lines();
  EXPECT_EQ(lines.back().category, "privileged-helper");
  EXPECT_EQ(lines.back().message.rfind("Source protection refused: ", 0), 0u);
}

TEST_F(ProtectionHandler, WindowActionsListTheHeldVolumesSorted) {
  const auto opened = send(1000, HelperSourceProtectionRequest::make(Action::connectWindow, {}, {}, 900, {}));
  // The test clock stands at 1,700,000,000, so a window of 900 seconds ends at 1,700,000,900.
  EXPECT_EQ(opened.connectWindowUntil, 1'700'000'900.0);
  // The disks arrive in the opposite order to the one expected in the reply. Each is described and
  // flagged before its event announces it.
  for (const std::string disk : {"sdb", "sdaa"}) {
    disks_->addDisk(disk, {""});
    blocks_->flags[disk] = false;
    events_.add(disk);
  }
  const auto listed = send(1000, HelperSourceProtectionRequest::make(Action::list, {}, {}, {}, {}));
  // Sorted as plain text: "sdaa1" comes before "sdb1" because 'a' precedes 'b' in the third place,
  // whatever order the disks appeared in.
  EXPECT_EQ(listed.windowVolumes, (std::vector<std::string>{"sdaa1", "sdb1"}));
  const auto notHeld =
      send(1000, HelperSourceProtectionRequest::make(Action::freeWindowVolume, {}, {}, {}, std::string("sdc1")));
  // An error does not empty the reply: the volumes still held are listed unchanged.
  EXPECT_EQ(notHeld.errorCode, "not_held");
  EXPECT_EQ(notHeld.windowVolumes, (std::vector<std::string>{"sdaa1", "sdb1"}));
  const auto freed =
      send(1000, HelperSourceProtectionRequest::make(Action::freeWindowVolume, {}, {}, {}, std::string("sdb1")));
  EXPECT_FALSE(freed.errorCode);
  EXPECT_EQ(freed.windowVolumes, std::vector<std::string>{"sdaa1"});
  // Zero seconds closes the window: the deadline disappears and sdaa1, still held until now,
  // leaves the list.
  const auto closed = send(1000, HelperSourceProtectionRequest::make(Action::connectWindow, {}, {}, 0, {}));
  EXPECT_FALSE(closed.connectWindowUntil);
  // An absent list would not compare equal to an empty vector, so the reply must carry the list
  // itself.
  EXPECT_EQ(closed.windowVolumes, std::vector<std::string>{});
}

TEST_F(ProtectionHandler, EjectAndReleaseActOnTheCallersSourceOnly) {
  protection_->protect(kIdentity, 1 << 20, {{"sdb1", "1A2B-3C4D", false}}, 1000);
  const auto other = send(1001, HelperSourceProtectionRequest::make(Action::suspendForEject, kIdentity,
                                                                    uint64_t{1} << 20, {}, {}));
  // For user 1001 the source counts as not protected at all, and the empty list does not reveal
  // that someone else protects it.
  EXPECT_EQ(other.errorCode, "not_protected");
  EXPECT_FALSE(other.ejectWindowUntil);
  EXPECT_TRUE(other.protectedSources.empty());
  const auto mine = send(1000, HelperSourceProtectionRequest::make(Action::suspendForEject, kIdentity,
                                                                   uint64_t{1} << 20, {}, {}));
  // 120 seconds after the fixed clock's 1,700,000,000.
  EXPECT_EQ(mine.ejectWindowUntil, 1'700'000'120.0);
  EXPECT_FALSE(mine.errorCode);
  send(1001, HelperSourceProtectionRequest::make(Action::release, kIdentity, uint64_t{1} << 20, {}, {}));
  // Asked of the service directly, because the reply to user 1001 would not show user 1000's
  // source either way.
  EXPECT_EQ(protection_->list(1000).size(), 1u);
  const auto released =
      send(1000, HelperSourceProtectionRequest::make(Action::release, kIdentity, uint64_t{1} << 20, {}, {}));
  EXPECT_TRUE(released.protectedSources.empty());
  EXPECT_FALSE(released.errorCode);
}

}  // namespace source_protection_handler_cases
}  // namespace
}  // namespace helper
