/*
 * Builds the settings, about and help windows. What the views show comes from a SupportViewSources
 * and the app model, and what their buttons do goes through a SupportViewActions; each has a
 * standard() that fills it from the running system. The settings and about views keep a reference
 * to the model, which must outlive them, and redraw in refresh() when a subscribed property
 * changes. Their constructors end with one refresh() for the first texts, so every widget it
 * touches must exist by then. Help takes no model and stays as built. The window functions at the
 * end add title and size and give the caller ownership.
 */
#include "app/views/first_run/support_views.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QScrollBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "app/base/core/bidi_text.h"
#include "app/base/core/main_bundle.h"
#include "app/base/core/resources.h"
#include "app/base/core/user_data_folder.h"
#include "app/base/design/components.h"
#include "app/base/design/fonts.h"
#include "app/base/design/middle_elided_label.h"
#include "app/base/design/style.h"
#include "app/base/design/symbols.h"
#include "app/base/design/theme.h"
#include "app/base/design/wrapping_text.h"
#include "app/work/first_run/application_move.h"
#include "app/work/first_run/first_run_operations.h"
#include "app/records/first_run/blackmagic_runtime.h"
#include "app/records/updates/software_update.h"
#include "app/views/first_run/uninstall_section.h"
#include "app/clients/helper/privileged_helper_service.h"
#include "app/views/jobs/job_badges.h"
#include "app/views/jobs/trust_summary.h"
#include "app/views/jobs/view_parts.h"
#include "app/work/jobs/new_job_form.h"

namespace app {

namespace {

using Status = PrivilegedHelperRegistrationStatus;

// The notices file's name among the resources.
constexpr const char* kNoticesName = "OpenSourceNotices";

// Returns a label without a parent; the layout it is added to supplies one. The plain text format
// makes a path or version that contains "<" appear letter for letter, where QLabel would otherwise
// try to detect rich text.
QLabel* textLabel(const QString& text, const QFont& font, bool secondary) {
  QLabel* label = secondary ? new ThemedLabel(text, StandardColours::secondary()) : new QLabel(text);
  label->setTextFormat(Qt::PlainText);
  label->setFont(font);
  label->setWordWrap(true);
  return label;
}

// A path shown as it is: a bound on the lines a long one takes.
void limitLines(QLabel& label, int lines) {
  // The font is read here, so setFont must come first, and a later change of font does not move
  // the bound. For a line spacing of 15.4 and 3 lines, 46.2 rounds up to 47, and 2 more gives a
  // maximum of 49 pixels.
  label.setMaximumHeight(int(std::ceil(QFontMetricsF(label.font()).lineSpacing() * lines)) + 2);
}

// An action that was left empty gives an empty handle instead of a call on an empty std::function,
// which would throw. The first argument to start is the model, whereas the reveal task, which
// writes to a label of the settings view, passes that view.
TaskHandle startOn(AppModel& model, const SupportViewActions::Operation& operation) {
  if (!operation) return {};
  return start(&model, model.scheduler(), operation(model));
}

// The file manager is asked over the session bus, which may take its time: off the GUI thread.
// A failure is said under the buttons until the next reveal answers.
Task<void> revealOnWorker(ShowInFileManager reveal, std::filesystem::path path, QLabel* failure) {
  // The function and the path are parameters by value because the coroutine outlives the click
  // handler that called it. The label is a bare pointer and has to stay alive until the task has
  // ended.
  const CancellationToken token = co_await current_token();
  // Copies what the worker needs, so the call on the other thread touches no widget. The label is
  // changed only after the await, in the coroutine itself.
  auto call = [reveal, path]() { return reveal(path); };
  const bool shown = co_await on_worker(call, token);
  // Success also clears the text of an earlier failure, so a message never stays beside a reveal
  // that worked.
  failure->setText(shown ? QString() : revealFailure());
  failure->setVisible(!shown);
}

// Whether the path lies below the root, compared element by element and not as text: for the root
// /data/app the path /data/app/work counts, but /data/application does not, although it starts
// with the same letters. An empty root contains nothing.
bool within(const std::filesystem::path& path, const std::filesystem::path& root) {
  if (root.empty()) return false;
  // Normalising resolves "." and ".." in the text alone: /data/app/../other becomes /data/other
  // and so falls outside /data/app. The disk is not consulted and symbolic links are not followed.
  const std::filesystem::path folder = path.lexically_normal();
  const std::filesystem::path base = root.lexically_normal();
  // The form of std::mismatch with both ends stops at the shorter range, so a path with fewer
  // elements than the root is not read past its end.
  auto [rootEnd, pathAt] = std::mismatch(base.begin(), base.end(), folder.begin(), folder.end());
  // A trailing separator of the root leaves an empty last element.
  while (rootEnd != base.end() && rootEnd->empty()) ++rootEnd;
  // The whole root must have matched and the path must have an element left. For /data/app against
  // /data/app both ranges are used up, so the root does not count as lying within itself.
  return rootEnd == base.end() && pathAt != folder.end();
}

}  // namespace

// Collects the facts once, when it is called: a view keeps this copy and does not see later
// changes to the plain values. The runtime version is the exception, being a function that is
// asked again when needed.
SupportViewSources SupportViewSources::standard() {
  const MainBundle& bundle = MainBundle::current();
  SupportViewSources sources;
  sources.information = BundleInformation::from(bundle.information);
  const PrivilegedHelperService service = PrivilegedHelperService::system();
  sources.engineeringBuild = service.usesEngineeringRegistrationOverride();
  sources.registrationPermitted = service.registrationPermittedByBuild();
  sources.updatesConfigured = SoftwareUpdate::configuredInBuild();
  sources.notices = AppResources::url(kNoticesName, "txt");
  // The parent of the user data folder, not the folder itself, so a workspace in that folder or in
  // one beside it is also named in words by workspaceText.
  sources.dataRoot = userDataFolder().parent_path();
  // Kept as a function so that AboutView::refresh asks anew each time; a runtime installed while
  // the program runs is then seen at the next refresh.
  sources.installedRuntimeVersion = [] { return BlackmagicRuntime::installedVersion(BlackmagicRuntime::framework()); };
  return sources;
}

// Fills in the real operations. The views test an action before they call it, so a caller may
// leave one empty and its button then does nothing. The banner's own actions are not set here and
// keep their default.
SupportViewActions SupportViewActions::standard() {
  SupportViewActions actions;
  // The app:: is needed: inside this class the plain name finds the member chooseWorkspace, which
  // hides the free function.
  actions.chooseWorkspace = [](AppModel& model) { app::chooseWorkspace(model); };
  actions.reveal = showInFileManager;
  // The button's result does not come back through this task's value: the settings view learns of
  // it when the model announces its helper state or its registering flag.
  actions.registerHelper = [](AppModel& model) { return model.perform(&AppModel::Operations::registerPrivilegedHelper); };
  actions.approve = askForApproval;
  actions.refresh = [](AppModel& model) { return model.perform(&AppModel::Operations::refreshPrivilegedHelperState); };
  actions.open = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  return actions;
}

// Three cases: no workspace, a folder below the data root, which is described in words, and any
// other place, which is shown as its path. A URL that is not a local file is shown in full, scheme
// included.
QString workspaceText(const std::optional<QUrl>& workspace, const std::filesystem::path& dataRoot) {
  if (!workspace) return localized("Geen werkmap beschikbaar");
  const QString path = workspace->isLocalFile() ? workspace->toLocalFile() : workspace->toString();
  if (within(std::filesystem::path(path.toStdString()), dataRoot))
    return localized("De standaardmap van Reelkeep op deze computer");
  // A path keeps its left-to-right order, also inside an interface that runs from right to left.
  return leftToRight(path);
}

// No state at all means that the helper has not been asked yet, which is a different answer from a
// state that says it is not registered.
QString helperStatusText(const std::optional<PrivilegedHelperState>& state) {
  if (!state) return localized("Niet geladen");
  switch (state->registrationStatus) {
    case Status::notRegistered: return localized("Niet geregistreerd");
    case Status::enabled: return localized("Ingeschakeld");
    case Status::requiresApproval: return localized("Goedkeuring vereist");
    // Leaves the switch to share the return below it. With no default label, a compiler that warns
    // about unhandled enumerators can point here when a status is added.
    case Status::notFound: break;
  }
  return localized("Registratie nodig");
}

QPushButton* supportLinkButton(const QString& address, const std::function<void(const QUrl&)>& open) {
  auto* link = new QPushButton(localized("Hulp nodig? Schrijf naar %@", address));
  link->setObjectName(QStringLiteral("support-link"));
  setButtonKind(*link, ButtonKind::link);
  link->setCursor(Qt::PointingHandCursor);
  // The link is worked out once, here. When the address gives none the button still shows the
  // address, but a click does nothing.
  const std::optional<QUrl> url = SupportContact::link(address);
  // The function and the URL are captured by copy because the button outlives this call. The
  // button is also the connection's context, so the connection ends with it.
  QObject::connect(link, &QPushButton::clicked, link, [open, url] {
    if (open && url) open(*url);
  });
  return link;
}

// ---- Settings ----

SettingsView::SettingsView(AppModel& model, SupportViewSources sources, SupportViewActions actions, QWidget* parent)
    : QWidget(parent), model_(model), sources_(std::move(sources)), actions_(std::move(actions)) {
  // The parameters were moved into the members, so from here on only sources_ and actions_ may be
  // read. Widgets below are made without a parent and get one when their layout becomes part of a
  // widget's layout.
  setObjectName(QStringLiteral("settings"));
  setFixedWidth(560);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 20, 20, 20);
  layout->setSpacing(14);
  layout->addWidget(new HelperReadinessBanner(model_, actions_.banner));

  auto* workspaceBox = new QGroupBox(localized("Werkmap"));
  workspaceBox->setObjectName(QStringLiteral("settings-workspace"));
  auto* workspaceRows = new QVBoxLayout(workspaceBox);
  workspace_ = textLabel(QString(), ReelkeepFont::ui(12), false);
  workspace_->setObjectName(QStringLiteral("workspace-text"));
  workspace_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  workspace_->setWordWrap(true);
  // Comes after the font is set in textLabel, since the bound is measured from it.
  limitLines(*workspace_, 3);
  workspaceRows->addWidget(workspace_);
  // The folder's own path, also where the line above names the standard folder in words, and a
  // button that opens the folder itself in the desktop's file manager.
  auto* pathRow = new QHBoxLayout;
  // A path has no spaces to wrap at: a long one is cut in the middle, whole in its tooltip.
  auto* path = new MiddleElidedLabel;
  path->setFont(ReelkeepFont::mono(10.5));
  path->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  workspacePath_ = path;
  workspacePath_->setObjectName(QStringLiteral("workspace-path"));
  openWorkspace_ = new QPushButton(localized("Open werkmap"));
  openWorkspace_->setObjectName(QStringLiteral("open-workspace"));
  openWorkspace_->setAccessibleName(openWorkspace_->text());
  pathRow->addWidget(workspacePath_, 1, Qt::AlignVCenter);
  pathRow->addWidget(openWorkspace_, 0, Qt::AlignVCenter);
  workspaceRows->addLayout(pathRow);
  // Reads the workspace at the moment of the click instead of capturing it, because the user may
  // have chosen another one since the view was built. Only a local folder is opened.
  connect(openWorkspace_, &QPushButton::clicked, this, [this] {
    const auto& workspace = model_.workspaceURL();
    if (workspace && workspace->isLocalFile() && actions_.open) actions_.open(QUrl::fromLocalFile(workspace->toLocalFile()));
  });
  auto* buttons = new QHBoxLayout;
  choose_ = new QPushButton(localized("Kies werkmap…"));
  choose_->setObjectName(QStringLiteral("choose-workspace"));
  reveal_ = new QPushButton(localized("Toon in bestandsbeheer"));
  reveal_->setObjectName(QStringLiteral("reveal-workspace"));
  reveal_->setAccessibleName(reveal_->text());
  buttons->addWidget(choose_, 0, Qt::AlignVCenter);
  buttons->addWidget(reveal_, 0, Qt::AlignVCenter);
  buttons->addStretch();
  workspaceRows->addLayout(buttons);
  revealFailure_ = textLabel(QString(), ReelkeepFont::ui(10.5), false);
  revealFailure_->setObjectName(QStringLiteral("reveal-failure"));
  // Hidden until a reveal fails; revealOnWorker alone sets its text and shows or hides it.
  revealFailure_->hide();
  workspaceRows->addWidget(revealFailure_);
  workspaceRows->addWidget(textLabel(localized("Reelkeep bewaart zijn werkbestanden en herstelresultaten onder deze "
                                               "map. Aan de schijf waarvan je herstelt verandert niets."),
                                     ReelkeepFont::ui(10.5), true));
  layout->addWidget(workspaceBox);
  connect(choose_, &QPushButton::clicked, this, [this] {
    if (actions_.chooseWorkspace) actions_.chooseWorkspace(model_);
  });
  connect(reveal_, &QPushButton::clicked, this, [this] {
    const auto& workspace = model_.workspaceURL();
    if (!workspace || !actions_.reveal) return;
    // The handle is kept in a member, and the path is copied into the task, so a change of
    // workspace during the call does not alter what is being revealed.
    revealing_ = start(this, model_.scheduler(),
                       revealOnWorker(actions_.reveal, std::filesystem::path(workspace->toLocalFile().toStdString()),
                                      revealFailure_));
  });

  auto* helperBox = new QGroupBox(localized("Systeemhelper"));
  helperBox->setObjectName(QStringLiteral("settings-helper"));
  auto* helperRows = new QVBoxLayout(helperBox);
  auto* statusRow = new QHBoxLayout;
  statusRow->addWidget(new QLabel(localized("Systeemhelper")));
  statusRow->addStretch();
  status_ = new QLabel;
  status_->setObjectName(QStringLiteral("helper-status"));
  status_->setTextFormat(Qt::PlainText);
  statusRow->addWidget(status_);
  helperRows->addLayout(statusRow);
  // When the build does not permit registration, neither button is made and a line says so
  // instead. refresh() tells the two cases apart by testing register_ for null, so code that uses
  // these buttons elsewhere must test too.
  if (sources_.registrationPermitted) {
    auto* row = new QVBoxLayout;
    row->setSpacing(6);
    register_ = new QPushButton(localized("Registreer systeemhelper"));
    register_->setObjectName(QStringLiteral("register-helper"));
    // Named also while its label is the busy indicator.
    register_->setAccessibleName(localized("Registreer systeemhelper"));
    // While a registration runs the button's label is a small busy indicator.
    auto* inside = new QHBoxLayout(register_);
    inside->setContentsMargins(10, 0, 10, 0);
    auto* busy = new QProgressBar;
    busy->setObjectName(QStringLiteral("registering"));
    // Equal limits of 0 and 0 put a QProgressBar in its busy state: it moves without claiming a
    // share of the work done.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedSize(48, 6);
    busy->hide();
    // The bar lies in a layout inside the button, on top of the place where the button paints its
    // own text. For that reason refresh() empties the text while the bar is visible.
    inside->addWidget(busy, 0, Qt::AlignCenter);
    registering_ = busy;
    approve_ = new QPushButton(localized("Zet systeemhelper aan"));
    approve_->setAccessibleName(approve_->text());
    approve_->setObjectName(QStringLiteral("open-approval"));
    // One under the other: side by side they are wider than the window in most languages.
    row->addWidget(register_, 0, Qt::AlignLeading);
    row->addWidget(approve_, 0, Qt::AlignLeading);
    helperRows->addLayout(row);
    // Asks the model and not the button whether a registration runs, so one that was started
    // elsewhere, such as from the banner, also keeps a second from starting.
    connect(register_, &QPushButton::clicked, this, [this] {
      if (!model_.isRegisteringPrivilegedHelper()) registration_ = startOn(model_, actions_.registerHelper);
    });
    connect(approve_, &QPushButton::clicked, this, [this] { startOn(model_, actions_.approve); });
  } else {
    auto* refused = textLabel(localized("Deze build staat geen helperregistratie toe."), ReelkeepFont::ui(10.5), true);
    refused->setObjectName(QStringLiteral("registration-not-permitted"));
    helperRows->addWidget(refused);
  }
  helperRows->addWidget(new EngineeringBuildWarning(sources_.engineeringBuild));
  layout->addWidget(helperBox);

  layout->addWidget(new UninstallSection(model_));
  layout->addStretch();

  // These three properties are the ones refresh() reads. If it starts to read another, that one
  // belongs in this list too, or the view will show an old value until something else changes.
  model_.subscribe({AppModel::Property::workspaceURL, AppModel::Property::privilegedHelperState,
                    AppModel::Property::isRegisteringPrivilegedHelper},
                   this, [this] { refresh(); });
  refresh();
}

// Sets every changing part from the model's present state and keeps nothing from the previous
// call, so it may run any number of times and in any order of announcements.
void SettingsView::refresh() {
  const auto& workspace = model_.workspaceURL();
  workspace_->setText(workspaceText(workspace, sources_.dataRoot));
  reveal_->setEnabled(workspace.has_value());
  // Stays empty for no workspace and for one that is not a local file; both cases then hide the
  // path line and disable the button that opens the folder.
  const QString path = workspace && workspace->isLocalFile() ? workspace->toLocalFile() : QString();
  // The member has a more general type than the widget. The cast holds because the constructor
  // puts a MiddleElidedLabel there; another kind of label in that place would make it undefined
  // behaviour.
  static_cast<MiddleElidedLabel*>(workspacePath_)->setFullText(path);
  // Also hidden when the line above has exactly the same text, so the path is not shown twice.
  workspacePath_->setVisible(!path.isEmpty() && path != workspace_->text());
  openWorkspace_->setEnabled(!path.isEmpty());
  const auto& state = model_.privilegedHelperState();
  status_->setText(helperStatusText(state));
  if (register_ != nullptr) {
    const bool running = model_.isRegisteringPrivilegedHelper();
    register_->setText(running ? QString() : localized("Registreer systeemhelper"));
    // Without its text the button would shrink around nothing. The bar is 48 wide with margins of
    // 10 on both sides, 68 together, which fits in 80. A minimum of 0 gives the width back to the
    // text.
    register_->setMinimumWidth(running ? 80 : 0);
    registering_->setVisible(running);
    // Registering is offered unless one is running or the helper is already enabled. A state that
    // is not loaded leaves the button usable.
    register_->setEnabled(!running && !(state && state->registrationStatus == Status::enabled));
  }
}

// An empty handle is tested first, so end() is asked only of a task that was started. Because the
// finished task's handle is replaced, the next showing starts a new refresh.
void SettingsView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // One refresh each time the window is shown; a running one is left to end.
  if (refreshing_.empty() || refreshing_.end() != TaskHandle::End::running)
    refreshing_ = startOn(model_, actions_.refresh);
}

// ---- About ----

AboutView::AboutView(AppModel& model, SupportViewSources sources, SupportViewActions actions, QWidget* parent)
    : QWidget(parent), model_(model), sources_(std::move(sources)), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("about"));
  setFixedWidth(560);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(28, 28, 28, 28);
  layout->setSpacing(14);
  const BundleInformation& information = sources_.information;

  auto* icon = new QLabel;
  icon->setObjectName(QStringLiteral("about-icon"));
  icon->setFixedSize(96, 96);
  // The pixmap is asked for at the screen's pixel ratio: at a ratio of 2 the icon may supply 192
  // by 192 pixels for the same 96 by 96 place, which keeps it sharp.
  icon->setPixmap(applicationIcon().pixmap(QSize(96, 96), devicePixelRatioF()));
  icon->setScaledContents(true);
  layout->addWidget(icon, 0, Qt::AlignHCenter);
  layout->addWidget(new ReelkeepWordmark(true), 0, Qt::AlignHCenter);

  auto* description = textLabel(localized("Camerabeelden terugvinden, bekijken en veilig herstellen. De bron blijft "
                                          "alleen-lezen; uitvoer wordt als nieuw bestand op een andere schijf "
                                          "opgeslagen."),
                                ReelkeepFont::ui(12), true);
  description->setObjectName(QStringLiteral("about-description"));
  description->setAlignment(Qt::AlignHCenter);
  description->setMaximumWidth(420);
  // Centred by stretches rather than the layout's alignment, so it keeps the height its lines
  // need at its width.
  auto* centred = new QHBoxLayout;
  centred->addStretch();
  // The stretches have factor 0 and the text has 100, so the text takes the width first, up to its
  // maximum. Of the 560, the margins leave 504; the text takes 420 and the remaining 84 falls to
  // the two sides.
  centred->addWidget(description, 100);
  centred->addStretch();
  layout->addLayout(centred);

  version_ = textLabel(localized("Versie %@ · build %@", information.version, information.build),
                       ReelkeepFont::ui(10.5), true);
  version_->setObjectName(QStringLiteral("about-version"));
  // Undoes the wrapping that textLabel turns on, so that version and build stay on one line.
  version_->setWordWrap(false);
  layout->addWidget(version_, 0, Qt::AlignHCenter);

  // "Technische versiegegevens", closed at first.
  toggle_ = new QPushButton(QStringLiteral("▸ ") + localized("Technische versiegegevens"));
  toggle_->setObjectName(QStringLiteral("about-details-toggle"));
  setButtonKind(*toggle_, ButtonKind::link);
  toggle_->setCheckable(true);
  layout->addWidget(toggle_, 0, Qt::AlignHCenter);
  details_ = new QWidget;
  details_->setObjectName(QStringLiteral("about-details"));
  auto* grid = new QGridLayout(details_);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(16);
  grid->setVerticalSpacing(6);
  const QString notLoaded = localized("Niet geladen");
  // The order is fixed: values_ is filled by index here, and refresh() writes to 2, 3 and 4 by
  // number. A row added in between shifts those numbers. The flag asks for the monospaced font,
  // used for the digests.
  const std::pair<QString, bool> rows[] = {{localized("Versie"), false},
                                           {localized("Build"), false},
                                           {localized("Engine SHA-256"), true},
                                           {localized("SDK-helper SHA-256"), true},
                                           {localized("Engine-herkomst"), false}};
  for (size_t i = 0; i < std::size(rows); ++i) {
    auto* name = new ThemedLabel(rows[i].first, StandardColours::secondary());
    name->setObjectName(QStringLiteral("detail-label"));
    name->setTextFormat(Qt::PlainText);
    name->setFont(ReelkeepFont::ui(10.5));
    // Selectable, and wrapped inside a word: a digest's 64 digits are wider than the window.
    auto* value = new WrappingText(notLoaded, ReelkeepTheme::ink());
    value->setObjectName(QStringLiteral("detail-value"));
    value->setFont(rows[i].second ? ReelkeepFont::mono(10.5) : ReelkeepFont::ui(10.5));
    const int row = static_cast<int>(i);
    grid->addWidget(name, row, 0, Qt::AlignTop);
    grid->addWidget(value, row, 1);
    values_[i] = value;
  }
  grid->setColumnStretch(1, 1);
  // Version and build come from the sources and do not change, so they are set once; the other
  // three rows follow the engine descriptor.
  values_[0]->setText(information.version);
  values_[1]->setText(information.build);
  details_->hide();
  layout->addWidget(details_);
  // The details are shown or hidden before fitHeight(), which measures the layout as it then is;
  // the other way round the window would get the height of the previous state.
  connect(toggle_, &QPushButton::toggled, this, [this](bool open) {
    details_->setVisible(open);
    toggle_->setText((open ? QStringLiteral("▾ ") : QStringLiteral("▸ ")) + localized("Technische versiegegevens"));
    fitHeight();
  });

  layout->addWidget(new EngineeringBuildWarning(sources_.engineeringBuild));
  if (information.supportAddress) {
    support_ = supportLinkButton(*information.supportAddress, actions_.open);
    support_->setFont(ReelkeepFont::ui(10.5));
    layout->addWidget(support_, 0, Qt::AlignHCenter);
  }
  if (sources_.notices) {
    notices_ = new QPushButton(localized("Open-sourcelicenties"));
    notices_->setObjectName(QStringLiteral("open-source-notices"));
    setButtonKind(*notices_, ButtonKind::link);
    notices_->setFont(ReelkeepFont::ui(10.5));
    // The URL is made now and captured by value, so the click handler does not have to look into
    // the optional again.
    const QUrl file = QUrl::fromLocalFile(QString::fromStdString(sources_.notices->string()));
    connect(notices_, &QPushButton::clicked, this, [this, file] {
      if (actions_.open) actions_.open(file);
    });
    layout->addWidget(notices_, 0, Qt::AlignHCenter);
  }
  rights_ = textLabel(information.copyright, ReelkeepFont::ui(10, ReelkeepFont::Weight::medium), true);
  rights_->setObjectName(QStringLiteral("rights-notice"));
  rights_->setAlignment(Qt::AlignHCenter);
  layout->addWidget(rights_);

  // Only the descriptor is followed, since the rest of the window depends on the sources alone.
  model_.subscribe({AppModel::Property::engineDescriptor}, this, [this] { refresh(); });
  refresh();
}

void AboutView::fitHeight() {
  // The height its wrapped lines need at its own width: adjustSize would measure them at the
  // width of its size hint, where a digest still fits on one line.
  adjustSize();
  // adjustSize comes first because the maximum can only raise the height: without it the window
  // would not shrink again when the details are closed. The maximum also covers a heightForWidth
  // of -1, which Qt returns when the layout has no height that depends on width.
  resize(width(), std::max(height(), heightForWidth(width())));
}

void AboutView::refresh() {
  const auto& descriptor = model_.engineDescriptor();
  const QString notLoaded = localized("Niet geladen");
  if (!descriptor) {
    // Starts at 2 to leave version and build alone. Digests of an earlier descriptor are
    // overwritten, so they do not linger when the model no longer has one.
    for (size_t i = 2; i < values_.size(); ++i) values_[i]->setText(notLoaded);
    return;
  }
  values_[2]->setText(QString::fromStdString(descriptor->engine.sha256));
  // A descriptor listing no validator has none to name.
  if (descriptor->sdkHelpers.empty()) {
    values_[3]->setText(notLoaded);
  } else {
    // Which helper's digest is shown depends on the runtime installed at this moment. No version,
    // or no function to ask for one, is passed on as nullopt and the descriptor chooses.
    const std::optional<std::string> runtime =
        sources_.installedRuntimeVersion ? sources_.installedRuntimeVersion() : std::nullopt;
    values_[3]->setText(QString::fromStdString(descriptor->sdkHelper(runtime).program.sha256));
  }
  values_[4]->setText(QString::fromStdString(descriptor->provenance));
}

// ---- Help ----

namespace {

struct HelpEntry {
  const char* symbol;
  const char* dutch;
};

// Makes one titled box with a row of symbol and text for each entry, in the order given. The
// object names set here are what sections() and entries() search by, so they must change together.
QWidget* helpSection(const QString& title, const std::vector<std::pair<const char*, QString>>& entries) {
  auto* box = new QGroupBox(title);
  box->setObjectName(QStringLiteral("help-section"));
  auto* rows = new QVBoxLayout(box);
  rows->setSpacing(8);
  // The top margin is 19, 5 more than the other sides, which leaves room below the box's title.
  rows->setContentsMargins(14, 5 + 14, 14, 14);
  for (const auto& [symbol, text] : entries) {
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(iconLabel(reelkeepSymbol(QLatin1String(symbol)), 16, ReelkeepTheme::ink2().resolve(), 20), 0,
                   Qt::AlignTop);
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("help-entry"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    row->addWidget(label, 1);
    rows->addLayout(row);
  }
  return box;
}

}  // namespace

// Only the actions are kept, for the support link's click. The sources are read during
// construction and then dropped, so nothing connected here may refer to them.
HelpView::HelpView(SupportViewSources sources, SupportViewActions actions, QWidget* parent)
    : QScrollArea(parent), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("help"));
  setWidgetResizable(true);
  // With the scroll bar always present the text has the same width whatever the height, so its
  // lines do not wrap anew when a bar would appear.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setFrameShape(QFrame::NoFrame);
  auto* content = new QWidget;
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(28, 28, 28, 28);
  layout->setSpacing(18);
  layout->setAlignment(Qt::AlignTop | Qt::AlignLeading);

  QFont titleFont = ReelkeepFont::ui(26);
  titleFont.setWeight(QFont::Bold);
  auto* title = new QLabel(localized("Reelkeep Help"));
  title->setObjectName(QStringLiteral("help-title"));
  title->setFont(titleFont);
  layout->addWidget(title);

  using Entries = std::vector<std::pair<const char*, QString>>;
  // The Dutch text is itself the key for its translation, so a changed letter is a different key.
  // Adjacent literals are joined into one string, which is why a part that is followed by another
  // ends in a space.
  layout->addWidget(helpSection(
      localized("Je schijf blijft zoals hij is"),
      Entries{{"lock.shield.fill", localized("Reelkeep leest de schijf waarvan je herstelt en verandert er niets aan. Een "
                                             "schijf die het beschermt wordt alleen-lezen geopend, zodat ook Linux er "
                                             "niets op schrijft.")},
              {"doc.badge.plus", localized("Wat je herstelt wordt als nieuw bestand naar een andere schijf geschreven. "
                                           "Bestaande bestanden worden nooit overschreven.")},
              {"exclamationmark.triangle", localized("Gebruik de schijf niet meer tot je klaar bent: alles wat erop wordt "
                                                     "geschreven kan beeld overschrijven dat er nu nog staat.")},
              {"eject", localized("Ben je klaar, kies dan ‘Schijf veilig uitwerpen’. Reelkeep werpt de schijf uit "
                                  "met udisks2 (udisksctl, uit het pakket udisks2), namens jou en zonder wachtwoord; "
                                  "daarna kun je hem loskoppelen.")}}));
  // The install folder is filled in at the %@ and not written in the text, so the help names the
  // same place as the code that supplies it.
  layout->addWidget(helpSection(
      localized("De eerste keer"),
      Entries{{"arrow.down.app", localized("Installeer Reelkeep als beheerder in %@ en open het daar. Staat het ergens "
                                           "anders, dan biedt het aan zichzelf daarheen te kopiëren.",
                                           installFolderText())},
              {"lock.shield", localized("Reelkeep registreert een systeemhelper bij systemd, die je schijf alleen-lezen "
                                        "opent. pkexec vraagt daarvoor om het wachtwoord van een beheerder. Ontbreekt "
                                        "pkexec, dan toont Reelkeep het commando dat een beheerder als root in een "
                                        "terminal uitvoert.")},
              {"externaldrive.badge.checkmark",
               localized("Linux kent geen toestemming per programma om schijven te lezen: de systeemhelper leest ze als "
                         "root. Heeft een beheerder zijn dienst in systemd van schijven afgeschermd, dan wijst Reelkeep "
                         "je de weg.")},
              {"cable.connector", localized("Sluit je schijf pas aan als Reelkeep zegt dat het kan. Dan opent het hem "
                                            "alleen-lezen, zodat Linux er niets op schrijft.")}}));
  layout->addWidget(helpSection(
      localized("Zo werkt het"),
      Entries{{"1.circle", localized("Kies de schijf waarop je beelden stonden en laat Reelkeep zoeken. Het leest de hele "
                                     "schijf één keer; bij een grote schijf duurt dat uren. Je kunt stoppen en later "
                                     "verdergaan.")},
              {"2.circle", localized("Je ziet één lijst met wat terug kan: bestanden die nog heel zijn, en opnamen die "
                                     "beeld voor beeld worden herbouwd. Waar dat kan, bekijk je ze eerst.")},
              {"3.circle", localized("Kies wat je wilt en haal het terug, naar een andere schijf met genoeg vrije ruimte. "
                                     "Nooit naar de schijf waarvan je herstelt.")},
              {"4.circle", localized("Speel daarna af wat belangrijk is, van begin tot eind.")}}));
  layout->addWidget(helpSection(
      localized("Wat een resultaat betekent"),
      Entries{{"magnifyingglass",
               localized("Gevonden: de scan herkent beeld op de schijf. Het is daarmee nog niet hersteld.")},
              {"play.rectangle", localized("Preview: beelden ervan zijn gedecodeerd en je kunt ze bekijken. Andere "
                                           "beelden kunnen nog ontbreken of beschadigd zijn.")},
              {"checkmark.seal", localized("Teruggehaald: er is een nieuw bestand geschreven en gecontroleerd. Dat "
                                           "bewijst niet dat elk beeld afspeelt; speel belangrijke opnamen daarom "
                                           "helemaal af.")}}));
  // The supported versions and the install place come from BlackmagicRuntime, so this text follows
  // when those change. The place is joined on after the translated sentence, with a space between
  // them.
  layout->addWidget(helpSection(
      localized("Formaten en grenzen"),
      Entries{{"doc.on.doc", localized("Bestanden die nog heel zijn, komen terug zoals ze waren: in hun eigen formaat, "
                                       "met geluid en mappen, zonder omzetten.")},
              {"film", localized("Beschadigde opnamen worden beeld voor beeld herbouwd: Blackmagic RAW, ProRes, H.264, "
                                 "H.265, MPEG-2, RED, Canon RAW en Nikon RAW. Een herbouwde opname komt naast een "
                                 "exacte kopie van wat er op de schijf stond. Blackmagic RAW komt terug in stukken, "
                                 "zonder de stukken die te zwaar beschadigd zijn.")},
              {"speaker.wave.2", localized("Geluid komt mee waar het nog op de schijf staat. Beeld dat ontbreekt, wordt "
                                           "opgevuld met het beeld ervoor of weggelaten; het resultaat zegt wat er is "
                                           "gebeurd.")},
              {"doc.viewfinder",
               localized("Mist een opname het deel dat zegt hoe de camera was ingesteld, dan is een hele opname van "
                         "dezelfde camera met dezelfde instellingen nodig. Staat die niet op de schijf, kies dan een "
                         "map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de "
                         "schijf.")},
              {"arrow.down.app",
               localized("Alleen voor Blackmagic RAW is de gratis software Blackmagic RAW van Blackmagic Design nodig, "
                         "versie %@. Reelkeep zegt het als een schijf zulke opnamen heeft en de software ontbreekt.",
                         BlackmagicRuntime::supportedList()) +
                   QLatin1Char(' ') + BlackmagicRuntime::installPlace()},
              {"xmark.circle", localized("Beeld dat is overschreven is weg. Geen enkel programma haalt dat terug. "
                                         "Daarom zie je eerst wat er is gevonden.")}}));
  // Built as a variable, unlike the sections above, because its second entry is added only in a
  // build that has updates configured. Otherwise help would describe updates that the program does
  // not offer.
  Entries removal{{"trash", localized("Onder Instellingen verwijder je Reelkeep van deze computer, met de systeemhelper "
                                      "en de opgeslagen scans. Je geëxporteerde bestanden en je werkmap blijven staan.")}};
  if (sources.updatesConfigured)
    removal.emplace_back("arrow.down.circle",
                         localized("Nieuwe versies installeer je vanuit het programma. Tijdens een scan, voorbereiding "
                                   "of export wordt niets gezocht of geïnstalleerd."));
  layout->addWidget(helpSection(localized("Verwijderen en bijwerken"), removal));
  if (sources.information.supportAddress) {
    support_ = supportLinkButton(*sources.information.supportAddress, actions_.open);
    layout->addWidget(support_, 0, Qt::AlignLeading);
  }
  layout->addStretch();
  // Comes last: QScrollArea expects the content to have its layout before it is set. The scroll
  // area then owns the content, and widget() in sections() returns it.
  setWidget(content);
}

// Searches the content for boxes by object name. They come in the order in which they were added,
// which is the reading order.
QList<QWidget*> HelpView::sections() const {
  QList<QWidget*> out;
  for (QGroupBox* box : widget()->findChildren<QGroupBox*>(QStringLiteral("help-section"))) out.push_back(box);
  return out;
}

// Returns the texts of one section without its title, which belongs to the group box and is not a
// label.
QStringList HelpView::entries(const QWidget& section) {
  QStringList out;
  for (const QLabel* label : section.findChildren<QLabel*>(QStringLiteral("help-entry"))) out.push_back(label->text());
  return out;
}

// ---- Windows ----

std::unique_ptr<QWidget> settingsWindow(AppModel& model, SupportViewSources sources, SupportViewActions actions) {
  auto window = std::make_unique<QScrollArea>();
  window->setObjectName(QStringLiteral("settings-window"));
  window->setWindowTitle(localized("Instellingen"));
  window->setFrameShape(QFrame::NoFrame);
  window->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  window->setWidgetResizable(true);
  auto* content = new SettingsView(model, std::move(sources), std::move(actions));
  // The scroll area takes ownership of the view, so the returned pointer is all the caller has to
  // keep.
  window->setWidget(content);
  reelkeepWindow(*window);
  // The scroll content shows the window's background.
  window->viewport()->setAutoFillBackground(false);
  // Has to follow setWidget, which turns this property on for the widget it is given; set earlier,
  // it would be undone.
  content->setAutoFillBackground(false);
  // Room for the vertical bar is added to the content's 560. Otherwise the bar would cover part of
  // the content, and with the horizontal bar switched off that part could not be reached.
  const int width = content->width() + window->verticalScrollBar()->sizeHint().width();
  window->setFixedWidth(width);
  // Takes the height the content needs at its own width, but at most 720: content of 500 gives a
  // window of 500, and content of 900 gives 720 with the rest reached by scrolling.
  window->resize(width, std::min(content->heightForWidth(content->width()), 720));
  return window;
}

std::unique_ptr<QWidget> aboutWindow(AppModel& model, SupportViewSources sources, SupportViewActions actions) {
  auto window = std::make_unique<AboutView>(model, std::move(sources), std::move(actions));
  window->setWindowTitle(localized("Over Reelkeep"));
  reelkeepWindow(*window);
  // The constructor does not fit the height itself, so a caller that builds an AboutView directly
  // has to do this too.
  window->fitHeight();
  return window;
}

std::unique_ptr<QWidget> helpWindow(SupportViewSources sources, SupportViewActions actions) {
  auto window = std::make_unique<HelpView>(std::move(sources), std::move(actions));
  window->setWindowTitle(localized("Reelkeep Help"));
  reelkeepWindow(*window);
  // Only a starting size, unlike the fixed widths of the other two windows: the user may resize it
  // and the text wraps to the new width.
  window->resize(640, 720);
  return window;
}

}  // namespace app
