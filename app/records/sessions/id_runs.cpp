/*
 * Builds and unpacks sorted runs of ids while keeping a running count, so the size is known
 * without walking the runs. ofRuns() sorts and merges, and the list constructor relies on it to
 * accept ids in any order, repeated or not.
 */
#include "app/records/sessions/id_runs.h"

#include <algorithm>

namespace app {

namespace {

// Widened to 64 bits because a run over the full range of int holds 2^32 ids.
uint64_t runSize(const IdRuns::Run& run) { return uint64_t(int64_t(run.last) - int64_t(run.first)) + 1; }

}  // namespace

IdRuns::IdRuns(std::initializer_list<int> ids) {
  std::vector<Run> runs;
  runs.reserve(ids.size());
  for (const int id : ids) runs.push_back({id, id});
  *this = ofRuns(std::move(runs));
}

IdRuns IdRuns::ofRuns(std::vector<Run> runs) {
  std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.first < b.first; });
  IdRuns out;
  for (const Run& run : runs) {
    // The + 1 also joins runs that merely touch. Runs 1-5 and 3-8 become 1-8, counted as 5 + 3; a
    // run lying inside the last adds nothing.
    if (!out.runs_.empty() && int64_t(run.first) <= int64_t(out.runs_.back().last) + 1) {
      Run& joined = out.runs_.back();
      if (run.last > joined.last) {
        out.count_ += uint64_t(int64_t(run.last) - int64_t(joined.last));
        joined.last = run.last;
      }
      continue;
    }
    out.runs_.push_back(run);
    out.count_ += runSize(run);
  }
  return out;
}

void IdRuns::appendAscending(int id) {
  if (!runs_.empty() && int64_t(id) == int64_t(runs_.back().last) + 1)
    runs_.back().last = id;
  else
    runs_.push_back({id, id});
  ++count_;
}

std::set<int> IdRuns::ids() const {
  std::set<int> out;
  for (const Run& run : runs_) {
    // A 64-bit counter lets the loop end when a run's last id is the largest int.
    for (int64_t id = run.first; id <= run.last; ++id) out.insert(out.end(), int(id));
  }
  return out;
}

}  // namespace app
