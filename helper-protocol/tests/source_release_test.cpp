/*
 * Checks the request to release a source disk and the rule by which the application accepts the
 * reply. The reply is held against the request that caused it and against a sysfs tree, here a
 * fixture, so the names are not looked up among the disks of the machine running the test. A reply
 * that claims a release has to meet more conditions than one that reports a failure.
 */
#include "helper-protocol/source_release.h"

#include <gtest/gtest.h>

#include "helper-protocol/helper_json.h"
#include "platform/tests/sysfs_fixture.h"

namespace {
namespace source_release_cases {

using namespace helper_protocol;
using Reply = HelperSourceReleaseResponse;

const std::string kDisk(64, 'a');

TEST(SourceRelease, RequestValidation) {
  EXPECT_TRUE(HelperSourceReleaseRequest::make(kDisk, 1).validate().ok());
  // No geometry: a size that is no sector multiple passes.
  EXPECT_TRUE(HelperSourceReleaseRequest::make(kDisk, 1000).validate().ok());
  // One field is wrong in each request: the case of the identity, the size, then an identity one
  // character too long and an empty one.
  for (const auto& bad : {HelperSourceReleaseRequest::make(std::string(64, 'A'), 1 << 30),
                          HelperSourceReleaseRequest::make(kDisk, 0),
                          HelperSourceReleaseRequest::make(std::string(65, 'a'), 1 << 30),
                          HelperSourceReleaseRequest::make("", 1 << 30)}) {
    const auto checked = bad.validate();
    ASSERT_FALSE(checked.ok()) << bad.identity << " " << bad.expectedSizeBytes;
    EXPECT_TRUE(checked.error().is(HelperProtocolError::invalidRequest));
  }
  EXPECT_EQ(HelperJSON::encode(HelperSourceReleaseRequest::make(kDisk, 4096)).value(),
            "{\"identity\":\"" + kDisk + "\",\"expectedSizeBytes\":4096}");
}

TEST(SourceRelease, ApplicationReplyRule) {
  test_support::SysfsFixture fx;
  // The disks have to be in the tree before the rule is called with its root, since the accepted
  // names are expected to be found there.
  test_support::build_partitioned_disks(fx);
  const auto sys = fx.paths().sys_root;
  const auto request = HelperSourceReleaseRequest::make(kDisk, 1 << 20);
  struct Case {
    const char* what;
    Reply reply;
    std::optional<int> broken;
  };
  // A failed release passes with or without a disk name, while a successful one needs a whole disk
  // and no error code. The ending of a name does not settle that: nvme0n1 ends in a digit and is a
  // disk, sdb1 does too and is a partition. The climbing name would lead back to sdb if joined to
  // a block directory, so it must be refused for its form.
  const Case cases[] = {
      {"released sdb", Reply::make(kDisk, "sdb", true, std::nullopt), std::nullopt},
      {"released nvme0n1", Reply::make(kDisk, "nvme0n1", true, std::nullopt), std::nullopt},
      {"busy", Reply::make(kDisk, std::nullopt, false, "source_busy"), std::nullopt},
      {"held for another process", Reply::make(kDisk, "sdb", false, "source_owned_or_release_timeout"), std::nullopt},
      {"refused", Reply::refusal(kDisk), std::nullopt},
      {"schema 2", {2, kDisk, "sdb", true, std::nullopt}, 1},
      {"another identity", Reply::make(std::string(64, 'b'), "sdb", true, std::nullopt), 2},
      {"an undecodable request's reply", Reply::refusal(""), 2},
      {"released with an error code", Reply::make(kDisk, "sdb", true, "source_busy"), 3},
      {"released without a disk", Reply::make(kDisk, std::nullopt, true, std::nullopt), 4},
      {"released partition sdb1", Reply::make(kDisk, "sdb1", true, std::nullopt), 4},
      {"released partition nvme0n1p2", Reply::make(kDisk, "nvme0n1p2", true, std::nullopt), 4},
      {"released partition mmcblk0p1", Reply::make(kDisk, "mmcblk0p1", true, std::nullopt), 4},
      {"released macOS name", Reply::make(kDisk, "disk4", true, std::nullopt), 4},
      {"released path", Reply::make(kDisk, "/dev/sdb", true, std::nullopt), 4},
      {"released climbing name", Reply::make(kDisk, "../block/sdb", true, std::nullopt), 4},
  };
  for (const auto& c : cases) EXPECT_EQ(sourceReleaseReplyBrokenRule(request, c.reply, sys), c.broken) << c.what;

  // The missing disk name is left out of the text, but released is written even when false.
  const auto refusal = Reply::refusal(kDisk);
  EXPECT_EQ(HelperJSON::encode(refusal).value(),
            "{\"schemaVersion\":1,\"identity\":\"" + kDisk + "\",\"released\":false,\"errorCode\":\"release_refused\"}");
  const auto decoded = HelperJSON::decode<Reply>(HelperJSON::encode(Reply::make(kDisk, "sdb", true, std::nullopt)).value());
  ASSERT_TRUE(decoded.ok()) << decoded.error().text();
  EXPECT_EQ(decoded->deviceIdentifier, "sdb");
  // Without the released key decoding fails; the reply is not taken as a release that did not
  // happen.
  EXPECT_FALSE(HelperJSON::decode<Reply>("{\"schemaVersion\":1,\"identity\":\"x\"}").ok());
}

}  // namespace source_release_cases
}  // namespace
