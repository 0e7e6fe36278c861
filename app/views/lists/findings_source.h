// The findings page's one copy of what the search found and of what the choice adds up to.
//
// The findings are rebuilt whenever their inputs change (the catalog and carve lists, the
// judged flag, the interface locale), never when they are read: the GUI thread gathers the
// names and judgements of the kept records in slices of about `gatherTurn` per turn of the
// event loop, and a worker sorts and partitions them; the result is swapped in on the GUI
// thread, and when an input changed meanwhile the next build starts at once (a build is never
// thrown away, so a catalog announced every second still shows). At most one worker runs.
// The entries point into the model's lists: between a change of a list and the swap, an entry
// of the old build reads as absent (`FindingRecords` checks the id), never as another record.
//
// The counts of chosen entries per list and the selection summary are worked out from the
// findings (their sorted ids and the summary facts of the lists they were built from) and a
// sorted copy of the chosen ids, never by walking the model's sets or records: a walk of a
// million set nodes or records takes a few hundred milliseconds, an ordered array a few. The
// worker that builds the findings, and the one that applies a big choice, work them out too
// (kept when the choice did not change meanwhile); otherwise they are worked out on first read
// after a change of the selection sets or the findings, and kept until the next. A change of the
// disk, the scans or the fragment choice only adds the fragments again. The summary therefore
// follows the lists as the findings shown were built from them, one build behind while a build
// runs.
//
// The sorted copy of the chosen ids follows the choices made here; a change of the sets made
// elsewhere (a session loaded) is copied once, on the next read.
//
// GUI thread only.
#pragma once

#include <QLocale>
#include <QObject>

#include <array>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <span>

#include "app/views/lists/recovery_findings.h"
#include "app/views/lists/selection_summary.h"

namespace app {

class AppModel;

class RecoveryFindingsSource final : public QObject {
  Q_OBJECT

 public:
  // How long one turn of the event loop gathers records, and how many it gathers between two
  // looks at the clock.
  static constexpr std::chrono::milliseconds gatherTurn{8};
  static constexpr size_t gatherStride = 1024;

  // Starts the first build at once.
  RecoveryFindingsSource(AppModel& model, QLocale locale, QObject* parent = nullptr);
  ~RecoveryFindingsSource() override;

  AppModel& model() const { return model_; }
  const RecoveryFindings& findings() const { return *findings_; }
  FindingRecords records() const;
  // Whether a build is under way (the findings shown are the previous ones).
  bool building() const { return state_ != State::idle; }
  // How many builds were swapped in.
  uint64_t builds() const { return builds_; }

  void setLocale(const QLocale& locale);

  // Adds or removes the restorable ones among `entries` (entries of these findings) to or from
  // the choice. While a build is under way the records are read to check each entry; otherwise
  // the entries' own judgement stands, which spares a million scattered record reads.
  //
  // A choice of at least `backgroundChoice` entries, and any choice made while one is pending,
  // is applied later: a worker builds the new sets (a million set nodes take a few hundred
  // milliseconds to make or free) and the GUI thread swaps them in, in the order the choices
  // were made. When the sets changed otherwise meanwhile, the worker starts again from them.
  static constexpr size_t backgroundChoice = 20'000;
  void select(std::span<const FindingEntry> entries, bool selected);
  // "Alles" and "Geen" of the copied card: every copied entry. A big card's entries are gathered
  // on the worker, from the findings shown at the click.
  void selectAllCopied(bool selected);
  // The same for a copied category's entries or, with none, for the rebuilt ones.
  void selectListed(std::optional<CatalogCategory> category, bool selected);
  // Whether a choice is waiting to be applied.
  bool choosing() const { return !choices_.empty(); }

  // Chosen entries of a copied category, of all copied entries, of the rebuilt list.
  size_t chosenCopied(CatalogCategory category);
  size_t chosenCopiedTotal();
  size_t chosenRebuilt();
  const SelectionSummary& summary();

 signals:
  // New findings were swapped in (the chosen counts and summary follow).
  void findingsChanged();
  // The selection sets changed: chosen counts and summary are new; rows keep their order.
  void selectionChanged();
  // The summary's other inputs changed (fragment selection, disk, scan).
  void summaryChanged();

 private:
  enum class State { idle, gathering, ordering };
  struct Tally {
    std::array<size_t, RecoveryFindings::categoryCount> copied{};
    size_t rebuilt = 0;
  };
  // The chosen ids, ascending: shared with the workers, never changed once made.
  struct Chosen {
    std::shared_ptr<const std::vector<int>> files;
    std::shared_ptr<const std::vector<int>> carves;
  };
  // Which entries a choice takes when they are gathered on the worker.
  struct Listed {
    enum class Kind : uint8_t { allCopied, copied, rebuilt } kind = Kind::allCopied;
    CatalogCategory category = CatalogCategory::video;
  };
  static Tally tallyOf(const RecoveryFindings& findings, const Chosen& chosen);
  static std::span<const FindingEntry> listedIn(const RecoveryFindings& findings, Listed listed, size_t part);

  void inputsChanged();
  void gatherStep(uint64_t generation);
  // The counts and summary worked out with a build, for the choice at `revision`.
  struct Counted {
    uint64_t revision = 0;
    Chosen chosen;
    Tally tally;
    SelectionSummary summary;
  };
  void ordered(uint64_t generation, std::shared_ptr<const RecoveryFindings> found, Counted& counted);
  const Tally& tally();
  // The sorted copy of the chosen ids, brought up to date with the sets.
  const Chosen& chosen();
  void selectEvery(Listed listed, bool selected);
  // Applies sorted ids now, on the GUI thread.
  void applyNow(const ChoiceIds& ids, bool selected);
  struct Choice {
    ChoiceIds ids;
    bool selected = false;
    // When set, the ids are gathered on the worker from these findings.
    std::optional<Listed> listed;
    std::shared_ptr<const RecoveryFindings> from;
  };
  struct ChoiceRun;
  void startChoice();
  void choiceBuilt(const std::shared_ptr<ChoiceRun>& run);

  AppModel& model_;
  QLocale locale_;
  std::shared_ptr<const RecoveryFindings> findings_;  // a worker may hold on to the ones it read
  State state_ = State::idle;
  uint64_t generation_ = 0;  // moves on with every change of an input
  uint64_t builds_ = 0;
  bool restartAfterOrdering_ = false;
  std::unique_ptr<FindingsInput> input_;
  size_t gatheredFiles_ = 0;
  size_t gatheredCarves_ = 0;
  std::optional<Tally> tally_;
  std::optional<SelectionSummary> filesSummary_;  // the chosen files and carves, without fragments
  std::optional<SelectionSummary> summary_;
  std::deque<Choice> choices_;  // the front one is with a worker
  uint64_t selectionRevision_ = 0;  // moves on with every change of the selection sets
  Chosen chosen_;
  uint64_t chosenRevision_ = UINT64_MAX;  // the revision `chosen_` copies
  bool ownEdit_ = false;                  // the sets are being changed here, `chosen_` already with them
};

}  // namespace app
