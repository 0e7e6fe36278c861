// The uninstall section through its states: idle, refusing while work runs, confirming,
// working, and the report with the Trash button; on a display, how each looks.
#include "app/views/first_run/uninstall_section.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "app/base/design/components.h"
#include "app/work/first_run/tests/uninstall_fixture.h"
#include "support/screenshots.h"

namespace app_test {
namespace {
namespace uninstall_section_cases {

using Registration = platform::HelperRegistrationState;

// Puts the section in a window of its own on top of the model, scheduler and scripted helper of
// the base fixture. The members declared here go before the base does, so the section is gone
// before the model it refers to.
struct SectionFixture : UninstallFixture {
  explicit SectionFixture(WorkflowSetup setup = {{Registration::notRegistered}},
                          std::optional<helper_protocol::HelperStoredDataRemovalResponse> reply = std::nullopt)
      : UninstallFixture(std::move(setup), std::move(reply)) {
    window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    section = new app::UninstallSection(*model, window.get());
    layout->addWidget(section);
    layout->addStretch();
    app::reelkeepWindow(*window);
    window->resize(620, 520);
  }
  QPushButton* button(const char* name) const { return section->findChild<QPushButton*>(QString::fromLatin1(name)); }
  // Uses isVisibleTo, which tells whether the widget would show if the section did, so the tests
  // can check states without opening the window. A missing widget and a hidden one both give null.
  QWidget* visible(const char* name) const {
    auto* widget = section->findChild<QWidget*>(QString::fromLatin1(name));
    return widget && widget->isVisibleTo(section) ? widget : nullptr;
  }
  // Runs the event loop (and the manual clock) until `done` or 20 s.
  template <typename Done>
  void until(Done done) {
    // The limit is measured in real time, while the scheduler runs on its own manual clock.
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 20'000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      // Jumps the manual clock to the next moment a task waits for, so a delay in the scheduler
      // costs no real time.
      if (const auto wake = scheduler.nextWake()) scheduler.advanceTo(*wake);
    }
    // A fatal assertion needs a function that returns void, hence no result here and in confirm().
    ASSERT_TRUE(done());
  }
  // Goes the user's way: the dialog is opened with open(), which returns at once, so the second
  // click can follow in the same function.
  void confirm() {
    button("uninstall")->click();
    ASSERT_TRUE(section->confirming());
    section->confirmation()->findChild<QPushButton*>(QStringLiteral("confirm-uninstall"))->click();
  }

  std::unique_ptr<QWidget> window;
  // Owned by the window through its Qt parent.
  app::UninstallSection* section = nullptr;
};

TEST(UninstallSection, RefusesWhileWorkRunsAndAsksBeforeItRemoves) {
  SectionFixture f;
  EXPECT_TRUE(f.section->removeUserData()) << "on by default";
  EXPECT_TRUE(f.button("uninstall")->isEnabled());
  EXPECT_EQ(f.visible("work-in-progress"), nullptr);

  f.model->setSimpleEjecting(true);
  // No event loop turn lies between the setter and this check, so the section has to refresh
  // during the setter call itself.
  EXPECT_FALSE(f.button("uninstall")->isEnabled());
  EXPECT_NE(f.visible("work-in-progress"), nullptr);
  f.model->setSimpleEjecting(false);
  f.model->fragmentExport().setRunning(true);
  EXPECT_FALSE(f.button("uninstall")->isEnabled()) << "the export's own signal counts too";
  f.model->fragmentExport().setRunning(false);
  EXPECT_TRUE(f.button("uninstall")->isEnabled());

  // "Annuleer" closes the dialog and does nothing.
  f.button("uninstall")->click();
  ASSERT_TRUE(f.section->confirming());
  f.section->confirmation()->findChild<QPushButton*>(QStringLiteral("cancel-uninstall"))->click();
  QCoreApplication::processEvents();
  EXPECT_FALSE(f.section->confirming());
  EXPECT_FALSE(f.section->working());
  // Cancelling must leave both the helper's registration and the user's data as they were.
  EXPECT_TRUE(f.registration->calls().empty());
  EXPECT_TRUE(f.userDataThere());
}

TEST(UninstallSection, RunsWithTheSwitchAndShowsTheReportAndTheTrashButton) {
  // An uninstall changes the registration and the data on disk, so both positions of the switch
  // get a fresh fixture.
  for (const bool removeData : {true, false}) {
    SCOPED_TRACE(removeData ? "with the user's data" : "without");
    SectionFixture f;
    if (!removeData) f.section->findChild<QCheckBox*>(QStringLiteral("remove-user-data"))->setChecked(false);
    f.confirm();
    // True right after the click, because confirmed() sets the flag before it starts the task.
    EXPECT_TRUE(f.section->working());
    EXPECT_FALSE(f.button("uninstall")->isVisibleTo(f.section)) << "the progress indicator in its place";
    f.until([&] { return f.section->report().has_value(); });
    EXPECT_FALSE(f.section->working());
    // With the switch on, the report says the data was removed and the data is gone; with it off,
    // both are the other way round.
    EXPECT_EQ(f.section->report()->userDataRemoved, removeData);
    EXPECT_EQ(f.userDataThere(), !removeData);
    ASSERT_NE(f.button("move-to-trash"), nullptr);

    // A bundle that stays (it belongs to the system) says how to remove it; nothing quits.
    f.trashWorks = false;
    f.button("move-to-trash")->click();
    f.until([&] { return f.section->trashIssue().has_value(); });
    EXPECT_EQ(f.quits, 0);
    auto* issue = f.section->findChild<QLabel*>(QStringLiteral("trash-issue"));
    ASSERT_NE(issue, nullptr);
    EXPECT_TRUE(issue->text().contains(QString::fromStdString((f.scratch.path() / "Reelkeep.app").string())));
    f.trashWorks = true;
    // The button is looked up again, since showReport() deleted the first one and built a new,
    // enabled one when the issue came in.
    f.button("move-to-trash")->click();
    f.until([&] { return f.quits == 1; });
  }
}

TEST(UninstallSection, ShowsEachIssueAndTheSuccessLineOnlyWhenUnregistered) {
  // The helper cannot be asked: one issue, still registered, no Trash button.
  SectionFixture failed({{Registration::enabled}}, std::nullopt);
  failed.confirm();
  failed.until([&] { return failed.section->report().has_value(); });
  EXPECT_EQ(failed.section->report()->issues.size(), 1);
  // showReport() returns after the issue rows when the helper is still registered, so the button
  // is not even created.
  EXPECT_EQ(failed.button("move-to-trash"), nullptr);
}

struct OnDisplayUninstallSection : ::testing::Test {
  // Shows the window, waits until it is exposed, gives it 30 ms more to lay out and paint, and
  // then saves the picture.
  void keep(SectionFixture& f, const QString& name) {
    f.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window.get()));
    QTest::qWait(30);
    EXPECT_FALSE(saveScreenshot(*f.window, name).empty());
    // A wrapped label lower than the height its text needs at its present width would cut off
    // lines. A label 300 wide that needs 48 for its text fails at a height of 32.
    for (QLabel* label : f.window->findChildren<QLabel*>())
      if (label->wordWrap() && label->isVisible()) {
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
      }
  }
};

TEST_F(OnDisplayUninstallSection, IdleBusyConfirmingAndReport) {
  {
    SectionFixture f;
    keep(f, "uninstall-idle");
  }
  {
    SectionFixture f;
    // A starting scan is another kind of work that makes the section busy, beside the ejecting and
    // the export tested above.
    f.model->setIsStartingPhysicalScan(true);
    keep(f, "uninstall-busy");
  }
  {
    SectionFixture f;
    f.window->show();
    f.button("uninstall")->click();
    // The dialog is a window of its own, so it is waited for and photographed apart from the
    // section's window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.section->confirmation()));
    QTest::qWait(30);
    EXPECT_FALSE(saveScreenshot(*f.section->confirmation(), "uninstall-confirm").empty());
  }
  {
    // The helper takes its time over the removal: the progress indicator in the button's place.
    SectionFixture f({{Registration::enabled}}, removal(true));
    ScriptedHelper::Script table = UninstallFixture::script(removal(true));
    // Assigning straight away would build the new helper while the old one still existed; the
    // reset makes sure the old one is gone first.
    f.helper.reset();
    // The script is copied into the lambda because the helper lives in the fixture, which was
    // declared earlier and therefore outlives the local table.
    f.helper = std::make_unique<ScriptedHelper>(f.scratch.file("helper.sock"),
                                                [table](const helper_protocol::RequestFrame& request) {
                                                  ScriptedReply reply = table(request);
                                                  // Just the removal is held back, by 1.5 seconds,
                                                  // which leaves time to take the picture while the
                                                  // section is still working.
                                                  if (request.operation == helper_protocol::Operation::removeStoredData)
                                                    reply.delay = std::chrono::milliseconds(1500);
                                                  return reply;
                                                });
    f.confirm();
    keep(f, "uninstall-working");
    EXPECT_TRUE(f.section->working());
    // Lets the run end before the fixture is torn down.
    f.until([&] { return f.section->report().has_value(); });
  }
  {
    // Three issues (the helper's folder, the unregistration, the settings) and the success line
    // is absent; then the run that unregistered shows it beside the data issues.
    SectionFixture f({{Registration::enabled}, {common::Error("pkexec: not authorized")}},
                     removal(false, std::vector<std::string>{"/var/tmp/com.dovrin.extractions/4321"}));
    f.settings.setRemovable(false);
    f.confirm();
    f.until([&] { return f.section->report().has_value(); });
    EXPECT_EQ(f.section->report()->issues.size(), 3);
    SectionFixture g({{Registration::enabled}}, removal(false, std::vector<std::string>{"/var/lib/dovrin/scans/4321"}));
    g.settings.setRemovable(false);
    g.confirm();
    g.until([&] { return g.section->report().has_value(); });
    // One fewer than above: the unregistration succeeds here, which leaves the helper's folder and
    // the settings.
    EXPECT_EQ(g.section->report()->issues.size(), 2);
    // The button depends on the unregistration alone, so the two remaining issues do not hold it
    // back.
    EXPECT_NE(g.button("move-to-trash"), nullptr);
    keep(g, "uninstall-report");
    keep(f, "uninstall-report-three-issues");
  }
}

}  // namespace uninstall_section_cases
}  // namespace
}  // namespace app_test
