#include "app/work/disks/source_ejection.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QString>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/base/core/localization.h"
#include "app/clients/engine/engine_command.h"
#include "app/clients/helper/privileged_helper_client_error.h"
#include "app/work/jobs/job_workflow_parts.h"
#include "app/work/jobs/tests/helper_job_replies.h"
#include "app/model/app_model.h"
#include "app/clients/disks/disk_control.h"
#include "helper-protocol/source_protection.h"
#include "helper-protocol/source_release.h"
#include "support/scratch_dir.h"
#include "support/stall_probe.h"
#include "support/task_runs.h"

namespace app_test {
namespace {
namespace source_ejection_cases {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Op = hp::Operation;
using Action = hp::HelperSourceProtectionRequest::Action;
using P = app::AppModel::Property;

const std::string kSize = "16777216";  // HelperJobsFixture::disk()'s size

QString q(const char* text) { return QString::fromUtf8(text); }

// One disk of the engine's inventory as it prints it.
std::string listedDisk(const std::string& identity, const std::string& kernel, const std::string& size = kSize) {
  // The size goes in without quotes and so becomes a JSON number. Nothing is escaped, so the
  // arguments must hold no quotes or backslashes.
  return R"({"identity_schema":1,"identity_sha256":")" + identity +
         R"(","identity_strength":"media_model_and_geometry_only","device_identifier":")" + kernel +
         R"(","block_device_path":"/dev/)" + kernel + R"(","raw_device_path":"/dev/)" + kernel +
         R"(","media_name":"Camera Card","io_registry_entry_name":"Card","bus_protocol":"USB","device_tree_path":"/sys/block/)" +
         kernel + R"(","content":"FDisk_partition_scheme","size_bytes":)" + size +
         R"(,"logical_sector_size_bytes":512,"whole_disk":true,"internal":false,"external_physical":true,)"
         R"("mounted_volume_count":1,"all_volumes_unmounted":false,"ready_for_privileged_read_only_open":true,)"
         R"("volumes":[],"warnings":[]})";
}

// The defaults describe a listing that touched nothing; a failure case turns one flag to the value
// the eject must reject.
struct Safety {
  bool readOnly = true, opened = false, scanStarted = false;
};

// device_count follows the list, so an empty or doubled listing is still consistent in itself and
// is turned down for its content, not for a wrong count.
std::string inventory(const std::vector<std::string>& disks, int schema = 1, Safety safety = {}) {
  std::string list;
  for (const auto& d : disks) list += (list.empty() ? "" : ",") + d;
  auto flag = [](bool on) { return on ? std::string("true") : std::string("false"); };
  return R"({"schema_version":)" + std::to_string(schema) + R"(,"platform":"linux","supported":true,"device_count":)" +
         std::to_string(disks.size()) + R"(,"devices":[)" + list + R"(],"safety":{"discovery_is_read_only":)" +
         flag(safety.readOnly) + R"(,"source_opened":)" + flag(safety.opened) +
         R"(,"volumes_unmounted":false,"scan_started":)" + flag(safety.scanStarted) +
         R"(,"privileged_helper_required_for_scan":true}})";
}

std::string inventoryPrint(const std::string& document) { return "physical-devices\tprint-out\t" + document + "\n"; }
// Globals of one file are set up from top to bottom, so kSize has to stay above this one, which
// uses it through listedDisk.
const std::string kCardListed = inventoryPrint(inventory({listedDisk(kScanDisk, "sdb")}));

// The identity is fixed to the card; the cases vary the kernel name, whether the release is done,
// and the code, which a refusal may leave out.
std::string released(std::optional<std::string> disk, bool done, std::optional<std::string> code) {
  return helperJson(hp::HelperSourceReleaseResponse::make(kScanDisk, std::move(disk), done, std::move(code)));
}
const std::string kReleased = released("sdb", true, std::nullopt);

// The two flags are separate because a refusal still lists the card as protected: (true, true)
// grants the eject window, while (true, false, "protection_refused") keeps the disk protected and
// grants none.
std::string protection(bool protectedNow, bool ejectWindow, std::optional<std::string> code = std::nullopt) {
  hp::HelperSourceProtectionResponse r;
  if (protectedNow) r.protectedSources.push_back(hp::HelperProtectedSource::make(kScanDisk, 16'777'216, {}, ::getuid(), 1.0));
  if (ejectWindow) r.ejectWindowUntil = 2e9;
  r.errorCode = std::move(code);
  return helperJson(r);
}

// The request the client sends for `action` on the card.
std::string actionBody(Action action) {
  // The fixture compares whole bodies with this text, so it must carry the same fields as the
  // client's request; a difference in the size alone would make a suspend count as a list.
  return helperJson(hp::HelperSourceProtectionRequest::make(action, kScanDisk, 16'777'216, std::nullopt, std::nullopt));
}

// The disks the disk tool sees: the card sdb with its mounted volume sdb1.
class CardOnly final : public platform::DiskTool {
 public:
  common::Result<platform::DiskList> list_physical() const override {
    platform::ListedVolume volume;
    volume.device_identifier = "sdb1";
    volume.volume_uuid = "1234-ABCD";
    volume.content = "0x0c";
    volume.mount_point = "/media/user/CARD";
    platform::ListedDisk disk;
    disk.device_identifier = "sdb";
    disk.volumes = {volume};
    platform::DiskList list;
    list.whole_disks = {"sdb"};
    list.disks = {disk};
    return list;
  }
  common::Result<platform::DiskInfo> info(std::string_view) const override {
    return common::Error("not asked", common::ErrorKind::unsupported);
  }
};

// These are the keys before translation; the tests pass them through app::localized to get what
// the model shows. kIdle is the exception: it stands for a status that is not set and is never
// translated.
const QString kStopping = q("Stopping disk activity…");
const QString kKeeping = q("Keeping the disk protected while it ejects…");
const QString kWaiting = q("Waiting for disk reads to stop…");
const QString kEjecting = q("Ejecting disk…");
const QString kIdle = q("(none)");

// The wizard's chosen card listed and selected, a verified scripted helper, the engine stand-in,
// a kernel tree that holds the whole disk sdb, and the stand-in as udisksctl recording its runs.
// Records every status the eject shows, the protection actions the helper was asked for, and
// how many protect requests had arrived when the global error was set.
struct EjectFixture {
  explicit EjectFixture(bool diskProtected = false) {
    t.helperVerified();
    t.diskReady(std::nullopt);
    if (diskProtected) t.f.model->setProtectedSourceIdentities({QString::fromStdString(kScanDisk)});
    fs::create_directories(tools.path() / "sys/block/sdb");
    fs::copy_file(engineStandin(), tools.path() / "udisksctl");
    diskTool("*\targs-append\t" + tools.file("runs") + "\n");

    app::JobWorkflowParts parts = app::jobWorkflowParts(*t.f.model);
    parts.helperClient.sysRoot = tools.path() / "sys";
    app::installJobWorkflowParts(*t.f.model, parts);
    app::DiskControl::Parts disk;
    disk.tool = tools.path() / "udisksctl";
    disk.disks = std::make_shared<const CardOnly>();
    disk.temporaryFolder = tools.path();
    disk.sysRoot = tools.path() / "sys";
    disk.deadline = 30s;
    app::SourceEjectionParts ejection;
    ejection.diskControl = std::make_shared<const app::DiskControl>(std::move(disk));
    app::installSourceEjectionParts(*t.f.model, std::move(ejection));

    // From here on come the replies of an eject that succeeds. A test that wants another outcome
    // replaces them after construction.
    t.f.engineSays(kCardListed);
    t.helper.say(Op::releaseSource, kReleased);
    t.helper.answer(Op::sourceProtection, [this](const hp::RequestFrame& frame) {
      // Sorted by comparing the whole body: a request that matches neither suspendForEject nor
      // protect is noted as list, so an unexpected one shows up in the actions.
      const Action action = frame.body == actionBody(Action::suspendForEject) ? Action::suspendForEject
                            : frame.body == actionBody(Action::protect)       ? Action::protect
                                                                              : Action::list;
      std::lock_guard lock(mutex);
      actions.push_back(action);
      // Read at the time of the request, so a case can still change suspendReply after the fixture
      // is built.
      if (action == Action::suspendForEject) return ScriptedReply{suspendReply};
      return ScriptedReply{protection(true, false)};
    });
    t.f.model->subscribe({P::simpleEjectStatus}, t.f.model.get(), [this] {
      statuses.push_back(t.f.model->simpleEjectStatus().value_or(kIdle));
    });
    // Notes how many protect requests had come at the moment an error is set; clearing the error
    // leaves the number alone. It stays empty if no error was ever set.
    t.f.model->subscribe({P::globalError}, t.f.model.get(), [this] {
      if (t.f.model->globalError()) protectsBeforeError = protects();
    });
  }

  void diskTool(const std::string& scenario) const {
    test_support::ScratchDir::write_at(tools.file("udisksctl-scenario"), scenario);
  }
  // No runs file means the tool never ran: the stream fails to open and the list stays empty.
  std::vector<std::string> toolRuns() const {
    std::ifstream in(tools.file("runs"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Returns a copy made under the lock, so the caller can walk it while the helper goes on
  // answering. The mutex is not recursive: do not call this, or protects(), with it held.
  std::vector<Action> protectionActions() {
    std::lock_guard lock(mutex);
    return actions;
  }
  int protects() {
    int n = 0;
    for (const Action action : protectionActions()) n += action == Action::protect;
    return n;
  }
  void eject() { t.f.run(app::simpleEjectSource(*t.f.model)); }
  // Gives the text the client itself makes of this engine failure, so a case need not spell it
  // out. It works only while the failing scenario is still in place.
  std::string engineFailure() {
    // The same run once more, off the GUI thread as the engine client wants it.
    const app::EngineCommand command(app::engine_commands::PhysicalDevices{});
    std::string description;
    std::thread([&] {
      const auto run = t.f.model->sharedEngine()->decode<app::PhysicalDeviceInventory>(command);
      if (!run.ok()) description = run.error().description().toStdString();
    }).join();
    EXPECT_FALSE(description.empty());
    return description;
  }

  HelperJobsFixture t;
  test_support::ScratchDir tools;
  std::string suspendReply = protection(true, true);
  std::mutex mutex;
  std::vector<Action> actions;
  std::vector<QString> statuses;
  std::optional<int> protectsBeforeError;
};

// The order counts: the volume sdb1 is unmounted before the whole disk sdb is powered off. A
// refused unmount leaves the first line only.
const std::vector<std::string> kEjectRuns = {"unmount --block-device /dev/sdb1 --no-user-interaction",
                                             "power-off --block-device /dev/sdb --no-user-interaction"};

TEST(SimpleEjectSource, EjectsTheChosenDiskInOrderAndSaysItIsSafeToUnplug) {
  struct Case {
    const char* name;
    bool diskProtected;
    std::vector<QString> statuses;
    std::vector<Action> actions;
    QString notice;
  };
  const QString card = q("Camera Card");
  const Case cases[] = {
      {"not protected", false, {kStopping, kWaiting, kEjecting, kIdle}, {},
       app::localized("%@ is veilig uitgeworpen. Je kunt de kabel losmaken; je scan en bewaarde voorbeelden blijven "
                      "behouden.",
                      card)},
      {"protected", true, {kStopping, kKeeping, kWaiting, kEjecting, kIdle}, {Action::suspendForEject},
       app::localized("%@ is veilig uitgeworpen. Je kunt de kabel losmaken; je scan en bewaarde voorbeelden blijven "
                      "behouden. De schijf blijft beschermd en opent de volgende keer weer alleen-lezen.",
                      card)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EjectFixture f(c.diskProtected);
    std::vector<QString> expected;
    for (const QString& status : c.statuses) expected.push_back(status == kIdle ? kIdle : app::localized(status.toUtf8().constData()));
    f.eject();
    EXPECT_EQ(f.statuses, expected);
    EXPECT_EQ(f.protectionActions(), c.actions) << "the protection is suspended, never released";
    EXPECT_EQ(f.t.f.model->notice(), c.notice);
    EXPECT_EQ(f.t.f.model->globalError(), std::nullopt);
    EXPECT_FALSE(f.t.f.model->simpleEjecting());
    EXPECT_EQ(f.t.f.model->ejectedSourceIdentities(), app::model_rows::Texts{QString::fromStdString(kScanDisk)});
    EXPECT_EQ(f.toolRuns(), kEjectRuns) << "the helper's disk, every volume unmounted, then powered off";
    const auto releases = f.t.requests<hp::HelperSourceReleaseRequest>(Op::releaseSource);
    ASSERT_EQ(releases.size(), 1u);
    // The request names the size as well as the identity: 16'777'216, the same number as kSize in
    // the inventory.
    EXPECT_EQ(releases[0], hp::HelperSourceReleaseRequest::make(kScanDisk, 16'777'216));
    // The refresh afterwards lists the card again, still selected, yet leaves it unprotected.
    EXPECT_TRUE(f.t.f.protectedDisks.empty());
    EXPECT_EQ(f.t.f.model->selectedPhysicalDeviceIdentity(), QString::fromStdString(kScanDisk));
  }
}

TEST(SimpleEjectSource, AFailureProtectsAProtectedDiskAgainBeforeItIsShownAndLeavesTheDiskOn) {
  const QString notConfirmed =
      app::localized("Het systeem heeft uitwerpen niet bevestigd. Laat de schijf aangesloten en probeer opnieuw.");
  const QString inUse =
      app::localized("De schijf is nog in gebruik. Wacht tot de opdrachten zijn gestopt en probeer uitwerpen opnieuw.");
  const QString unconfirmed = notConfirmed + q(" [identity_not_reconfirmed]");
  const std::string card = listedDisk(kScanDisk, "sdb");
  // arrange runs on the finished fixture before the eject, error after it, since the engine's
  // texts can be had only by running the engine. toolRan says whether the unmount was tried.
  struct Case {
    const char* name;
    bool diskProtected;
    std::function<void(EjectFixture&)> arrange;
    std::function<QString(EjectFixture&)> error;
    std::vector<QString> statuses;
    bool toolRan = false;
  };
  auto is = [](QString text) { return [text](EjectFixture&) { return text; }; };
  auto engineSays = [](std::string lines) { return [lines](EjectFixture& f) { f.t.f.engineSays(lines); }; };
  auto release = [](std::string body) { return [body](EjectFixture& f) { f.t.helper.say(Op::releaseSource, body); }; };
  // Both lists end without kEjecting: a failure up to and including the confirmation never reaches
  // the disk tool.
  const std::vector<QString> toConfirm = {kStopping, kKeeping, kWaiting, kIdle};
  const std::vector<QString> unprotectedToConfirm = {kStopping, kWaiting, kIdle};
  // A wrong inventory differs from the good one in one point. Two disks with the same identity are
  // as bad as none; sdc is refused because the helper released sdb; 16777728 is one 512-byte
  // sector more than the 16777216 asked for. A code from the helper stands in brackets after the
  // text, and without one release_refused takes its place. Bad JSON, a failed run and a time-out
  // show their own error instead.
  const Case cases[] = {
      {"the helper refuses the eject window", true,
       [](EjectFixture& f) { f.suspendReply = protection(true, false, "protection_refused"); },
       is(app::localized("Reelkeep kon het uitwerpen niet voorbereiden. De schijf blijft alleen-lezen beschermd; "
                         "probeer opnieuw.") +
          q(" [protection_suspend_failed]")),
       {kStopping, kKeeping, kIdle}},
      {"the helper keeps reading, with its code", true, release(released(std::nullopt, false, "source_busy")),
       is(inUse + q(" [source_busy]")), toConfirm},
      {"the helper keeps reading, without a code", false, release(released(std::nullopt, false, std::nullopt)),
       is(inUse + q(" [release_refused]")), unprotectedToConfirm},
      {"two disks with the identity", true, engineSays(inventoryPrint(inventory({card, listedDisk(kScanDisk, "sdc")}))),
       is(unconfirmed), toConfirm},
      {"another kernel name", true, engineSays(inventoryPrint(inventory({listedDisk(kScanDisk, "sdc")}))),
       is(unconfirmed), toConfirm},
      {"another size", false, engineSays(inventoryPrint(inventory({listedDisk(kScanDisk, "sdb", "16777728")}))),
       is(unconfirmed), unprotectedToConfirm},
      {"the card is gone", false, engineSays(inventoryPrint(inventory({}))), is(unconfirmed), unprotectedToConfirm},
      {"the inventory opened a disk", true, engineSays(inventoryPrint(inventory({card}, 1, {true, true, false}))),
       is(unconfirmed), toConfirm},
      {"the inventory started a scan", false, engineSays(inventoryPrint(inventory({card}, 1, {true, false, true}))),
       is(unconfirmed), unprotectedToConfirm},
      {"the inventory was not read-only", false,
       engineSays(inventoryPrint(inventory({card}, 1, {false, false, false}))), is(unconfirmed), unprotectedToConfirm},
      {"schema 2", true, engineSays(inventoryPrint(inventory({card}, 2))), is(unconfirmed), toConfirm},
      {"the disk tool refuses", true,
       [](EjectFixture& f) {
         // The unmount is recorded first, as in the fixture, and then fails with exit code 1. What
         // the tool wrote to its error output ends up in brackets behind the message.
         f.diskTool("*\targs-append\t" + f.tools.file("runs") + "\n*\tprint-err\tError unmounting: target is busy\\n\n*\texit\t1\n");
       },
       is(notConfirmed + q(" [Error unmounting: target is busy]")), {kStopping, kKeeping, kWaiting, kEjecting, kIdle},
       true},
      // Bad input: each error's own description.
      {"an inventory that is not JSON", true, engineSays(inventoryPrint("{\"schema_version\":1,")),
       [](EjectFixture& f) { return QString::fromStdString(f.engineFailure()); }, toConfirm},
      {"an engine run that fails", true,
       engineSays("physical-devices\tprint-err\terror: cannot list disks\\n\nphysical-devices\texit\t1\n"),
       [](EjectFixture& f) { return QString::fromStdString(f.engineFailure()); }, toConfirm},
      {"a helper call that times out", true,
       [](EjectFixture& f) {
         // The reply is set for 10 s and the call gives up after 1 s, so the time-out comes first
         // with plenty to spare.
         app::JobWorkflowParts parts = app::jobWorkflowParts(*f.t.f.model);
         parts.helperClient.connection.callTimeout = 1s;
         app::installJobWorkflowParts(*f.t.f.model, parts);
         f.t.helper.sayAfter(Op::releaseSource, kReleased, 10s);
       },
       [](EjectFixture&) {
         return app::HelperClientFailure(app::PrivilegedHelperClientError::connectionFailed(
                                             "", app::PrivilegedHelperClientError::Connection::timedOut))
             .description();
       },
       toConfirm},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EjectFixture f(c.diskProtected);
    c.arrange(f);
    std::vector<QString> expected;
    for (const QString& status : c.statuses) expected.push_back(status == kIdle ? kIdle : app::localized(status.toUtf8().constData()));
    f.eject();
    // Asked after the eject, so that engineFailure() does its extra engine run when the one under
    // test is over.
    const QString error = c.error(f);
    ASSERT_TRUE(f.t.f.model->globalError().has_value());
    // The time-out text may carry a detail after the description made here, so its beginning is
    // compared; the other texts must match in full.
    if (std::string(c.name) == "a helper call that times out")
      EXPECT_TRUE(f.t.f.model->globalError()->startsWith(error)) << f.t.f.model->globalError()->toStdString();
    else
      EXPECT_EQ(*f.t.f.model->globalError(), error);
    EXPECT_EQ(f.statuses, expected);
    EXPECT_FALSE(f.t.f.model->simpleEjecting());
    EXPECT_EQ(f.t.f.model->simpleEjectStatus(), std::nullopt);
    EXPECT_EQ(f.t.f.model->notice(), std::nullopt);
    // The disk is still on, so it must not count as ejected and must stay chosen for another try.
    EXPECT_TRUE(f.t.f.model->ejectedSourceIdentities().empty());
    EXPECT_EQ(f.t.f.model->selectedPhysicalDeviceIdentity(), QString::fromStdString(kScanDisk));
    // A protected disk is asked to be protected again once, before the error shows.
    EXPECT_EQ(f.protects(), c.diskProtected ? 1 : 0);
    EXPECT_EQ(f.protectsBeforeError, c.diskProtected ? std::optional(1) : std::optional(0));
    // When the unmount fails the power-off is not tried, so one run is left; for a failure before
    // the disk tool there is none.
    EXPECT_EQ(f.toolRuns(), c.toolRan ? std::vector<std::string>{kEjectRuns[0]} : std::vector<std::string>{});
  }
}

TEST(SimpleEjectSource, ChangesNothingWithoutAListedChoiceOrWhileOtherWorkRuns) {
  struct Case {
    const char* name;
    std::function<void(app::AppModel&)> arrange;
  };
  const Case cases[] = {
      {"nothing chosen", [](app::AppModel& m) { m.setSelectedPhysicalDeviceIdentity(std::nullopt); }},
      {"the chosen disk is not listed", [](app::AppModel& m) { m.setSelectedPhysicalDeviceIdentity(QString(64, 'f')); }},
      {"a restore runs", [](app::AppModel& m) { m.setSimpleRestoring(true); }},
      {"a fragment export runs", [](app::AppModel& m) { m.fragmentExport().setRunning(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A protected disk, so that an eject started by mistake would also show as a suspend request.
    EjectFixture f(true);
    c.arrange(*f.t.f.model);
    int changes = 0;
    // Connected after arrange, so the change the case makes itself is not counted; from here on
    // not one property may change.
    QObject::connect(f.t.f.model.get(), &app::AppModel::changed, f.t.f.model.get(), [&](P) { ++changes; });
    f.eject();
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(f.t.f.model->simpleEjecting());
    EXPECT_EQ(f.t.asked(Op::releaseSource), 0);
    EXPECT_TRUE(f.protectionActions().empty());
    EXPECT_TRUE(f.toolRuns().empty());
  }
  // An eject already running: the second call leaves the first one's state alone.
  EjectFixture f;
  f.t.f.model->setSimpleEjecting(true);
  f.t.f.model->setSimpleEjectStatus(app::localized("Waiting for disk reads to stop…"));
  // Drops what the set-up above recorded, so a status found afterwards comes from the second call.
  f.statuses.clear();
  f.eject();
  EXPECT_TRUE(f.statuses.empty());
  // The flag belongs to the first eject; if the refused call cleared it, a third could start while
  // the first still ran.
  EXPECT_TRUE(f.t.f.model->simpleEjecting());
  EXPECT_EQ(f.t.asked(Op::releaseSource), 0);
}

TEST(SimpleEjectSource, CancelsARunningScanAndWaitsForItAtMostTwentySeconds) {
  // before is the state the model knows, cancelReply the helper's answer to the cancellation. Both
  // running and cancelling count as still going, so the wait lasts its full 20 s and the eject
  // then goes on; cancelled ends it at once, and a completed scan is not cancelled at all.
  struct Case {
    const char* name;
    std::string before, cancelReply;
    std::chrono::seconds waited;
    int cancels;
  };
  const Case cases[] = {
      {"a scan that stays running", "running", "running", 20s, 1},
      {"a scan that winds down", "running", "cancelling", 20s, 1},
      {"a scan that stops at once", "preparing", "cancelled", 0s, 1},
      {"a finished scan", "completed", "completed", 0s, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EjectFixture f;
    const std::string job = processHelperId(1);
    f.t.f.model->setPhysicalScanJobs({scanStatus(job, c.before)});
    f.t.helper.say(Op::cancelPhysicalScan, helperJson(scanStatus(job, c.cancelReply)));
    const auto start = f.t.f.scheduler.now();
    f.eject();
    EXPECT_EQ(f.t.asked(Op::cancelPhysicalScan), c.cancels);
    // Scheduler time cut down to whole seconds: a few ticks past 20 s still give 20, and anything
    // under a second gives 0.
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(f.t.f.scheduler.now() - start), c.waited);
    EXPECT_TRUE(f.t.f.model->notice().has_value()) << "the eject goes on";
    EXPECT_EQ(f.toolRuns(), kEjectRuns);
  }
}

TEST(SimpleEjectSource, AnEjectCancelledWhileItWaitsForTheScanFailsAndProtectsTheDiskAgain) {
  EjectFixture f(true);
  const std::string job = processHelperId(3);
  f.t.f.model->setPhysicalScanJobs({scanStatus(job, "running")});
  f.t.helper.say(Op::cancelPhysicalScan, helperJson(scanStatus(job, "running")));
  // Started by hand instead of through eject(), which returns when the eject is over and leaves no
  // moment to cancel.
  const app::TaskHandle handle = app::start(f.t.f.model.get(), f.t.f.scheduler, app::simpleEjectSource(*f.t.f.model));
  // Both conditions are needed: the cancellation has been asked and a wake is set on the
  // scheduler, so the eject is in its wait when the handle is cancelled.
  ASSERT_TRUE(serveUntil([&] { return f.t.asked(Op::cancelPhysicalScan) == 1 && f.t.f.scheduler.nextWake(); }));
  handle.cancel();
  // The cancelled task still has to protect the disk again and set the error, so it is driven to
  // its end before anything is checked.
  f.t.f.drive(handle);
  EXPECT_EQ(f.t.f.model->globalError(), app::localized("Geannuleerd"));
  EXPECT_EQ(f.protectsBeforeError, 1);
  EXPECT_EQ(f.t.asked(Op::releaseSource), 0);
  EXPECT_FALSE(f.t.f.model->simpleEjecting());
  EXPECT_TRUE(f.toolRuns().empty());
}

TEST(SimpleEjectSource, AFailedScanCancellationIsShownAndTheEjectGoesOn) {
  EjectFixture f;
  const std::string job = processHelperId(2);
  f.t.f.model->setPhysicalScanJobs({scanStatus(job, "running")});
  f.t.helper.close(Op::cancelPhysicalScan);
  std::optional<QString> shown;
  // Keeps the first error, as the eject goes on after it and may clear or replace the global error
  // before the test looks.
  f.t.f.model->subscribe({P::globalError}, f.t.f.model.get(), [&] {
    if (!shown) shown = f.t.f.model->globalError();
  });
  f.eject();
  ASSERT_TRUE(shown.has_value());
  EXPECT_TRUE(shown->startsWith(app::localized("Annuleren is mislukt: %@", QString()))) << shown->toStdString();
  EXPECT_TRUE(f.t.f.model->notice().has_value());
  EXPECT_EQ(f.toolRuns(), kEjectRuns);
}

// A helper that answers after 1 s and an inventory that takes 2 s leave the GUI thread free.
TEST(SimpleEjectSource, KeepsTheEventLoopServedWhileTheHelperAndTheEngineTakeTheirTime) {
  EjectFixture f(true);
  f.t.helper.sayAfter(Op::releaseSource, kReleased, 1s);
  // The scenario lines for a command are taken in order: sleep 2000 ms, then print the listing.
  f.t.f.engineSays("physical-devices\tsleep\t2000\n" + kCardListed);
  StallProbe probe;
  // Real time instead of the fixture's manual scheduler: the delays of 1 s and 2 s are real, and a
  // blocked event loop shows only on a real clock.
  const app::TaskHandle handle = app::start(f.t.f.model.get(), app::systemScheduler(), app::simpleEjectSource(*f.t.f.model));
  ASSERT_TRUE(serveUntil([&] { return handle.finished(); }));
  EXPECT_TRUE(f.t.f.model->notice().has_value()) << f.t.f.model->globalError().value_or(QString()).toStdString();
  // Waiting for the helper or the engine on the GUI thread would show here as a gap of a second or
  // more.
  EXPECT_LE(probe.longestGap(), testStallLimit);
}

}  // namespace source_ejection_cases
}  // namespace
}  // namespace app_test
