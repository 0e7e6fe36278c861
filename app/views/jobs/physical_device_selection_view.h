// The source group of the new-job page for a physical disk: the disks the engine's inventory
// found with "Vernieuw", how the discovery went, one row per disk to pick, the chosen disk's
// preflight, whether the helper is ready to open disks read-only (with "Geef toestemming" while
// the system waits for the user's approval), the read-only promise, the engineering-build
// caution, and beneath them the helper's scan jobs, one card each.
//
// It follows the model's rows and keeps no state of its own. Picking a disk selects it at once;
// every other button starts its model operation and does not wait for it. Scan cards are kept
// per job id and updated in place when the model replaces a status (every second while a scan
// runs); only a job that appears or goes away adds or removes a card.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/base/core/reveal.h"
#include "app/views/jobs/physical_device_row.h"
#include "app/views/jobs/physical_scan_job_view.h"
#include "app/views/jobs/trust_summary.h"
#include "app/views/jobs/watermarked_preview_player.h"

class QVBoxLayout;

namespace app {

class AppModel;

// The preflight status's label: "ready" "Klaar voor read-only scan", "volumes_mounted" "Klaar
// (wordt bij de scan veilig ontkoppeld)", anything else "Controle vereist".
QString preflightLabel(const std::string& status);

class PhysicalDeviceSelectionView : public QWidget {
  Q_OBJECT

 public:
  // Which of the three helper lines shows.
  enum class HelperLine { ready, approval, preparing };

  PhysicalDeviceSelectionView(AppModel& model, bool engineeringBuild, Reveal reveal,
                              std::shared_ptr<PreviewPictureFiles> files = systemPreviewPictureFiles(),
                              QWidget* parent = nullptr);

  QPushButton& refreshButton() { return *refresh_; }
  QLabel& statusLine() { return *status_; }
  QWidget& emptyState() { return *empty_; }
  const std::vector<PhysicalDeviceRow*>& rows() const { return rows_; }
  // The preflight's label (hidden without a preflight); its text and symbol.
  QWidget& preflight() { return *preflight_; }
  QString preflightText() const { return preflightText_; }
  HelperLine helperLine() const { return helperLine_; }
  QPushButton& approveButton() { return *approve_; }
  EngineeringBuildWarning& engineeringWarning() { return *warning_; }
  QWidget& scanSection() { return *scans_; }
  QPushButton& scanRefreshButton() { return *scanRefresh_; }
  // The scan cards in the model's order.
  std::vector<PhysicalScanJobView*> scanCards() const;

 private:
  void refreshDevices();
  void refreshHelper();
  void refreshScans();

  AppModel& model_;
  Reveal reveal_;
  std::shared_ptr<PreviewPictureFiles> files_;
  QPushButton* refresh_;
  QLabel* status_;
  QWidget* empty_;
  QVBoxLayout* rowsColumn_;
  std::vector<PhysicalDeviceRow*> rows_;
  QWidget* preflight_;
  QString preflightText_;
  QWidget* helperReady_;
  QWidget* helperApproval_;
  QWidget* helperPreparing_;
  QPushButton* approve_;
  HelperLine helperLine_ = HelperLine::preparing;
  EngineeringBuildWarning* warning_;
  QWidget* scans_;
  QPushButton* scanRefresh_;
  QVBoxLayout* cardsColumn_;
  std::map<std::string, PhysicalScanJobView*> cards_;
  std::vector<std::string> cardOrder_;
};

}  // namespace app
