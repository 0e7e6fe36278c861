// The settings, about and help windows' contents.
//
// Settings: the readiness banner, the workspace folder with its two buttons (a line under them when
// its reveal failed), its path and a button that opens it, the system helper's state and
// registration, the engineering-build caution and the uninstall section; it follows the model and
// starts one refresh of the helper's state each time it is shown.
// About: icon, wordmark, description, version line, the technical version details (live: the
// engine's digests replace "Niet geladen" once the model holds the descriptor), the caution, the
// support link, the open-source notices and the rights notice.
// Help: the fixed guide in six cards, the supported SDK versions, the update entry only where the
// build configures updates, and the support link.
//
// What they read besides the model comes in SupportViewSources (the bundle's information is read
// once per content built) and what they start in SupportViewActions, so tests give their own.
// GUI thread.
#pragma once

#include <QScrollArea>
#include <QUrl>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/base/core/reveal.h"
#include "app/base/core/task.h"
#include "app/base/design/wrapping_text.h"
#include "app/records/first_run/support_contact.h"
#include "app/views/first_run/first_run_views.h"
#include "app/model/app_model.h"

class QLabel;
class QPushButton;
class QGridLayout;

namespace app {

struct SupportViewSources {
  BundleInformation information;
  bool engineeringBuild = false;       // the helper service's engineering registration switch
  bool registrationPermitted = false;  // the build lets the user register the helper
  bool updatesConfigured = false;      // SoftwareUpdate::configuredInBuild
  // The plain-text open-source notices among the resources; none when they hold no such file.
  std::optional<std::filesystem::path> notices;
  // The folder the application keeps its data under ($XDG_DATA_HOME): a workspace inside it is
  // named by words, not by its path.
  std::filesystem::path dataRoot;
  // The RAW SDK's installed version, read at each call.
  std::function<std::optional<std::string>()> installedRuntimeVersion;

  // The running bundle's information and resources, the helper service's switches and the
  // system's data root and SDK.
  static SupportViewSources standard();
};

struct SupportViewActions {
  using Operation = std::function<Task<void>(AppModel&)>;
  std::function<void(AppModel&)> chooseWorkspace;           // "Kies werkmap…"
  // "Toon in bestandsbeheer": showInFileManager unless a test says; blocks, so it runs on a worker.
  ShowInFileManager reveal;
  Operation registerHelper;                                  // "Registreer systeemhelper"
  Operation approve;                                         // "Open Instellingen": the approval call
  Operation refresh;                                         // the helper state's refresh when shown
  std::function<void(const QUrl&)> open;                     // a mail link, the notices file
  FirstRunActions banner = FirstRunActions::standard();

  static SupportViewActions standard();
};

// The workspace's line: "Geen werkmap beschikbaar" without one, the standard folder's words for a
// folder inside `dataRoot`, else the folder's path as it is.
QString workspaceText(const std::optional<QUrl>& workspace, const std::filesystem::path& dataRoot);
// The helper's state as the settings name it; "Niet geladen" without one.
QString helperStatusText(const std::optional<PrivilegedHelperState>& state);

class SettingsView : public QWidget {
 public:
  SettingsView(AppModel& model, SupportViewSources sources, SupportViewActions actions = SupportViewActions::standard(),
               QWidget* parent = nullptr);

  QLabel* workspaceLine() const { return workspace_; }
  QPushButton* chooseButton() const { return choose_; }
  QPushButton* revealButton() const { return reveal_; }
  // The workspace's path (hidden where the line above is the path) and the button opening it.
  QLabel* workspacePath() const { return workspacePath_; }
  QPushButton* openWorkspaceButton() const { return openWorkspace_; }
  QLabel* helperStatus() const { return status_; }
  // Absent where the build permits no registration.
  QPushButton* registerButton() const { return register_; }
  QPushButton* approveButton() const { return approve_; }
  // The small progress indicator shown in the register button's place while a registration runs.
  QWidget* registering() const { return registering_; }
  // The last reveal of the workspace, run on a worker.
  const TaskHandle& revealing() const { return revealing_; }
  // Says that the last reveal failed; hidden while none did.
  QLabel* revealFailureLine() const { return revealFailure_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void refresh();

  AppModel& model_;
  SupportViewSources sources_;
  SupportViewActions actions_;
  QLabel* workspace_;
  QPushButton* choose_;
  QPushButton* reveal_;
  QLabel* revealFailure_;
  QLabel* workspacePath_;
  QPushButton* openWorkspace_;
  QLabel* status_;
  QPushButton* register_ = nullptr;
  QPushButton* approve_ = nullptr;
  QWidget* registering_ = nullptr;
  TaskHandle refreshing_;
  TaskHandle registration_;
  TaskHandle revealing_;
};

class AboutView : public QWidget {
 public:
  AboutView(AppModel& model, SupportViewSources sources, SupportViewActions actions = SupportViewActions::standard(),
            QWidget* parent = nullptr);

  // The version line, "Versie %@ · build %@".
  QLabel* versionLine() const { return version_; }
  // The five rows' values, in order: version, build, engine digest, validator digest, origin;
  // each wraps (a digest inside its 64 digits) rather than being cut at the window's edge.
  const std::array<WrappingText*, 5>& detailValues() const { return values_; }
  QWidget* details() const { return details_; }
  QPushButton* detailsToggle() const { return toggle_; }
  // Absent without a support address, without notices.
  QPushButton* supportLink() const { return support_; }
  QPushButton* noticesButton() const { return notices_; }
  QLabel* rightsNotice() const { return rights_; }
  // As high as its texts need at its fixed width.
  void fitHeight();

 private:
  void refresh();

  AppModel& model_;
  SupportViewSources sources_;
  SupportViewActions actions_;
  QLabel* version_;
  QPushButton* toggle_;
  QWidget* details_;
  std::array<WrappingText*, 5> values_{};
  QPushButton* support_ = nullptr;
  QPushButton* notices_ = nullptr;
  QLabel* rights_;
};

class HelpView : public QScrollArea {
 public:
  explicit HelpView(SupportViewSources sources, SupportViewActions actions = SupportViewActions::standard(),
                    QWidget* parent = nullptr);

  // The six cards (objectName "help-section"), in order.
  QList<QWidget*> sections() const;
  // The texts of a card's entries, in order.
  static QStringList entries(const QWidget& section);
  QPushButton* supportLink() const { return support_; }

 private:
  SupportViewActions actions_;
  QPushButton* support_ = nullptr;
};

// The three windows as the application opens them, each content carrying the house look:
// "Instellingen" holds the settings in a scroll area 560 wide; "Over Reelkeep" is sized to its
// content; "Reelkeep Help" opens 640 by 720 and scrolls.
std::unique_ptr<QWidget> settingsWindow(AppModel& model, SupportViewSources sources,
                                        SupportViewActions actions = SupportViewActions::standard());
std::unique_ptr<QWidget> aboutWindow(AppModel& model, SupportViewSources sources,
                                     SupportViewActions actions = SupportViewActions::standard());
std::unique_ptr<QWidget> helpWindow(SupportViewSources sources, SupportViewActions actions = SupportViewActions::standard());

// The support line both windows show: "Hulp nodig? Schrijf naar %@" as a link opening the mail
// link, objectName "support-link".
QPushButton* supportLinkButton(const QString& address, const std::function<void(const QUrl&)>& open);

}  // namespace app
