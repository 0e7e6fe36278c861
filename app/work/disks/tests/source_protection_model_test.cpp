/*
 * Runs the app's source-protection calls against a scripted helper and checks what each leaves in
 * the AppModel and, in several tests, which request reached the helper. Apart from one, the tests
 * are tables: a case gives the helper's reply body, or none to make the call fail, and the state
 * expected afterwards. HelperFixture supplies the ready model, the helper and the client options;
 * a test seeds the model, runs one task to its end and then compares. Two different disk
 * identities let a list taken from the reply be told from one left as it was.
 */
#include "app/work/disks/source_protection_model.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/base/core/localization.h"
#include "app/work/disks/tests/ready_model.h"
#include "app/model/app_model.h"
#include "helper-protocol/helper_json.h"
#include "support/scratch_dir.h"
#include "support/scripted_helper.h"

namespace app_test {
namespace {
namespace source_protection_model_cases {

using app::AppModel;
using namespace std::chrono_literals;
namespace hp = helper_protocol;
using Op = hp::Operation;
using Action = hp::HelperSourceProtectionRequest::Action;

// 64 lowercase hex digits, the shape of a SHA-256 in text. The protect test shows that 64 capitals
// are refused.
const std::string kDisk(64, 'a');
const std::string kOther(64, 'b');

// Request bodies are compared as text, so the expected ones go through this same encoder; another
// key order or spacing would fail the comparison.
template <typename M>
std::string json(const M& message) {
  return hp::HelperJSON::encode(message).value();
}

hp::HelperProtectedSource source(const std::string& identity) {
  return hp::HelperProtectedSource::make(identity, 1 << 20, {"1A2B-3C4D"}, ::getuid(), 1.0);
}

// A reply's JSON, written by hand where the client must see what a sound helper never sends.
std::string reply(std::vector<std::string> identities, std::optional<std::string> errorCode = std::nullopt,
                  std::optional<double> connectUntil = std::nullopt, std::optional<double> ejectUntil = std::nullopt,
                  std::optional<std::vector<std::string>> windowVolumes = std::nullopt) {
  hp::HelperSourceProtectionResponse r;
  for (const auto& identity : identities) r.protectedSources.push_back(source(identity));
  r.errorCode = std::move(errorCode);
  r.connectWindowUntil = connectUntil;
  r.ejectWindowUntil = ejectUntil;
  r.windowVolumes = std::move(windowVolumes);
  return json(r);
}

// The window is open and there is no error code, as in the replies that succeed, so `volume` alone
// can make the client turn this one down.
std::string busyVolume(std::string volume) {
  hp::HelperSourceProtectionResponse r;
  r.protectedSources.push_back(source(kDisk));
  r.writableVolumes = {std::move(volume)};
  r.connectWindowUntil = 1e9;
  return json(r);
}

// The protect and suspend requests carry this size, and their tests expect 1 << 20 again.
app::PhysicalDeviceDescriptor device(const std::string& identity) {
  app::PhysicalDeviceDescriptor d;
  d.identitySha256 = identity;
  d.sizeBytes = 1 << 20;
  return d;
}

// A model, a scripted helper answering the handshake and `body` (or closing the connection
// when it is empty) for every source-protection request, and a runner of one task to its end.
struct HelperFixture {
  // `body` is captured by value because the helper keeps the lambda after the constructor's
  // argument is gone.
  explicit HelperFixture(std::optional<std::string> body)
      : helper(scratch.file("helper.sock"),
               [body](const hp::RequestFrame& frame) {
                 // The handshake succeeds whatever `body` is, so a case without one fails at the
                 // source-protection request and not before it.
                 if (frame.operation == Op::status) return ScriptedReply{.body = acceptedStatusJson()};
                 if (!body) return ScriptedReply{.close = true};
                 return ScriptedReply{.body = *body};
               }),
        options(scriptedClientOptions(scratch.file("helper.sock"))) {
    makeHelperReady(model);
  }

  // Keeps processing Qt events while it waits, so that work queued to this thread can run and the
  // task can finish. It gives up after 20 seconds.
  void run(app::Task<void> task) {
    const app::TaskHandle handle = app::start(&model, app::systemScheduler(), std::move(task));
    QElapsedTimer clock;
    clock.start();
    while (!handle.finished() && clock.elapsed() < 20'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // A fatal assertion returns from run() only; the test that called it goes on to its own
    // checks.
    ASSERT_TRUE(handle.finished());
  }

  // The bodies of the source-protection requests the helper received.
  std::vector<std::string> requests() const {
    // Status frames are left out, so a size of 1 means one source-protection request, whatever the
    // handshake took.
    std::vector<std::string> sent;
    for (const auto& frame : helper.requests())
      if (frame.operation == Op::sourceProtection) sent.push_back(frame.body);
    return sent;
  }

  // The order of the members matters: the model is given `settings`, and the helper and the
  // options take their path from `scratch`. Destruction runs backwards, so the helper goes before
  // the directory of its socket.
  app::MemorySettingsStore settings;
  AppModel model{AppModel::Services{settings, app::systemScheduler(), app::MainBundle{}}};
  test_support::ScratchDir scratch;
  ScriptedHelper helper;
  app::PrivilegedHelperClient::Options options;
};

const QString kFailed = app::localized("De schijf kon niet worden beschermd. Koppel hem niet aan in je bestandsbeheer.");
const QString kBusy = app::localized(
    "Een volume op deze schijf is in gebruik en kon niet alleen-lezen worden gemaakt. Sluit bestanden en vensters "
    "van deze schijf en kies Vernieuw.");
const QString kNoVolume = app::localized(
    "Deze schijf heeft geen herkenbaar volume. Koppel hem niet aan in je bestandsbeheer; Reelkeep leest hem "
    "rechtstreeks.");

// Comparing sets makes the order of the helper's list irrelevant.
std::set<QString> ids(std::initializer_list<std::string> identities) {
  std::set<QString> set;
  for (const auto& identity : identities) set.insert(QString::fromStdString(identity));
  return set;
}

// A reply the client accepts replaces the list even when it carries an error code: {kOther, kDisk}
// with volume_busy leaves both identities and kBusy. Without such a reply the seeded {kOther}
// stays and the message becomes kFailed. The message "earlier" survives no case.
TEST(SourceProtection, ProtectLandsTheHelpersListAndItsMessage) {
  const std::string upperCase(64, 'A');
  struct Case {
    const char* name;
    std::optional<std::string> body;  // none: the connection closes
    std::set<QString> identities;      // before: {kOther}
    std::optional<QString> message;
  };
  // An empty list is an answer too: it empties the set, while a closed connection leaves {kOther}.
  const Case cases[] = {
      {"protected", reply({kOther, kDisk}), ids({kOther, kDisk}), std::nullopt},
      {"busy: the list first, then the message", reply({kOther, kDisk}, "volume_busy"), ids({kOther, kDisk}), kBusy},
      {"no volume identity", reply({kOther}, "no_volume_identity"), ids({kOther}), kNoVolume},
      {"another code reads as a failure", reply({}, "protection_refused"), {}, kFailed},
      {"an empty list", reply({}), {}, std::nullopt},
      {"a failed call keeps the list", std::nullopt, ids({kOther}), kFailed},
      {"a reply the client refuses keeps the list", reply({upperCase}), ids({kOther}), kFailed},
  };
  for (const Case& c : cases) {
    HelperFixture f(c.body);
    f.model.setProtectedSourceIdentities(ids({kOther}));
    f.model.setSourceProtectionMessage(QString("earlier"));
    f.run(app::protectSource(f.model, device(kDisk), f.options));
    EXPECT_EQ(f.model.protectedSourceIdentities(), c.identities) << c.name;
    EXPECT_EQ(f.model.sourceProtectionMessage(), c.message) << c.name;
    // One request also in the cases that fail, so a failed call is not sent again. The assertion
    // stops the test before [0] could read an empty vector.
    ASSERT_EQ(f.requests().size(), 1u) << c.name;
    EXPECT_EQ(f.requests()[0], json(hp::HelperSourceProtectionRequest::make(Action::protect, kDisk, 1 << 20,
                                                                            std::nullopt, std::nullopt)))
        << c.name;
  }
}

// The helper's reply would add kDisk if a request went out, so the empty set and the zero
// connections together show that not even a handshake was tried.
TEST(SourceProtection, ProtectWithoutAVerifiedHelperSendsNothingAndClearsTheMessage) {
  for (const bool known : {false, true}) {
    HelperFixture f(reply({kDisk}));
    makeHelperReady(f.model, /*verified=*/false);
    // The unknown state has to be set last, since makeHelperReady would put a state back.
    if (!known) f.model.setPrivilegedHelperState(std::nullopt);
    f.model.setSourceProtectionMessage(kFailed);
    f.run(app::protectSource(f.model, device(kDisk), f.options));
    EXPECT_EQ(f.model.sourceProtectionMessage(), std::nullopt);
    EXPECT_TRUE(f.model.protectedSourceIdentities().empty());
    EXPECT_EQ(f.helper.connections(), 0);
  }
}

// The list is taken from the reply, {kOther}, even when the helper answers not_protected; kDisk
// then moves to the released identities and the message goes. Only a failed call leaves all of it
// standing.
TEST(SourceProtection, ReleaseTakesAnyReplyAndForgetsTheSelectionOnlyForTheSelectedDisk) {
  struct Case {
    const char* name;
    std::optional<std::string> body;
    std::string selected;
    bool released;
    bool selectionCleared;
  };
  const Case cases[] = {
      {"the selected disk, refused as not protected", reply({kOther}, "not_protected"), kDisk, true, true},
      {"another disk", reply({kOther}), kOther, true, false},
      {"a failed call changes nothing", std::nullopt, kDisk, false, false},
  };
  for (const Case& c : cases) {
    HelperFixture f(c.body);
    int resets = 0;
    // Stands in for the session reset. The expectation inside is tested only if the reset is
    // called, which the count at the end settles.
    f.model.operations().simpleResetDiskSession = [&](AppModel& m) -> app::Task<void> {
      ++resets;
      EXPECT_TRUE(m.selectedPhysicalDeviceIdentity().has_value());  // reset before the selection goes
      co_return;
    };
    f.model.setProtectedSourceIdentities(ids({kDisk, kOther}));
    f.model.setSourceProtectionMessage(kBusy);
    f.model.setSelectedPhysicalDeviceIdentity(QString::fromStdString(c.selected));
    // The URL is set as well because it must go or stay together with the selection.
    f.model.setSourceURL(QUrl("file:///dev/sdb"));
    f.run(app::releaseSourceProtection(f.model, device(kDisk), f.options));
    EXPECT_EQ(f.model.protectedSourceIdentities(), c.released ? ids({kOther}) : ids({kDisk, kOther})) << c.name;
    // Wrapping kBusy gives both arms a common type: nullopt converts to an optional, not to a
    // plain QString.
    EXPECT_EQ(f.model.sourceProtectionMessage(), c.released ? std::nullopt : std::optional(kBusy)) << c.name;
    EXPECT_EQ(f.model.releasedSourceIdentities(), c.released ? ids({kDisk}) : ids({})) << c.name;
    EXPECT_EQ(f.model.selectedPhysicalDeviceIdentity().has_value(), !c.selectionCleared) << c.name;
    EXPECT_EQ(f.model.sourceURL().has_value(), !c.selectionCleared) << c.name;
    EXPECT_EQ(resets, c.selectionCleared ? 1 : 0) << c.name;
  }
}

// True takes three things at once: no error code, kDisk still in the list, and an
// ejectWindowUntil. Each refused reply breaks just one of them; {kOther} with 1e9, for instance,
// has the window but not the disk.
TEST(SourceProtection, SuspendIsTrueOnlyForAnOpenEjectWindowOfAStillProtectedDisk) {
  struct Case {
    const char* name;
    std::optional<std::string> body;
    bool open;
  };
  const Case cases[] = {
      {"open", reply({kDisk}, std::nullopt, std::nullopt, 1e9), true},
      {"without ejectWindowUntil", reply({kDisk}), false},
      {"without the disk", reply({kOther}, std::nullopt, std::nullopt, 1e9), false},
      {"refused", reply({kDisk}, "not_protected", std::nullopt, 1e9), false},
      {"failed call", std::nullopt, false},
  };
  for (const Case& c : cases) {
    HelperFixture f(c.body);
    // Starts empty, so a task that never stored its result matches neither true nor false.
    std::optional<bool> open;
    // run() takes a task without a result, so this coroutine stores it in `open`. The lambda needs
    // a name that outlives the run, because a coroutine lambda reaches its captures through the
    // lambda object.
    auto suspend = [&]() -> app::Task<void> {
      auto task = app::suspendSourceProtectionForEject(f.model, device(kDisk), f.options);
      open = co_await std::move(task);
    };
    f.run(suspend());
    EXPECT_EQ(open, c.open) << c.name;
    ASSERT_EQ(f.requests().size(), 1u) << c.name;
    EXPECT_EQ(f.requests()[0], json(hp::HelperSourceProtectionRequest::make(Action::suspendForEject, kDisk, 1 << 20,
                                                                            std::nullopt, std::nullopt)))
        << c.name;
  }
}

// sdb1 is seeded twice to show that the fallback removes every match: without a list in the reply,
// {sdb1, sdc1, sdb1} becomes {sdc1}. A list in the reply replaces the seeded one whole.
TEST(SourceProtection, FreeingAVolumeTakesTheHelpersListOrDropsEveryEntryOfTheName) {
  struct Case {
    const char* name;
    QString volume;
    std::optional<std::string> body;
    QStringList volumes;  // before: sdb1, sdc1, sdb1
  };
  const Case cases[] = {
      {"the helper's list", "sdb1", reply({}, std::nullopt, std::nullopt, std::nullopt, {{"sdc1"}}), {"sdc1"}},
      {"without a list every sdb1 goes", "sdb1", reply({}), {"sdc1"}},
      {"an error code is not read", "sdb1", reply({}, "not_held"), {"sdc1"}},
      {"a failed call changes nothing", "sdb1", std::nullopt, {"sdb1", "sdc1", "sdb1"}},
      {"a name that is no volume is never sent", "sdb/1", reply({}), {"sdb1", "sdc1", "sdb1"}},
  };
  for (const Case& c : cases) {
    HelperFixture f(c.body);
    f.model.setReadOnlyWindowVolumes({"sdb1", "sdc1", "sdb1"});
    f.run(app::freeReadOnlyVolume(f.model, c.volume, f.options));
    EXPECT_EQ(f.model.readOnlyWindowVolumes(), c.volumes) << c.name;
  }
}

// No answer means that the reply was unusable. A request for 900 seconds needs connectWindowUntil
// in the reply, while one for 0 seconds is answered without it. A single bad volume name spoils
// the whole reply, in either volume list.
TEST(SourceProtection, TheStandardConnectWindowRequestAnswersOnlyForAUsableReply) {
  struct Case {
    const char* name;
    int64_t seconds;
    std::optional<std::string> body;
    std::optional<app::ConnectWindowAnswer> answer;
  };
  const auto withVolumes = app::ConnectWindowAnswer(ids({kDisk}), {"sdc1"});
  const Case cases[] = {
      {"open", 900, reply({kDisk}, std::nullopt, 1e9, std::nullopt, {{"sdc1"}}), withVolumes},
      {"open without volumes", 900, reply({kDisk}, std::nullopt, 1e9), app::ConnectWindowAnswer{QString::fromStdString(kDisk)}},
      {"900 s without connectWindowUntil", 900, reply({kDisk}), std::nullopt},
      {"0 s without connectWindowUntil", 0, reply({kDisk}), app::ConnectWindowAnswer{QString::fromStdString(kDisk)}},
      {"an error code", 900, reply({kDisk}, "protection_refused", 1e9), std::nullopt},
      {"a failed call", 900, std::nullopt, std::nullopt},
      {"a window volume that is no volume name", 900, reply({}, std::nullopt, 1e9, std::nullopt, {{"sdb/1"}}),
       std::nullopt},
      {"a writable volume the client refuses", 900, busyVolume("sdb/1"), std::nullopt},
  };
  for (const Case& c : cases) {
    HelperFixture f(c.body);
    // Starts as an answer no case expects, so that an expected nullopt cannot pass merely because
    // the task never stored one.
    std::optional<app::ConnectWindowAnswer> answer = app::ConnectWindowAnswer{QString("unset")};
    const app::ConnectWindowRequest request = app::standardConnectWindowRequest(f.options);
    auto ask = [&]() -> app::Task<void> {
      auto task = request(f.model, c.seconds);
      answer = co_await std::move(task);
    };
    f.run(ask());
    EXPECT_EQ(answer, c.answer) << c.name;
    ASSERT_EQ(f.requests().size(), 1u) << c.name;
    // The window belongs to no single disk: identity and size stay empty, and the seconds go out
    // as given, 0 included.
    EXPECT_EQ(f.requests()[0], json(hp::HelperSourceProtectionRequest::make(Action::connectWindow, std::nullopt,
                                                                            std::nullopt, c.seconds, std::nullopt)))
        << c.name;
  }
}

}  // namespace source_protection_model_cases
}  // namespace
}  // namespace app_test
