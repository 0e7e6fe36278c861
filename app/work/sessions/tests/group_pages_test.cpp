// Fetching a completed scan's recording groups from a scripted helper, page after page: no
// request when page 0 holds them all, exactly the pages beyond it otherwise, and a page that
// repeats a group already listed ends the load with the message and keeps what was listed.
#include <gtest/gtest.h>

#include "app/work/jobs/tests/workflow_fixture.h"
#include "app/work/sessions/session_reset.h"
#include "common/json.h"
#include "helper-protocol/helper_json.h"
#include "helper-protocol/scan_messages.h"
#include "support/scripted_helper.h"

namespace app {
namespace {
namespace group_pages_cases {

namespace hp = helper_protocol;
// Each load runs simpleLoadGroupPages on a new fixture whose model already holds a completed scan
// with at most its first 128 groups, while a scripted helper answers the requests for later pages.
// The scan in the model and the helper's pages come from the same groupsOf, so the ids run on from
// page 0 without a gap unless a test asks for a repeat. The fixture ends with the call, so what
// the model and the helper's request log show is copied into a plain Loaded value, and the tests
// compare that.
const std::string kDisk(64, 'b');
const std::string kJob = "0f5e7a2c-1b3d-4c5e-8f90-a1b2c3d4e5f6";

// Takes a half-open range of indices from 0, while the ids are one higher: groupsOf(128, 129)
// gives a single group with id 129. An empty range gives an empty list.
std::vector<hp::HelperPhysicalScanGroupSummary> groupsOf(int64_t first, int64_t end) {
  std::vector<hp::HelperPhysicalScanGroupSummary> out;
  for (int64_t id = first; id < end; ++id) {
    hp::HelperPhysicalScanGroupSummary g;
    g.groupId = id + 1;  // ids from 1
    g.width = 1920;
    g.height = 1080;
    g.sliceColumns = g.sliceRows = 1;
    g.frameCount = 2;
    g.endOffsetExclusive = 4096;
    g.totalValidatedFrameBytes = 4096;
    g.physicalLayout = "exactly_adjacent_validated_frames";
    out.push_back(g);
  }
  return out;
}

// Pages of 128 groups; the page `repeatOn` starts with the first group again.
app_test::ScriptedHelper::Script pagedHelper(int64_t groupCount, int64_t repeatOn) {
  // Both numbers are captured by value because the script is called long after pagedHelper has
  // returned.
  return [groupCount, repeatOn](const hp::RequestFrame& frame) -> app_test::ScriptedReply {
    if (frame.operation == hp::Operation::status) return {app_test::acceptedStatusJson()};
    if (frame.operation != hp::Operation::physicalScanGroups) return {.close = true};
    const int64_t page = *json::parse(frame.body).value().find("page")->as_i64();
    // The last page is cut at the group count: of 1000 groups, page 7 covers indices 896 up to
    // 1000 and so holds 104.
    auto groups = groupsOf(page * 128, std::min(groupCount, page * 128 + 128));
    // Page 3 would start with id 385; with repeatOn 3 it starts with id 1, which page 0 already
    // listed. The default of -1 matches no page. front() needs a page that isn't empty.
    if (page == repeatOn) groups.front().groupId = 1;
    return {hp::HelperJSON::encode(hp::HelperPhysicalGroupsResponse{kJob, page, groups, std::nullopt}).value()};
  };
}

struct Loaded {
  size_t groups = 0;
  std::vector<int64_t> pagesAsked;
  std::optional<QString> error;
  bool loading = true;
  std::optional<QString> groupsJobId;
};

Loaded load(int64_t groupCount, int64_t repeatOn = -1) {
  app_test::WorkflowFixture f({}, pagedHelper(groupCount, repeatOn));
  f.model->setSelectedPhysicalDeviceIdentity(QString::fromStdString(kDisk));
  hp::HelperPhysicalScanStatusResponse scan;
  scan.jobId = kJob;
  scan.physicalDeviceIdentitySha256 = kDisk;
  scan.state = "completed";
  scan.phase = "completed";
  scan.groupCount = groupCount;
  // The scan brings page 0 along, and groupCount above tells the full total. The template argument
  // is needed because the int 128 and the int64_t count would otherwise deduce two different
  // types.
  scan.groups = groupsOf(0, std::min<int64_t>(groupCount, 128));
  f.model->setPhysicalScanJobs({scan});
  f.run(simpleLoadGroupPages(*f.model));
  Loaded out;
  out.groups = f.model->simpleAllGroups().size();
  for (const auto& request : f.helper->requests()) {
    if (request.operation == hp::Operation::physicalScanGroups)
      out.pagesAsked.push_back(*json::parse(request.body).value().find("page")->as_i64());
  }
  out.error = f.model->globalError();
  out.loading = f.model->simpleLoadingGroups();
  out.groupsJobId = f.model->simpleGroupsJobId();
  return out;
}

TEST(GroupPages, OnlyThePagesBeyondPageZeroAreFetchedOneAfterAnother) {
  const Loaded all = load(128);
  EXPECT_EQ(all.groups, 128u);
  EXPECT_TRUE(all.pagesAsked.empty());
  const Loaded one = load(129);
  EXPECT_EQ(one.groups, 129u);
  EXPECT_EQ(one.pagesAsked, std::vector<int64_t>{1});
  const Loaded several = load(1000);
  EXPECT_EQ(several.groups, 1000u);
  EXPECT_EQ(several.pagesAsked, (std::vector<int64_t>{1, 2, 3, 4, 5, 6, 7}));
  for (const Loaded& l : {all, one, several}) {
    EXPECT_FALSE(l.error);
    EXPECT_FALSE(l.loading);
    EXPECT_EQ(l.groupsJobId, QString::fromStdString(kJob));
  }
}

TEST(GroupPages, APageRepeatingAListedGroupEndsTheLoadAndKeepsWhatWasListed) {
  const Loaded l = load(1000, 3);
  // 384 groups are page 0 plus pages 1 and 2. Page 3 is dropped whole, although just its first
  // group is a repeat, and page 4 is not asked for.
  EXPECT_EQ(l.groups, 3u * 128) << l.error.value_or(QString()).toStdString();
  EXPECT_EQ(l.pagesAsked, (std::vector<int64_t>{1, 2, 3}));
  ASSERT_TRUE(l.error);
  EXPECT_TRUE(l.error->startsWith(QStringLiteral("Niet alle vondsten konden worden geladen: "))) << l.error->toStdString();
  EXPECT_FALSE(l.groupsJobId) << "a later call starts again";
  EXPECT_FALSE(l.loading);
}

}  // namespace group_pages_cases
}  // namespace
}  // namespace app
