// The banner on the guided page: shown only when the disk holds Blackmagic RAW and the runtime
// is not ready, judged again on "Controleer opnieuw" only; and how it looks.
#include "app/views/first_run/blackmagic_runtime_banner.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "app/base/core/settings_store.h"
#include "app/base/core/task_scheduler.h"
#include "app/base/design/components.h"
#include "support/screenshots.h"

namespace app_test {
namespace {
namespace blackmagic_runtime_banner_cases {

using app::AppModel;
using app::BlackmagicRuntime;
using Status = BlackmagicRuntime::Status;

struct Banner : ::testing::Test {
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  app::Localization dutch{std::nullopt, QStringList{"nl"}};
  AppModel model{AppModel::Services{settings, scheduler, app::MainBundle{}, dutch}};
  Status installed = Status::missing();
  int judged = 0;

  // A page holding the banner above another widget, as the guided page places it.
  std::unique_ptr<QWidget> page(app::BlackmagicRuntimeBanner*& banner) {
    auto window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    banner = new app::BlackmagicRuntimeBanner(model, [this] {
      ++judged;
      return installed;
    });
    layout->addWidget(banner);
    layout->addWidget(new QLabel(QStringLiteral("findings")));
    layout->addStretch();
    app::reelkeepWindow(*window);
    return window;
  }

  void diskWithGroups() {
    helper_protocol::HelperPhysicalScanGroupSummary group;
    group.groupId = 1;
    model.setSimpleAllGroups({group});
  }
};

TEST_F(Banner, ShowsOnlyForBlackmagicRawWithoutAReadyRuntimeAndJudgesOnlyOnRequest) {
  app::BlackmagicRuntimeBanner* banner = nullptr;
  auto window = page(banner);
  window->show();
  EXPECT_EQ(banner->objectName(), "blackmagic-runtime-required");
  EXPECT_FALSE(banner->isVisible()) << "no Blackmagic RAW on the disk";

  diskWithGroups();
  QCoreApplication::processEvents();  // the model's announcements arrive as events
  EXPECT_TRUE(banner->isVisible());
  auto* text = banner->findChild<QLabel*>("blackmagic-runtime-explanation");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), BlackmagicRuntime::explanation(Status::missing()));
  EXPECT_TRUE(text->wordWrap());

  // Redraws and model changes never judge the installation again.
  installed = Status::ready();
  model.setSimpleCatalogFiles({});
  QCoreApplication::processEvents();
  banner->repaint();
  EXPECT_EQ(judged, 1);
  EXPECT_TRUE(banner->isVisible());

  auto* again = banner->findChild<QPushButton*>("blackmagic-runtime-check-again");
  ASSERT_NE(again, nullptr);
  again->click();
  EXPECT_EQ(judged, 2);
  EXPECT_FALSE(banner->isVisible()) << "a ready runtime needs no banner";

  installed = Status::otherVersion("5.0");
  again->click();
  EXPECT_TRUE(banner->isVisible());
  EXPECT_EQ(text->text(), BlackmagicRuntime::explanation(Status::otherVersion("5.0")));
  model.setSimpleAllGroups({});
  QCoreApplication::processEvents();
  EXPECT_FALSE(banner->isVisible()) << "the disk's findings were cleared";
}

struct OnDisplayBlackmagicRuntimeBanner : Banner {};

TEST_F(OnDisplayBlackmagicRuntimeBanner, MissingAndOtherVersionOnADiskWithGroups) {
  diskWithGroups();
  for (const auto& [status, name] : {std::pair(Status::missing(), "runtime-missing"),
                                     std::pair(Status::otherVersion("5.0"), "runtime-other-version")}) {
    installed = status;
    app::BlackmagicRuntimeBanner* banner = nullptr;
    auto window = page(banner);
    // Far narrower and lower than the main window ever is (its content is at least 1080 × 680),
    // so that the explanation, with the SDK's Linux folder in it, wraps to many lines.
    window->resize(620, 400);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QTest::qWait(20);
    ASSERT_TRUE(banner->isVisible());
    auto* text = banner->findChild<QLabel*>("blackmagic-runtime-explanation");
    // The whole explanation fits: wrapped, never cut.
    EXPECT_GE(text->height(), text->heightForWidth(text->width()));
    EXPECT_FALSE(saveScreenshot(*window, QString::fromLatin1(name)).empty());
  }
}

}  // namespace blackmagic_runtime_banner_cases
}  // namespace
}  // namespace app_test
