/*
 * Shows where the helper setup stands and what the user can do next, and keeps that current while
 * the model changes. Plain functions turn the setup step and a few model flags into a decision: an
 * advice line, a badge or a kind of banner. The widgets ask those functions again on model changes
 * and redraw from the answer. Buttons and the banner's two polling loops run the operations in
 * FirstRunActions with the model as receiver, so that work outlasts the widget that began it. The
 * loops belong to the banner itself: they start when it is shown, stop when it is hidden, and
 * start afresh when the state they depend on changes.
 */
#include "app/views/first_run/first_run_views.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/base/core/localization.h"
#include "app/base/core/reveal.h"
#include "app/base/design/components.h"
#include "app/base/design/fonts.h"
#include "app/base/design/style.h"
#include "app/base/design/symbols.h"
#include "app/base/design/theme.h"
#include "app/work/first_run/application_move.h"
#include "app/work/first_run/device_access_probe.h"
#include "app/records/first_run/install_location.h"
#include "app/work/first_run/first_run_operations.h"
#include "app/views/first_run/wrapped_text.h"
#include "app/work/jobs/helper_state.h"
#include "app/work/jobs/job_workflow_parts.h"
#include "app/work/wizard/wizard.h"

namespace app {

namespace {

using Step = HelperSetupStep;

// A folder no file manager could show is said as the model's error, over the page.
Task<void> revealItems(AppModel& model) {
  const bool shown = co_await revealFullDiskAccessItems(model);
  if (!shown) model.setGlobalError(revealFailure());
}

// Opening the settings folder runs on a worker, so that a slow file manager does not hold up the
// GUI thread. The model is touched again after the await, back in this coroutine, and not from the
// worker's closure.
Task<void> openDeviceAccessFolder(AppModel& model) {
  const CancellationToken token = co_await current_token();
  std::shared_ptr<const PrivilegedHelperService> service = jobWorkflowParts(model).registration;
  // The closure holds its own shared pointer, so the service stays alive until the worker is done
  // with it. Having no service counts as shown: then there is nothing to open and no error
  // appears.
  auto open = [service]() { return !service || service->openRemovableVolumePrivacySettings(); };
  const bool shown = co_await on_worker(open, token);
  if (!shown) model.setGlobalError(revealFailure());
}

Task<void> moveApplication(AppModel& model) { co_await moveToApplicationsFolder(model); }

// The model's helper update where the application's wiring gave one; else the setup's own
// replacement under the registration flag, so that the button never calls an empty slot.
Task<void> updateHelper(AppModel& model) {
  if (model.operations().updatePrivilegedHelper) {
    co_await model.perform(&AppModel::Operations::updatePrivilegedHelper);
    co_return;
  }
  // The flag is tested and set with no await in between, so a second click cannot slip through and
  // start a second registration. It stays true across the whole await below, which is what
  // disables the buttons and shows the progress bar in the banner.
  if (model.isRegisteringPrivilegedHelper() || !model.installLocation().allowsHelperSetup()) co_return;
  model.setIsRegisteringPrivilegedHelper(true);
  co_await reregisterHelperForSetup(model);
  model.setIsRegisteringPrivilegedHelper(false);
}

// Starts `operation` with the model as its receiver: the model's work goes on when the view
// that asked for it leaves the screen.
TaskHandle startOn(AppModel& model, const FirstRunActions::Operation& operation) {
  // An empty slot starts nothing and gives back a default handle, so a button may be wired to an
  // operation that was left unset.
  if (!operation) return {};
  return start(&model, model.scheduler(), operation(model));
}

// Resolves the theme colour at the moment of the call. The QColor has no tie to the theme
// afterwards, so a label painted with it keeps that colour until its next refresh. The plain tone
// leaves the switch and gets ink, the same answer as a value outside the enum.
QColor colourOf(FirstRunTone tone) {
  switch (tone) {
    case FirstRunTone::secondary: return ReelkeepTheme::ink2().resolve();
    case FirstRunTone::warning: return ReelkeepTheme::warning().resolve();
    case FirstRunTone::ok: return ReelkeepTheme::ok().resolve();
    case FirstRunTone::plain: break;
  }
  return ReelkeepTheme::ink().resolve();
}

void paintText(QLabel& label, FirstRunTone tone) {
  QPalette palette = label.palette();
  palette.setColor(QPalette::WindowText, colourOf(tone));
  label.setPalette(palette);
}

// The size is in logical pixels. Top alignment keeps the symbol beside the first line of a text
// that wraps over several lines. The label has no parent yet; the layout it is added to hands it
// to its widget.
QLabel* symbolLabel(const char* symbol, int size = 16) {
  auto* label = new QLabel;
  label->setPixmap(reelkeepSymbol(QString::fromLatin1(symbol)).pixmap(size, size));
  label->setAlignment(Qt::AlignTop);
  return label;
}

QLabel* wrapped(const QString& text, double size, const ThemeColour& colour) { return wrappedText(text, size, colour); }

QProgressBar* smallProgress() {
  auto* progress = new QProgressBar;
  // Minimum and maximum both 0 put a Qt progress bar in its busy state: it moves without claiming
  // a percentage, as the length of a registration is not known.
  progress->setRange(0, 0);
  progress->setTextVisible(false);
  progress->setFixedSize(48, 6);
  return progress;
}

// A card box: a label row (symbol and title in the display face of 15) above a column,
// leading-aligned, 12 apart.
QVBoxLayout* cardBox(QGroupBox& box, const char* symbol, const QString& title, const ThemeColour& titleColour) {
  // Giving the box to the layout's constructor installs the layout on it, so the box comes to own
  // what is added here and by the caller. The returned column already holds the title row; callers
  // append below it.
  auto* content = new QVBoxLayout(&box);
  content->setSpacing(12);
  auto* label = new QHBoxLayout;
  label->addWidget(symbolLabel(symbol, 18));
  auto* heading = new ThemedLabel(title, titleColour);
  heading->setFont(ReelkeepFont::display(15));
  heading->setWordWrap(true);
  // The stretch of 1 gives the heading the width that the symbol leaves, which it needs to wrap
  // within the card.
  label->addWidget(heading, 1);
  content->addLayout(label);
  return content;
}

QPushButton* button(const QString& text, const char* name) {
  auto* made = new QPushButton(text);
  made->setObjectName(QString::fromLatin1(name));
  made->setAccessibleName(text);
  return made;
}

// Where Reelkeep cannot ask for the administrator's password itself (no pkexec), or may not
// register by itself: the one command an administrator runs as root, selectable and copyable.
QWidget* administratorCommand(const PrivilegedHelperState& state) {
  auto* block = new QWidget;
  block->setObjectName(QStringLiteral("helper-administrator-command"));
  auto* layout = new QVBoxLayout(block);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);
  // The text follows the prompt alone. With pkexec missing, the command is presented as the one
  // way forward; with pkexec present, it is an alternative beside the button, shown for example
  // after a failed attempt.
  layout->addWidget(wrapped(
      !state.administratorPromptAvailable
          ? localized("Op deze computer ontbreekt pkexec, waarmee Reelkeep om het wachtwoord van een beheerder vraagt. "
                      "Laat een beheerder daarom dit commando als root uitvoeren in een terminal en kies daarna "
                      "‘Controleer opnieuw’:")
          : localized("Een beheerder kan de systeemhelper ook zelf registreren: voer dit commando als root uit in een "
                      "terminal en kies daarna ‘Controleer opnieuw’:"),
      12, ReelkeepTheme::ink2()));
  auto* row = new QHBoxLayout;
  auto* line = new QLineEdit(state.registrationCommand);
  line->setObjectName(QStringLiteral("helper-administrator-command-line"));
  line->setReadOnly(true);
  line->setFont(ReelkeepFont::mono(11.5));
  line->setAccessibleName(localized("Commando voor de beheerder"));
  // A line edit given a long text scrolls to its end. Cursor position 0 brings the start of the
  // command into view.
  line->setCursorPosition(0);
  row->addWidget(line, 1);
  auto* copy = button(localized("Kopieer commando"), "helper-administrator-command-copy");
  // The click can come long after the state in the model has been replaced, so the handler keeps
  // its own copy of the command and not the reference.
  const QString command = state.registrationCommand;
  QObject::connect(copy, &QPushButton::clicked, copy, [command] {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(command);
  });
  row->addWidget(copy);
  layout->addLayout(row);
  return block;
}

// What of the administrator's road a box shows depends on.
QString administratorRouteKey(const PrivilegedHelperState& state) {
  // With the prompt available and the command "x" this gives "1|x"; without the prompt, "0|x". The
  // banner puts it in its build key, so a change of either part builds the box again.
  return QString::number(int(state.administratorPromptAvailable)) + u'|' + state.registrationCommand;
}

}  // namespace

FirstRunActions FirstRunActions::standard() {
  FirstRunActions actions;
  actions.setUp = setUpPrivilegedHelper;
  actions.recheck = recheckHelperWhileWaiting;
  actions.refresh = refreshPrivilegedHelperState;
  actions.update = updateHelper;
  actions.move = moveApplication;
  actions.approve = askForApproval;
  actions.reveal = revealItems;
  actions.openDiskAccessSettings = openDeviceAccessFolder;
  // Unlike the slots above, this is no coroutine started on the model but a plain call that
  // returns a bool. The banner runs it on a worker thread, so it must not touch widgets or the
  // model.
  actions.probeDiskAccess = DeviceAccessProbe();
  return actions;
}

// Of the two flags, helperJustAllowed counts only in the unavailable step and connectWindowOpen
// only in the ready step. The texts are returned in Dutch and put through localized() when shown.
// No value means that the row is hidden, as while the state is still being checked.
std::optional<ConnectAdviceLine> connectAdviceLine(Step step, bool helperJustAllowed, bool connectWindowOpen) {
  static constexpr const char* unconfirmed =
      DOVRIN_TEXT("Sluit nu geen schijf aan: Reelkeep bereikt de systeemhelper niet en weet niet of een nieuwe schijf "
      "alleen-lezen wordt geopend. Een schijf die al alleen-lezen is geopend blijft dat tot je hem loskoppelt.");
  switch (step) {
    case Step::checking: return std::nullopt;
    case Step::moveApplication:
    case Step::install:
    case Step::approve:
      return ConnectAdviceLine{"connect-advice-unprotected",
                               DOVRIN_TEXT("Sluit je schijf nog niet aan. Zonder systeemhelper koppelt Linux hem gewoon aan en kan "
                               "het erop schrijven. Is hij al aangesloten, laat hem dan zitten en gebruik hem niet."),
                               "exclamationmark.triangle", FirstRunTone::warning};
    case Step::update:
      return ConnectAdviceLine{"connect-advice-unconfirmed", unconfirmed, "exclamationmark.triangle",
                               FirstRunTone::warning};
    case Step::unavailable:
      // The same step reads in two ways. Shortly after the approval, a helper that cannot be
      // reached is taken to be starting, and the line asks for patience; otherwise it warns that
      // protection is unknown.
      if (helperJustAllowed)
        return ConnectAdviceLine{"connect-advice-starting", DOVRIN_TEXT("De systeemhelper start. Wacht even met aansluiten."),
                                 "hourglass", FirstRunTone::secondary};
      return ConnectAdviceLine{"connect-advice-unconfirmed", unconfirmed, "exclamationmark.triangle",
                               FirstRunTone::warning};
    case Step::ready:
      // A ready helper is not enough to invite the user to connect a disk. Until the connect
      // window is open as well, the line says to wait.
      if (connectWindowOpen)
        return ConnectAdviceLine{"connect-advice-protected",
                                 DOVRIN_TEXT("Sluit je schijf pas nu aan. Schijven die je nu aansluit opent Reelkeep alleen-lezen, "
                                 "zodat Linux er niets op schrijft."),
                                 "lock.shield", FirstRunTone::plain};
      return ConnectAdviceLine{"connect-advice-waiting",
                               DOVRIN_TEXT("Wacht even met aansluiten: Reelkeep zet het alleen-lezen openen van schijven aan."),
                               "hourglass", FirstRunTone::secondary};
  }
  return std::nullopt;
}

// Here update and unavailable share one look, and a helper that just got its approval makes no
// difference. In the ready step a source protection message overrides the reassuring badge: ready
// with a message gives "unprotected", ready without one gives "read-only".
std::optional<ProtectionBadgeLook> protectionBadgeLook(Step step, bool hasSourceProtectionMessage) {
  switch (step) {
    case Step::checking: return std::nullopt;
    case Step::moveApplication:
    case Step::install:
    case Step::approve:
      return ProtectionBadgeLook{"none-yet", DOVRIN_TEXT("Nog geen bescherming"), "lock.open", FirstRunTone::warning};
    case Step::update:
    case Step::unavailable:
      return ProtectionBadgeLook{"unconfirmed", DOVRIN_TEXT("Bescherming niet bevestigd"), "questionmark.circle",
                                 FirstRunTone::warning};
    case Step::ready:
      if (hasSourceProtectionMessage)
        return ProtectionBadgeLook{"unprotected", DOVRIN_TEXT("Schijf niet beschermd"), "lock.open", FirstRunTone::warning};
      // The null symbol is a signal to ProtectionBadge::refresh(), which then draws a dot and uses
      // the monospaced font. Code that reads the symbol must test for null first.
      return ProtectionBadgeLook{"read-only", DOVRIN_TEXT("Bron alleen-lezen"), nullptr, FirstRunTone::ok};
  }
  return std::nullopt;
}

// ---- FullDiskAccessCard ----

FullDiskAccessCard::FullDiskAccessCard(AppModel& model, bool beforeSearch, FirstRunActions actions, QWidget* parent)
    : QGroupBox(parent), model_(model), beforeSearch_(beforeSearch), actions_(std::move(actions)) {
  // The flag picks between two uses of the card: a step before the search, which moves on by
  // itself, and a notice that access is lacking, after which the user searches again. The object
  // name tells the two apart.
  setObjectName(beforeSearch_ ? QStringLiteral("full-disk-access-step") : QStringLiteral("full-disk-access-needed"));
  QVBoxLayout* content =
      cardBox(*this, "lock.shield",
              beforeSearch_ ? localized("Laatste stap: toegang tot schijven") : localized("Toegang tot schijven nodig"),
              beforeSearch_ ? ReelkeepTheme::ink() : ReelkeepTheme::warning());
  content->addWidget(wrapped(
      beforeSearch_
          ? localized("Nog één stap: de systeemhelper leest je schijf als root, maar systemd kan zijn dienst van "
                      "schijven afschermen. Reelkeep kijkt of de dienst schijven mag lezen. Dit scherm gaat vanzelf "
                      "verder zodra het is gelukt.")
          : localized("Linux laat de systeemhelper je schijf nog niet rechtstreeks lezen: systemd schermt zijn dienst "
                      "af van schijven. Laat een beheerder dat opheffen en zoek daarna opnieuw."),
      12, ReelkeepTheme::ink2()));

  // A numbered item: the symbol, then a column that takes the rest of the width (so that its
  // texts wrap to it).
  const auto item = [content](const char* symbol, QWidget* body) {
    auto* row = new QHBoxLayout;
    row->addWidget(symbolLabel(symbol), 0, Qt::AlignTop);
    row->addWidget(body, 1);
    content->addLayout(row);
  };
  const auto column = [] {
    // Both the widget and its layout are handed back: the caller fills the layout, then gives the
    // widget to item(), which places it in the card and so gives it a parent.
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    return std::pair(body, layout);
  };

  auto [first, firstLayout] = column();
  auto* open = button(localized("Toon de instellingen van de systeemhelper"), "full-disk-access-open-settings");
  connect(open, &QPushButton::clicked, this, [this] { startOn(model_, actions_.openDiskAccessSettings); });
  firstLayout->addWidget(open, 0, Qt::AlignLeading);
  item("1.circle", first);

  auto [second, secondLayout] = column();
  auto* reveal = button(localized("Toon Reelkeep in bestandsbeheer"), "full-disk-access-reveal");
  connect(reveal, &QPushButton::clicked, this, [this] { startOn(model_, actions_.reveal); });
  secondLayout->addWidget(reveal, 0, Qt::AlignLeading);
  secondLayout->addWidget(wrapped(
      localized("In de map die de eerste knop toont, zet een beheerder in de aanvulling op "
                "com.dovrin.privileged-helper.service PrivateDevices=no en DeviceAllow=block-* r, of haalt hij "
                "DevicePolicy=closed of strict weg, en voert hij daarna als root systemctl daemon-reload uit. De "
                "systeemhelper is DovrinPrivilegedHelper in Contents/Library/LaunchServices van Reelkeep; dovrin leest "
                "de schijf. Verplaats niets uit Reelkeep naar een andere map."),
      10.5, ReelkeepTheme::ink2()));
  item("2.circle", second);

  auto [third, thirdLayout] = column();
  thirdLayout->addWidget(wrapped(
      beforeSearch_ ? localized("Reelkeep ziet de wijziging vanzelf; opnieuw openen is niet nodig. Daarna kun je zoeken.")
                    : localized("Zoek daarna opnieuw; Reelkeep hoeft daarvoor niet opnieuw te starten."),
      12, ReelkeepTheme::ink()));
  auto* retry = new QHBoxLayout;
  auto* stillNot = new ThemedLabel(localized("Werkt het daarna nog niet?"), ReelkeepTheme::ink2());
  stillNot->setFont(ReelkeepFont::ui(10.5));
  retry->addWidget(stillNot, 0, Qt::AlignVCenter);
  restart_ = button(localized("Herstart systeemhelper"), "full-disk-access-restart-helper");
  setControlSize(*restart_, ControlSize::small);
  // Restarting is done by the update operation, which in the standard set replaces the helper's
  // registration. That is why this button follows the registration flag in refresh().
  connect(restart_, &QPushButton::clicked, this, [this] { startOn(model_, actions_.update); });
  retry->addWidget(restart_);
  retry->addStretch();
  thirdLayout->addLayout(retry);
  item("3.circle", third);

  if (beforeSearch_) {
    auto* done = button(localized("Dit heb ik gedaan"), "full-disk-access-done");
    setButtonKind(*done, ButtonKind::link);
    done->setFont(ReelkeepFont::ui(10.5));
    // Takes the user's word without a probe. Setting the flag makes bannerContent() stop asking
    // for this card and ends the banner's watch on disk access, just as a successful probe does.
    connect(done, &QPushButton::clicked, this, [this] { model_.setFullDiskAccessDone(true); });
    content->addWidget(done, 0, Qt::AlignLeading);
  }
  // The registration flag is the one property followed, because the card's texts are fixed when it
  // is built and just the restart button changes afterwards.
  model_.subscribe({AppModel::Property::isRegisteringPrivilegedHelper}, this, [this] { refresh(); });
  refresh();
}

void FullDiskAccessCard::refresh() { restart_->setEnabled(!model_.isRegisteringPrivilegedHelper()); }

// ---- ConnectAdvice ----

ConnectAdvice::ConnectAdvice(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  symbol_ = new QLabel;
  symbol_->setAlignment(Qt::AlignTop);
  text_ = new QLabel;
  text_->setFont(ReelkeepFont::ui(12));
  text_->setWordWrap(true);
  layout->addWidget(symbol_, 0, Qt::AlignTop);
  layout->addWidget(text_, 1);
  using P = AppModel::Property;
  model_.subscribe({P::privilegedHelperState, P::privilegedHelperRequiresUpdate, P::installLocation,
                    P::helperAllowedAt, P::connectWindowOpen,
                    // The starting line ends 30 s after the approval, with no change of its own: the
                    // banner's recheck every 2 s toggles this row and so redraws the line.
                    P::isRefreshingPrivilegedHelper},
                   this, [this] { refresh(); });
  refresh();
}

// Empty while the row is hidden; otherwise the identifier of the line on screen, as line_ is
// replaced at the start of each refresh.
QString ConnectAdvice::shownIdentifier() const {
  return line_ ? QString::fromLatin1(line_->identifier) : QString();
}

void ConnectAdvice::refresh() {
  line_ = connectAdviceLine(model_.helperSetupStep(), model_.helperJustAllowed(), model_.connectWindowOpen());
  if (!line_) {
    // Clears the name along with hiding the row, so that a search by object name does not find the
    // advice shown before.
    setObjectName(QString());
    setHidden(true);
    return;
  }
  setObjectName(QString::fromLatin1(line_->identifier));
  symbol_->setPixmap(reelkeepSymbol(QString::fromLatin1(line_->symbol)).pixmap(16, 16));
  text_->setText(localized(line_->dutch));
  paintText(*text_, line_->tone);
  setAccessibleName(text_->text());
  // Showing a widget that has no parent would open it as a window of its own. A row that is not
  // yet in a layout therefore leaves its visibility alone; this matters for the refresh in the
  // constructor.
  if (parentWidget() != nullptr) setHidden(false);
}

// ---- ProtectionBadge ----

ProtectionBadge::ProtectionBadge(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(7);
  symbol_ = new QLabel;
  text_ = new QLabel;
  layout->addWidget(symbol_);
  layout->addWidget(text_);
  layout->addStretch();
  using P = AppModel::Property;
  // These are the inputs of the badge's look. The approval time and the connect window, which the
  // advice row does follow, are left out because protectionBadgeLook() does not take them.
  model_.subscribe({P::privilegedHelperState, P::privilegedHelperRequiresUpdate, P::installLocation,
                    P::sourceProtectionMessage},
                   this, [this] { refresh(); });
  refresh();
}

QString ProtectionBadge::shownRow() const { return look_ ? QString::fromLatin1(look_->row) : QString(); }
// Hiding the badge leaves the old words in the label, so the look is tested first; a hidden badge
// reports an empty text.
QString ProtectionBadge::text() const { return look_ ? text_->text() : QString(); }

void ProtectionBadge::refresh() {
  // Only the presence of the message counts here, not its wording: the badge shows its own fixed
  // text.
  look_ = protectionBadgeLook(model_.helperSetupStep(), model_.sourceProtectionMessage().has_value());
  if (!look_) {
    setHidden(true);
    return;
  }
  setObjectName(QStringLiteral("protection-badge-") + QString::fromLatin1(look_->row));
  text_->setText(localized(look_->dutch));
  paintText(*text_, look_->tone);
  if (look_->symbol != nullptr) {
    symbol_->setPixmap(reelkeepSymbol(QString::fromLatin1(look_->symbol)).pixmap(14, 14));
    paintText(*symbol_, look_->tone);
    // The same label serves both branches, so each sets the font. Without this line a badge that
    // had been ready would keep the monospaced font after changing to a warning.
    text_->setFont(font());  // the surrounding font
  } else {
    // The ready badge: a filled dot of 6 in ok before the monospaced text.
    const qreal ratio = devicePixelRatioF();
    // The pixmap is sized in device pixels and then told its ratio, so that the drawing below can
    // use logical units. At a ratio of 2 it is 12 by 12 pixels, and the 6 by 6 ellipse fills it
    // sharply.
    QPixmap dot(QSize(6, 6) * ratio);
    dot.setDevicePixelRatio(ratio);
    // A new QPixmap has undefined contents; without this fill, the corners around the dot could
    // show stray pixels.
    dot.fill(Qt::transparent);
    QPainter painter(&dot);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colourOf(FirstRunTone::ok));
    painter.drawEllipse(QRectF(0, 0, 6, 6));
    // Ends the painting before the pixmap is handed to the label, since a pixmap should not be
    // copied while a painter is active on it.
    painter.end();
    symbol_->setPixmap(dot);
    text_->setFont(ReelkeepFont::mono(11.5));
    // Replaces the ok tone set further up. In this look the dot carries the colour and the text
    // stays plain.
    paintText(*text_, FirstRunTone::plain);
  }
  // One accessible element, named by its text.
  setAccessibleName(text_->text());
  if (parentWidget() != nullptr) setHidden(false);
}

// ---- HelperReadinessBanner ----

BannerContent bannerContent(const AppModel& model) {
  // The first match wins, so the order is the rule. An enabled helper with an issue gets the
  // update box and not the general issue box; a helper awaiting approval gets the approval box
  // even when there is an issue too.
  const Step step = model.helperSetupStep();
  const auto& state = model.privilegedHelperState();
  if (step == Step::moveApplication) return BannerContent::move;
  // Comes before the tests on the issue, so that a failed installation keeps the install box,
  // which shows the issue itself. refresh() and rebuild() dereference the helper state for this
  // content, so the install step must not occur without a state in the model.
  if (step == Step::install) return BannerContent::install;
  if (model.privilegedHelperRequiresUpdate()) return BannerContent::update;
  if (state && state->registrationStatus == PrivilegedHelperRegistrationStatus::enabled &&
      model.privilegedHelperIssue())
    return BannerContent::update;
  if (state && state->registrationStatus == PrivilegedHelperRegistrationStatus::requiresApproval)
    return BannerContent::approval;
  if (model.privilegedHelperIssue()) return BannerContent::helperIssue;
  // Comes last, as disk access matters once the helper works. When access is already known to be
  // denied, this banner stays empty and does not offer the step.
  if (step == Step::ready && !model.fullDiskAccessDone() && !diskAccessDenied(model))
    return BannerContent::diskAccessCard;
  return BannerContent::nothing;
}

HelperReadinessBanner::HelperReadinessBanner(AppModel& model, FirstRunActions actions, QWidget* parent)
    : QWidget(parent), model_(model), actions_(std::move(actions)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // Listens to the general change signal, because the content depends on many properties. That
  // stays cheap: refresh() compares a key and leaves the box alone when nothing visible differs.
  connect(&model_, &AppModel::changed, this, [this] { refresh(); });
  if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
      if (state == Qt::ApplicationActive) applicationBecameActive();
    });
  }
  // Builds the first box. The loops do not start here, as the banner is not visible yet;
  // showEvent() starts them.
  refresh();
}

// Both loops are member coroutines that reach the model and the actions through this object, so
// they are cancelled before its members go.
HelperReadinessBanner::~HelperReadinessBanner() { stopLoops(); }

void HelperReadinessBanner::applicationBecameActive() {
  // Coming back to the window is a likely moment for news, for instance after an administrator ran
  // the command in a terminal. Before the bootstrap is complete there is no recheck.
  if (model_.bootstrapCompleted()) startOn(model_, actions_.recheck);
}

void HelperReadinessBanner::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  restartLoops(/*force=*/true);
}

void HelperReadinessBanner::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  stopLoops();
}

void HelperReadinessBanner::stopLoops() {
  waiting_.cancel();
  watching_.cancel();
  // Forgetting the triggers as well makes the next comparison in restartLoops() come out as
  // changed. If they were kept, a cancelled loop could pass for a running one.
  waitingTrigger_.reset();
  watchTrigger_.reset();
}

void HelperReadinessBanner::restartLoops(bool force) {
  if (!force && !isVisible()) return;
  const Step step = model_.helperSetupStep();
  const std::pair waiting{step, model_.bootstrapCompleted()};
  // Restarts the wait only when the step or the bootstrap flag differs from what the loop was
  // started for. refresh() calls this on every model change, including those caused by the loop's
  // own recheck; without the comparison, the loop would keep cancelling itself. From approve to
  // approve it runs on; from approve to unavailable it starts again.
  if (force || waitingTrigger_ != waiting) {
    waiting_.cancel();
    waitingTrigger_ = waiting;
    // Started whatever the step is: waitForApproval() returns at once for a step that needs no
    // waiting, so the list of waiting steps is kept in one place.
    waiting_ = start(this, model_.scheduler(), waitForApproval());
  }
  const bool watch = step == Step::ready && !model_.fullDiskAccessDone();
  if (force || watchTrigger_ != watch) {
    watching_.cancel();
    watchTrigger_ = watch;
    watching_ = start(this, model_.scheduler(), watchDiskAccess());
  }
}

Task<void> HelperReadinessBanner::waitForApproval() {
  if (!model_.bootstrapCompleted()) co_return;
  const Step step = model_.helperSetupStep();
  // The install step waits too: an administrator may register the helper in a terminal.
  if (step != Step::install && step != Step::approve && step != Step::unavailable) co_return;
  const CancellationToken token = co_await current_token();
  // Ready is the only step tested here. A change to another step is handled from outside:
  // refresh() sees the new step and restartLoops() cancels this run.
  while (!token.cancelled() && model_.helperSetupStep() != Step::ready) {
    // Sleeps before the first recheck, so that showing the banner or changing step does not set
    // off a check by itself. A false answer ends the loop without another recheck.
    const bool slept = co_await sleep_for(actions_.interval);
    if (!slept) co_return;
    // The recheck runs on the model, so that it finishes whatever becomes of this banner.
    const TaskHandle recheck = startOn(model_, actions_.recheck);
    // Waiting for the recheck keeps this loop from piling up checks: the next interval begins when
    // the last one has ended, however long it took.
    co_await recheck;
  }
}

Task<void> HelperReadinessBanner::watchDiskAccess() {
  if (model_.helperSetupStep() != Step::ready || model_.fullDiskAccessDone()) co_return;
  const CancellationToken token = co_await current_token();
  // The probe is copied into the coroutine, so the worker does not depend on the banner's member.
  // Without a probe there is no watch, and the card's own button remains as the way on.
  std::function<bool()> probe = actions_.probeDiskAccess;
  if (!probe) co_return;
  while (!token.cancelled() && !model_.fullDiskAccessDone()) {
    // Probes first and sleeps afterwards, the reverse of waitForApproval(): where access is
    // already granted, the card goes away without waiting out an interval.
    const bool granted = co_await on_worker(probe, token);
    // An answer that arrives after the watch ended changes nothing.
    if (token.cancelled()) co_return;
    if (granted) {
      model_.setFullDiskAccessDone(true);
      co_return;
    }
    const bool slept = co_await sleep_for(actions_.interval);
    if (!slept) co_return;
  }
}

void HelperReadinessBanner::run(const FirstRunActions::Operation& operation) { startOn(model_, operation); }

// Rebuilding replaces the buttons and so loses focus and pressed state. The key gathers what the
// chosen box shows, and an equal key leaves the existing widgets in place.
void HelperReadinessBanner::refresh() {
  const BannerContent content = bannerContent(model_);
  // What the box's look depends on; it is built again only when that changes.
  QString key = QString::number(int(content));
  const bool registering = model_.isRegisteringPrivilegedHelper();
  const QString issue = model_.privilegedHelperIssue().value_or(QString());
  switch (content) {
    case BannerContent::move:
      // The last character is 0 at rest and 1 while a move runs, so the box is built again when a
      // move starts and when it ends, even if the model has not changed.
      key += u'|' + model_.moveToApplicationsIssue().value_or(QString()) + (moving_.finished() ? u'0' : u'1');
      break;
    case BannerContent::install: {
      const PrivilegedHelperState& state = *model_.privilegedHelperState();
      // Idle, permitted, with a prompt, the command "x" and no issue, this adds "|0|1|1|x|"; once
      // a registration starts it becomes "|1|1|1|x|", and the rebuilt box has a disabled button
      // and a progress bar. The free texts are appended and not passed to arg(), so a percent sign
      // in them is left as it is.
      key += QStringLiteral("|%1|%2|").arg(int(registering)).arg(int(state.registrationPermittedByBuild)) +
             administratorRouteKey(state) + u'|' + issue;
      break;
    }
    case BannerContent::update:
      key += QStringLiteral("|%1|%2|").arg(int(registering)).arg(int(model_.privilegedHelperRequiresUpdate())) + issue;
      break;
    case BannerContent::helperIssue: key += u'|' + issue; break;
    case BannerContent::approval: key += u'|' + administratorRouteKey(*model_.privilegedHelperState()); break;
    // Nothing is added for the disk access card, because it follows the registration flag through
    // its own subscription.
    case BannerContent::diskAccessCard:
    case BannerContent::nothing: break;
  }
  if (builtFor_ != key) {
    builtFor_ = key;
    content_ = content;
    rebuild(content);
  }
  // Runs even when the box stays the same, since the loops hang on other things than the look: the
  // bootstrap can complete without changing the box, and the wait must start then.
  restartLoops(/*force=*/false);
}

void HelperReadinessBanner::rebuild(BannerContent content) {
  if (box_ != nullptr) {
    // Later: the box may be inside the click that changed the model. Off the banner at once.
    box_->hide();
    box_->setParent(nullptr);
    box_->deleteLater();
    box_ = nullptr;
  }
  const bool registering = model_.isRegisteringPrivilegedHelper();
  const std::optional<QString>& issue = model_.privilegedHelperIssue();
  const auto row = [] {
    return new QHBoxLayout;
  };
  const auto progressWhileRegistering = [registering](QHBoxLayout* into) {
    if (registering) into->addWidget(smallProgress());
  };
  QGroupBox* box = nullptr;
  switch (content) {
    // Returns with box_ null and the layout empty, which is how the banner takes up no room.
    case BannerContent::nothing: return;
    case BannerContent::diskAccessCard: box_ = new FullDiskAccessCard(model_, true, actions_); break;
    case BannerContent::move: {
      box = new QGroupBox;
      box->setObjectName(QStringLiteral("helper-move-application"));
      QVBoxLayout* layout =
          cardBox(*box, "arrow.down.app", localized("Installeer Reelkeep eerst op zijn vaste plek"), ReelkeepTheme::ink());
      layout->addWidget(wrapped(
          localized("Reelkeep draait nu vanaf een plek die niet alleen een beheerder kan wijzigen, of vanaf een "
                    "andere schijf. systemd start de systeemhelper als root, dus vanaf daar kan hij niet worden "
                    "geïnstalleerd of bijgewerkt. Reelkeep kan zichzelf naar %@ kopiëren, met het wachtwoord van een "
                    "beheerder (pkexec), en daar opnieuw openen.",
                    installFolderText()),
          12, ReelkeepTheme::ink2()));
      auto* move = button(localized("Installeer en open opnieuw"), "helper-move-application-button");
      setButtonKind(*move, ButtonKind::primary);
      // One move at a time: the copy asks an administrator and may take a while.
      move->setEnabled(moving_.finished());
      connect(move, &QPushButton::clicked, this, [this] {
        // The enabled state dates from when the box was built, so the handler asks again before it
        // starts a second move.
        if (!moving_.finished()) return;
        moving_ = startOn(model_, actions_.move);
        // Called directly because moving_ belongs to the banner and sends no change signal. It
        // replaces the box that holds the clicked button; that box is deleted later, so the rest
        // of this handler can still run.
        refresh();
        if (!moving_.finished()) {
          // Enabled again once the move has ended (it relaunches or says why not).
          auto* self = this;
          const TaskHandle moving = moving_;
          // Takes the banner and the handle as parameters and captures nothing. A coroutine lambda
          // reads its captures from the lambda object, which is gone when this handler returns,
          // while parameters are kept in the coroutine's own frame.
          auto watch = [](HelperReadinessBanner* banner, TaskHandle handle) -> Task<void> {
            co_await handle;
            banner->refresh();
          };
          start(self, model_.scheduler(), watch(self, moving));
        }
      });
      layout->addWidget(move, 0, Qt::AlignLeading);
      if (const auto& moveIssue = model_.moveToApplicationsIssue()) {
        auto* text = wrapped(*moveIssue, 10.5, ReelkeepTheme::warning());
        text->setObjectName(QStringLiteral("helper-move-application-issue"));
        layout->addWidget(text);
      }
      break;
    }
    case BannerContent::install: {
      box = new QGroupBox;
      box->setObjectName(QStringLiteral("helper-install"));
      QVBoxLayout* layout =
          cardBox(*box, "lock.shield", localized("Eerst: de systeemhelper installeren"), ReelkeepTheme::ink());
      layout->addWidget(wrapped(
          localized("Reelkeep heeft een systeemhelper nodig om je schijf alleen-lezen te openen en rechtstreeks te "
                    "lezen. Reelkeep registreert hem bij systemd, dat hem als root start wanneer Reelkeep hem nodig "
                    "heeft; pkexec vraagt daarvoor om het wachtwoord van een beheerder. Doe dit voordat je de schijf "
                    "aansluit: tot de helper werkt, koppelt Linux een aangesloten schijf gewoon aan en kan het erop "
                    "schrijven."),
          12, ReelkeepTheme::ink2()));
      const PrivilegedHelperState& state = *model_.privilegedHelperState();
      const bool permitted = state.registrationPermittedByBuild;
      if (!permitted) {
        auto* refused = wrapped(localized("Deze build staat geen helperregistratie toe."), 10.5, ReelkeepTheme::ink2());
        refused->setObjectName(QStringLiteral("helper-install-not-permitted"));
        layout->addWidget(refused);
      }
      // An administrator may always register by hand; the command is shown where the password
      // cannot be asked for, the build may not register by itself, or the attempt failed.
      if (!state.administratorPromptAvailable || !permitted || issue) layout->addWidget(administratorCommand(state));
      auto* buttons = row();
      // The button appears only where pressing it can work: the build may register and a password
      // can be asked for. In the other cases the command above is the route, with the check button
      // to pick up the result.
      if (permitted && state.administratorPromptAvailable) {
        auto* install = button(localized("Installeer systeemhelper"), "helper-install-button");
        setButtonKind(*install, ButtonKind::primary);
        install->setEnabled(!registering);
        connect(install, &QPushButton::clicked, this, [this] { run(actions_.setUp); });
        buttons->addWidget(install);
        progressWhileRegistering(buttons);
      }
      // A registration made outside Reelkeep (an administrator in a terminal) shows at once.
      auto* again = button(localized("Controleer opnieuw"), "helper-check-again");
      connect(again, &QPushButton::clicked, this, [this] { run(actions_.refresh); });
      buttons->addWidget(again);
      buttons->addStretch();
      layout->addLayout(buttons);
      if (issue) layout->addWidget(new ReelkeepDiagnostic(*issue));
      break;
    }
    case BannerContent::update: {
      box = new QGroupBox;
      box->setObjectName(QStringLiteral("helper-update-required"));
      QVBoxLayout* layout = cardBox(*box, "arrow.triangle.2.circlepath", localized("Systeemhelper bijwerken"),
                                    ReelkeepTheme::ink());
      layout->addWidget(wrapped(
          model_.privilegedHelperRequiresUpdate()
              ? localized("Deze app en de actieve systeemhelper horen niet bij elkaar. Werk de helper bij voordat je "
                          "verdergaat. Je scans en herstelbestanden blijven bewaard.")
              : localized("De systeemhelper antwoordt niet zoals deze versie verwacht. Is Reelkeep net bijgewerkt of "
                          "verplaatst, kies dan ‘Werk systeemhelper bij’. Heb je hem net toegestaan, dan gaat dit "
                          "scherm vanzelf verder."),
          12, ReelkeepTheme::ink2()));
      auto* buttons = row();
      auto* update = button(localized("Werk systeemhelper bij"), "helper-update-button");
      setButtonKind(*update, ButtonKind::primary);
      update->setEnabled(!registering);
      connect(update, &QPushButton::clicked, this, [this] { run(actions_.update); });
      buttons->addWidget(update);
      progressWhileRegistering(buttons);
      auto* again = button(localized("Controleer opnieuw"), "helper-check-again");
      connect(again, &QPushButton::clicked, this, [this] { run(actions_.refresh); });
      buttons->addWidget(again);
      buttons->addStretch();
      layout->addLayout(buttons);
      if (issue) layout->addWidget(new ReelkeepDiagnostic(*issue));
      break;
    }
    case BannerContent::approval: {
      box = new QGroupBox;
      QVBoxLayout* layout = cardBox(*box, "lock.shield", localized("Toestemming nodig"), ReelkeepTheme::ink());
      layout->addWidget(wrapped(
          localized("De systeemhelper staat op zijn plek, maar systemd heeft hem nog niet aangezet. Zet hem aan; "
                    "pkexec vraagt daarbij om het wachtwoord van een beheerder. Dit scherm gaat vanzelf verder zodra "
                    "dat is gebeurd."),
          12, ReelkeepTheme::ink2()));
      const PrivilegedHelperState& state = *model_.privilegedHelperState();
      // Registering again switches the units on: without pkexec, by the administrator's command.
      if (!state.administratorPromptAvailable) layout->addWidget(administratorCommand(state));
      auto* buttons = row();
      if (state.administratorPromptAvailable) {
        auto* open = button(localized("Zet systeemhelper aan"), "helper-approval-open");
        connect(open, &QPushButton::clicked, this, [this] { run(actions_.approve); });
        buttons->addWidget(open);
      }
      // Shown without regard to a running registration, unlike in the install and update boxes:
      // here the user or an administrator still has to act, and the wait lasts until then.
      buttons->addWidget(smallProgress());
      auto* waiting = new ThemedLabel(localized("Wachten op je toestemming…"), ReelkeepTheme::ink2());
      waiting->setFont(ReelkeepFont::ui(10.5));
      buttons->addWidget(waiting);
      buttons->addStretch();
      layout->addLayout(buttons);
      break;
    }
    case BannerContent::helperIssue: {
      // A plain widget without a card's frame or title. As it is no QGroupBox, it is put in box_
      // directly, past the local pointer used by the framed boxes.
      auto* plain = new QWidget;
      auto* layout = new QVBoxLayout(plain);
      layout->setContentsMargins(0, 0, 0, 0);
      layout->setSpacing(8);
      auto* label = row();
      label->addWidget(symbolLabel("exclamationmark.triangle"));
      auto* text = new QLabel(localized("De systeemhelper is nog niet beschikbaar."));
      text->setFont(ReelkeepFont::ui(12));
      text->setWordWrap(true);
      label->addWidget(text, 1);
      layout->addLayout(label);
      layout->addWidget(new ReelkeepDiagnostic(issue.value_or(QString())));
      auto* again = button(localized("Controleer opnieuw"), "helper-check-again");
      connect(again, &QPushButton::clicked, this, [this] { run(actions_.refresh); });
      layout->addWidget(again, 0, Qt::AlignLeading);
      box_ = plain;
      break;
    }
  }
  // The disk access card and the plain issue row have already set box_ and leave the local pointer
  // null; the test keeps this line from wiping them.
  if (box != nullptr) box_ = box;
  // The cast relies on the constructor having installed a QVBoxLayout. Adding the box makes it a
  // child of the banner, which the next rebuild undoes before deleting it.
  static_cast<QVBoxLayout*>(layout())->addWidget(box_);
}

}  // namespace app
