#include "app/views/lists/selection_summary.h"

#include <algorithm>
#include <limits>

#include "app/records/fragments/recording_rate.h"
#include "app/model/app_model.h"
#include "app/views/lists/recovery_findings.h"
#include "app/work/wizard/wizard.h"

namespace app {

namespace {

constexpr int64_t kMaxMs = std::numeric_limits<int64_t>::max();

void addBytes(uint64_t& total, uint64_t bytes) {
  if (__builtin_add_overflow(total, bytes, &total)) total = std::numeric_limits<uint64_t>::max();
}

void addMs(int64_t& total, int64_t ms) {
  // Durations added here are never negative.
  if (__builtin_add_overflow(total, ms, &total)) total = kMaxMs;
}

// The chosen entries in the list's order; an id the model cannot hold is never chosen.
// Lists are mostly in ascending id order: the set is then walked alongside (a few steps forward
// per entry) rather than searched from its root a million times; an entry out of order or
// further ahead is looked up, so any order gives the same answer.
template <typename Entry, typename IdOf, typename Take>
void walkChosen(const std::vector<Entry>& list, const std::set<int>& chosen, IdOf idOf, Take take) {
  if (chosen.empty()) return;
  constexpr int kSteps = 8;
  auto at = chosen.begin();
  for (const Entry& entry : list) {
    const int64_t wide = idOf(entry);
    if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max()) continue;
    const int id = static_cast<int>(wide);
    if (at != chosen.begin() && *std::prev(at) >= id) {
      at = chosen.lower_bound(id);  // behind the walk
    } else {
      int steps = 0;
      while (at != chosen.end() && *at < id && steps < kSteps) {
        ++at;
        ++steps;
      }
      if (at != chosen.end() && *at < id) at = chosen.lower_bound(id);
    }
    if (at != chosen.end() && *at == id) {
      take(entry);
      ++at;
    }
  }
}

}  // namespace

int64_t fragmentDurationMs(const RecoveryFragment& fragment) {
  return recording_length::milliseconds(fragment.frameCount, {fragment.rateNumerator, fragment.rateDenominator});
}

namespace {

void take(SelectionSummary& summary, const SummaryFact& fact, std::vector<int64_t>& rebuilt, std::vector<int64_t>& copied) {
  if (fact.rebuilt) {
    rebuilt.push_back(fact.id);
    addMs(summary.rebuildMilliseconds, static_cast<int64_t>(std::min<uint64_t>(fact.amount, summaryDurationCeilingMs)));
  } else {
    copied.push_back(fact.id);
    addBytes(summary.copyBytes, fact.amount);
  }
}

// The facts whose ids are chosen, in the facts' order. As in `walkChosen`: mostly ascending ids
// step along the chosen ones, any other order searches, and an id listed twice is taken twice.
template <typename Take>
void walkChosenFacts(const std::vector<SummaryFact>& facts, const std::vector<int>& chosen, Take take) {
  if (chosen.empty()) return;
  constexpr int kSteps = 8;
  auto at = chosen.begin();
  for (const SummaryFact& fact : facts) {
    if (at != chosen.begin() && *std::prev(at) >= fact.id) {
      at = std::lower_bound(chosen.begin(), chosen.end(), fact.id);
    } else {
      int steps = 0;
      while (at != chosen.end() && *at < fact.id && steps < kSteps) {
        ++at;
        ++steps;
      }
      if (at != chosen.end() && *at < fact.id) at = std::lower_bound(at, chosen.end(), fact.id);
    }
    if (at != chosen.end() && *at == fact.id) {
      take(fact);
      ++at;
    }
  }
}

}  // namespace

SelectionSummary summarizeSelection(const std::vector<CatalogFileEntry>& files, const std::set<int>& selectedFiles,
                                    const std::vector<CarvedFileEntry>& carves, const std::set<int>& selectedCarves,
                                    const std::vector<RecoveryFragment>* fragments) {
  SelectionSummary summary;
  walkChosen(files, selectedFiles, [](const CatalogFileEntry& f) { return f.fileId; },
             [&](const CatalogFileEntry& file) {
               if (const auto fact = summaryFact(file)) take(summary, *fact, summary.rebuildFiles, summary.copyFiles);
             });
  walkChosen(carves, selectedCarves, [](const CarvedFileEntry& c) { return c.carveId; },
             [&](const CarvedFileEntry& carve) {
               if (const auto fact = summaryFact(carve)) take(summary, *fact, summary.rebuildCarves, summary.copyCarves);
             });
  return withFragments(std::move(summary), fragments);
}

SelectionSummary summarizeFacts(const std::vector<SummaryFact>& files, const std::vector<int>& chosenFiles,
                                const std::vector<SummaryFact>& carves, const std::vector<int>& chosenCarves) {
  SelectionSummary summary;
  walkChosenFacts(files, chosenFiles,
                  [&](const SummaryFact& fact) { take(summary, fact, summary.rebuildFiles, summary.copyFiles); });
  walkChosenFacts(carves, chosenCarves,
                  [&](const SummaryFact& fact) { take(summary, fact, summary.rebuildCarves, summary.copyCarves); });
  return summary;
}

const std::vector<RecoveryFragment>* simpleSummaryFragments(AppModel& model) {
  const auto& saved = model.fragmentSelection().selection();
  const auto& disk = model.selectedPhysicalDeviceIdentity();
  const auto* scan = simpleScanJob(model);
  if (saved && disk && disk->toStdString() == saved->sourceIdentity && scan != nullptr &&
      scan->jobId == saved->scanID)
    return &saved->fragments;
  return nullptr;
}

SelectionSummary withFragments(SelectionSummary summary, const std::vector<RecoveryFragment>* fragments) {
  if (fragments == nullptr) return summary;
  summary.fragments = *fragments;
  for (const RecoveryFragment& fragment : *fragments) addMs(summary.rebuildMilliseconds, fragmentDurationMs(fragment));
  return summary;
}

SelectionSummary simpleSelectionSummary(AppModel& model) {
  return summarizeSelection(model.simpleCatalogFiles(), model.simpleSelectedFileIds(), model.simpleCarveFiles(),
                            model.simpleSelectedCarveIds(), simpleSummaryFragments(model));
}

}  // namespace app
