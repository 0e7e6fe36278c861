/*
 * Exercises the reading of an update configuration from a dictionary, and the way SoftwareUpdate
 * drives an updater with it. No real updater or clock takes part: recordedFactory() hands out a
 * RecordedController that writes each call into a shared Recording, and a ManualScheduler moves
 * time only when a test advances it. The tests of postponed steps follow an advance with
 * deliver(), which runs the Qt event loop, before they look at what has resumed.
 */
#include "app/records/updates/software_update.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

#include <memory>
#include <string>
#include <vector>

namespace {
namespace software_update_cases {

using namespace std::chrono_literals;
using app::SoftwareUpdate;
using app::UpdateConfiguration;

// 32 bytes, 31 bytes and 33 bytes in base64.
const QString key32 = QStringLiteral("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=");
// From 31 to 33 bytes, base64 takes 44 characters, so the three texts are equally long and only
// the decoded length tells them apart.
const QString key31 = QStringLiteral("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHg==");
const QString key33 = QStringLiteral("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8g");
const QString feed = QStringLiteral("https://updates.example.org/reelkeep/feed.json");

// An undefined value leaves its entry out, so the same helper builds a dictionary with a wrong
// value and one that lacks the key.
QJsonObject info(const QJsonValue& feedValue, const QJsonValue& keyValue) {
  QJsonObject object{{"CFBundleVersion", "12"}};
  if (!feedValue.isUndefined()) object.insert(UpdateConfiguration::feedKey, feedValue);
  if (!keyValue.isUndefined()) object.insert(UpdateConfiguration::publicKeyKey, keyValue);
  return object;
}

TEST(UpdateConfiguration, ReadsOnlyAnHttpsFeedWithAHostAndAKeyOf32Bytes) {
  const QJsonValue absent(QJsonValue::Undefined);
  struct Case {
    const char* what;
    QJsonObject info;
    bool configured;
  };
  // Apart from the empty dictionary, a refused row changes just one of the two values of the valid
  // row, so a failure points at one rule. The line break and the space go in after 20 characters,
  // a boundary between base64 groups: a decoder that skips foreign characters would still find 32
  // bytes there, yet the key must be refused.
  const std::vector<Case> cases = {
      {"valid", info(feed, key32), true},
      {"http", info(QStringLiteral("http://updates.example.org/feed.json"), key32), false},
      {"scheme in capitals", info(QStringLiteral("HTTPS://updates.example.org/feed.json"), key32), false},
      {"user part", info(QStringLiteral("https://someone@updates.example.org/feed.json"), key32), false},
      {"user and password", info(QStringLiteral("https://a:b@updates.example.org/feed.json"), key32), false},
      {"empty host", info(QStringLiteral("https:///feed.json"), key32), false},
      {"not a URL", info(QStringLiteral("https://exa mple.org/ feed"), key32), false},
      {"relative text", info(QStringLiteral("feed.json"), key32), false},
      {"a number", info(42, key32), false},
      {"no feed", info(absent, key32), false},
      {"key of 31 bytes", info(feed, key31), false},
      {"key of 33 bytes", info(feed, key33), false},
      {"key with a line break", info(feed, key32.left(20) + "\n" + key32.mid(20)), false},
      {"key with a space", info(feed, key32.left(20) + " " + key32.mid(20)), false},
      {"key not text", info(feed, QJsonArray{1, 2}), false},
      {"no key", info(feed, absent), false},
      {"empty dictionary", QJsonObject{}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto configuration = UpdateConfiguration::read(c.info);
    // Fatal on purpose, because the lines below dereference the optional. A mismatch ends the
    // test, so the rows after it do not run.
    ASSERT_EQ(configuration.has_value(), c.configured);
    if (c.configured) {
      EXPECT_EQ(configuration->feed, QUrl(feed));
      EXPECT_EQ(configuration->publicKey, key32);
    }
  }
}

// An updater that records what it is asked, in order.
struct Recording {
  std::vector<std::string> calls;
  app::UpdaterDelegate* delegate = nullptr;
};

// The controller is its own updater, so both roles write to one list and their order can be
// compared. Private inheritance leaves updater() as the way to reach the updater's side.
class RecordedController final : public app::UpdaterController, private app::Updater {
 public:
  explicit RecordedController(std::shared_ptr<Recording> recording) : recording_(std::move(recording)) {}
  app::Updater& updater() override { return *this; }
  void checkForUpdates() override { recording_->calls.push_back("check"); }

 private:
  // Reports an address unlike the configured one, so the test would notice if feedAddress() took
  // it over.
  std::optional<QString> clearStoredFeedAddress() override {
    recording_->calls.push_back("clear");
    return QStringLiteral("https://elsewhere.example/feed");
  }
  void start() override { recording_->calls.push_back("start"); }
  std::shared_ptr<Recording> recording_;
};

// "create" is noted when the factory runs, not when it is assigned. The delegate is kept as a
// plain pointer, valid only while its SoftwareUpdate lives.
app::UpdaterControllerFactory recordedFactory(const std::shared_ptr<Recording>& recording) {
  return [recording](app::UpdaterDelegate& delegate) -> std::unique_ptr<app::UpdaterController> {
    recording->calls.push_back("create");
    recording->delegate = &delegate;
    return std::make_unique<RecordedController>(recording);
  };
}

TEST(SoftwareUpdate, StartMakesClearsAndStartsTheControllerOnceAndOnlyWhenConfigured) {
  app::ManualScheduler scheduler;
  auto recording = std::make_shared<Recording>();
  {
    SoftwareUpdate plain(scheduler);
    plain.makeController = recordedFactory(recording);
    plain.start(info(QStringLiteral("http://updates.example.org/feed.json"), key32));
    plain.checkNow();
    // The second object below writes to the same recording, so its exact list of calls also relies
    // on this one having left nothing behind.
    EXPECT_TRUE(recording->calls.empty());
    EXPECT_FALSE(plain.configuration());
    EXPECT_EQ(plain.feedAddress(), std::nullopt);
  }
  SoftwareUpdate update(scheduler);
  update.makeController = recordedFactory(recording);
  update.start(info(feed, key32));
  EXPECT_EQ(recording->calls, (std::vector<std::string>{"create", "clear", "start"}));
  EXPECT_EQ(recording->delegate, &update);
  EXPECT_EQ(update.feedAddress(), feed);

  // A second start, even with another feed, changes nothing.
  update.start(info(QStringLiteral("https://other.example.org/feed.json"), key32));
  // Still three calls: the second start made no further controller and neither cleared nor started
  // the first one again.
  EXPECT_EQ(recording->calls.size(), 3u);
  EXPECT_EQ(update.feedAddress(), feed);

  update.checkNow();
  EXPECT_EQ(recording->calls.back(), "check");
}

TEST(SoftwareUpdate, ChecksAreRefusedWithTheBusyErrorWhileWorkRuns) {
  app::ManualScheduler scheduler;
  SoftwareUpdate update(scheduler);
  bool working = false;
  // Captured by reference, so flipping `working` changes what the object learns the next time it
  // asks.
  update.workRunning = [&] { return working; };
  EXPECT_EQ(update.mayCheckForUpdates(), std::nullopt);
  EXPECT_FALSE(update.postpone([] {}));
  working = true;
  const auto refusal = update.mayCheckForUpdates();
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->domain, "com.dovrin.desktop.update");
  EXPECT_EQ(refusal->code, 1);
  EXPECT_EQ(refusal->description, "Reelkeep is bezig. Updates wachten tot de scan, voorbereiding of export klaar is.");
  EXPECT_EQ(*refusal, SoftwareUpdate::busy());
}

// Handling one event may post another, so several rounds are run. No round waits for new events,
// which keeps the checks that nothing happened quick.
void deliver() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

TEST(SoftwareUpdate, APostponedStepResumesAtTheFirstPollAfterTheWorkEnds) {
  app::ManualScheduler scheduler;
  SoftwareUpdate update(scheduler);
  update.pollInterval = 50ms;
  bool working = true;
  update.workRunning = [&] { return working; };
  std::vector<std::string> resumed;
  EXPECT_TRUE(update.postpone([&] { resumed.push_back("first"); }));
  EXPECT_TRUE(update.postpone([&] { resumed.push_back("second"); }));
  // Four whole intervals pass while the work runs, so the polling has to carry on after finding it
  // busy.
  for (int poll = 0; poll < 4; ++poll) {
    scheduler.advance(50ms);
    deliver();
  }
  EXPECT_TRUE(resumed.empty());  // the work still runs

  // The work ends at 200 ms, just after a poll. The next poll is due at 250 ms, so nothing may
  // resume at 249 ms and the step must resume 1 ms later.
  working = false;
  scheduler.advance(49ms);
  deliver();
  EXPECT_TRUE(resumed.empty());
  scheduler.advance(1ms);
  deliver();
  EXPECT_EQ(resumed, std::vector<std::string>{"second"});  // the replaced one never runs
  // Ten more intervals show that a resumed step is not run a second time.
  scheduler.advance(500ms);
  deliver();
  EXPECT_EQ(resumed.size(), 1u);
}

TEST(SoftwareUpdate, APostponedStepDiesWithTheObject) {
  app::ManualScheduler scheduler;
  bool working = true;
  int resumed = 0;
  auto update = std::make_unique<SoftwareUpdate>(scheduler);
  update->pollInterval = 50ms;
  update->workRunning = [&] { return working; };
  EXPECT_TRUE(update->postpone([&] { ++resumed; }));
  // The object goes while its step still waits. The work ends only afterwards, so a poll that
  // outlived the object would find it finished and raise the counter within the 200 ms.
  update.reset();
  working = false;
  scheduler.advance(200ms);
  deliver();
  EXPECT_EQ(resumed, 0);
}

}  // namespace software_update_cases
}  // namespace
