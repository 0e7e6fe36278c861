// A choice of ids kept as runs of consecutive ids. Ids of findings are numbered densely (a
// catalog's files by their place in it, a scan's groups one after the other), so "Alles" on a
// card of a million recordings is one run, not a million numbers: a session record holding
// it stays small, and a snapshot of it costs the runs, not the ids.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <set>
#include <vector>

namespace app {

class IdRuns {
 public:
  struct Run {
    int first = 0;
    int last = 0;  // inclusive; never below `first`
    bool operator==(const Run&) const = default;
  };

  IdRuns() = default;
  IdRuns(std::initializer_list<int> ids);

  // The runs of ascending ids, as a walk of a std::set gives them: no copy of the ids.
  template <typename Ascending>
  static IdRuns ofAscending(const Ascending& ids) {
    IdRuns out;
    for (const int id : ids) out.appendAscending(id);
    return out;
  }
  // Runs in any order, overlapping or touching: sorted and joined.
  static IdRuns ofRuns(std::vector<Run> runs);

  // Adds an id above every id held.
  void appendAscending(int id);

  const std::vector<Run>& runs() const { return runs_; }
  uint64_t size() const { return count_; }
  bool empty() const { return runs_.empty(); }
  // The ids one by one, for the model's set; a million of them: build it on a worker.
  std::set<int> ids() const;

  bool operator==(const IdRuns&) const = default;

 private:
  std::vector<Run> runs_;  // ascending, neither overlapping nor touching
  uint64_t count_ = 0;
};

}  // namespace app
