// The user's choice sorted by what becomes of each item: chosen catalogued and carved files
// copied whole or rebuilt, the chosen prepared fragments, the bytes the copies hold and the time
// the rebuilt recordings run. Chosen entries that cannot be restored are left out, and so are
// chosen ids that no entry has.
//
// The sums saturate instead of wrapping: a damaged catalog may claim 2^64 − 1 bytes for a file,
// and a wrapped total would tell the user a huge restore is small. Bytes stop at 2^64 − 1,
// milliseconds at 2^63 − 1, and a fragment's duration is worked out in 128 bits.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/records/fragments/fragment_catalog.h"
#include "app/views/lists/recovery_findings.h"
#include "app/records/sessions/carve_report_model.h"
#include "app/records/sessions/file_catalog_model.h"

namespace app {

class AppModel;

struct SelectionSummary {
  std::vector<int64_t> copyFiles;     // in catalog order
  std::vector<int64_t> rebuildFiles;  // in catalog order
  std::vector<int64_t> copyCarves;    // in carve order
  std::vector<int64_t> rebuildCarves;
  std::vector<RecoveryFragment> fragments;  // in the saved selection's order
  uint64_t copyBytes = 0;
  int64_t rebuildMilliseconds = 0;

  size_t copyCount() const { return copyFiles.size() + copyCarves.size(); }
  size_t rebuildCount() const { return rebuildFiles.size() + rebuildCarves.size() + fragments.size(); }

  friend bool operator==(const SelectionSummary&, const SelectionSummary&) = default;
};

// A rebuilt recording counts at most 30 days, never below 0.
inline constexpr int64_t summaryDurationCeilingMs = 2'592'000'000;

// The fragment's length as every list shows it (recording_length::milliseconds): frameCount ×
// rateDenominator × 1000 ÷ max(rateNumerator, 1), rounded up, in 128 bits; a negative product
// counts as 0 and one beyond 2^63 − 1 as 2^63 − 1.
int64_t fragmentDurationMs(const RecoveryFragment& fragment);

// The summary from the lists and sets themselves. `fragments`: the saved selection's fragments
// when it belongs to the chosen disk and current scan, else none.
SelectionSummary summarizeSelection(const std::vector<CatalogFileEntry>& files, const std::set<int>& selectedFiles,
                                    const std::vector<CarvedFileEntry>& carves, const std::set<int>& selectedCarves,
                                    const std::vector<RecoveryFragment>* fragments);

// The same from the facts of the lists (`RecoveryFindings::fileFacts`, `carveFacts`) and the
// chosen ids, ascending and each once, without fragments: what `summarizeSelection` gives for the
// lists the facts were made from. It reads no record, so it may run on any thread.
SelectionSummary summarizeFacts(const std::vector<SummaryFact>& files, const std::vector<int>& chosenFiles,
                                const std::vector<SummaryFact>& carves, const std::vector<int>& chosenCarves);

// The model's summary: its lists, sets and fragment selection (taken only when it was saved for
// the chosen disk and the wizard's current scan). On the GUI thread; its cost grows with the
// lists, so a view keeps the result until one of them changes.
SelectionSummary simpleSelectionSummary(AppModel& model);
// The fragments part alone: the saved selection's fragments when they belong to the chosen disk
// and current scan, else none (cheap: no list is walked).
const std::vector<RecoveryFragment>* simpleSummaryFragments(AppModel& model);
// `files` (a summary made without fragments) with `fragments` added.
SelectionSummary withFragments(SelectionSummary files, const std::vector<RecoveryFragment>* fragments);

}  // namespace app
