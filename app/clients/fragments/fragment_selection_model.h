// The fragments of the scan on screen and the user's saved choice among them: one object held
// by the application model for its whole life, read and changed on the GUI thread only.
//
// Loading reads the scan's catalog.json and checks every preview and thumbnail it names, and
// reads the saved selection; choosing a fragment freezes its plan, preview and thumbnail as
// copies named by their SHA-256 and saves selection.json. All file work runs on workers
// (FragmentFiles); its results are applied on the GUI thread only while `generation` is the
// one the work started under, so a reset or a reload drops whatever is still in flight without
// a message. Freezes run one after another, and so do saves of selection.json, each applying
// its change to the selection current when its turn comes, so choices that finish together all
// land.
//
// Digests of the previews and thumbnails are kept for the model's life under each file's
// identity (platform::DigestCache): reading the catalog again after every group that
// preparation publishes hashes only the files that changed. The catalog last read is kept the
// same way (KeptCatalog): an unchanged catalog.json is not read and checked again.
//
// Nothing here throws to its callers: failures show as `issue` (the catalog) and
// `selectionIssue` (the choice), in the interface language.
#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/base/core/task.h"
#include "app/records/fragments/fragment_catalog.h"

namespace platform {
class DigestCache;
}

namespace app {

class KeptCatalog;
class SettingsStore;

class FragmentSelectionModel final : public QObject {
  Q_OBJECT

 public:
  FragmentSelectionModel(SettingsStore& settings, Scheduler& scheduler, QObject* parent = nullptr);
  ~FragmentSelectionModel() override;

  // The validated catalog of the loaded scan, holding only the fragments that last at least one
  // second. Announced on every assignment.
  const std::optional<FragmentCatalog>& catalog() const { return catalog_; }
  // The loaded scan's Fragments folder.
  const std::optional<std::filesystem::path>& root() const { return root_; }
  // The saved selection of the loaded scan.
  const std::optional<FrozenSelection>& selection() const { return selection_; }
  // The ids whose choice is running (freezing, then saving).
  const std::set<std::string>& freezing() const { return freezing_; }
  // About the choice: a save that failed, a fragment refused, a saved selection unreadable.
  const std::optional<QString>& selectionIssue() const { return selectionIssue_; }
  // The message of the last failed first read of a catalog.
  const std::optional<QString>& issue() const { return issue_; }
  // The fragment whose preview the interface shows; set by views, cleared by the model when a
  // newly read catalog no longer holds it.
  const std::optional<std::string>& previewID() const { return previewID_; }
  void setPreviewID(std::optional<std::string> id);
  // Whether the saved selection can be exported now: nothing freezing, at least one fragment,
  // each frozen plan passing the plan reader. Worked out on a worker whenever the selection,
  // the root or the freezing ids change, and false while that runs; the export checks again
  // (FragmentFiles::ready) when it starts.
  bool selectionReady() const { return selectionReady_; }

  // Raised by reset and by every reload; work started under another value is dropped.
  int64_t generation() const { return generation_; }
  // Where load looks for a scan's files; FragmentFiles::catalogRoot unless a test sets another.
  std::function<std::filesystem::path(const std::string& scanID)> storageRoot;

  // The settings key of a list of fragment ids chosen before selections were frozen; adopted
  // once into the saved selection and then removed.
  static QString savedSelectionKey(const std::string& sourceIdentity, const std::string& scanID);

  // Loads the catalog and saved selection of a scan: a reload when the catalog of that scan and
  // disk is shown (everything stays, what reads well replaces it), else a first load (reset).
  Task<void> load(std::string scanID, std::string sourceIdentity);
  // Chooses (freezes and saves) or drops a fragment of the catalog by id.
  Task<void> select(std::string id, bool enabled);
  // The same for several ids, one after another, with one save of selection.json at the end.
  Task<void> select(std::vector<std::string> ids, bool enabled);

  // True while its choice runs, or when the saved selection holds it with the same plan.
  bool isSelected(const RecoveryFragment& fragment) const;
  // The saved fragments the catalog does not hold with the same id and plan, in selection order.
  std::vector<RecoveryFragment> selectedElsewhere() const;
  // Forgets the loaded scan.
  void reset();

 signals:
  void catalogChanged();
  void rootChanged();
  void selectionChanged();
  void freezingChanged();
  void selectionIssueChanged();
  void issueChanged();
  void previewIDChanged();
  void selectionReadyChanged();

 private:
  using SelectionChange = std::function<void(FrozenSelection&)>;

  Task<void> adoptSavedSelection();
  // Applies `change` to the current selection in its turn and saves it; drops it when the
  // generation moved on.
  Task<void> commit(SelectionChange change, int64_t g);
  Task<void> commitInTurn(TaskHandle previous, SelectionChange change, int64_t g);
  Task<void> workOutReadiness(uint64_t serial, FrozenSelection selection, std::filesystem::path root);

  void setCatalog(std::optional<FragmentCatalog> catalog);
  void setRoot(std::optional<std::filesystem::path> root);
  void setSelection(std::optional<FrozenSelection> selection);
  void setFreezing(std::set<std::string> freezing);
  void setSelectionIssue(std::optional<QString> issue);
  void setIssue(std::optional<QString> issue);
  void setSelectionReady(bool ready);
  void refreshReadiness();
  FrozenSelection emptySelection() const;

  SettingsStore& settings_;
  Scheduler& scheduler_;
  std::shared_ptr<platform::DigestCache> digests_;
  std::shared_ptr<KeptCatalog> keptCatalog_;

  std::optional<FragmentCatalog> catalog_;
  std::optional<std::filesystem::path> root_;
  std::optional<FrozenSelection> selection_;
  std::set<std::string> freezing_;
  std::map<std::string, int64_t> freezingSince_;  // the generation each freezing id began under
  std::optional<QString> selectionIssue_;
  std::optional<QString> issue_;
  std::optional<std::string> previewID_;
  bool selectionReady_ = false;

  int64_t generation_ = 0;
  uint64_t readinessSerial_ = 0;
  TaskHandle saveTurn_;  // the last save queued
  TaskHandle freezeTurn_;  // the last freeze queued
};

}  // namespace app
