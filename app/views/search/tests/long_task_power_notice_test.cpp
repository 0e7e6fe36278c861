// The battery warning on a scheduler whose time the test moves: the first question when the
// notice shows, then one every 30 s, none once hidden; a power source that answers late keeps
// the GUI thread served, and one whose answer comes after the notice was hidden changes nothing.
#include <gtest/gtest.h>

#include <QApplication>

#include <atomic>
#include <filesystem>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "app/base/core/localization.h"
#include "app/base/core/task_scheduler.h"
#include "app/views/search/long_task_power_notice.h"
#include "support/stall_probe.h"
#include "app/tests/support/task_runs.h"
#include "build_paths.h"

namespace app_test {
namespace {
namespace long_task_power_notice_cases {

// Answers what it was told, after `delay` or once released; counts the questions.
class LatePowerSource final : public platform::PowerSource {
 public:
  // Counts the question before any delay or hold, so a test can see that the worker is inside it.
  // The answer is read last, so it is the value at the moment of answering, not of asking.
  bool isOnBattery() const override {
    asked.fetch_add(1);
    if (delay.count() > 0) std::this_thread::sleep_for(delay);
    std::unique_lock lock(mutex);
    // Returns at once unless held; the condition also covers wake-ups that come without a release.
    released.wait(lock, [&] { return !held; });
    answered.fetch_add(1);
    return onBattery.load();
  }
  void hold() {
    std::lock_guard lock(mutex);
    held = true;
  }
  void release() {
    {
      std::lock_guard lock(mutex);
      held = false;
    }
    // Notified after the lock is given up, so the woken worker can take it straight away.
    released.notify_all();
  }

  // Atomic because the test changes it while a worker may be reading it.
  std::atomic<bool> onBattery{false};
  // Not atomic, so it has to be set before the notice is shown.
  std::chrono::milliseconds delay{0};
  mutable std::atomic<int> asked{0};
  mutable std::atomic<int> answered{0};
  mutable std::mutex mutex;
  mutable std::condition_variable released;
  bool held = false;
};

TEST(LongTaskPowerNotice, AsksWhenShownThenEveryThirtySecondsAndStopsWhenHidden) {
  app::ManualScheduler scheduler;
  auto source = std::make_shared<LatePowerSource>();
  app::LongTaskPowerNotice notice(false, source, scheduler);
  EXPECT_EQ(source->asked.load(), 0) << "nothing is asked before the notice shows";
  EXPECT_TRUE(notice.label().isHidden());

  notice.show();
  // One pending wake means the loop has applied its answer and gone to sleep. Moving the time
  // before that would leave no sleeper to wake.
  ASSERT_TRUE(serveUntil([&] { return scheduler.pendingWakes() == 1; })) << "answered, then asleep";
  EXPECT_EQ(source->asked.load(), 1);
  EXPECT_FALSE(notice.onBattery());
  EXPECT_EQ(notice.sizeHint().height(), 0) << "on mains power the notice takes no room";

  source->onBattery = true;  // unplugged: shown at the next question, not before
  // Stops one second short of the interval, so the next single second shows that the question
  // comes at 30 s and not earlier.
  scheduler.advance(std::chrono::seconds(29));
  QCoreApplication::processEvents();
  EXPECT_EQ(source->asked.load(), 1);
  scheduler.advance(std::chrono::seconds(1));
  ASSERT_TRUE(serveUntil([&] { return notice.onBattery(); }));
  EXPECT_FALSE(notice.label().isHidden());
  EXPECT_EQ(notice.label().text(), app::localized("Je computer werkt op de batterij. Sluit de lader aan en houd het deksel open: met het deksel dicht pauzeert het werk tot de computer weer wakker wordt."));

  source->onBattery = false;
  // Seeing the new state does not by itself show that the next sleep has begun, so the test waits
  // for it before moving the time.
  ASSERT_TRUE(serveUntil([&] { return scheduler.pendingWakes() == 1; }));
  scheduler.advance(std::chrono::seconds(30));
  ASSERT_TRUE(serveUntil([&] { return !notice.onBattery(); }));
  // One question at showing, one at 30 s and one at 60 s.
  EXPECT_EQ(source->asked.load(), 3);

  notice.hide();
  EXPECT_FALSE(notice.polling());
  // Long enough for ten more questions if the loop were still running.
  scheduler.advance(std::chrono::seconds(300));
  QCoreApplication::processEvents();
  EXPECT_EQ(source->asked.load(), 3) << "a hidden notice asks nothing";
}

TEST(LongTaskPowerNotice, AnAnswerAfterHidingChangesNothing) {
  app::ManualScheduler scheduler;
  auto source = std::make_shared<LatePowerSource>();
  source->onBattery = true;
  source->hold();  // never answers until released
  app::LongTaskPowerNotice notice(false, source, scheduler);
  notice.show();
  // The worker must already be inside the question when the notice hides; otherwise there would be
  // no late answer to drop.
  ASSERT_TRUE(serveUntil([&] { return source->asked.load() == 1; }));
  notice.hide();
  source->release();
  // The answered count rises before isOnBattery returns, so the test also waits until the task
  // work has settled before it looks at the notice.
  ASSERT_TRUE(serveUntil([&] { return source->answered.load() == 1 && app::task_detail::workSettled(); }));
  EXPECT_FALSE(notice.onBattery()) << "the late answer is dropped";
}

TEST(LongTaskPowerNotice, KeepsTheGuiThreadServedWhileThePowerSourceTakesFiveSeconds) {
  app::ManualScheduler scheduler;
  auto source = std::make_shared<LatePowerSource>();
  // A real wait on the worker thread; the manual scheduler does not shorten it.
  source->delay = std::chrono::milliseconds(5000);
  source->onBattery = true;
  // Made before the notice shows, so the whole question falls within what it measures.
  StallProbe probe;
  app::LongTaskPowerNotice notice(false, source, scheduler);
  notice.show();
  ASSERT_TRUE(serveUntil([&] { return notice.onBattery(); }));
  EXPECT_LT(probe.longestGap(), testStallLimit);
}

// The warning speaks of the computer, never of a Mac, in every language, Dutch included.
TEST(LongTaskPowerNotice, EveryLanguageSpeaksOfTheComputer) {
  const std::filesystem::path bundle =
      std::filesystem::path(DOVRIN_APP_CONTENTS) / "Resources" / "DovrinApp_DovrinApp.bundle";
  const char* key = "Je computer werkt op de batterij. Sluit de lader aan en houd het deksel open: met het deksel dicht pauzeert het werk tot de computer weer wakker wordt.";
  for (const app::InterfaceLanguage& language : app::interfaceLanguages) {
    const app::Localization texts(bundle, {QString::fromLatin1(language.code)});
    // Without this check a language that could not be loaded might pass on the text of another
    // one.
    ASSERT_EQ(texts.language(), QString::fromLatin1(language.code));
    EXPECT_FALSE(texts.text(key).contains(QStringLiteral("Mac"))) << language.code;
  }
  const app::Localization dutch(bundle, {QStringLiteral("nl")});
  // A positive check on the wording: the absence of "Mac" alone would also hold for an empty text.
  EXPECT_TRUE(dutch.text(key).startsWith(QStringLiteral("Je computer werkt op de batterij.")));
}

}  // namespace long_task_power_notice_cases
}  // namespace
}  // namespace app_test
