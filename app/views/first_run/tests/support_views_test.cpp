// The settings, about and help windows: what they say and what their buttons start, offscreen
// against a plain model; the windows in their states on a display, kept as screenshots.
#include "app/views/first_run/support_views.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "app/base/core/settings_store.h"
#include "app/base/core/task_scheduler.h"
#include "app/base/design/components.h"
#include "app/base/design/fonts.h"
#include "app/base/design/style.h"
#include "app/work/first_run/application_move.h"
#include "support/screenshots.h"
#include "support/shown_whole.h"

namespace app_test {
namespace {
namespace support_views_cases {

using app::PrivilegedHelperRegistrationStatus;

// Members are initialised in the order they are declared, and the model is built from the two
// above it, so it has to stay last. Destruction runs the other way: the model goes first, while
// its settings and scheduler still exist.
struct SupportModel {
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  app::AppModel model{app::AppModel::Services{settings, scheduler, app::MainBundle{}}};
};

// What the buttons started, counted.
struct Started {
  int choose = 0;
  int registrations = 0;
  int approvals = 0;
  int refreshes = 0;
  // Kept in order and with repeats, so the size also tells how many reveals were asked for.
  std::vector<std::filesystem::path> revealed;
  bool revealAnswered = true;  // what the file manager's reveal gives
  std::vector<QUrl> opened;
};

// Every recording action holds a reference to `started`, not a copy. The tests therefore declare
// their Started before the view or window that receives the actions, so that it is destroyed after
// it.
app::SupportViewActions recorded(Started& started) {
  app::SupportViewActions actions;
  actions.chooseWorkspace = [&started](app::AppModel&) { ++started.choose; };
  // The answer is read at the moment of the call, so a test can change `revealAnswered` on a view
  // that already exists. The settings view calls this on a worker, which is why a test waits for
  // the task to end before it reads `revealed`.
  actions.reveal = [&started](const std::filesystem::path& path) {
    started.revealed.push_back(path);
    return started.revealAnswered;
  };
  // A coroutine lambda's captures live in the lambda object, not in the coroutine's frame, so the
  // action must stay alive until its body has run. The body awaits nothing and leaves the model
  // untouched: a test that wants the model to change after a press has to set it itself.
  actions.registerHelper = [&started](app::AppModel&) -> app::Task<void> {
    ++started.registrations;
    co_return;
  };
  actions.approve = [&started](app::AppModel&) -> app::Task<void> {
    ++started.approvals;
    co_return;
  };
  actions.refresh = [&started](app::AppModel&) -> app::Task<void> {
    ++started.refreshes;
    co_return;
  };
  actions.open = [&started](const QUrl& url) { started.opened.push_back(url); };
  // The banner starts nothing of the system's.
  actions.banner = app::FirstRunActions{};
  actions.banner.probeDiskAccess = [] { return true; };
  return actions;
}

// The plain case is a build without information keys that permits registration. The update setting
// and the notices path keep their defaults here; tests that need them set them on the returned
// value. The data root is a fixed path, so the expected texts don't depend on the home folder of
// whoever runs the tests.
app::SupportViewSources sources(QJsonObject information = {}, bool permitted = true) {
  app::SupportViewSources out;
  out.information = app::BundleInformation::from(information);
  out.registrationPermitted = permitted;
  out.dataRoot = "/home/operator/.local/share";
  // Matches the first validator in `descriptor(true)`, so the about window is expected to pick
  // that one's digest and not the one for 6.0.
  out.installedRuntimeVersion = [] { return std::optional<std::string>("5.1"); };
  return out;
}

const QJsonObject kInformation{{"CFBundleShortVersionString", "1.4.2"},
                               {"CFBundleVersion", "318"},
                               {"NSHumanReadableCopyright", "© 2026 Reelkeep B.V."},
                               {"ReelkeepSupportEmail", "help@reelkeep.example"}};

// The state says that the build permits registration, whatever the status. The view's own
// permission comes separately, through `sources`.
app::PrivilegedHelperState helperState(PrivilegedHelperRegistrationStatus status) {
  app::PrivilegedHelperState state;
  state.registrationStatus = status;
  state.registrationPermittedByBuild = true;
  return state;
}

// Each digest is one character repeated 64 times, the length of a SHA-256 in hex, and each uses
// another character, so a digest shown in the wrong row is seen at once. Without validators the
// engine's digest and the provenance are still filled in, which leaves one row to fall back.
app::EngineDescriptor descriptor(bool withValidators) {
  app::EngineDescriptor out;
  out.engine.executable = "/opt/Reelkeep.app/Contents/MacOS/dovrin";
  out.engine.sha256 = std::string(64, 'e');
  out.provenance = "app_bundle";
  if (withValidators) {
    out.sdkHelpers.push_back({"5.1", {"/opt/Reelkeep.app/Contents/Resources/dovrin-frameverify-5.1", std::string(64, '5'), {}}});
    out.sdkHelpers.push_back({"6.0", {"/opt/Reelkeep.app/Contents/Resources/dovrin-frameverify-6.0", std::string(64, '6'), {}}});
  }
  return out;
}

// Gives a file URL, the form in which the model holds its workspace; the literal is read as UTF-8.
QUrl folder(const char* path) { return QUrl::fromLocalFile(QString::fromUtf8(path)); }

TEST(SupportViews, TheWorkspaceLineAndTheHelperStatusSayWhatTheModelHolds) {
  const std::filesystem::path root = "/home/operator/.local/share";
  struct Line {
    std::optional<QUrl> workspace;
    const char* shown;
  };
  // The third row shows that a folder under the root counts as the standard one whatever its name.
  // The fourth guards the boundary: "/home/operator/.local/shared" begins with the same characters
  // as the root "/home/operator/.local/share" but is another folder, so comparing the bare strings
  // would wrongly give the standard folder's words.
  const Line lines[] = {
      {std::nullopt, "Geen werkmap beschikbaar"},
      {folder("/home/operator/.local/share/Dovrin/Workspace"), "De standaardmap van Reelkeep op deze computer"},
      {folder("/home/operator/.local/share/x"), "De standaardmap van Reelkeep op deze computer"},
      {folder("/home/operator/.local/shared/Workspace"), "/home/operator/.local/shared/Workspace"},
      {folder("/media/raid/Reelkeep werk"), "/media/raid/Reelkeep werk"},
  };
  for (const Line& line : lines) EXPECT_EQ(app::workspaceText(line.workspace, root).toStdString(), line.shown);

  struct Status {
    std::optional<PrivilegedHelperRegistrationStatus> status;
    const char* shown;
  };
  const Status statuses[] = {{std::nullopt, "Niet geladen"},
                             {PrivilegedHelperRegistrationStatus::notRegistered, "Niet geregistreerd"},
                             {PrivilegedHelperRegistrationStatus::enabled, "Ingeschakeld"},
                             {PrivilegedHelperRegistrationStatus::requiresApproval, "Goedkeuring vereist"},
                             {PrivilegedHelperRegistrationStatus::notFound, "Registratie nodig"}};
  for (const Status& s : statuses) {
    // Stays empty for the first row: no state loaded yet has its own words, apart from a loaded
    // state that says the helper isn't registered.
    std::optional<app::PrivilegedHelperState> state;
    if (s.status) state = helperState(*s.status);
    EXPECT_EQ(app::helperStatusText(state).toStdString(), s.shown);
  }
}

// One view lives through the whole test and the counters are never reset, so each step builds on
// the ones before it and the expected counts are running totals.
TEST(SupportViews, SettingsFollowTheModelAndStartWhatTheirButtonsSay) {
  SupportModel m;
  Started started;
  app::SettingsView view(m.model, sources(), recorded(started));
  EXPECT_EQ(view.width(), 560);
  // Without a workspace: the words, choosing allowed, revealing not.
  EXPECT_EQ(view.workspaceLine()->text().toStdString(), "Geen werkmap beschikbaar");
  EXPECT_TRUE(view.chooseButton()->isEnabled());
  EXPECT_FALSE(view.revealButton()->isEnabled());
  view.chooseButton()->click();
  EXPECT_EQ(started.choose, 1);

  // Set on a view that already exists, and the line is read directly afterwards without running
  // the event loop: the view has to follow the model within the setter's call.
  m.model.setWorkspaceURL(folder("/media/raid/jobs"));
  EXPECT_EQ(view.workspaceLine()->text().toStdString(), "/media/raid/jobs");
  EXPECT_TRUE(view.workspaceLine()->textInteractionFlags() & Qt::TextSelectableByMouse);
  // Asserted, not just expected: a click on a disabled button does nothing, so the wait below
  // would then be about a reveal that was never started.
  ASSERT_TRUE(view.revealButton()->isEnabled());
  view.revealButton()->click();
  // Asked on a worker: read once its task has ended.
  EXPECT_TRUE(QTest::qWaitFor([&] { return view.revealing().finished(); }, 120'000));
  EXPECT_EQ(started.revealed, std::vector<std::filesystem::path>{"/media/raid/jobs"});
  // The view is never shown in this test, so `isVisible` would be false for all its children.
  // `isVisibleTo` asks whether the line would show if the view did.
  EXPECT_FALSE(view.revealFailureLine()->isVisibleTo(&view));
  // Neither a file manager nor the opener answered: said under the buttons, until one does.
  started.revealAnswered = false;
  view.revealButton()->click();
  EXPECT_TRUE(QTest::qWaitFor([&] { return view.revealing().finished(); }, 120'000));
  EXPECT_TRUE(view.revealFailureLine()->isVisibleTo(&view));
  EXPECT_EQ(view.revealFailureLine()->text(), app::revealFailure());
  started.revealAnswered = true;
  view.revealButton()->click();
  EXPECT_TRUE(QTest::qWaitFor([&] { return view.revealing().finished(); }, 120'000));
  EXPECT_FALSE(view.revealFailureLine()->isVisibleTo(&view));
  // Three presses, three reveals: the one that failed was asked for too, and its failure didn't
  // block the next.
  EXPECT_EQ(started.revealed.size(), 3u);

  // The workspace's path: hidden where the line is the path, shown under the standard folder's
  // words; "Open werkmap" opens the folder itself, and cannot be pressed without one.
  EXPECT_TRUE(view.workspacePath()->isHidden());
  ASSERT_TRUE(view.openWorkspaceButton()->isEnabled());
  view.openWorkspaceButton()->click();
  EXPECT_EQ(started.opened, std::vector<QUrl>{QUrl::fromLocalFile("/media/raid/jobs")});
  // Gives "/home/operator/.local/share/Workspace", a folder under the data root, so the line
  // changes to words and the path itself moves to the line below.
  const std::string standard = sources().dataRoot.string() + "/Workspace";
  m.model.setWorkspaceURL(folder(standard.c_str()));
  EXPECT_EQ(view.workspaceLine()->text().toStdString(), "De standaardmap van Reelkeep op deze computer");
  EXPECT_FALSE(view.workspacePath()->isHidden());
  EXPECT_EQ(view.workspacePath()->text().toStdString(), standard);
  EXPECT_TRUE(view.workspacePath()->textInteractionFlags() & Qt::TextSelectableByMouse);
  m.model.setWorkspaceURL(std::nullopt);
  EXPECT_FALSE(view.openWorkspaceButton()->isEnabled());
  m.model.setWorkspaceURL(folder("/media/raid/jobs"));

  // The registration button: pressed once it starts one registration; while one runs it shows
  // the busy indicator and cannot be pressed; once the helper is enabled it stays disabled.
  EXPECT_EQ(view.helperStatus()->text().toStdString(), "Niet geladen");
  // The button is null where the build permits no registration, so this has to hold before it is
  // used.
  ASSERT_NE(view.registerButton(), nullptr);
  ASSERT_TRUE(view.registerButton()->isEnabled());
  view.registerButton()->click();
  EXPECT_EQ(started.registrations, 1);
  // The recorded action only counts, so the running registration is put into the model by hand.
  // The button's text is emptied while the indicator shows, and is expected back once the flag is
  // cleared.
  m.model.setIsRegisteringPrivilegedHelper(true);
  EXPECT_FALSE(view.registerButton()->isEnabled());
  EXPECT_FALSE(view.registering()->isHidden());
  EXPECT_TRUE(view.registerButton()->text().isEmpty());
  m.model.setIsRegisteringPrivilegedHelper(false);
  // The busy flag is already down at this point, so it is the enabled status alone that keeps the
  // button disabled.
  m.model.setPrivilegedHelperState(helperState(PrivilegedHelperRegistrationStatus::enabled));
  EXPECT_EQ(view.helperStatus()->text().toStdString(), "Ingeschakeld");
  EXPECT_FALSE(view.registerButton()->isEnabled());
  EXPECT_TRUE(view.registering()->isHidden());
  EXPECT_EQ(view.registerButton()->text().toStdString(), "Registreer systeemhelper");
  // A helper that waits for approval can be registered again. The approve button has its own
  // action: pressing it leaves the registrations at one.
  m.model.setPrivilegedHelperState(helperState(PrivilegedHelperRegistrationStatus::requiresApproval));
  EXPECT_TRUE(view.registerButton()->isEnabled());
  view.approveButton()->click();
  EXPECT_EQ(started.approvals, 1);
  EXPECT_EQ(started.registrations, 1);
}

TEST(SupportViews, ABuildThatPermitsNoRegistrationShowsWhyInPlaceOfTheButtons) {
  SupportModel m;
  Started started;
  // This state itself says that registration is permitted, while the sources below say it isn't.
  // The missing buttons show that the view goes by its sources.
  m.model.setPrivilegedHelperState(helperState(PrivilegedHelperRegistrationStatus::notRegistered));
  app::SettingsView view(m.model, sources({}, false), recorded(started));
  EXPECT_EQ(view.registerButton(), nullptr);
  EXPECT_EQ(view.approveButton(), nullptr);
  // Looked up by object name as well, so that a button that was created but merely hidden or not
  // handed out would still be found.
  EXPECT_EQ(view.findChildren<QPushButton*>(QStringLiteral("register-helper")).size(), 0);
  auto* why = view.findChild<QLabel*>(QStringLiteral("registration-not-permitted"));
  ASSERT_NE(why, nullptr);
  EXPECT_EQ(why->text().toStdString(), "Deze build staat geen helperregistratie toe.");
  EXPECT_EQ(view.helperStatus()->text().toStdString(), "Niet geregistreerd");
}

TEST(SupportViews, AboutShowsTheDigestsOnceTheDescriptorIsSetWithoutReopening) {
  SupportModel m;
  Started started;
  app::AboutView about(m.model, sources(kInformation), recorded(started));
  // Reads the labels anew at each call, so the same open window can be compared before and after a
  // change of the model. The order is version, build, engine digest, validator digest, provenance.
  const auto values = [&] {
    std::vector<std::string> out;
    for (const app::WrappingText* value : about.detailValues()) out.push_back(value->text().toStdString());
    return out;
  };
  EXPECT_EQ(about.versionLine()->text().toStdString(), "Versie 1.4.2 · build 318");
  EXPECT_EQ(values(), (std::vector<std::string>{"1.4.2", "318", "Niet geladen", "Niet geladen", "Niet geladen"}));
  EXPECT_TRUE(about.details()->isHidden());
  about.detailsToggle()->click();
  EXPECT_FALSE(about.details()->isHidden());

  // The validator for the installed SDK (5.1), then for one no validator is built for (the
  // newest), then a descriptor listing none.
  m.model.setEngineDescriptor(descriptor(true));
  // With 5.1 installed, the fourth value is the digest of the "5.1" entry, 64 fives; the sixes of
  // the "6.0" entry appear nowhere.
  EXPECT_EQ(values(), (std::vector<std::string>{"1.4.2", "318", std::string(64, 'e'), std::string(64, '5'), "app_bundle"}));
  EXPECT_EQ(about.detailValues()[2]->font().family(), app::ReelkeepFont::mono(10.5).family());
  // The engine is still described but no validator is listed, so the fourth value alone returns to
  // "Niet geladen".
  m.model.setEngineDescriptor(descriptor(false));
  EXPECT_EQ(values(), (std::vector<std::string>{"1.4.2", "318", std::string(64, 'e'), "Niet geladen", "app_bundle"}));
  m.model.setEngineDescriptor(std::nullopt);
  EXPECT_EQ(values()[2], "Niet geladen");

  ASSERT_NE(about.supportLink(), nullptr);
  EXPECT_EQ(about.supportLink()->text().toStdString(), "Hulp nodig? Schrijf naar help@reelkeep.example");
  about.supportLink()->click();
  EXPECT_EQ(started.opened, std::vector<QUrl>{QUrl(QStringLiteral("mailto:help@reelkeep.example"))});
  EXPECT_EQ(about.rightsNotice()->text().toStdString(), "© 2026 Reelkeep B.V.");
  // `sources` sets no notices path, and without one the button isn't created.
  EXPECT_EQ(about.noticesButton(), nullptr);
}

TEST(SupportViews, MissingOrRefusedInformationShowsTheFallbacksAndNoSupportLine) {
  struct Case {
    const char* name;
    QJsonObject information;
    bool notices;
  };
  // The second case has the version keys present but as numbers: they count as missing, so the
  // line reads 0.0.0 and 0, not 1 and 2. It also carries a notices path, which shows that the
  // notices button doesn't depend on the other information.
  const Case cases[] = {
      {"no keys", {}, false},
      {"numbers and a refused address",
       {{"CFBundleShortVersionString", 1}, {"CFBundleVersion", 2}, {"ReelkeepSupportEmail", "help@localhost"}},
       true},
  };
  for (const Case& c : cases) {
    SupportModel m;
    Started started;
    app::SupportViewSources given = sources(c.information);
    if (c.notices) given.notices = "/opt/Reelkeep.app/Contents/Resources/OpenSourceNotices.txt";
    app::AboutView about(m.model, given, recorded(started));
    EXPECT_EQ(about.versionLine()->text().toStdString(), "Versie 0.0.0 · build 0") << c.name;
    EXPECT_EQ(about.detailValues()[0]->text().toStdString(), "0.0.0") << c.name;
    EXPECT_EQ(about.detailValues()[1]->text().toStdString(), "0") << c.name;
    EXPECT_EQ(about.supportLink(), nullptr) << c.name;
    EXPECT_TRUE(about.findChildren<QPushButton*>(QStringLiteral("support-link")).isEmpty()) << c.name;
    EXPECT_TRUE(about.rightsNotice()->text().isEmpty()) << c.name;
    EXPECT_EQ(about.noticesButton() != nullptr, c.notices) << c.name;
    if (c.notices) {
      about.noticesButton()->click();
      EXPECT_EQ(started.opened,
                std::vector<QUrl>{QUrl::fromLocalFile("/opt/Reelkeep.app/Contents/Resources/OpenSourceNotices.txt")});
    }
    // Help is given the same sources as the about window and must leave out the support line in
    // the same cases.
    app::HelpView help(given, recorded(started));
    EXPECT_EQ(help.supportLink(), nullptr) << c.name;
  }
}

TEST(SupportViews, HelpHasSixSectionsAndTheUpdateEntryOnlyWhereUpdatesAreConfigured) {
  for (const bool updates : {true, false}) {
    Started started;
    app::SupportViewSources given = sources(kInformation);
    given.updatesConfigured = updates;
    app::HelpView help(given, recorded(started));
    const auto sections = help.sections();
    // Asserted because the lines below index the sections up to 5.
    ASSERT_EQ(sections.size(), 6);
    std::vector<qsizetype> counts;
    for (QWidget* section : sections) counts.push_back(app::HelpView::entries(*section).size());
    // The update setting touches the last section alone: it has two entries with updates
    // configured and one without, while the first five keep 4, 4, 4, 3 and 6.
    EXPECT_EQ(counts, (std::vector<qsizetype>{4, 4, 4, 3, 6, updates ? 2 : 1}));
    EXPECT_EQ(static_cast<QGroupBox*>(sections[5])->title().toStdString(), "Verwijderen en bijwerken");
    EXPECT_TRUE(app::HelpView::entries(*sections[4])[4].contains(QStringLiteral("versie 5.1 of 6.0.")));
    ASSERT_NE(help.supportLink(), nullptr);
    help.supportLink()->click();
    EXPECT_EQ(started.opened, std::vector<QUrl>{QUrl(QStringLiteral("mailto:help@reelkeep.example"))});
  }
}

// The help and the settings tell a Linux user what to do: the installed location, the
// administrator's password through pkexec, systemd; never another system's tools.
TEST(SupportViews, TheHelpAndTheSettingsSpeakOfLinux) {
  const char* const foreign[] = {"macOS", "deze Mac", "Finder", "Systeeminstellingen", "Volledige schijftoegang",
                                 "Developer ID", "genotariseerd", "Programma’s", "Inloggen en extensies", "XPC"};
  Started started;
  app::SupportViewSources given = sources(kInformation);
  // Switched on so that the update entry, absent otherwise, is searched for foreign words too.
  given.updatesConfigured = true;
  app::HelpView help(given, recorded(started));
  QStringList shown;
  for (QWidget* section : help.sections()) shown << app::HelpView::entries(*section);
  SupportModel m;
  m.model.setPrivilegedHelperState(helperState(PrivilegedHelperRegistrationStatus::requiresApproval));
  app::SettingsView settings(m.model, sources(kInformation), recorded(started));
  // `findChildren` goes through the whole tree and includes hidden widgets, so texts that the
  // current state doesn't show are searched as well.
  for (const QPushButton* button : settings.findChildren<QPushButton*>()) shown << button->text();
  for (const QLabel* label : settings.findChildren<QLabel*>()) shown << label->text();
  for (const QString& text : shown)
    for (const char* word : foreign) {
      EXPECT_FALSE(text.contains(QString::fromUtf8(word))) << word << " in: " << text.toStdString();
    }
  // The second section alone has to hold all three words; finding them elsewhere in the help isn't
  // enough.
  const QString firstTime = app::HelpView::entries(*help.sections()[1]).join(' ');
  for (const QString& word : {QStringLiteral("pkexec"), QStringLiteral("systemd"), app::installFolderText()}) {
    EXPECT_TRUE(firstTime.contains(word)) << word.toStdString() << " in: " << firstTime.toStdString();
  }
  EXPECT_EQ(settings.approveButton()->text().toStdString(), "Zet systeemhelper aan");
  EXPECT_FALSE(settings.approveButton()->accessibleName().isEmpty());
  // Ejecting goes through udisks2, and the RAW software's folder is the one the validators read.
  const QString all = shown.join(' ');
  for (const char* word : {"udisks2", "/opt/Blackmagic RAW/Blackmagic RAW SDK/Linux/Libraries"})
    EXPECT_TRUE(all.contains(QString::fromUtf8(word))) << word;
}

TEST(SupportViews, TheWindowsCarryTheirTitlesAndContents) {
  SupportModel m;
  Started started;
  const auto settings = app::settingsWindow(m.model, sources(), recorded(started));
  EXPECT_EQ(settings->windowTitle().toStdString(), "Instellingen");
  EXPECT_NE(settings->findChild<QWidget*>(QStringLiteral("settings")), nullptr);
  const auto about = app::aboutWindow(m.model, sources(), recorded(started));
  EXPECT_EQ(about->windowTitle().toStdString(), "Over Reelkeep");
  const auto help = app::helpWindow(sources(), recorded(started));
  EXPECT_EQ(help->windowTitle().toStdString(), "Reelkeep Help");
  // The help window is the HelpView itself, which the cast relies on. The settings window is
  // different: its view is found above as a child named "settings".
  EXPECT_EQ(static_cast<app::HelpView*>(help.get())->sections().size(), 6);
}

// Each window as it first opens shows its texts whole: a check box's sentence wraps rather
// than being cut at the window's edge, a digest wraps inside its digits.
TEST(SupportViews, AtTheirFirstSizeTheWindowsShowEveryTextWhole) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<QWidget>(app::AppModel&, Started&)> open;
    // What the user does once the window is open.
    std::function<void(QWidget&)> then;
  };
  const Case cases[] = {
      {"settings-first-size",
       [](app::AppModel& model, Started& started) { return app::settingsWindow(model, sources(), recorded(started)); },
       [](QWidget&) {}},
      {"about-first-size",
       [](app::AppModel& model, Started& started) { return app::aboutWindow(model, sources(kInformation), recorded(started)); },
       [](QWidget& window) { static_cast<app::AboutView&>(window).detailsToggle()->click(); }},
  };
  // Each case gets its own model, filled before the window opens, so the first layout already has
  // to fit the texts of a loaded state, among them digests of 64 characters without a space to
  // break at.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SupportModel m;
    Started started;
    m.model.setWorkspaceURL(folder("/home/operator/.local/share/Dovrin/Workspace"));
    m.model.setPrivilegedHelperState(helperState(PrivilegedHelperRegistrationStatus::enabled));
    m.model.setEngineDescriptor(descriptor(true));
    const std::unique_ptr<QWidget> window = c.open(m.model, started);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The about window's details start hidden. Opening them after the window is exposed checks
    // that the digests also fit when they appear in a window that is already laid out.
    c.then(*window);
    // Runs the event loop for a moment, so that the layout and painting caused by the step above
    // are done before the picture is taken.
    QTest::qWait(30);
    EXPECT_FALSE(saveScreenshot(*window, QString::fromLatin1(c.name)).empty());
    // Compared with an empty list rather than counted, so a failure prints the texts that were
    // cut.
    EXPECT_EQ(cutTexts(*window), std::vector<std::string>{});
  }
}

// Right to left the settings' check box stands at the right edge with its sentence beside it,
// as it stands at the left edge left to right.
TEST(SupportViews, TheCheckBoxStandsBesideItsSentenceInEitherDirection) {
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
    SupportModel m;
    Started started;
    const std::unique_ptr<QWidget> window = app::settingsWindow(m.model, sources(), recorded(started));
    // Set before the window is shown, so the first layout is already made in this direction.
    window->setLayoutDirection(direction);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QTest::qWait(30);
    auto* box = window->findChild<QCheckBox*>(QStringLiteral("remove-user-data"));
    ASSERT_NE(box, nullptr);
    // The search below looks for the colour of a ticked box, so an unticked one would give it
    // nothing to find.
    ASSERT_TRUE(box->isChecked());
    if (direction == Qt::RightToLeft) {
      EXPECT_FALSE(saveScreenshot(*window, QStringLiteral("settings-rtl")).empty());
    }
    // Where the ticked box's fill lies: its columns.
    const QImage drawn = box->grab().toImage();
    const QColor fill = app::checkboxLook(true, true).fill;
    // Start values that mean nothing found: if no pixel matches, `first` stays at the width and
    // `last` at -1, and the assertion after the loop stops the test before the edges are compared.
    int first = drawn.width(), last = -1;
    for (int x = 0; x < drawn.width(); ++x)
      for (int y = 0; y < drawn.height(); ++y) {
        const QColor c(drawn.pixel(x, y));
        // The three channel differences are added up, which lets slightly blended pixels count as
        // fill: differences of 10, 10 and 9 make 29 and match, 10, 10 and 10 make 30 and don't.
        if (std::abs(c.red() - fill.red()) + std::abs(c.green() - fill.green()) + std::abs(c.blue() - fill.blue()) < 30) {
          first = std::min(first, x);
          last = std::max(last, x);
        }
      }
    ASSERT_LE(first, last) << "the box is drawn";
    // The widget holds the sentence as well as the box, so the fill's place within it tells the
    // side. In a picture 400 columns wide, right to left requires the first filled column to be at
    // 380 or beyond; left to right requires the last to be at 20 or before.
    if (direction == Qt::RightToLeft) {
      EXPECT_GE(first, drawn.width() - 20);
    } else {
      EXPECT_LE(last, 20);
    }
  }
}

// The windows on a display.
struct OnDisplaySupportViews : ::testing::Test {
  // Dresses the widget as a window, sizes it, shows it, saves its picture and then checks its
  // labels. That order matters: the labels have their final sizes only once the window is laid out
  // on the display. With `fit` false the size the caller gave is kept.
  void keep(QWidget& content, const QString& name, bool fit = true) {
    app::reelkeepWindow(content);
    if (fit) {
      content.adjustSize();
      // The height the wrapped texts need at the window's width (adjustSize stops at part of
      // the screen).
      if (content.hasHeightForWidth())
        content.resize(content.width(), std::max(content.height(), content.heightForWidth(content.width())));
    }
    content.show();
    // A failed assertion here leaves this helper, not the test that called it, so the caller's own
    // checks after `keep` still run.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&content));
    QTest::qWait(30);
    EXPECT_FALSE(saveScreenshot(content, name).empty()) << name.toStdString();
    // Wrapped texts get the height they need.
    for (QLabel* label : content.findChildren<QLabel*>()) {
      // Labels on one line, hidden ones and those with a maximum height of their own are passed
      // over; QWIDGETSIZE_MAX is Qt's value for no maximum. For the others, a text that needs 48
      // at the label's width must have at least 48.
      if (label->wordWrap() && label->isVisible() && label->maximumHeight() == QWIDGETSIZE_MAX) {
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
      }
    }
  }
};

// Each block has its own model and view, destroyed at its end, so no state or count carries over
// to the next picture.
TEST_F(OnDisplaySupportViews, SettingsInTheirStates) {
  {
    SupportModel m;
    Started started;
    m.model.setWorkspaceURL(folder("/home/operator/.local/share/Dovrin/Workspace"));
    m.model.setInstallLocation(app::InstallLocation{app::InstallLocation::Place::applicationsFolder, true});
    m.model.setFullDiskAccessDone(true);
    m.model.setPrivilegedHelperState(helperState(PrivilegedHelperRegistrationStatus::enabled));
    app::SettingsView view(m.model, sources(), recorded(started));
    keep(view, QStringLiteral("settings"));
    // Shown: one refresh of the helper's state.
    EXPECT_EQ(started.refreshes, 1);
    // Hiding and showing the same view asks for the state again, so the refresh belongs to being
    // shown, not to being built.
    view.hide();
    view.show();
    EXPECT_EQ(started.refreshes, 2);
  }
  {
    SupportModel m;
    Started started;
    m.model.setPrivilegedHelperState(helperState(PrivilegedHelperRegistrationStatus::notRegistered));
    app::SettingsView view(m.model, sources({}, false), recorded(started));
    keep(view, QStringLiteral("settings-not-permitted"));
  }
  {
    SupportModel m;
    Started started;
    m.model.setWorkspaceURL(folder("/media/raid/Reelkeep werk"));
    m.model.setPrivilegedHelperState(helperState(PrivilegedHelperRegistrationStatus::notRegistered));
    // Set before the view is built, unlike in the offscreen test: a view opened while a
    // registration runs must start out busy.
    m.model.setIsRegisteringPrivilegedHelper(true);
    app::SettingsView view(m.model, sources(), recorded(started));
    keep(view, QStringLiteral("settings-registering"));
    // Plain `isVisible` works here, because `keep` has really shown the window.
    EXPECT_TRUE(view.registering()->isVisible());
  }
}

TEST_F(OnDisplaySupportViews, AboutAndHelp) {
  {
    SupportModel m;
    Started started;
    m.model.setEngineDescriptor(descriptor(true));
    app::SupportViewSources given = sources(kInformation);
    given.notices = "/opt/Reelkeep.app/Contents/Resources/OpenSourceNotices.txt";
    app::AboutView about(m.model, given, recorded(started));
    // Opened before `keep`, so that the size it works out includes the detail rows.
    about.detailsToggle()->click();
    keep(about, QStringLiteral("about"));
    EXPECT_TRUE(about.supportLink()->isVisible());
    EXPECT_TRUE(about.noticesButton()->isVisible());
  }
  {
    SupportModel m;
    Started started;
    // The model has no descriptor, so both digests and the provenance read "Niet geladen" in this
    // picture.
    app::AboutView about(m.model, sources(kInformation), recorded(started));
    about.detailsToggle()->click();
    keep(about, QStringLiteral("about-no-descriptor"));
  }
  for (const bool updates : {true, false}) {
    Started started;
    app::SupportViewSources given = sources(kInformation);
    given.updatesConfigured = updates;
    app::HelpView help(given, recorded(started));
    // A fixed size, kept by passing false for `fit`; otherwise `keep` would replace it with the
    // size the contents ask for.
    help.resize(640, 760);
    keep(help, updates ? QStringLiteral("help") : QStringLiteral("help-no-updates"), false);
  }
}

}  // namespace support_views_cases
}  // namespace
}  // namespace app_test
