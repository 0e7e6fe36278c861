// The list of steps the search progress card shows while a disk is searched: reading the names
// on the disk, reading the whole disk, finding files that lost their names and, once the scan
// is complete, preparing the Blackmagic RAW recordings. Derived from the model at each read (a
// view subscribes to `searchStepRows` and the scene preparation's signals and reads again);
// only the answer of `simpleNothingToChooseYet` that walks the catalog is kept, with the
// catalog files it was worked out from. GUI thread only.
#pragma once

#include <QString>

#include <functional>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/base/core/localization.h"
#include "app/model/app_model.h"
#include "app/records/wizard/physical_scan_activity.h"

namespace app {

struct SearchStep {
  enum class Kind { names, wholeDrive, nameless, blackmagic };

  // The state of a step: busy (with the share done when known), not started, finished, or
  // stopped with a problem (or unable to go on for now).
  struct Mark {
    enum class State { busy, waiting, done, halted };
    State state = State::waiting;
    std::optional<double> fraction;  // only with busy; 0 to 1

    static Mark busy(std::optional<double> fraction = std::nullopt) { return {State::busy, fraction}; }
    static Mark waiting() { return {State::waiting, std::nullopt}; }
    static Mark done() { return {State::done, std::nullopt}; }
    static Mark halted() { return {State::halted, std::nullopt}; }
    bool operator==(const Mark&) const = default;
  };

  Kind kind = Kind::names;
  QString title;
  Mark mark;
  QString figure;  // the detail beside the title, its parts joined with " · "

  Kind id() const { return kind; }
  bool operator==(const SearchStep&) const = default;
};

// The names step, the whole-drive step and the nameless step in this order, then the Blackmagic
// step when there is one. `now` is the calendar time the whole-drive step's time left is
// worked out for.
std::vector<SearchStep> simpleSearchSteps(const AppModel& model, PhysicalScanActivity::Date now,
                                          const Localization& texts = Localization::shared());

// Calls `onChange` on `context`'s thread whenever a model row, a value of scene preparation or
// the fragment catalog that the steps, `simplePreparationInView` or `simpleNothingToChooseYet`
// read changes; ends with `context`.
void subscribeToSearchSteps(AppModel& model, QObject* context, std::function<void()> onChange);

// The current scan is complete and scene preparation has no scan yet or works on this one.
bool simplePreparationInView(const AppModel& model);

// The search still runs and nothing found can be chosen yet: no catalogued file is offered, no
// file was carved and no prepared fragment exists. Whether any catalogued file is offered is
// kept until the catalog files change.
bool simpleNothingToChooseYet(const AppModel& model);

// A count of frames with the digit grouping of the interface language ("1.200" in Dutch).
QString counted(int64_t value, const Localization& texts = Localization::shared());

}  // namespace app
