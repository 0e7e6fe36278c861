// The folder a reveal opens for a path, and a reveal's failure handed back to the GUI thread.
#include <gtest/gtest.h>

#include <QObject>
#include <QTest>

#include <atomic>
#include <memory>
#include <thread>

#include "app/base/core/reveal.h"
#include "app/base/core/task.h"

namespace app_test {
namespace {
namespace reveal_cases {

TEST(RevealTest, OpensTheFolderThatHoldsThePath) {
  struct Case {
    const char* item;
    const char* folder;
  };
  const Case cases[] = {
      {"/work/out/Reelkeep 1/clip.braw", "/work/out/Reelkeep 1"},
      {"/work/out/Reelkeep 1/", "/work/out"},
      {"/work/out/Reelkeep 1", "/work/out"},
      {"/clip.braw", "/"},
      {"/", "/"},
      {"clip.braw", "clip.braw"},
      {"", "."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app::revealedFolder(c.item), std::filesystem::path(c.folder)) << c.item;
  }
}

void settle() {
  EXPECT_TRUE(QTest::qWaitFor([] { return app::task_detail::workSettled(); }, 10'000));
}

// The file manager is asked on a worker, never on the GUI thread; only a reveal that failed is
// said, on the GUI thread, and none once its receiver is gone.
TEST(RevealTest, AFailureIsSaidOnTheGuiThreadOnlyWhenNothingCouldBeAsked) {
  for (const bool answered : {true, false}) {
    auto receiver = std::make_unique<QObject>();
    const std::thread::id gui = std::this_thread::get_id();
    std::atomic<bool> onWorker = false;
    std::vector<std::filesystem::path> asked;
    std::vector<QString> said;
    bool saidOnGui = true;
    app::Reveal reveal = app::fileManagerReveal(
        *receiver,
        [&](const QString& message) {
          said.push_back(message);
          saidOnGui = saidOnGui && std::this_thread::get_id() == gui;
        },
        [&](const std::filesystem::path& item) {
          onWorker = std::this_thread::get_id() != gui;
          asked.push_back(item);
          return answered;
        });
    reveal("/media/doel/Fragmenten/clip.braw");
    settle();
    EXPECT_TRUE(onWorker) << answered;
    EXPECT_EQ(asked, std::vector<std::filesystem::path>{"/media/doel/Fragmenten/clip.braw"}) << answered;
    EXPECT_EQ(said, answered ? std::vector<QString>{} : std::vector<QString>{app::revealFailure()});
    EXPECT_TRUE(saidOnGui);

    receiver.reset();
    reveal("/media/doel");
    settle();
    EXPECT_EQ(asked.size(), 1u) << "a reveal for a receiver that is gone asks nothing";
  }
}

}  // namespace reveal_cases
}  // namespace
}  // namespace app_test
