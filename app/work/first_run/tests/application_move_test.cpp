// The move to the install prefix against a scratch bundle tree: pkexec is the engine stand-in
// (its real program runs what it is asked to run, or its scenario answers), the bundle's program
// a stand-in that notes its start; the service's device access probe against a systemctl
// stand-in and its judgement of systemctl's answers.
#include "app/work/first_run/application_move.h"
#include "app/work/first_run/device_access_probe.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/base/core/settings_store.h"
#include "app/base/core/task_scheduler.h"
#include "app/model/app_model.h"
#include "support/scratch_dir.h"
#include "support/standin.h"

namespace app_test {
namespace {
namespace application_move_cases {

namespace fs = std::filesystem;
using app::InstallLocation;
using Place = InstallLocation::Place;
using namespace std::chrono_literals;

// The relaunched program is a process of its own, so its note may appear some time after the move
// has ended. Looks every 10 ms for up to 60 s, then once more, so a file that arrives just at the
// limit still counts.
bool waitFor(const fs::path& path) {
  QElapsedTimer clock;
  clock.start();
  while (!fs::exists(path) && clock.elapsed() < 60'000) std::this_thread::sleep_for(10ms);
  return fs::exists(path);
}

// Order matters among the members: the paths are built from the scratch directory, and the model
// from the settings and the scheduler, so each must stand after what it is built from.
struct Move : ::testing::Test {
  test_support::ScratchDir scratch;
  fs::path source = scratch.path() / "Downloads" / "Reelkeep.app";
  fs::path prefix = scratch.path() / "opt";
  fs::path tools = scratch.path() / "tools";
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  app::AppModel model{app::AppModel::Services{settings, scheduler, app::MainBundle{}}};
  std::vector<fs::path> trashed;
  int quits = 0;

  Move() {
    fs::create_directories(source / "Contents/MacOS");
    fs::create_directories(prefix);
    fs::create_directories(tools);
    std::ofstream(source / "Contents/Info.json") << R"({"CFBundleVersion":"7"})";
    // The bundle's program notes each start beside the test's files.
    helper_test::installStandIn((source / "Contents/MacOS").string(), "DovrinApp",
                                "*\targs\t" + scratch.file("relaunched") + "\n");
    helper_test::installStandIn(tools.string(), "pkexec", "");
    // env runs the command it is given as arguments, so a copy passed to pkexec takes place for
    // real, but without an administrator, wherever the scenario gives no other answer.
    fs::create_symlink("/usr/bin/env", tools / "pkexec-real");
    model.setInstallLocation({Place::otherFolder, false});
  }

  // Replaces the whole scenario, so a case must repeat each line it still needs. Fields are parted
  // by tabs and steps by newlines; the first field picks the command a step applies to, "*"
  // standing for whichever comes.
  void pkexecSays(const std::string& scenario) { scratch.write("tools/pkexec-scenario", scenario); }

  // Starts from the system's own move and swaps only what would reach outside the scratch tree or
  // end the test; the relaunch stays real. The callbacks hold the fixture, so the result must not
  // outlive it.
  app::ApplicationMove move() {
    app::ApplicationMove made = app::ApplicationMove::system();
    made.source = source;
    made.destinationFolder = prefix;
    made.pkexec = tools / "pkexec";
    // Reports success without touching the bundle, so the source is still there for the next round
    // of a loop or the next block of a test.
    made.trash = [this](const fs::path& path) {
      trashed.push_back(path);
      return true;
    };
    made.quit = [this] { ++quits; };
    return made;
  }

  // Handles events in slices of up to 5 ms until the task ends, at most 20 s. The fatal check
  // leaves only this function: after a task that hangs, the calling test goes on with its own
  // checks.
  void run(app::ApplicationMove made) {
    const app::TaskHandle handle =
        app::start(&model, scheduler, app::moveToApplicationsFolder(model, std::move(made)));
    QElapsedTimer clock;
    clock.start();
    while (!handle.finished() && clock.elapsed() < 20'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_TRUE(handle.finished());
  }
  fs::path destination() const { return prefix / "Reelkeep.app"; }
};

// Two rounds of the whole move: from a plain folder the old bundle goes to the trash, from a
// read-only volume it stays. Both must end with one quit and with the copy's program started.
TEST_F(Move, CopiesUnderTheFinalNameTrashesAMovableOldBundleAndRelaunchesFromTheCopy) {
  for (const Place place : {Place::otherFolder, Place::readOnlyVolume}) {
    SCOPED_TRACE(std::string(app::rawValue(place)));
    // The bundle named with a trailing "/" is the same bundle.
    app::ApplicationMove made = move();
    // The trash check below compares with the path without the slash. As paths the two spellings
    // differ, so the first round passes only if the move drops the trailing "/" before it hands
    // the bundle over.
    made.source = source.string() + (place == Place::otherFolder ? "/" : "");
    // Without this the second round would meet the first one's copy, and an existing install is
    // refused. The old start note must go too, or the wait below would succeed at once without a
    // new start.
    fs::remove_all(destination());
    fs::remove(scratch.file("relaunched"));
    trashed.clear();
    quits = 0;
    model.setInstallLocation({place, false});
    run(std::move(made));
    EXPECT_FALSE(model.moveToApplicationsIssue().has_value());
    EXPECT_TRUE(fs::exists(destination() / "Contents/Info.json"));
    EXPECT_TRUE(fs::exists(destination() / "Contents/MacOS/DovrinApp"));
    EXPECT_EQ(trashed, place == Place::otherFolder ? std::vector<fs::path>{source} : std::vector<fs::path>{})
        << "a disk image is left alone";
    ASSERT_TRUE(waitFor(scratch.file("relaunched"))) << "the copy's program was started";
    EXPECT_EQ(quits, 1);
  }
}

// Three ways to fail, each ending in the same message for the user. The trash list and quit count
// are not reset between the blocks, so the two checks at the end cover all three.
TEST_F(Move, FailuresLeaveNothingBehindAndSayWhy) {
  const std::string text = app::moveToApplicationsIssueText().toStdString();
  {
    SCOPED_TRACE("an existing install is never replaced");
    fs::create_directories(destination() / "Contents");
    std::ofstream(destination() / "Contents/Info.json") << "installed";
    // Whatever pkexec might be asked to do would leave this file, so its absence afterwards shows
    // that the refusal came before an administrator was bothered.
    pkexecSays("*\targs\t" + scratch.file("pkexec-args") + "\n");
    run(move());
    EXPECT_EQ(model.moveToApplicationsIssue().value_or("").toStdString(), text);
    EXPECT_FALSE(fs::exists(scratch.file("pkexec-args"))) << "no administrator was asked";
    EXPECT_TRUE(fs::exists(destination() / "Contents/Info.json"));
    // Clears the way for the next blocks, which must get as far as the copy and later expect
    // nothing at the destination.
    fs::remove_all(destination());
  }
  {
    SCOPED_TRACE("the administrator dismissed the request");
    // The blocks expect the same text, so a message left over from the one before would let this
    // check pass even if the move said nothing.
    model.setMoveToApplicationsIssue(std::nullopt);
    // Notes the arguments first, then ends with 126, the status pkexec gives when the user closes
    // the authentication dialog.
    pkexecSays("/usr/bin/cp\targs\t" + scratch.file("pkexec-args") + "\n/usr/bin/cp\texit\t126\n");
    run(move());
    EXPECT_EQ(model.moveToApplicationsIssue().value_or("").toStdString(), text);
    std::ifstream args(scratch.file("pkexec-args"));
    const std::string recorded((std::istreambuf_iterator<char>(args)), {});
    // One argument per line, the program itself first. With -T, cp takes the destination as the
    // final name and not as a folder to copy into; "--" keeps a path from being read as an option.
    EXPECT_EQ(recorded, (tools / "pkexec").string() + "\n/usr/bin/cp\n-R\n-T\n--\n" + source.string() + "\n" +
                            destination().string() + "\n");
    EXPECT_FALSE(fs::exists(destination()));
  }
  {
    SCOPED_TRACE("a copy cut short is removed again");
    model.setMoveToApplicationsIssue(std::nullopt);
    // The copy leaves a file under the final name and fails; the removal runs for real.
    pkexecSays("/usr/bin/cp\twrite\t" + source.string() + "\thalf\n/usr/bin/cp\texit\t1\n");
    run(move());
    EXPECT_EQ(model.moveToApplicationsIssue().value_or("").toStdString(), text);
    EXPECT_FALSE(fs::exists(destination())) << "nothing left that a later start would run";
    EXPECT_TRUE(fs::exists(source / "Contents/Info.json"));
  }
  EXPECT_TRUE(trashed.empty());
  EXPECT_EQ(quits, 0);
}

// A development build is refused with a message and without a copy. When only the relaunch fails,
// the copy is kept and the running instance must not quit, or the user would be left with no
// program open.
TEST_F(Move, ABuildFoldersProgramAndAFailedRelaunchStay) {
  model.setInstallLocation({Place::development, true});
  run(move());
  EXPECT_TRUE(model.moveToApplicationsIssue().has_value());
  EXPECT_FALSE(fs::exists(destination()));

  model.setMoveToApplicationsIssue(std::nullopt);
  model.setInstallLocation({Place::otherVolume, false});
  app::ApplicationMove made = move();
  made.relaunch = [](const fs::path&) { return false; };
  run(std::move(made));
  EXPECT_FALSE(model.moveToApplicationsIssue().has_value()) << "no message: the copy stays, this instance too";
  EXPECT_TRUE(fs::exists(destination()));
  EXPECT_EQ(quits, 0);

  EXPECT_TRUE(app::isBundleName("Reelkeep.app"));
  // Refused in turn: nothing before the suffix, the two special folder names, a missing suffix, a
  // path separator and an empty name.
  for (const char* name : {".app", "..", ".", "Reelkeep", "a/b.app", ""}) EXPECT_FALSE(app::isBundleName(name)) << name;
}

TEST(DeviceAccess, JudgesTheServicesDeviceSandbox) {
  // Access needs a loaded unit, no private devices and readable block devices. Policy auto grants
  // them only while no DeviceAllow narrows it: "/dev/null rw" alone shuts the disks out, and
  // "block-* w" lacks the r. A missing, repeated or unknown property, an unknown policy or a last
  // line without its newline also counts as no access.
  const std::pair<const char*, bool> cases[] = {
      {"LoadState=loaded\nPrivateDevices=no\nDevicePolicy=auto\n", true},
      {"LoadState=loaded\nPrivateDevices=no\nDevicePolicy=auto\nDeviceAllow=\n", true},
      {"LoadState=loaded\nPrivateDevices=no\nDevicePolicy=closed\nDeviceAllow=block-* r\n", true},
      {"LoadState=loaded\nPrivateDevices=no\nDevicePolicy=strict\nDeviceAllow=char-null rw\nDeviceAllow=block-* rwm\n", true},
      {"LoadState=loaded\nPrivateDevices=no\nDevicePolicy=auto\nDeviceAllow=/dev/null rw\n", false},
      {"LoadState=loaded\nPrivateDevices=no\nDevicePolicy=auto\nDeviceAllow=block-* w\n", false},
      {"LoadState=loaded\nPrivateDevices=yes\nDevicePolicy=auto\n", false},
      {"LoadState=loaded\nPrivateDevices=no\nDevicePolicy=closed\n", false},
      {"LoadState=not-found\nPrivateDevices=no\nDevicePolicy=auto\n", false},
      {"LoadState=loaded\nPrivateDevices=no\nDevicePolicy=auto", false},  // cut short
      {"LoadState=loaded\nPrivateDevices=no\n", false},
      {"LoadState=loaded\nPrivateDevices=no\nDevicePolicy=auto\nDevicePolicy=closed\n", false},
      {"LoadState=loaded\nPrivateDevices=no\nDevicePolicy=sometimes\n", false},
      {"LoadState=loaded\nPrivateDevices=no\nDevicePolicy=auto\nUser=root\n", false},
      {"LoadState=loaded\nPrivateDevices no\nDevicePolicy=auto\n", false},
      {"", false},
  };
  for (const auto& [output, granted] : cases) EXPECT_EQ(app::deviceAccessGranted(output), granted) << output;
}

TEST(DeviceAccess, AsksSystemctlAndFailsClosedOnAnythingElse) {
  test_support::ScratchDir scratch;
  const std::string systemctl = helper_test::installStandIn(scratch.path().string(), "systemctl", "");
  const app::DeviceAccessProbe probe({systemctl, "com.dovrin.privileged-helper.service", 500ms});
  // The inner line ends are written as a backslash and an n, since a real newline would end the
  // scenario line; the last one does just that.
  const std::string granted = "print-out\tLoadState=loaded\\nPrivateDevices=no\\nDevicePolicy=auto\\n\n";
  scratch.write("systemctl-scenario", "show\targs\t" + scratch.file("args") + "\nshow\t" + granted);
  EXPECT_TRUE(probe());
  std::ifstream args(scratch.file("args"));
  const std::string recorded((std::istreambuf_iterator<char>(args)), {});
  EXPECT_EQ(recorded, systemctl +
                          "\nshow\n--property=LoadState,PrivateDevices,DevicePolicy,DeviceAllow\n--\n"
                          "com.dovrin.privileged-helper.service\n");

  // The first two print the very answer that was accepted above, so only the exit status or the
  // delay can be what refuses them.
  const std::pair<const char*, std::string> refusals[] = {
      {"a failing systemctl", "show\t" + granted + "show\texit\t1\n"},
      {"a late answer", "show\tsleep\t3000\nshow\t" + granted},
      {"an endless answer", "show\tflood\t200000\n"},
  };
  for (const auto& [name, scenario] : refusals) {
    SCOPED_TRACE(name);
    scratch.write("systemctl-scenario", scenario);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(probe());
    // 2500 ms lies well above the probe's limit of 500 ms but below the 3000 ms sleep, so passing
    // shows that the probe did not wait for the late answer.
    EXPECT_LT(clock.elapsed(), 2500) << "the time-out ends it";
  }
  // A program that cannot be started at all must give the same answer as one that fails.
  EXPECT_FALSE(app::DeviceAccessProbe({scratch.file("no-systemctl"), "x.service", 500ms})());
}

}  // namespace application_move_cases
}  // namespace
}  // namespace app_test
