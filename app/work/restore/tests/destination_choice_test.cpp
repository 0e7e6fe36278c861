/*
 * Checks how a folder picked in a panel becomes the restore's destination. The fixture gives the
 * model a disk with one mounted volume, a panel that answers from a queue and a store over
 * scripted grants, and the tests then read the model's destination and global error. A folder goes
 * from the panel through the source disk test and the grant before it is stored, so a refusal at
 * either point leaves the earlier destination standing.
 */
#include "app/work/restore/destination_choice.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "app/work/jobs/new_job_form.h"
#include "app/work/jobs/tests/helper_job_replies.h"
#include "platform/file_grants.h"

namespace app_test {
namespace {
namespace destination_choice_cases {

namespace fs = std::filesystem;

// Each request for a folder takes the next queued answer and keeps its title. A queued nullopt and
// an empty queue both act as a cancelled panel, so a test that expects a cancel need not queue
// one.
class PanelAnswers final : public app::FileChooser {
 public:
  std::deque<std::optional<fs::path>> folders;
  std::vector<QString> titles;
  std::optional<fs::path> chooseFile(const QString&) override { return std::nullopt; }
  std::optional<fs::path> chooseFolder(const QString& title) override {
    titles.push_back(title);
    if (folders.empty()) return std::nullopt;
    auto answer = folders.front();
    folders.pop_front();
    return answer;
  }
};

// The chosen disk has a volume mounted at /media/CARD.
struct DestinationFixture {
  DestinationFixture() {
    auto disk = HelperJobsFixture::disk();
    app::PhysicalVolumeDescriptor volume;
    volume.deviceIdentifier = "sdb1";
    volume.mountPoint = "/media/CARD";
    volume.mounted = true;
    disk.volumes = {volume};
    t.f.model->setPhysicalDevices({disk});
    t.f.model->setSelectedPhysicalDeviceIdentity(QString::fromStdString(kScanDisk));
    app::NewJobFormParts parts;
    parts.chooser = panel;
    // The store works on the scripted grants, so a test can read which paths were granted in
    // `made` and have a grant fail through `missing`.
    parts.bookmarks = std::make_shared<app::SecurityScopedBookmarkStore>(t.f.settings, *grants);
    app::installNewJobFormParts(*t.f.model, std::move(parts));
  }
  std::optional<QString> destination() const {
    const auto& url = t.f.model->simpleDestinationURL();
    return url ? std::optional(url->toLocalFile()) : std::nullopt;
  }
  HelperJobsFixture t;
  std::shared_ptr<PanelAnswers> panel = std::make_shared<PanelAnswers>();
  std::shared_ptr<platform::ScriptedFileGrants> grants = std::make_shared<platform::ScriptedFileGrants>();
};

TEST(SimpleDestinationChoice, TheSourceDiskTestIsAPlainPrefixOfTheChosenDisksMountPoints) {
  DestinationFixture x;
  const auto& model = *x.t.f.model;
  EXPECT_TRUE(app::simpleDestinationIsOnSourceDisk(model, "/media/CARD/Export"));
  // The comparison is of text, not of path components: "/media/CARD 2" begins with "/media/CARD"
  // and so counts as the source disk.
  EXPECT_TRUE(app::simpleDestinationIsOnSourceDisk(model, "/media/CARD 2/Export"));
  // The path is normalised before it is compared: "/media/Other/../CARD/x" becomes
  // "/media/CARD/x".
  EXPECT_TRUE(app::simpleDestinationIsOnSourceDisk(model, "/media/Other/../CARD/x"));
  EXPECT_FALSE(app::simpleDestinationIsOnSourceDisk(model, "/media/Other/b"));
  // Without a chosen disk there are no mount points to compare with, so the same folder is no
  // longer on the source.
  x.t.f.model->setSelectedPhysicalDeviceIdentity(std::nullopt);
  EXPECT_FALSE(app::simpleDestinationIsOnSourceDisk(model, "/media/CARD/Export"));
}

TEST(SimpleDestinationChoice, AChosenFolderIsGrantedAndStoredCleanARefusedOrCancelledOneChangesNothing) {
  DestinationFixture x;
  auto& model = *x.t.f.model;
  // One answer for each of the four calls below, in this order: accepted, on the source,
  // cancelled, not grantable.
  x.panel->folders = {fs::path("/media/Other/a/../b"), fs::path("/media/CARD/Export"), std::nullopt,
                      fs::path("/media/Third")};
  app::chooseSimpleDestination(model);
  EXPECT_EQ(x.destination(), QStringLiteral("/media/Other/b"));
  EXPECT_EQ(x.grants->made, std::vector<std::string>{"/media/Other/b"});
  EXPECT_EQ(x.panel->titles.back(), QStringLiteral("Kies een map op een andere schijf voor de herstelde video's"));

  app::chooseSimpleDestination(model);  // on the source
  EXPECT_EQ(x.destination(), QStringLiteral("/media/Other/b"));
  EXPECT_EQ(model.globalError(), QStringLiteral("Kies een map op een andere schijf. Herstelde video's mogen niet naar "
                                                "de beschadigde schijf worden geschreven."));
  // Still the one grant of the first call: the source disk is refused before a grant is made.
  EXPECT_EQ(x.grants->made.size(), 1u);

  // Cleared so that the check after the cancel can't be met or broken by the message of the
  // refusal before it.
  model.setGlobalError(std::nullopt);
  app::chooseSimpleDestination(model);  // cancelled
  EXPECT_EQ(x.destination(), QStringLiteral("/media/Other/b"));
  EXPECT_FALSE(model.globalError());

  x.grants->missing.insert("/media/Third");  // its grant cannot be made
  app::chooseSimpleDestination(model);
  EXPECT_EQ(x.destination(), QStringLiteral("/media/Other/b"));
  ASSERT_TRUE(model.globalError());
  EXPECT_TRUE(model.globalError()->startsWith(QStringLiteral("Bestandsmachtiging kon niet worden bewaard: ")));
}

TEST(SimpleDestinationChoice, TheDestinationStepAsksOnlyWithoutADestinationAndACancelEndsItSilently) {
  DestinationFixture x;
  auto& model = *x.t.f.model;
  EXPECT_EQ(app::simpleDestinationStep(model), std::nullopt);  // the panel was cancelled
  EXPECT_EQ(x.panel->titles.size(), 1u);
  EXPECT_FALSE(model.globalError());
  x.panel->folders = {fs::path("/media/Other")};
  EXPECT_EQ(app::simpleDestinationStep(model), fs::path("/media/Other"));
  EXPECT_EQ(app::simpleDestinationStep(model), fs::path("/media/Other"));
  // One panel for the cancel and one for the choice; the third step found the stored destination
  // and asked nothing.
  EXPECT_EQ(x.panel->titles.size(), 2u);
}

// A restore asked for where no folder can be chosen at all says so, where a cancelled panel
// stays quiet: the user pressed the button and must not be left without a word.
TEST(SimpleDestinationChoice, ADestinationThatCannotBeChosenIsSaidSo) {
  DestinationFixture x;
  auto& model = *x.t.f.model;
  // A copy of the installed parts, so that only the chooser is taken away and the bookmarks stay
  // as they were.
  app::NewJobFormParts parts = app::newJobFormParts(model);
  parts.chooser = nullptr;
  app::installNewJobFormParts(model, std::move(parts));
  EXPECT_EQ(app::simpleDestinationStep(model), std::nullopt);
  EXPECT_EQ(model.globalError(), app::localized(app::noChooserMessage));
  EXPECT_FALSE(model.simpleDestinationURL());
}

}  // namespace destination_choice_cases
}  // namespace
}  // namespace app_test
