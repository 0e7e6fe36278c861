// The first run's widgets: the banner's choice of box and what its buttons start, the approval
// wait and the disk access watch with the real setup operations, the card, the connect advice
// and the protection badge for every row, the GUI thread kept free while setup and probe take
// seconds; and on a display, how each looks.
#include "app/views/first_run/first_run_views.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>

#include "app/base/core/settings_store.h"
#include "app/base/core/task_scheduler.h"
#include "app/base/design/components.h"
#include "app/work/first_run/application_move.h"
#include "app/work/first_run/first_run_operations.h"
#include "app/work/jobs/helper_state.h"
#include "app/work/jobs/tests/workflow_fixture.h"
#include "support/screenshots.h"
#include "support/stall_probe.h"

namespace app_test {
namespace {
namespace first_run_views_cases {

namespace hp = helper_protocol;
using app::AppModel;
using app::BannerContent;
using app::HelperSetupStep;
using app::InstallLocation;
using Status = app::PrivilegedHelperRegistrationStatus;
using Registration = platform::HelperRegistrationState;
using namespace std::chrono_literals;

// A helper state for each step, with the location it needs.
struct StepState {
  // Empty only for the checking step: the model has then not read any helper state yet.
  std::optional<app::PrivilegedHelperState> state;
  // Kept apart from the state because the model holds it as a separate flag; enter writes the two
  // with different setters.
  bool requiresUpdate = false;
  // An installed location by default, so that only the moveApplication case, which replaces it,
  // leads the model to ask for a move.
  InstallLocation location{InstallLocation::Place::applicationsFolder, true};
};

// Every state made here comes from a build that may register, so the boxes offer their buttons;
// the tests of the other case clear the flag on their own copy.
app::PrivilegedHelperState registered(Status status) {
  app::PrivilegedHelperState state;
  state.registrationStatus = status;
  state.registrationPermittedByBuild = true;
  return state;
}

// The inverse of the model's own choice: the model works out its step from location, update flag
// and helper state, and this gives one set of those inputs for each step. enter checks that the
// model arrives at the same step, so a change in the model's rules shows up there first.
StepState stateFor(HelperSetupStep step) {
  StepState made;
  switch (step) {
    case HelperSetupStep::checking: break;
    case HelperSetupStep::moveApplication:
      // The same registration as install; the location alone makes the difference, which shows
      // that the move comes before the installation.
      made.state = registered(Status::notRegistered);
      made.location = {InstallLocation::Place::otherFolder, false};
      break;
    case HelperSetupStep::install: made.state = registered(Status::notRegistered); break;
    case HelperSetupStep::approve: made.state = registered(Status::requiresApproval); break;
    case HelperSetupStep::update:
      // An enabled registration is shared by three steps: the flag makes it update, a verified
      // connection with a helper status makes it ready, and with neither it is unavailable.
      made.state = registered(Status::enabled);
      made.requiresUpdate = true;
      break;
    case HelperSetupStep::unavailable: made.state = registered(Status::enabled); break;
    case HelperSetupStep::ready:
      made.state = registered(Status::enabled);
      made.state->connectionVerified = true;
      made.state->helperStatus = acceptedStatus(testIdentity());
      break;
  }
  return made;
}

// Lets `span` of the test's time pass: between wakes the event loop is served until no work is
// left on a worker and a task sleeps again (work on workers and the scripted helper take real
// time, longer on a loaded machine), at most 2 s.
void passTime(app::ManualScheduler& scheduler, std::chrono::milliseconds span) {
  // Fixed before the loop: the loop moves the clock itself, so an end worked out later would drift
  // with each wake.
  const auto until = scheduler.now() + span;
  for (;;) {
    // Real time, beside the scheduler's manual time. Each round serves events for at least 20 ms,
    // then goes on until the workers are idle and some task sleeps. Where no task ever sleeps, as
    // with a banner that has nothing to wait for, the round lasts the full 2 s and the loop then
    // ends.
    QElapsedTimer clock;
    clock.start();
    do {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    } while (clock.elapsed() < 20 ||
             ((!app::task_detail::workSettled() || !scheduler.nextWake()) && clock.elapsed() < 2000));
    const auto wake = scheduler.nextWake();
    // A wake exactly at the end is still served. The clock jumps from wake to wake rather than
    // straight to the end, so a repeating wait gets each of its rounds: with one every 2 s, a span
    // of 4100 ms stops at 2000 and 4000 and then covers the last 100 ms.
    if (!wake || *wake > until) break;
    scheduler.advanceTo(*wake);
  }
  // The rest of the span, in which no task is due. A span of zero moves nothing and only lets
  // events and work settle.
  scheduler.advanceTo(until);
  QCoreApplication::processEvents();
}

// A model whose actions are recorders; time is the test's.
struct Views : ::testing::Test {
  // Settings, scheduler and localization are declared before the model, so they are destroyed
  // after it; the model writes to this very store, which is how a test can read back what it kept.
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  app::Localization dutch{std::nullopt, QStringList{"nl"}};
  std::unique_ptr<AppModel> model = std::make_unique<AppModel>(AppModel::Services{settings, scheduler, app::MainBundle{}, dutch});
  // Starts per action name. Reading a name that never started adds it with 0, so a test can
  // compare with 0 directly.
  std::map<std::string, int> started;
  // Atomic, as is the answer below, because the banner may call the probe on a worker while the
  // test reads the count.
  std::atomic<int> probes{0};
  std::atomic<bool> accessGranted{false};

  // Built from an empty FirstRunActions, not from standard(), so a button can start nothing but a
  // recorder. The functions hold the fixture's address and must not be called after it is gone.
  app::FirstRunActions actions() {
    app::FirstRunActions made;
    const auto recorder = [this](const char* name) {
      // The coroutine reads `this` and `name` from the lambda object, not from its own frame, so
      // the stored function has to live until the task has run. `name` is a bare pointer, which is
      // enough for the string literals passed below.
      return [this, name](AppModel&) -> app::Task<void> {
        ++started[name];
        co_return;
      };
    };
    made.setUp = recorder("setUp");
    made.recheck = recorder("recheck");
    made.refresh = recorder("refresh");
    made.update = recorder("update");
    made.move = recorder("move");
    made.approve = recorder("approve");
    made.reveal = recorder("reveal");
    made.openDiskAccessSettings = recorder("openDiskAccessSettings");
    made.probeDiskAccess = [this] {
      ++probes;
      return accessGranted.load();
    };
    return made;
  }

  // Brings the model to a step by its inputs, then serves the events by which the widgets hear of
  // it. It leaves the issue, the registering flag, the connect window and the disk access flags as
  // they were, so a test that goes through several cases must set those itself. A failed assertion
  // here returns from enter only; the calling test goes on.
  void enter(HelperSetupStep step) {
    const StepState made = stateFor(step);
    model->setInstallLocation(made.location);
    model->setPrivilegedHelperRequiresUpdate(made.requiresUpdate);
    model->setPrivilegedHelperState(made.state);
    // Compared by name so that a failure prints the step in words rather than as a number.
    ASSERT_EQ(app::name(model->helperSetupStep()), app::name(step));
    QCoreApplication::processEvents();
  }

  void pass(std::chrono::milliseconds span) { passTime(scheduler, span); }
  static void settle() {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }

  // Null when the widget holds no such button, which the tests use to show that a box offers none.
  QPushButton* buttonNamed(QWidget& in, const char* name) { return in.findChild<QPushButton*>(QString::fromLatin1(name)); }
};

// One banner goes through all the rows, so each row also tests the change from the content before
// it. The rows come in pairs that differ in one input: an unavailable helper with an issue gives
// the update box and without one nothing, while a pending approval gives the approval box either
// way.
TEST_F(Views, BannerChoosesTheFirstBoxThatHolds) {
  app::HelperReadinessBanner banner(*model, actions());
  struct Case {
    const char* name;
    HelperSetupStep step;
    bool requiresUpdateOnApproval = false;
    std::optional<QString> issue;
    bool diskAccessDone = false;
    bool needsAccess = false;
    BannerContent content;
    // Empty where the row checks the content alone and not the box's object name.
    const char* object;
  };
  const Case cases[] = {
      {"checking", HelperSetupStep::checking, false, {}, false, false, BannerContent::nothing, ""},
      {"move, even with an issue", HelperSetupStep::moveApplication, false, QString("x"), false, false,
       BannerContent::move, "helper-move-application"},
      {"install", HelperSetupStep::install, false, {}, false, false, BannerContent::install, "helper-install"},
      {"update flag over a pending approval", HelperSetupStep::approve, true, {}, false, false, BannerContent::update,
       "helper-update-required"},
      {"enabled helper with an issue", HelperSetupStep::unavailable, false, QString("no reply"), false, false,
       BannerContent::update, "helper-update-required"},
      {"approval", HelperSetupStep::approve, false, {}, false, false, BannerContent::approval, ""},
      {"no state, an issue", HelperSetupStep::checking, false, QString("refused"), false, false,
       BannerContent::helperIssue, ""},
      {"approval with an issue", HelperSetupStep::approve, false, QString("x"), false, false, BannerContent::approval, ""},
      {"unavailable without issue: nothing while the wait rechecks", HelperSetupStep::unavailable, false, {}, false,
       false, BannerContent::nothing, ""},
      {"ready, access not yet seen", HelperSetupStep::ready, false, {}, false, false, BannerContent::diskAccessCard,
       "full-disk-access-step"},
      {"ready, access seen", HelperSetupStep::ready, false, {}, true, false, BannerContent::nothing, ""},
      {"ready, access denied by a search", HelperSetupStep::ready, false, {}, false, true, BannerContent::nothing, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    enter(c.step);
    // Set again after enter, which has just written the flag that belongs to the step. The "or"
    // keeps that value and lets the approval row raise the flag on top of a state that would
    // otherwise show the approval box.
    model->setPrivilegedHelperRequiresUpdate(c.requiresUpdateOnApproval || stateFor(c.step).requiresUpdate);
    // These are written in every row, also when empty or false, because enter does not reset them
    // and the value of the row before would decide the content.
    model->setPrivilegedHelperIssue(c.issue);
    model->setFullDiskAccessDone(c.diskAccessDone);
    model->setNeedsFullDiskAccess(c.needsAccess);
    QCoreApplication::processEvents();
    EXPECT_EQ(int(banner.content()), int(c.content));
    // Holds in both directions: no box without content, and no content without a box.
    ASSERT_EQ(banner.box() == nullptr, c.content == BannerContent::nothing);
    if (*c.object) {
      EXPECT_EQ(banner.box()->objectName(), c.object);
    }
  }
}

// The recorders do not touch the model, so the test plays the registration's start and end itself
// by setting the flag. The banner is never shown here: what it contains follows the model's events
// and not its visibility.
TEST_F(Views, BannerButtonsStartTheirOperationsAndFollowTheRegistration) {
  app::HelperReadinessBanner banner(*model, actions());
  enter(HelperSetupStep::install);
  auto* install = buttonNamed(banner, "helper-install-button");
  ASSERT_NE(install, nullptr);
  install->click();
  // Checked with no turn of the event loop after the click, so the click itself must run the
  // operation up to its end.
  EXPECT_EQ(started["setUp"], 1);
  model->setIsRegisteringPrivilegedHelper(true);
  QCoreApplication::processEvents();
  // Looked up again, because a change in the model may have replaced the box and left the earlier
  // pointer without its button.
  install = buttonNamed(banner, "helper-install-button");
  EXPECT_FALSE(install->isEnabled()) << "disabled while a registration runs";
  EXPECT_NE(banner.box()->findChild<QProgressBar*>(), nullptr);
  model->setIsRegisteringPrivilegedHelper(false);

  // A build that may not register: the sentence, no button.
  auto state = stateFor(HelperSetupStep::install).state;
  state->registrationPermittedByBuild = false;
  model->setPrivilegedHelperState(state);
  QCoreApplication::processEvents();
  EXPECT_EQ(buttonNamed(banner, "helper-install-button"), nullptr);
  EXPECT_NE(banner.findChild<QLabel*>("helper-install-not-permitted"), nullptr);

  // The registration flag blocks only what would start a second registration: the update button
  // goes grey, while the button that merely reads the state again stays usable.
  enter(HelperSetupStep::update);
  model->setIsRegisteringPrivilegedHelper(true);
  QCoreApplication::processEvents();
  EXPECT_FALSE(buttonNamed(banner, "helper-update-button")->isEnabled());
  auto* again = buttonNamed(banner, "helper-check-again");
  EXPECT_TRUE(again->isEnabled()) << "checking again stays possible";
  again->click();
  model->setIsRegisteringPrivilegedHelper(false);
  QCoreApplication::processEvents();
  buttonNamed(banner, "helper-update-button")->click();
  // One count for each of the two buttons: "check again" starts the refresh and not the recheck
  // that the banner's own wait uses.
  EXPECT_EQ(started["refresh"], 1);
  EXPECT_EQ(started["update"], 1);

  enter(HelperSetupStep::approve);
  buttonNamed(banner, "helper-approval-open")->click();
  EXPECT_EQ(started["approve"], 1);
  EXPECT_NE(banner.box()->findChild<QProgressBar*>(), nullptr) << "the approval box always waits visibly";

  enter(HelperSetupStep::moveApplication);
  model->setMoveToApplicationsIssue(QString("Kon niet"));
  QCoreApplication::processEvents();
  auto* issue = banner.findChild<QLabel*>("helper-move-application-issue");
  ASSERT_NE(issue, nullptr);
  EXPECT_EQ(issue->text(), "Kon niet");
  buttonNamed(banner, "helper-move-application-button")->click();
  EXPECT_EQ(started["move"], 1);

  // Returning to the application rechecks, once the start-up has completed.
  banner.applicationBecameActive();
  // The banner is told of the activation directly, with no real window change. The first call
  // comes before the start-up has completed and must start nothing; the same call after
  // setBootstrapCompleted starts one recheck, so the count goes from 0 to 1.
  EXPECT_EQ(started["recheck"], 0);
  model->setBootstrapCompleted(true);
  banner.applicationBecameActive();
  EXPECT_EQ(started["recheck"], 1);
}

// The connect advice above the protection badge on one page.
struct AdviceAndBadge {
  explicit AdviceAndBadge(AppModel& model)
      : advice(new app::ConnectAdvice(model)), badge(new app::ProtectionBadge(model)) {
    // Installing the layout on the page and adding the two widgets makes them the page's children,
    // so the page deletes them. The page is declared before the pointers and is therefore complete
    // when this body runs.
    auto* layout = new QVBoxLayout(&page);
    layout->addWidget(advice);
    layout->addWidget(badge);
  }
  QWidget page;
  app::ConnectAdvice* advice;
  app::ProtectionBadge* badge;
};

// Every text a widget and its children show: labels, buttons, box titles and fields.
QStringList textsOf(const QWidget& widget) {
  // Collected from all descendants, hidden ones included, so a widget need not be on screen for
  // its texts to be checked.
  QStringList out;
  for (const QLabel* label : widget.findChildren<QLabel*>()) out << label->text();
  for (const QPushButton* button : widget.findChildren<QPushButton*>()) out << button->text();
  for (const QGroupBox* box : widget.findChildren<QGroupBox*>()) out << box->title();
  // findChildren leaves out the widget it is called on, so when the box itself is passed its title
  // has to be added here.
  if (const auto* box = qobject_cast<const QGroupBox*>(&widget)) out << box->title();
  for (const QLineEdit* line : widget.findChildren<QLineEdit*>()) out << line->text();
  return out;
}

// Every button and field a user can press or read out has a name for assistive technology, as
// the accessibility interface gives it.
void expectEveryControlNamed(const QWidget& widget) {
  // Buttons and line edits only. Qt gives a button its text as the accessible name, but does not
  // use a line edit's content as one, so a field needs a name set for it and would fail here
  // without.
  QList<QWidget*> controls;
  for (QPushButton* button : widget.findChildren<QPushButton*>()) controls << button;
  for (QLineEdit* line : widget.findChildren<QLineEdit*>()) controls << line;
  for (QWidget* control : controls) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    ASSERT_NE(accessible, nullptr) << control->objectName().toStdString();
    EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty()) << control->objectName().toStdString();
  }
}

// The path has a space in it and is quoted for that reason: the field and the clipboard must give
// back quotes and space unchanged, or a shell would split the command.
const char* const kRegistrationCommand =
    "'/opt/Camera tools/Reelkeep.app/Contents/Library/LaunchServices/dovrin-helper-registration' register";

// The install and approval boxes by how an administrator can act here: pkexec's password prompt
// where it is installed, else (and where the build may not register by itself, or the attempt
// failed) the one command an administrator runs, copyable; "Controleer opnieuw" always.
TEST_F(Views, TheBoxesTakeThePasswordRouteOrShowTheAdministratorsCommand) {
  // The command appears as soon as one of three things holds: no password prompt, a build that may
  // not register, or an issue from an earlier attempt. The third row shows that the issue adds the
  // command without taking the button away, so that the user can try again.
  app::HelperReadinessBanner banner(*model, actions());
  struct Case {
    const char* name;
    HelperSetupStep step;
    bool prompt;
    bool permitted;
    std::optional<QString> issue;
    const char* button;  // the box's own action, or "" for none
    bool command;
    const char* explanation;  // in the text above the command
  };
  const Case cases[] = {
      {"install with pkexec", HelperSetupStep::install, true, true, {}, "helper-install-button", false, ""},
      {"install without pkexec", HelperSetupStep::install, false, true, {}, "", true, "ontbreekt pkexec"},
      {"install with pkexec, the attempt failed", HelperSetupStep::install, true, true,
       QString("Error executing command as another user: No authentication agent found."), "helper-install-button",
       true, "ook zelf registreren"},
      {"install in a build that may not register", HelperSetupStep::install, true, false, {}, "", true,
       "ook zelf registreren"},
      {"approval with pkexec", HelperSetupStep::approve, true, true, {}, "helper-approval-open", false, ""},
      {"approval without pkexec", HelperSetupStep::approve, false, true, {}, "", true, "ontbreekt pkexec"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    enter(c.step);
    // A copy of the state that enter set, changed and written back whole. The registration status
    // stays as it was, so the model keeps the row's step.
    auto state = model->privilegedHelperState();
    state->administratorPromptAvailable = c.prompt;
    state->registrationPermittedByBuild = c.permitted;
    state->registrationCommand = QString::fromUtf8(kRegistrationCommand);
    model->setPrivilegedHelperState(state);
    model->setPrivilegedHelperIssue(c.issue);
    QCoreApplication::processEvents();
    ASSERT_NE(banner.box(), nullptr);
    QWidget& box = *banner.box();
    // Both action buttons are looked for in every row, so the install box must not hold the
    // approval button or the other way round. An empty name equals neither, which makes such a row
    // demand that both are absent.
    for (const char* action : {"helper-install-button", "helper-approval-open"}) {
      EXPECT_EQ(buttonNamed(box, action) != nullptr, std::string_view(action) == c.button) << action;
    }
    auto* line = box.findChild<QLineEdit*>("helper-administrator-command-line");
    ASSERT_EQ(line != nullptr, c.command);
    if (line != nullptr) {
      EXPECT_EQ(line->text().toStdString(), kRegistrationCommand);
      EXPECT_TRUE(line->isReadOnly());
      // Emptied first: the rows before may have left the same command on the clipboard, and the
      // check would then pass without the button having copied anything.
      QGuiApplication::clipboard()->clear();
      buttonNamed(box, "helper-administrator-command-copy")->click();
      EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), kRegistrationCommand) << "copied as it stands";
      // Exactly one text may hold the explanation, so it fails both when the wrong reason is given
      // and when the reason is shown twice.
      EXPECT_TRUE(textsOf(box).filter(QString::fromUtf8(c.explanation)).size() == 1) << textsOf(box).join('\n').toStdString();
    }
    if (c.step == HelperSetupStep::install) {
      // The counter runs on over all the rows, so the press is measured against the value just
      // before it. The recorder changes nothing in the model, so the reference to the box still
      // holds for the checks that follow.
      const int before = started["refresh"];
      buttonNamed(box, "helper-check-again")->click();
      EXPECT_EQ(started["refresh"], before + 1) << "checking again refreshes the helper state";
      EXPECT_EQ(box.findChild<QLabel*>("helper-install-not-permitted") != nullptr, !c.permitted);
    }
    expectEveryControlNamed(box);
  }
  // Over all the rows, neither copying the command nor checking again may start a registration or
  // an approval.
  EXPECT_EQ(started["setUp"], 0);
  EXPECT_EQ(started["approve"], 0);
}

// Nothing the first run shows speaks of another system's tools: each box in each of its forms,
// the card before and after a search, the advice and the badge. The install box says how
// Linux does it.
TEST_F(Views, TheFirstRunSpeaksOfLinuxAndNeverOfAnotherSystemsTools) {
  const char* const foreign[] = {"macOS", "deze Mac", "Finder", "Systeeminstellingen", "Volledige schijftoegang",
                                 "Developer ID", "genotariseerd", "Programma’s", "Inloggen en extensies", "XPC",
                                 "schijfkopie"};
  // Texts are gathered over 6 steps, 2 prompt settings and 2 connect window settings, 24 rounds in
  // all, and judged together at the end. The banner and the lines are made once and follow the
  // model from round to round.
  QStringList shown;
  app::HelperReadinessBanner banner(*model, actions());
  AdviceAndBadge lines(*model);
  for (const HelperSetupStep step : {HelperSetupStep::moveApplication, HelperSetupStep::install,
                                     HelperSetupStep::approve, HelperSetupStep::update, HelperSetupStep::unavailable,
                                     HelperSetupStep::ready}) {
    for (const bool prompt : {true, false}) {
      for (const bool window : {true, false}) {
        enter(step);
        auto state = model->privilegedHelperState();
        state->administratorPromptAvailable = prompt;
        state->registrationCommand = QString::fromUtf8(kRegistrationCommand);
        model->setPrivilegedHelperState(state);
        // An unavailable helper shows a box only when there is an issue, so without one its texts
        // would never be gathered. The other steps get none, which also clears what the
        // unavailable rounds left.
        model->setPrivilegedHelperIssue(step == HelperSetupStep::unavailable ? std::optional<QString>("x") : std::nullopt);
        model->setMoveToApplicationsIssue(app::moveToApplicationsIssueText());
        model->setConnectWindowOpen(window);
        QCoreApplication::processEvents();
        // Some rounds may leave the banner without a box, so its texts are read only where there
        // is one.
        if (banner.box() != nullptr) shown << textsOf(*banner.box());
        shown << textsOf(lines.page);
      }
    }
  }
  // The card is a temporary that lives until the end of the statement; the list holds copies of
  // its texts and outlasts it.
  for (const bool before : {true, false}) shown << textsOf(app::FullDiskAccessCard(*model, before, actions()));
  for (const QString& text : shown)
    for (const char* word : foreign) {
      // Read as UTF-8 because the list holds a typographic apostrophe of several bytes. Read as
      // Latin-1 that word would become other characters and could never be found.
      EXPECT_FALSE(text.contains(QString::fromUtf8(word))) << word << " in: " << text.toStdString();
    }

  enter(HelperSetupStep::install);
  // The counterpart of the search above, which would also pass for a box with no text at all:
  // these words must be there.
  const QString install = textsOf(*banner.box()).join(' ');
  for (const char* word : {"pkexec", "systemd", "Linux"}) {
    EXPECT_TRUE(install.contains(QString::fromLatin1(word))) << word;
  }
  enter(HelperSetupStep::moveApplication);
  EXPECT_TRUE(textsOf(*banner.box()).join(' ').contains(app::installFolderText())) << "the installed location";
}

// The flag decides two things in the card: its object name, and whether there is a button to say
// that access has been given. The other three buttons are in both forms.
TEST_F(Views, CardWithAndWithoutBeforeSearch) {
  for (const bool before : {true, false}) {
    SCOPED_TRACE(before);
    app::FullDiskAccessCard card(*model, before, actions());
    EXPECT_EQ(card.objectName(), before ? "full-disk-access-step" : "full-disk-access-needed");
    auto* done = buttonNamed(card, "full-disk-access-done");
    EXPECT_EQ(done != nullptr, before);
    auto* restart = buttonNamed(card, "full-disk-access-restart-helper");
    // Set on the model and not through the card's button, so the card has to follow the model's
    // flag rather than its own click.
    model->setIsRegisteringPrivilegedHelper(true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(restart->isEnabled()) << "also for a registration started elsewhere";
    model->setIsRegisteringPrivilegedHelper(false);
    QCoreApplication::processEvents();
    restart->click();
    buttonNamed(card, "full-disk-access-reveal")->click();
    buttonNamed(card, "full-disk-access-open-settings")->click();
    if (done) {
      done->click();
      // The button needs no action from outside: the card sets the model's flag, and the model
      // writes it to the settings store under its key.
      EXPECT_TRUE(model->fullDiskAccessDone());
      EXPECT_EQ(settings.boolean(AppModel::fullDiskAccessDoneKey), true) << "kept across launches";
    }
  }
  // Two cards with one press each. Restarting the helper is counted as "update": the card uses the
  // same operation as the banner's update button.
  EXPECT_EQ(started["update"], 2);
  EXPECT_EQ(started["reveal"], 2);
  EXPECT_EQ(started["openDiskAccessSettings"], 2);
}

// Advice and badge depend on different inputs beside the step. In the ready rows the open connect
// window changes only the advice, from waiting to protected, and the message changes only the
// badge, from read-only to unprotected. A recent approval changes only the advice of an
// unavailable helper.
TEST_F(Views, AdviceAndBadgeForEveryStep) {
  AdviceAndBadge lines(*model);
  QWidget& page = lines.page;
  app::ConnectAdvice* advice = lines.advice;
  app::ProtectionBadge* badge = lines.badge;
  struct Case {
    HelperSetupStep step;
    bool justAllowed, windowOpen, message;
    const char* advice;
    const char* badge;
  };
  const Case cases[] = {
      {HelperSetupStep::checking, false, false, false, "", ""},
      {HelperSetupStep::moveApplication, false, false, false, "connect-advice-unprotected", "none-yet"},
      {HelperSetupStep::install, false, true, false, "connect-advice-unprotected", "none-yet"},
      {HelperSetupStep::approve, false, false, false, "connect-advice-unprotected", "none-yet"},
      {HelperSetupStep::update, false, false, false, "connect-advice-unconfirmed", "unconfirmed"},
      {HelperSetupStep::unavailable, false, false, false, "connect-advice-unconfirmed", "unconfirmed"},
      {HelperSetupStep::unavailable, true, false, false, "connect-advice-starting", "unconfirmed"},
      {HelperSetupStep::ready, false, true, false, "connect-advice-protected", "read-only"},
      {HelperSetupStep::ready, false, false, false, "connect-advice-waiting", "read-only"},
      {HelperSetupStep::ready, false, true, true, "connect-advice-protected", "unprotected"},
      {HelperSetupStep::ready, false, false, true, "connect-advice-waiting", "unprotected"},
  };
  // Shown first, because a child of a hidden page never counts as visible and the visibility
  // checks below would fail in every row with a text.
  page.show();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(app::name(c.step)) + " " + c.advice + " " + c.badge);
    enter(c.step);
    // The test's own clock, so the approval is zero seconds old and well inside the time in which
    // the advice says the helper is starting.
    model->setHelperAllowedAt(c.justAllowed ? std::optional(scheduler.wallNow()) : std::nullopt);
    model->setConnectWindowOpen(c.windowOpen);
    model->setSourceProtectionMessage(c.message ? std::optional<QString>("Niet beschermd") : std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_EQ(advice->shownIdentifier(), c.advice);
    // An identifier whose first character is the terminating zero is empty: the widget must then
    // be hidden, and otherwise visible.
    EXPECT_EQ(advice->isVisible(), *c.advice != 0);
    EXPECT_EQ(badge->shownRow(), c.badge);
    EXPECT_EQ(badge->isVisible(), *c.badge != 0);
  }
}

// The road a new user takes, with the real setup operations against the recorded registration
// and a scripted helper: install → approve → unavailable (just allowed) → ready, then the disk
// access card until the probe passes.
TEST(FirstRunRoad, InstallApproveStartReadyAndTheAccessCardLeavesForGood) {
  // Shared with the reply function, which keeps its own hold on it, and atomic because the
  // helper's replies may be made away from the test's thread.
  auto answering = std::make_shared<std::atomic<bool>>(false);
  // Read: the first refresh, the setup's refresh, after registering, the refresh after it, the
  // rechecks.
  WorkflowFixture f({{Registration::notRegistered, Registration::notRegistered, Registration::requiresApproval,
                      Registration::requiresApproval, Registration::enabled}},
                    [answering](const hp::RequestFrame&) {
                      // A lone brace is no complete JSON, so the handshake fails although the
                      // registration is already enabled. That is what holds the road at
                      // "unavailable" until the test lets the helper answer properly.
                      return ScriptedReply{answering->load() ? acceptedStatusJson() : std::string("{")};
                    });
  // Does nothing, so that a helper that becomes ready starts no reading of devices in this test.
  f.model->operations().refreshPhysicalDevices = [](AppModel&) -> app::Task<void> { co_return; };
  // The probe holds a reference to it. The page with the banner is declared later and so is
  // destroyed first.
  std::atomic<bool> granted{false};
  app::FirstRunActions actions = app::FirstRunActions::standard();
  actions.probeDiskAccess = [&granted] { return granted.load(); };
  // The road presses neither of these two buttons, so they get no operation in place of the
  // standard ones.
  actions.reveal = nullptr;
  actions.openDiskAccessSettings = nullptr;
  const auto pass = [&f](std::chrono::milliseconds span) { passTime(f.scheduler, span); };

  QWidget page;
  auto* layout = new QVBoxLayout(&page);
  auto* banner = new app::HelperReadinessBanner(*f.model, actions);
  auto* advice = new app::ConnectAdvice(*f.model);
  layout->addWidget(banner);
  layout->addWidget(advice);
  page.show();
  // Takes the first of the listed registration states. The start-up is marked complete only after
  // it, since the banner's wait does not run before that.
  f.run(app::refreshPrivilegedHelperState(*f.model));
  f.model->setBootstrapCompleted(true);
  pass(0ms);
  ASSERT_EQ(app::name(f.model->helperSetupStep()), "install");
  ASSERT_EQ(int(banner->content()), int(BannerContent::install));
  EXPECT_EQ(advice->shownIdentifier(), "connect-advice-unprotected");

  // The click runs the real setup, which reads the next three states and ends on a pending
  // approval. The 100 ms are far less than the 2 s of a wait round, so no recheck can have moved
  // the step.
  banner->findChild<QPushButton*>("helper-install-button")->click();
  pass(100ms);
  ASSERT_EQ(app::name(f.model->helperSetupStep()), "approve");
  EXPECT_EQ(f.approvals.load(), 1) << "the approval is asked for once";
  EXPECT_EQ(int(banner->content()), int(BannerContent::approval));

  // The wait rechecks after 2 s: the user has allowed it, the helper still starts.
  pass(2100ms);
  ASSERT_EQ(app::name(f.model->helperSetupStep()), "unavailable");
  // The model notes this moment when the registration goes from pending to enabled; the advice
  // counts its 30 s from here.
  ASSERT_TRUE(f.model->helperAllowedAt().has_value());
  EXPECT_EQ(advice->shownIdentifier(), "connect-advice-starting");
  EXPECT_EQ(int(banner->content()), int(BannerContent::update)) << "the handshake's failure: the second text";
  // The clock now stands at 2.2 s and the approval was seen about 2 s in. 27 s more makes 29.2 s,
  // some 27 s after the approval; the next 4 s make 33.2 s, some 31 s after it, and so just past
  // the limit.
  pass(27s);
  EXPECT_EQ(advice->shownIdentifier(), "connect-advice-starting") << "within 30 s of the approval";
  pass(4s);
  EXPECT_EQ(advice->shownIdentifier(), "connect-advice-unconfirmed") << "after 30 s, with no change of its own";

  // The next round of the wait gets a full answer, which turns the enabled registration into a
  // ready helper without any press of a button.
  answering->store(true);
  pass(2100ms);
  ASSERT_EQ(app::name(f.model->helperSetupStep()), "ready");
  EXPECT_EQ(int(banner->content()), int(BannerContent::diskAccessCard));

  // Only the probe's answer changes here. The watch notices it by itself, sets the model's flag
  // and the card goes.
  granted.store(true);
  pass(2000ms);
  EXPECT_TRUE(f.model->fullDiskAccessDone());
  EXPECT_EQ(int(banner->content()), int(BannerContent::nothing)) << "the card left within 2 s of the probe passing";

  // The same settings, a new model: the card does not return.
  AppModel again(AppModel::Services{f.settings, f.scheduler, app::MainBundle{}});
  // Location and helper state are copied so that the second model is ready at once. The kept flag
  // is then the only thing that can hold the card back; with another step the empty banner would
  // prove nothing about it.
  again.setInstallLocation(f.model->installLocation());
  again.setPrivilegedHelperState(f.model->privilegedHelperState());
  app::HelperReadinessBanner second(again, actions);
  EXPECT_TRUE(again.fullDiskAccessDone());
  EXPECT_EQ(int(second.content()), int(BannerContent::nothing));
}

// The banner with the real setup operations on a page, over the fixture's recorded registration,
// after the start-up's first refresh.
struct StartedBanner {
  // The fixture must outlive this object, since the banner keeps the fixture's model; the tests
  // declare the fixture first for that reason.
  explicit StartedBanner(WorkflowFixture& f) {
    f.model->operations().refreshPhysicalDevices = [](AppModel&) -> app::Task<void> { co_return; };
    auto* layout = new QVBoxLayout(&page);
    banner = new app::HelperReadinessBanner(*f.model, app::FirstRunActions::standard());
    layout->addWidget(banner);
    // On screen before anything else, because the banner's wait and watch run only while it is
    // visible.
    page.show();
    // Uses up the first status in the fixture's list, so a test's second status is what the first
    // recheck or refresh reads.
    f.run(app::refreshPrivilegedHelperState(*f.model));
    f.model->setBootstrapCompleted(true);
    // No time passes, but the banner's wait gets to its first sleep, from which the tests count
    // their rounds.
    passTime(f.scheduler, 0ms);
  }
  QWidget page;
  app::HelperReadinessBanner* banner = nullptr;
};

// An administrator registers the helper in a terminal, the way the box says where pkexec is
// missing; the box goes away on "Controleer opnieuw", on the banner's next wait round, or on
// returning to the application, and Reelkeep never tried a registration of its own.
TEST(FirstRunRoad, ARegistrationMadeOutsideTheApplicationClearsTheBox) {
  enum class How { checkAgain, nextWait, backInTheApplication };
  struct Case {
    const char* name;
    How how;
    // 100 ms is too short for a round of the wait, so in those rows only the press or the return
    // can have read the new registration. 2100 ms leaves room for exactly one round.
    std::chrono::milliseconds passed;
  };
  const Case cases[] = {{"pressing Controleer opnieuw", How::checkAgain, 100ms},
                        {"the wait's next round", How::nextWait, 2100ms},
                        {"returning to the application", How::backInTheApplication, 100ms}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Read: the first refresh, then the registration the administrator made.
    WorkflowFixture f({{Registration::notFound, Registration::enabled}});
    // No password prompt and the command to show instead. It has to be set before the banner's
    // first refresh, which carries it into the state.
    f.registration->setAdministratorRoute(false, kRegistrationCommand);
    // Without this a ready helper would bring up the disk access card, and the banner would not be
    // empty at the end.
    f.model->setFullDiskAccessDone(true);
    StartedBanner started(f);
    app::HelperReadinessBanner* banner = started.banner;
    ASSERT_EQ(int(banner->content()), int(BannerContent::install));
    auto* line = banner->box()->findChild<QLineEdit*>("helper-administrator-command-line");
    ASSERT_NE(line, nullptr) << "without pkexec the box shows the command";
    EXPECT_EQ(line->text().toStdString(), kRegistrationCommand);
    EXPECT_EQ(banner->box()->findChild<QPushButton*>("helper-install-button"), nullptr);

    switch (c.how) {
      case How::checkAgain: banner->box()->findChild<QPushButton*>("helper-check-again")->click(); break;
      case How::nextWait: break;
      case How::backInTheApplication: banner->applicationBecameActive(); break;
    }
    passTime(f.scheduler, c.passed);
    EXPECT_EQ(app::name(f.model->helperSetupStep()), "ready");
    EXPECT_EQ(int(banner->content()), int(BannerContent::nothing)) << "the box went away";
    const std::vector<std::string> calls = f.registration->calls();
    // The recorded calls may hold any number of status reads, but no registration: the enabled
    // state came from outside.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "register"), 0);
  }
}

// A registration through pkexec that failed (no authentication agent, say) keeps its reason and
// the administrator's command on screen while the banner rechecks every 2 s.
TEST(FirstRunRoad, AFailedRegistrationStaysExplainedWhileTheBannerRechecks) {
  // One status and one failing registration. The status is read at least four times below, so the
  // last one in the list goes on being given once the list is used up.
  WorkflowFixture f({{Registration::notRegistered},
                     {common::Error("pkexec ended with status 127: No authentication agent found")}});
  StartedBanner started(f);
  app::HelperReadinessBanner* banner = started.banner;
  ASSERT_EQ(banner->box()->findChild<QLineEdit*>("helper-administrator-command-line"), nullptr)
      << "with pkexec the password route alone";
  banner->box()->findChild<QPushButton*>("helper-install-button")->click();
  passTime(f.scheduler, 100ms);
  // The failed attempt leaves its reason in the model, and that issue is what brings the command
  // into the box although pkexec is there.
  ASSERT_TRUE(f.model->privilegedHelperIssue().has_value());
  EXPECT_TRUE(f.model->privilegedHelperIssue()->contains("No authentication agent found"));
  // Room for two rounds, at about 2 s and 4 s. Each of them reads the status again and must not
  // clear the issue, or the reason would vanish before the user has read it.
  passTime(f.scheduler, 4100ms);
  EXPECT_EQ(app::name(f.model->helperSetupStep()), "install");
  ASSERT_TRUE(f.model->privilegedHelperIssue().has_value()) << "the rechecks keep the reason";
  EXPECT_NE(banner->box()->findChild<QLineEdit*>("helper-administrator-command-line"), nullptr);
  EXPECT_TRUE(textsOf(*banner->box()).join('\n').contains("No authentication agent found")) << "the reason, in the diagnostic";
  const std::vector<std::string> calls = f.registration->calls();
  // The first refresh, the one that the setup makes and the two rounds give four. Without this
  // check the reason could have stayed simply because nothing was read again.
  EXPECT_GE(std::count(calls.begin(), calls.end(), "status"), 4) << "the banner did recheck";
}

// Three cases in turn: no update operation in the model, so the setup's replacement runs; a
// registration under way, so nothing runs; an operation in the model, which then runs alone while
// the count of replacements stays at 1.
TEST(FirstRunActions, TheUpdateIsTheModelsWhereWiredElseTheSetupsReplacement) {
  WorkflowFixture f;
  const app::FirstRunActions actions = app::FirstRunActions::standard();
  f.run(actions.update(*f.model));
  EXPECT_EQ(f.replacements, 1);
  // The flag has to be released when the replacement ends, as otherwise the update would block
  // itself from then on.
  EXPECT_FALSE(f.model->isRegisteringPrivilegedHelper());
  f.model->setIsRegisteringPrivilegedHelper(true);
  f.run(actions.update(*f.model));
  EXPECT_EQ(f.replacements, 1) << "not while a registration runs";
  f.model->setIsRegisteringPrivilegedHelper(false);

  int updates = 0;
  f.model->operations().updatePrivilegedHelper = [&updates](AppModel&) -> app::Task<void> {
    ++updates;
    co_return;
  };
  f.run(actions.update(*f.model));
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(f.replacements, 1);
}

// Two repeating jobs with opposite conditions: the wait rechecks while the helper is not ready,
// and the watch probes once it is. The recorder leaves the step unchanged and the probe answers no
// throughout, so neither job ends by its own success.
TEST_F(Views, WatchProbesOnlyWhileReadyAndNotYetSeenAndWaitOnlyAfterStartUp) {
  QWidget page;
  auto* layout = new QVBoxLayout(&page);
  auto* banner = new app::HelperReadinessBanner(*model, actions());
  layout->addWidget(banner);
  enter(HelperSetupStep::unavailable);
  page.show();
  // Long enough for two rounds, so a count of zero shows that the wait is held back by the missing
  // start-up and not by a lack of time.
  pass(5s);
  EXPECT_EQ(started["recheck"], 0) << "no wait before the start-up completed";
  EXPECT_EQ(probes.load(), 0);
  model->setBootstrapCompleted(true);
  // Rounds at 2 s and 4 s after the start-up completed; the extra 100 ms keeps the second one from
  // falling on the edge.
  pass(4100ms);
  EXPECT_EQ(started["recheck"], 2) << "every 2 s";

  enter(HelperSetupStep::ready);
  pass(4100ms);
  EXPECT_EQ(started["recheck"], 2) << "the wait ended with the step";
  // A lower bound, as the test does not fix whether the first probe comes at once or after a first
  // interval.
  EXPECT_GE(probes.load(), 2);
  const int probed = probes.load();
  page.hide();
  // Three intervals long. The count taken just before must not move, which shows that hiding the
  // page stops the watch and does not merely slow it.
  pass(6s);
  EXPECT_EQ(probes.load(), probed) << "nothing runs off screen";
}

// The GUI thread stays free while a registration takes 3 s and a probe 2 s.
TEST(FirstRunStall, BannerKeepsTheEventLoopFree) {
  app::MemorySettingsStore settings;
  app::Localization dutch{std::nullopt, QStringList{"nl"}};
  // The system's scheduler here and not the manual one: the test measures real gaps in the event
  // loop, which a clock moved by hand would not show.
  AppModel model(AppModel::Services{settings, app::systemScheduler(), app::MainBundle{}, dutch});
  model.setInstallLocation({InstallLocation::Place::applicationsFolder, true});
  model.setPrivilegedHelperState(stateFor(HelperSetupStep::install).state);
  std::atomic<int> probes{0};
  app::FirstRunActions actions;
  actions.setUp = [](AppModel& m) -> app::Task<void> {
    m.setIsRegisteringPrivilegedHelper(true);
    const app::CancellationToken token = co_await app::current_token();
    auto registration = [] { std::this_thread::sleep_for(3s); };
    // The sleep stands for a slow registration and blocks a worker. The coroutine is suspended
    // meanwhile, so the event loop goes on; the model is changed only after the await.
    co_await app::on_worker(registration, token);
    // The state comes before the flag, so the install box does not get its button back for a
    // moment while the old state still stands.
    m.setPrivilegedHelperState(stateFor(HelperSetupStep::ready).state);
    m.setIsRegisteringPrivilegedHelper(false);
  };
  actions.probeDiskAccess = [&probes] {
    std::this_thread::sleep_for(2s);
    // True from the first call on, since the count is raised before it is compared. One probe
    // therefore ends the watch, which the count of 1 below relies on.
    return ++probes > 0;
  };
  // Short, so that nearly all of the test's time is the two sleeps and not waiting between rounds.
  actions.interval = 100ms;
  QWidget page;
  auto* layout = new QVBoxLayout(&page);
  auto* banner = new app::HelperReadinessBanner(model, actions);
  layout->addWidget(banner);
  page.show();
  // Made once the page is shown, so that building and first showing it are not measured, and
  // before the click, so that the whole setup is.
  StallProbe stall;
  banner->findChild<QPushButton*>("helper-install-button")->click();
  QElapsedTimer clock;
  clock.start();
  // The deadline only ends a hang: five seconds of work may take far longer on a busy machine.
  while (!model.fullDiskAccessDone() && clock.elapsed() < 90'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_TRUE(model.fullDiskAccessDone());
  EXPECT_EQ(probes.load(), 1);
  EXPECT_LT(stall.longestGap(), testStallLimit);
}

struct OnDisplayFirstRun : Views {
  // Takes over the content: adding it to the layout makes it a child of the window, which deletes
  // it. The stretch below takes up spare height, so the content is not pulled taller than it asks.
  std::unique_ptr<QWidget> window(QWidget* content) {
    auto made = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(made.get());
    layout->addWidget(content);
    layout->addStretch();
    // Before the size is worked out, so that the height is asked of the window in its final look.
    // Where no height depends on the width Qt answers -1, and the 420 then applies.
    app::reelkeepWindow(*made);
    // At least the height the wrapped texts need at that width.
    made->resize(640, std::max(420, made->heightForWidth(640)));
    return made;
  }
  void keep(QWidget& shown, const QString& name) {
    shown.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
    QTest::qWait(30);
    // Saved before the texts are measured, so that a picture is there to look at when one of them
    // turns out to be cut.
    EXPECT_FALSE(saveScreenshot(shown, name).empty());
    // Every text fits: wrapped, never cut.
    for (QLabel* label : shown.findChildren<QLabel*>())
      if (label->wordWrap() && label->isVisible()) {
        // A wrapped label that is lower than its text needs at its present width loses its last
        // lines. Labels that are hidden or do not wrap are left out.
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
      }
  }
};

// Each shot gets a new banner that reads the finished model when it is built, so the order of the
// setters does not matter. All the settings are written for each shot, since the model is shared
// and would carry them over.
TEST_F(OnDisplayFirstRun, BannerInEachOfItsBoxes) {
  struct Shot {
    const char* name;
    HelperSetupStep step;
    bool permitted = true;
    bool registering = false;
    std::optional<QString> issue;
    bool prompt = true;
  };
  const Shot shots[] = {
      {"banner-move", HelperSetupStep::moveApplication, true, false, {}},
      {"banner-install", HelperSetupStep::install, true, true, {}},
      {"banner-install-not-permitted", HelperSetupStep::install, false, false, QString("pkexec: status 126")},
      {"banner-install-without-pkexec", HelperSetupStep::install, true, false, {}, false},
      {"banner-approval-without-pkexec", HelperSetupStep::approve, true, false, {}, false},
      {"banner-update-required", HelperSetupStep::update, true, false, {}},
      {"banner-update-not-answering", HelperSetupStep::unavailable, true, false, QString("no reply in 30 s")},
      {"banner-approval", HelperSetupStep::approve, true, false, {}},
  };
  for (const Shot& shot : shots) {
    SCOPED_TRACE(shot.name);
    enter(shot.step);
    auto state = model->privilegedHelperState();
    state->registrationPermittedByBuild = shot.permitted;
    state->administratorPromptAvailable = shot.prompt;
    state->registrationCommand = QString::fromUtf8(kRegistrationCommand);
    model->setPrivilegedHelperState(state);
    model->setIsRegisteringPrivilegedHelper(shot.registering);
    model->setPrivilegedHelperIssue(shot.issue);
    model->setMoveToApplicationsIssue(shot.step == HelperSetupStep::moveApplication
                                          ? std::optional(app::moveToApplicationsIssueText())
                                          : std::nullopt);
    auto* banner = new app::HelperReadinessBanner(*model, actions());
    auto shown = window(banner);
    keep(*shown, shot.name);
  }
  // The helper issue: no state could be read, and why.
  model->setIsRegisteringPrivilegedHelper(false);
  // Undoes what the shots above may have left. enter then removes the helper state altogether,
  // which is what sets this box apart: an issue with no state to go with it.
  model->setMoveToApplicationsIssue(std::nullopt);
  enter(HelperSetupStep::checking);
  model->setPrivilegedHelperIssue(QString("connection refused: /run/dovrin/privileged-helper.sock"));
  auto* banner = new app::HelperReadinessBanner(*model, actions());
  ASSERT_EQ(int(banner->content()), int(BannerContent::helperIssue));
  auto shown = window(banner);
  keep(*shown, "banner-helper-issue");
}

// First the card in both its forms, then advice and badge for rows that together reach each of
// their texts. Only the first row with a given text is kept as a picture.
TEST_F(OnDisplayFirstRun, CardAdviceAndBadges) {
  enter(HelperSetupStep::ready);
  for (const bool before : {true, false}) {
    auto shown = window(new app::FullDiskAccessCard(*model, before, actions()));
    // Replaces the size that window() chose, so that both forms of the card are pictured equally
    // large.
    shown->resize(640, 560);
    keep(*shown, before ? "card-before-search" : "card-access-denied");
  }
  struct Row {
    HelperSetupStep step;
    bool justAllowed, windowOpen, message;
  };
  const Row rows[] = {{HelperSetupStep::install, false, false, false},    {HelperSetupStep::update, false, false, false},
                      {HelperSetupStep::unavailable, true, false, false}, {HelperSetupStep::ready, false, true, false},
                      {HelperSetupStep::ready, false, false, false},      {HelperSetupStep::ready, false, false, true}};
  // What has been pictured so far. insert tells whether the identifier is new, and the identifier
  // also names the picture, so a repeat would overwrite the earlier one.
  std::set<QString> advices, badges;
  for (const Row& row : rows) {
    enter(row.step);
    model->setHelperAllowedAt(row.justAllowed ? std::optional(scheduler.wallNow()) : std::nullopt);
    model->setConnectWindowOpen(row.windowOpen);
    model->setSourceProtectionMessage(row.message ? std::optional<QString>("x") : std::nullopt);
    auto* advice = new app::ConnectAdvice(*model);
    auto* badge = new app::ProtectionBadge(*model);
    if (advices.insert(advice->shownIdentifier()).second) {
      auto shown = window(advice);
      shown->resize(520, 120);
      keep(*shown, "advice-" + advice->shownIdentifier());
    } else {
      // It was never put into a window and so has no parent to delete it.
      delete advice;
    }
    if (badges.insert(badge->shownRow()).second) {
      auto shown = window(badge);
      shown->resize(260, 60);
      keep(*shown, "badge-" + badge->shownRow());
      EXPECT_TRUE(drawsEveryGlyph(*badge, badge->text()));
    } else {
      delete badge;
    }
  }
  // Six rows give five advices, because the last two are both waiting. They give four badges:
  // none-yet, unconfirmed for update and unavailable, read-only for two ready rows, and
  // unprotected for the row with the message.
  EXPECT_EQ(advices.size(), 5u);
  EXPECT_EQ(badges.size(), 4u);
}

}  // namespace first_run_views_cases
}  // namespace
}  // namespace app_test
