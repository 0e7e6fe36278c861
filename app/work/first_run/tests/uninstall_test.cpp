/*
 * Drives the uninstall and the move to the Trash through a model whose helper, registration layer,
 * Trash and quit are scripted, and checks the returned report together with the side effects. A
 * case gives the fixture its registration outcomes and at most one removal reply from the helper.
 * The report then tells how far the run came, while the recorded calls, the model's rows and the
 * files on disk tell what was touched. The last test leaves the scripted Trash and calls the
 * system's own, in a child process with its own home.
 */
#include "app/work/first_run/uninstall.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QFile>

#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/base/core/settings_store.h"
#include "app/work/first_run/tests/uninstall_fixture.h"
#include "app/model/app_model.h"
#include "helper-protocol/helper_json.h"
#include "platform/tests/support/tree.h"
#include "support/scratch_dir.h"
#include "support/stall_probe.h"

namespace app_test {
namespace {
namespace uninstall_cases {

namespace fs = std::filesystem;
namespace hp = helper_protocol;
using Registration = platform::HelperRegistrationState;

TEST(Uninstall, HelperDataIssuesFollowTheReplyOrWhatIsLeftOnDisk) {
  // issue is a shorthand: the word before the colon picks the message and the rest is the path
  // list put into it. Null means that no issue is expected.
  struct Case {
    const char* name;
    Registration status;
    std::optional<hp::HelperStoredDataRemovalResponse> reply;
    bool helperFolderLeft;
    bool helperDataRemoved;
    int64_t released;
    const char* issue;  // "%1" stands for the per-user folder left under the scratch root
  };
  // The rows show where the paths come from: the helper's own list if it sent one, otherwise the
  // folders found under the scratch roots, otherwise a text without paths. A helper that is not
  // enabled is not asked, so those rows carry no reply and release 0 sources.
  const std::vector<Case> cases = {
      {"removed, leftBehind ignored", Registration::enabled, removal(true, std::vector<std::string>{"/x/4321"}), false,
       true, 2, nullptr},
      {"not removed, the helper's paths", Registration::enabled,
       removal(false, std::vector<std::string>{"/var/lib/dovrin/scans/4321", "/var/tmp/a/4321"}), true, false, 2,
       "helper:/var/lib/dovrin/scans/4321, /var/tmp/a/4321"},
      {"not removed, the folders left here", Registration::enabled, removal(false), true, false, 2, "helper:%1"},
      {"not removed, nothing found here", Registration::enabled, removal(false), false, false, 2, "pathless"},
      {"not registered, nothing left", Registration::notRegistered, std::nullopt, false, true, 0, nullptr},
      {"not found, a folder left", Registration::notFound, std::nullopt, true, false, 0, "off:%1"},
      {"awaiting approval, a folder left", Registration::requiresApproval, std::nullopt, true, false, 0, "off:%1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UninstallFixture f({{c.status}}, c.reply);
    // The folder has to exist before the run, because uninstall looks for it on disk. Its path is
    // known only now, hence the "%1" in the table.
    const QString left = c.helperFolderLeft ? QString::fromStdString(f.leaveHelperFolder()) : QString();
    const app::UninstallReport report = f.result(app::uninstall(*f.model, false));

    QStringList issues;
    if (c.issue) {
      QString issue = QString::fromUtf8(c.issue);
      // For "helper:%1" the section after the colon is "%1", which becomes the scratch path.
      // "pathless" has no colon and gives an empty string, which its message does not use.
      const QString paths = issue.section(':', 1).replace(QStringLiteral("%1"), left);
      if (issue.startsWith("helper"))
        issues << app::localized("De systeemhelper kon dit niet verwijderen: %@. Verwijder het zo nodig zelf, met "
                                 "beheerdersrechten.",
                                 paths);
      if (issue.startsWith("pathless"))
        issues << app::localized("De systeemhelper kon zijn opgeslagen gegevens niet verwijderen. Verwijder ze zo "
                                 "nodig zelf, met beheerdersrechten.");
      if (issue.startsWith("off"))
        issues << app::localized("De systeemhelper staat uit en kon zijn opgeslagen gegevens niet verwijderen: %@. "
                                 "Zet hem aan en probeer het opnieuw, of verwijder het zelf met beheerdersrechten.",
                                 paths);
    }
    const bool asked = c.status == Registration::enabled;
    // The scripted reply reports 9000 freed bytes whether or not it removed everything, so the
    // number depends on the helper having been asked, not on helperDataRemoved. The fourth value,
    // helperUnregistered, is true even for a helper that was not registered, since unregistering
    // it gives no error.
    const app::UninstallReport expected{c.helperDataRemoved, c.released, asked ? 9000u : 0u, true, false, issues};
    EXPECT_EQ(report, expected) << report.issues.join("|").toStdString();
    EXPECT_EQ(f.asked(), asked);
    const bool registered = asked || c.status == Registration::requiresApproval;
    // uninstall asks the service to unregister in all of these rows; what is counted here is the
    // call that reaches the recorded layer below it.
    EXPECT_EQ(f.count("unregister"), registered ? 1 : 0) << "only a registered helper is unregistered";
    EXPECT_TRUE(f.model->protectedSourceIdentities().empty());
    EXPECT_TRUE(f.userDataThere()) << "the user did not ask";
    EXPECT_TRUE(f.model->privilegedHelperState().has_value()) << "the state is read again";
  }
}

// Both rows end within the helper's part, before the protected identities are cleared.
// Registration, identities and user data must therefore stay as they were, although the user asked
// for the data to go.
TEST(Uninstall, EndsBeforeUnregisteringWhenTheHelperRefusesOrCannotBeAsked) {
  hp::HelperStoredDataRemovalResponse busy = hp::HelperStoredDataRemovalResponse::workInProgress();
  // A number other than zero shows that the reply's figures reach the report even when the run
  // ends here.
  busy.freedBytes = 12;
  struct Case {
    const char* name;
    std::optional<hp::HelperStoredDataRemovalResponse> reply;
    app::UninstallReport expected;
  };
  // Without a scripted reply to removeStoredData the request fails, and the report keeps its
  // initial zeros.
  const Case cases[] = {
      {"work in progress", busy, {false, 0, 12, false, false, {workRuns()}}},
      {"the call fails", std::nullopt,
       {false, 0, 0, false, false,
        {app::localized("De systeemhelper kon zijn gegevens niet verwijderen. Kies eerst ‘Systeemhelper bijwerken’ "
                        "en probeer het opnieuw.")}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UninstallFixture f({{Registration::enabled}}, c.reply);
    EXPECT_EQ(f.result(app::uninstall(*f.model, true)), c.expected);
    EXPECT_EQ(f.count("unregister"), 0);
    EXPECT_EQ(f.model->protectedSourceIdentities(), (app::model_rows::Texts{QStringLiteral("disk-1")}));
    EXPECT_TRUE(f.userDataThere());
    EXPECT_FALSE(f.model->privilegedHelperState().has_value()) << "no refresh";
  }
}

TEST(Uninstall, RefusesWhileWorkRunsAndTouchesNothing) {
  UninstallFixture f({{Registration::enabled}}, removal(true));
  // The scripted helper would have removed everything, so a missing check for running work would
  // show in the report, the calls and the files.
  f.model->setIsCreating(true);
  EXPECT_EQ(f.result(app::uninstall(*f.model, true)), (app::UninstallReport{false, 0, 0, false, false, {workRuns()}}));
  // Not even the registration status is read, because the check comes before the helper's part.
  EXPECT_TRUE(f.registration->calls().empty());
  EXPECT_FALSE(f.asked());
  EXPECT_TRUE(f.userDataThere());
  EXPECT_FALSE(f.model->protectedSourceIdentities().empty());
}

// A full run has three parts that can each add one issue: the helper's data, the unregistration
// and the user's data. All three fail here, which also shows that a failure in one does not keep
// the next from running.
TEST(Uninstall, ListsAtMostThreeIssuesInTheirOrder) {
  // The helper leaves a folder, the unregistration fails, the settings cannot be removed.
  UninstallFixture f({{Registration::enabled}, {common::Error("pkexec: not authorized")}},
                     removal(false, std::vector<std::string>{"/var/tmp/x/4321"}));
  // The memory store now refuses to be removed, and its location, "memory", becomes the name in
  // the third issue.
  f.settings.setRemovable(false);
  const app::UninstallReport report = f.result(app::uninstall(*f.model, true));
  // ASSERT rather than EXPECT, because the lines below index into the list and need all three
  // entries.
  ASSERT_EQ(report.issues.size(), 3) << report.issues.join("|").toStdString();
  EXPECT_TRUE(report.issues[0].contains(QStringLiteral("/var/tmp/x/4321")));
  EXPECT_TRUE(report.issues[1].contains(QStringLiteral("pkexec: not authorized"))) << report.issues[1].toStdString();
  EXPECT_EQ(report.issues[2],
            app::localized("Niet alles in de gegevensmap kon worden verwijderd: %@.", QStringLiteral("memory")));
  EXPECT_FALSE(report.helperUnregistered);
  EXPECT_FALSE(report.userDataRemoved);
  // Both entries are gone although userDataRemoved is false: the settings alone are enough to make
  // it false.
  EXPECT_FALSE(fs::exists(f.root / "Fragments"));
  EXPECT_FALSE(fs::exists(f.root / "Reference Profiles"));
  EXPECT_TRUE(f.model->protectedSourceIdentities().empty()) << "cleared before the unregistration";
}

TEST(Uninstall, RemovesTheUsersDataOnlyWhenAsked) {
  for (const bool asked : {true, false}) {
    SCOPED_TRACE(asked ? "asked" : "not asked");
    UninstallFixture f({{Registration::notRegistered}}, std::nullopt);
    putFile(f.root / "workspace.txt");
    const app::UninstallReport report = f.result(app::uninstall(*f.model, asked));
    EXPECT_TRUE(report.issues.isEmpty()) << report.issues.join("|").toStdString();
    EXPECT_EQ(report.userDataRemoved, asked);
    EXPECT_EQ(fs::exists(f.root / "Fragments"), !asked);
    EXPECT_EQ(fs::exists(f.root / "Reference Profiles"), !asked);
    // The settings are kept in a store of their own, not in this folder, yet they follow the same
    // answer from the user.
    EXPECT_EQ(f.settings.contains(QStringLiteral("fullDiskAccessDone")), !asked);
    EXPECT_TRUE(fs::exists(f.root / "workspace.txt")) << "other entries stay, and the folder with them";
  }
  // A settings store that cannot be removed names its place; the run goes on.
  UninstallFixture f({{Registration::notRegistered}}, std::nullopt);
  f.settings.setRemovable(false);
  const app::UninstallReport report = f.result(app::uninstall(*f.model, true));
  // The fixture puts just the two removable entries in the folder, so the settings' place is the
  // one name left to report.
  EXPECT_EQ(report.issues,
            QStringList{app::localized("Niet alles in de gegevensmap kon worden verwijderd: %@.", QStringLiteral("memory"))});
  EXPECT_FALSE(fs::exists(f.root)) << "the data folder went, emptied";
  EXPECT_TRUE(report.helperUnregistered);
}

TEST(Uninstall, TheGuiKeepsServingEventsWhileALargeTreeIsRemoved) {
  UninstallFixture f({{Registration::notRegistered}}, std::nullopt);
  // 40 folders of 100 files add 4000 files, to give the removal enough work for a stall to be
  // noticed.
  for (int folder = 0; folder < 40; ++folder) {
    const fs::path dir = f.root / "Fragments" / ("scan-" + std::to_string(folder));
    fs::create_directories(dir);
    for (int file = 0; file < 100; ++file) putFile(dir / ("frame-" + std::to_string(file)));
  }
  // The probe starts before the run and lives through it. A removal done on the GUI's own thread
  // instead of a worker would hold up its events and show as one long gap.
  StallProbe probe;
  const app::UninstallReport report = f.result(app::uninstall(*f.model, true));
  EXPECT_TRUE(report.userDataRemoved);
  EXPECT_LE(probe.longestGap(), testStallLimit);
}

TEST(MoveApplicationToTrash, QuitsOnlyWhenTheBundleWentToTheTrash) {
  for (const bool works : {true, false}) {
    UninstallFixture f({{Registration::notRegistered}}, std::nullopt);
    f.trashWorks = works;
    const std::optional<QString> text = f.result(app::moveApplicationToTrashAndQuit(*f.model));
    const QString bundle = QString::fromStdString((f.scratch.path() / "Reelkeep.app").string());
    // The scripted Trash records the path before it answers, so exactly one attempt is expected on
    // success and on failure alike.
    EXPECT_EQ(f.trashed, std::vector<QString>{bundle});
    EXPECT_EQ(f.quits, works ? 1 : 0);
    EXPECT_EQ(text, works ? std::nullopt : std::optional<QString>(app::bundleNotTrashedText(bundle)));
    // After a success text holds no value and must not be dereferenced.
    if (!works) {
      EXPECT_TRUE(text->contains(bundle));
    }
  }
}

// Runs `body` in a forked child (as another user when the tests run as root); its exit status.
int inChild(const std::function<int()>& body) {
  if (helper_test::isRoot()) return helper_test::runAsUser(helper_test::otherUid, body);
  const pid_t pid = ::fork();
  // _exit ends the child without running exit handlers or flushing the output buffers copied from
  // the parent, which would print test output twice. It also keeps the child from going on with
  // the rest of the tests.
  if (pid == 0) ::_exit(body());
  int status = 0;
  // A failed fork, a failed wait and a child ended by a signal all give -1, so none of them can be
  // mistaken for the 0 or 1 that the body returns.
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(MoveApplicationToTrash, TheSystemsTrashTakesNoBundleFromAFolderTheUserCannotChange) {
  // Each move runs in a child of its own, with a home of its own (and, as root, as another user
  // for the refusal): an installed bundle lies in a folder only root may change.
  test_support::ScratchDir scratch;
  const fs::path home = scratch.path() / "home";
  const fs::path installed = scratch.path() / "prefix";
  // The Trash folder itself is not made here; the successful move at the end has to create it
  // under share.
  fs::create_directories(home / ".local" / "share");
  fs::create_directories(installed / "Reelkeep.app" / "Contents");
  const QString bundle = QString::fromStdString((installed / "Reelkeep.app").string());
  // The environment is changed inside the child, so the test process keeps its own HOME. The
  // result is an exit status: 0 when the bundle was moved, 1 when the Trash did not take it.
  auto move = [&] {
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home / ".local" / "share").c_str(), 1);
    return app::UninstallParts::system().moveToTrash(bundle) ? 0 : 1;
  };
  const bool root = helper_test::isRoot();
  // As root the home is handed to the other user while the prefix stays root's. The refusal is
  // then due to the bundle's folder and not to a home that the user cannot write to.
  if (root) {
    helper_test::setMode(scratch.path().string(), 0755);
    helper_test::setOwner(home.string(), helper_test::otherUid, helper_test::otherUid);
    helper_test::setOwner((home / ".local").string(), helper_test::otherUid, helper_test::otherUid);
    helper_test::setOwner((home / ".local" / "share").string(), helper_test::otherUid, helper_test::otherUid);
  } else {
    // Moving the bundle away takes its name out of the parent folder, which needs write permission
    // on that parent. Mode 0555 takes it from the owner too.
    helper_test::setMode(installed.string(), 0555);
  }
  EXPECT_EQ(inChild(move), 1);
  EXPECT_TRUE(fs::is_directory(installed / "Reelkeep.app" / "Contents")) << "the bundle stays where it was";

  // From a folder the user may change it goes to that user's Trash.
  if (!root) helper_test::setMode(installed.string(), 0755);
  if (root) helper_test::setOwner(installed.string(), helper_test::otherUid, helper_test::otherUid);
  // Renaming a directory into another parent also needs write permission on the directory itself,
  // since its ".." entry changes. Owning the prefix alone would not be enough.
  if (root) helper_test::setOwner((installed / "Reelkeep.app").string(), helper_test::otherUid, helper_test::otherUid);
  if (root) helper_test::setOwner((installed / "Reelkeep.app" / "Contents").string(), helper_test::otherUid, helper_test::otherUid);
  EXPECT_EQ(inChild(move), 0);
  EXPECT_FALSE(fs::exists(installed / "Reelkeep.app"));
  // The freedesktop.org home Trash lies in XDG_DATA_HOME/Trash and keeps the items under files.
  // The bundle keeps its name, as nothing there had it yet.
  EXPECT_TRUE(fs::is_directory(home / ".local" / "share" / "Trash" / "files" / "Reelkeep.app"));
}

}  // namespace uninstall_cases
}  // namespace
}  // namespace app_test
