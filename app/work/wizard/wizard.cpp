/*
 * Works out from the AppModel what the wizard shows: its stage, the disk's scans and the current
 * one, the groups found, the state of the search and advice on the connection. Nearly everything
 * goes through simpleScanJob, which chooses one scan for the selected disk. That scan, the sorted
 * groups and the search state are kept in a cache hung on the model and dropped when a row they
 * come from changes. The pointers handed out lead into the model's own lists, so callers must not
 * hold them across a change of those lists. A few functions write to the model: they switch scans,
 * record progress and drop-outs, and clear previews.
 */
#include "app/work/wizard/wizard.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/records/previews/failure_texts.h"

namespace app {

namespace {

using Group = helper_protocol::HelperPhysicalScanGroupSummary;

bool isOneOf(const std::string& word, std::initializer_list<std::string_view> words) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

// Without a selection nothing matches, not even an empty identity.
bool sameIdentity(const std::optional<QString>& selected, const std::string& identity) {
  return selected && *selected == QString::fromStdString(identity);
}

// A catalog of another disk counts as no catalog at all, so findings of a former disk do not open
// for the newly chosen one.
bool catalogOfChosenDisk(const AppModel& model) {
  const auto& catalog = model.simpleCatalog();
  return catalog && sameIdentity(model.selectedPhysicalDeviceIdentity(), catalog->physicalDeviceIdentitySha256);
}

// Shared by the catalog and the carve. The state is null when there is no record. An issue
// outweighs the state, because the last reply may still say "running" after the pass has gone
// wrong.
bool passRuns(bool issue, const std::string* state) {
  return !issue && state && (*state == "preparing" || *state == "running");
}

// Negative for a span that runs into the future, which the count of drop-outs relies on.
double seconds(std::chrono::system_clock::duration span) { return std::chrono::duration<double>(span).count(); }

// What the findings page reads at every redraw, kept until one of the rows it comes from
// announces a change. It hangs on the model as a child, so it ends with it. Its pointers point
// into rows that announce every write (the scan list, the full group list), so they never
// outlive the values they point at.
class FindingsCache final : public QObject {
 public:
  explicit FindingsCache(AppModel& model) : QObject(&model) {
    setObjectName(cacheName());
    // With the cache as the receiver, the connection ends when the cache does.
    QObject::connect(&model, &AppModel::changed, this, [this](AppModelProperty row) { forget(row); });
  }

  static const QString& cacheName() {
    static const QString name = QStringLiteral("dovrin.simpleRecovery.findings");
    return name;
  }

  // Finds the model's cache or makes it at the first read. A QObject and its parent must live in
  // the same thread, so reads belong on the model's thread.
  static FindingsCache& of(const AppModel& model) {
    FindingsCache* cache = nullptr;
    // The class has no Q_OBJECT, so it is found by name as a plain QObject and then cast without a
    // check. No other direct child of the model may carry this name.
    if (auto* found = model.findChild<QObject*>(cacheName(), Qt::FindDirectChildrenOnly)) {
      cache = static_cast<FindingsCache*>(found);
    } else {
      // Reads are const; the cache is the model's own derived state.
      cache = new FindingsCache(const_cast<AppModel&>(model));
    }
    cache->dropWhatPointsIntoReplacedLists(model);
    return *cache;
  }

  // Two layers of absence: an empty optional means not worked out yet, while a null pointer inside
  // it means worked out and there is no scan. The second is kept too, so it is not looked up
  // again.
  std::optional<const ScanStatus*> scan;
  std::optional<std::vector<const Group*>> groups;
  // Kept without the time left, which depends on the clock and is filled in on a copy at each
  // read.
  std::optional<SimpleSearchState> state;
  // The texts the state was made with, compared by address, because a failed state holds a message
  // in one language.
  const Localization* stateTexts = nullptr;

 private:
  // A reader that subscribed to the model before the cache was made hears of a change first;
  // the pointers kept must not outlive the lists they point into, so a list whose storage was
  // replaced since drops them at once, whatever the order of the change's listeners.
  void dropWhatPointsIntoReplacedLists(const AppModel& model) {
    const auto& jobs = model.physicalScanJobs();
    // The groups go as well, since they may point into a scan's own list. Address and size only
    // reveal a replaced list; a change in place is caught by the announcement in forget.
    if (jobs.data() != jobsData_ || jobs.size() != jobsSize_) {
      scan.reset();
      groups.reset();
      state.reset();
      jobsData_ = jobs.data();
      jobsSize_ = jobs.size();
    }
    const auto& all = model.simpleAllGroups();
    // Neither the current scan nor the search state reads the full group list, so only the groups
    // are dropped.
    if (all.data() != groupsData_ || all.size() != groupsSize_) {
      groups.reset();
      groupsData_ = all.data();
      groupsSize_ = all.size();
    }
  }

  // Kept only to compare with; nothing is read through these addresses, which may belong to a list
  // that is gone.
  const void* jobsData_ = nullptr;
  size_t jobsSize_ = 0;
  const void* groupsData_ = nullptr;
  size_t groupsSize_ = 0;

  void forget(AppModelProperty row) {
    using P = AppModelProperty;
    // Lists which rows each kept value comes from. A row that currentScan, simpleGroups or
    // searchStateWithoutTime starts to read must be added here, or the old value stays after a
    // change. The scan activity is left out because only the time left uses it.
    switch (row) {
      case P::physicalScanJobs:
      case P::selectedPhysicalDeviceIdentity:
      case P::selectedPhysicalScanJobId:
        scan.reset();
        groups.reset();
        state.reset();
        break;
      case P::simpleAllGroups:
      case P::simpleGroupsJobId:
        groups.reset();
        break;
      case P::simpleCatalog:
      case P::simpleCatalogIssue:
      case P::simpleCarve:
      case P::simpleCarveIssue:
      case P::simpleSearchFinishing:
        state.reset();
        break;
      default:
        break;
    }
  }
};

// The locale's long date without its weekday and with the month's short name: "1 jan. 2026",
// "Jan 1, 2026", "2026年1月1日".
QString abbreviatedDateFormat(const QLocale& locale) {
  // Takes the weekday with the separators after it, or those before it when it stands last. "dddd,
  // MMMM d, yyyy" becomes "MMMM d, yyyy", and "d MMMM yyyy, dddd" becomes "d MMMM yyyy".
  static const QRegularExpression weekday(QStringLiteral("dddd[,\\s]*|[,\\s]*dddd"));
  QString format = locale.dateFormat(QLocale::LongFormat);
  format.remove(weekday);
  format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
  return format.trimmed();
}

// Declared ahead because the public readers that fill the cache stand before these definitions.
const ScanStatus* currentScan(const AppModel& model);
SimpleSearchState searchStateWithoutTime(const AppModel& model, const Localization& texts);

}  // namespace

// The first rule that holds decides, so the order is the behaviour: a restore outranks an opened
// picker, and the picker outranks results that are still there.
SimpleStage simpleStage(const AppModel& model) {
  if (model.simpleRestoring()) return SimpleStage::restoring;
  if (model.simpleShowDiskPicker()) return SimpleStage::chooseDisk;
  if (!model.simpleResults().empty()) return SimpleStage::results;
  if (model.simpleFileRestoreSummary()) return SimpleStage::results;
  // Must come before the catalog: a disk that may not be read would otherwise open the findings as
  // soon as it has a catalog.
  if (diskAccessDenied(model)) return SimpleStage::chooseDisk;
  // The catalog's state does not matter here; even a failed one leads to the findings unless its
  // error meant denied access, which was handled above.
  if (catalogOfChosenDisk(model)) return SimpleStage::findings;
  const ScanStatus* scan = simpleScanJob(model);
  if (!scan) return SimpleStage::chooseDisk;
  // A cancelled or failed scan without a catalog has nothing to show and leads back to the choice
  // of disk.
  if (isOneOf(scan->state, {"completed", "preparing", "running", "cancelling"})) return SimpleStage::findings;
  return SimpleStage::chooseDisk;
}

// Three sources can report it: the model's own flag, the current scan and the catalog. An error
// code counts only while its record is in the failed state.
bool diskAccessDenied(const AppModel& model) {
  if (model.needsFullDiskAccess()) return true;
  const ScanStatus* scan = simpleScanJob(model);
  if (scan && scan->state == "failed" && meansDiskAccessDenied(scan->errorCode)) return true;
  const auto& catalog = model.simpleCatalog();
  return catalog && catalog->state == "failed" && meansDiskAccessDenied(catalog->errorCode);
}

// Null both without a selection and when the selected disk is no longer listed. The pointer leads
// into the model's device list.
const PhysicalDeviceDescriptor* simpleSelectedDevice(const AppModel& model) {
  const auto& identity = model.selectedPhysicalDeviceIdentity();
  if (!identity) return nullptr;
  for (const auto& device : model.physicalDevices()) {
    if (sameIdentity(identity, device.identitySha256)) return &device;
  }
  return nullptr;
}

// Newest first, and currentScan relies on that order to take the newest match. Without a chosen
// disk the list is empty.
std::vector<const ScanStatus*> simpleDiskScans(const AppModel& model) {
  std::vector<const ScanStatus*> scans;
  const auto& identity = model.selectedPhysicalDeviceIdentity();
  if (!identity) return scans;
  const std::string wanted = identity->toStdString();
  for (const auto& scan : model.physicalScanJobs()) {
    if (scan.physicalDeviceIdentitySha256 == wanted) scans.push_back(&scan);
  }
  // A scan without a time counts as the most negative finite time, so it sorts after timed ones.
  const auto created = [](const ScanStatus* scan) {
    return scan->createdAtUnixSeconds.value_or(std::numeric_limits<double>::lowest());
  };
  std::stable_sort(scans.begin(), scans.end(), [&](const ScanStatus* a, const ScanStatus* b) {
    const double ta = created(a);
    const double tb = created(b);
    if (ta != tb) return ta > tb;
    // Equal times, and scans without a time, are ordered by id, so the result does not depend on
    // the order in which the helper lists them.
    return a->jobId < b->jobId;
  });
  return scans;
}

// Null when the chosen disk has no scan. The test is on the outer optional, so a kept null also
// counts as an answer.
const ScanStatus* simpleScanJob(const AppModel& model) {
  FindingsCache& cache = FindingsCache::of(model);
  if (!cache.scan) cache.scan = currentScan(model);
  return *cache.scan;
}

namespace {

// Order of preference: the user's pick, an active scan, a completed one, then whatever is newest.
// For scans completed at 5, cancelled at 10 and failed at 20, the completed one is taken.
const ScanStatus* currentScan(const AppModel& model) {
  const auto scans = simpleDiskScans(model);
  if (scans.empty()) return nullptr;
  // The pick is looked up among this disk's scans only, so one left from another disk falls
  // through to the rules below.
  if (const auto& picked = model.selectedPhysicalScanJobId()) {
    const std::string id = picked->toStdString();
    for (const ScanStatus* scan : scans) {
      if (scan->jobId == id) return scan;
    }
  }
  // A scan being cancelled is not preferred here, so a completed scan goes before it.
  for (const ScanStatus* scan : scans) {
    if (scan->state == "preparing" || scan->state == "running") return scan;
  }
  for (const ScanStatus* scan : scans) {
    if (scan->state == "completed") return scan;
  }
  return scans.front();
}

}  // namespace

// The label starts with date and time in the given zone, or with the start of the id when there is
// no time a calendar can show.
QString simpleScanLabel(const ScanStatus& scan, const QLocale& locale, const QTimeZone& zone,
                        const Localization& texts) {
  QString when;
  if (scan.createdAtUnixSeconds && std::isfinite(*scan.createdAtUnixSeconds)) {
    // Milliseconds a calendar can hold; anything beyond is labelled like a scan without a time.
    const double milliseconds = std::floor(*scan.createdAtUnixSeconds * 1000.0);
    // The bound lies under the largest 64-bit integer, about 9.22e18; converting a larger double
    // would be undefined. A time of 1.7e308 seconds has become infinity by now and fails here.
    if (std::fabs(milliseconds) < 9.0e18) {
      const QDateTime time = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(milliseconds), zone);
      if (time.isValid()) {
        when = locale.toString(time.date(), abbreviatedDateFormat(locale)) + u' ' +
               locale.toString(time.time(), QLocale::ShortFormat);
      }
    }
  }
  // An id shorter than eight characters is taken whole.
  if (when.isEmpty()) when = QString::fromStdString(scan.jobId.substr(0, 8));
  const int64_t groups = scan.groupCount.value_or(0);
  QString state;
  if (scan.state == "completed") {
    state = texts.text(DOVRIN_TEXT("Voltooid"));
  } else if (scan.state == "failed") {
    state = texts.text(DOVRIN_TEXT("Mislukt"));
  } else if (scan.state == "cancelled") {
    state = texts.text(DOVRIN_TEXT("Geannuleerd"));
  } else if (scan.state == "cancelling") {
    state = texts.text(DOVRIN_TEXT("Annuleren…"));
  } else if (scan.state == "preparing" || scan.state == "running") {
    state = texts.text(DOVRIN_TEXT("Bezig"));
  } else {
    // A state without a text of its own is shown as the helper sent it, so the label does not lose
    // it.
    state = QString::fromStdString(scan.state);
  }
  const auto count = groups;
  // Singular only for exactly one; zero takes the plural.
  if (groups == 1) return texts.fill(DOVRIN_TEXT("%@ · %@ videogroep · %@"), when, count, state);
  return texts.fill(DOVRIN_TEXT("%@ · %@ videogroepen · %@"), when, count, state);
}

// Switches the session to another scan of the chosen disk, or ends without a trace when the switch
// is not allowed. The id is taken by value because it is needed again after the task has been
// suspended; the model must outlive the task.
Task<void> simpleSelectScan(AppModel& model, QString jobId) {
  const ScanStatus* current = simpleScanJob(model);
  if (current && QString::fromStdString(current->jobId) == jobId) co_return;
  const auto scans = simpleDiskScans(model);
  const std::string wanted = jobId.toStdString();
  // Only scans of the chosen disk qualify; an unknown id or one of another disk changes nothing.
  const bool listed =
      std::any_of(scans.begin(), scans.end(), [&](const ScanStatus* scan) { return scan->jobId == wanted; });
  if (!listed) co_return;
  // An export, scene preparation, restore, session load or preview still works with the present
  // session, so a reset now would pull the data from under it.
  if (model.fragmentExport().running() || model.sceneAnalysis().running()) co_return;
  if (model.simpleRestoring() || model.simpleSessionLoading()) co_return;
  if (!model.simplePreviewTask().empty() || model.simplePreviewingGroupId()) co_return;
  // The reset runs while the former selection is still in place, and the load comes after the new
  // one is set so that it loads the right scan. The pointers taken above are not used past this
  // point, because the reset may replace the lists they lead into.
  co_await model.perform(&AppModel::Operations::simpleResetDiskSession);
  model.setSelectedPhysicalScanJobId(jobId);
  model.setSimpleShowDiskPicker(false);
  co_await model.perform(&AppModel::Operations::simpleLoadSession);
}

// The first status of a job creates its record; later ones add to it. Speed and time left are
// worked out from these records elsewhere, so each new status has to pass through here.
void observeScanStatus(AppModel& model, const ScanStatus& status, PhysicalScanActivity::Date now) {
  model.edit<AppModelProperty::physicalScanActivity>(
      [&](auto& activities) { activities[QString::fromStdString(status.jobId)].observe(status, now); });
}

// Groups of the current scan in ascending id. The reference leads into the cache and is good until
// a change drops the kept list.
const std::vector<const Group*>& simpleGroups(const AppModel& model) {
  FindingsCache& cache = FindingsCache::of(model);
  if (cache.groups) return *cache.groups;
  const ScanStatus* scan = simpleScanJob(model);
  const auto& all = model.simpleAllGroups();
  const auto& allOf = model.simpleGroupsJobId();
  // The full list is used when its owner is the current scan, or when there is neither a scan nor
  // an owner. A list with another owner, or without one while a scan exists, is passed over.
  const bool allBelong = !all.empty() && (scan ? allOf && *allOf == QString::fromStdString(scan->jobId) : !allOf);
  // Falls back on the groups carried in the scan's own reply; without those the result is empty.
  const std::vector<Group>* source = allBelong ? &all : scan && scan->groups ? &*scan->groups : nullptr;
  std::vector<const Group*> groups;
  if (source) {
    groups.reserve(source->size());
    const auto byId = [](const Group& a, const Group& b) { return a.groupId < b.groupId; };
    // The helper lists groups by id already; sort only what is not.
    if (std::is_sorted(source->begin(), source->end(), byId)) {
      for (const Group& group : *source) groups.push_back(&group);
    } else {
      // Sorted by id and then by place, which keeps equal ids in their order, on keys that lie
      // side by side rather than behind pointers.
      std::vector<std::pair<int64_t, size_t>> keys;
      keys.reserve(source->size());
      for (size_t k = 0; k < source->size(); ++k) keys.emplace_back((*source)[k].groupId, k);
      // Pairs compare by id first and by place second. Ids 5, 1, 5 give the keys (5,0), (1,1),
      // (5,2), which sort to (1,1), (5,0), (5,2), so the two fives keep their order.
      std::sort(keys.begin(), keys.end());
      for (const auto& [id, place] : keys) groups.push_back(&(*source)[place]);
    }
  }
  // An empty result is kept as well, so a scan without groups is not examined again at every
  // redraw.
  cache.groups = std::move(groups);
  return *cache.groups;
}

bool simpleCatalogRunning(const AppModel& model) {
  const auto& catalog = model.simpleCatalog();
  return passRuns(model.simpleCatalogIssue().has_value(), catalog ? &catalog->state : nullptr);
}

bool simpleCarveRunning(const AppModel& model) {
  const auto& carve = model.simpleCarve();
  return passRuns(model.simpleCarveIssue().has_value(), carve ? &carve->state : nullptr);
}

// True when the current scan is completed, nothing stands in the way, and at least one group of
// several frames is neither kept on disk nor prepared yet.
bool simplePreparationWaits(const AppModel& model) {
  const ScanStatus* scan = simpleScanJob(model);
  if (!scan || scan->state != "completed") return false;
  const SceneAnalysisProgress& preparation = model.sceneAnalysis();
  // Preparation that runs or waits for its source is already under way, and during a restore it
  // has to stay back.
  if (preparation.running() || preparation.waitingForSource() || model.simpleRestoring()) return false;
  const auto& keptOnDisk = model.simpleCachedRecordingsStillOnDisk();
  const auto& prepared = preparation.prepared();
  for (const Group* group : simpleGroups(model)) {
    // A group of at most one frame needs no preparation and does not hold the answer at true.
    if (group->frameCount <= 1) continue;
    // The set of recordings holds int, while group ids have 64 bits. Without the range check, id
    // 4,294,967,299 would shrink to 3 and pass for a recording of group 3. An id out of range is
    // only looked up among the prepared groups.
    if (group->groupId >= std::numeric_limits<int>::min() && group->groupId <= std::numeric_limits<int>::max() &&
        keptOnDisk.contains(int(group->groupId)))
      continue;
    if (!prepared.contains(group->groupId)) return true;
  }
  return false;
}

// A scan being cancelled still counts as running here, unlike a catalog or carve in that state.
bool simpleSearchRunning(const AppModel& model) {
  if (simpleCatalogRunning(model) || simpleCarveRunning(model)) return true;
  const ScanStatus* scan = simpleScanJob(model);
  return scan && isOneOf(scan->state, {"preparing", "running", "cancelling"});
}

SimpleSearchState simpleSearchState(const AppModel& model, PhysicalScanActivity::Date now,
                                    const Localization& texts) {
  FindingsCache& cache = FindingsCache::of(model);
  // Other texts need a fresh state even if no row has changed, because the failure message is
  // already translated in it.
  if (!cache.state || cache.stateTexts != &texts) {
    cache.state = searchStateWithoutTime(model, texts);
    cache.stateTexts = &texts;
  }
  // Works on a copy, so that the time left written below does not end up in the cache.
  SimpleSearchState state = *cache.state;
  // Only the time left moves with the clock: it is worked out at each read.
  if (auto* scanning = std::get_if<SimpleSearchState::Scanning>(&state.value)) {
    // Not null here: a scanning state is only made when there is a current scan, and whatever
    // drops the scan drops the state with it.
    const ScanStatus* scan = simpleScanJob(model);
    const auto& activities = model.physicalScanActivity();
    // Without an activity record for this scan the time left stays empty.
    if (const auto found = activities.find(QString::fromStdString(scan->jobId)); found != activities.end()) {
      scanning->secondsLeft = found->second.estimatedSecondsRemaining(*scan, now);
    }
  }
  return state;
}

namespace {

SimpleSearchState searchStateWithoutTime(const AppModel& model, const Localization& texts) {
  using Plain = SimpleSearchState::Plain;
  // The search for files without names is worked out first but used late: reading names and a
  // running scan both go before it.
  std::optional<SimpleSearchState> nameless;
  const auto& carve = model.simpleCarve();
  if (carve && simpleCarveRunning(model)) {
    nameless = SimpleSearchState::carving(double(carve->overallBasisPoints) / 10000.0, false, carve->hits.value_or(0));
  } else if (model.simpleSearchFinishing()) {
    nameless = SimpleSearchState::carving(0, true, 0);
  }
  const bool catalogRuns = simpleCatalogRunning(model);
  const ScanStatus* scan = simpleScanJob(model);
  // Without a scan only the catalog and the carve can speak; if both are silent, names are all
  // there is.
  if (!scan) {
    if (catalogRuns) return SimpleSearchState::plain(Plain::readingNames);
    return nameless.value_or(SimpleSearchState::plain(Plain::namesOnly));
  }
  if (isOneOf(scan->state, {"preparing", "running", "cancelling"})) {
    // Names take precedence over the scan's progress while both are running.
    if (catalogRuns) return SimpleSearchState::plain(Plain::readingNames);
    return SimpleSearchState::scanning(double(scan->overallBasisPoints) / 10000.0, std::nullopt);
  }
  if (scan->state == "completed") {
    // At 8,000,000 candidates or more the scan does not count as partial, even if its phase says
    // so. With 7,999,999 and the phase "completed_partial" it does.
    const bool overLimit = scan->candidateCount && *scan->candidateCount >= 8'000'000;
    // Exactly 500,000 candidates counts as cut off whatever the phase. A missing count is not
    // equal to it.
    const bool cut = scan->phase == "completed_partial" || scan->candidateCount == 500'000;
    if (cut && !overLimit) return SimpleSearchState::plain(Plain::partial);
    if (catalogRuns) return SimpleSearchState::plain(Plain::readingNames);
    // Past this line the catalog is present and belongs to the chosen disk, which the last return
    // of this branch relies on when it reads the state.
    if (!catalogOfChosenDisk(model)) return SimpleSearchState::plain(Plain::namesMissing);
    if (nameless) return *nameless;
    // A carve that exists but is not running, or one with an issue, has had its turn, so the
    // search is complete.
    if (carve || model.simpleCarveIssue()) return SimpleSearchState::plain(Plain::complete);
    // No carve has been made yet. It is still due after a completed catalog; a catalog that ended
    // otherwise leaves nothing to wait for.
    return SimpleSearchState::plain(model.simpleCatalog()->state == "completed" ? Plain::namelessPending
                                                                                : Plain::complete);
  }
  // A scan that can be resumed is paused; otherwise only the names remain, as if there were no
  // scan.
  if (scan->state == "cancelled") return SimpleSearchState::plain(scan->resumable ? Plain::paused : Plain::namesOnly);
  const std::optional<std::string_view> code =
      scan->errorCode ? std::optional<std::string_view>(*scan->errorCode) : std::nullopt;
  // Reached by a failed scan and also by any state not named above, with or without an error code.
  return SimpleSearchState::failed(scanFailureMessage(code, texts));
}

}  // namespace

// The order of the setters is the order in which listeners hear of the changes.
void simpleClearPreviews(AppModel& model) {
  // The decoded pictures and the probe cache go too: a new search or another disk must not show
  // the former one's pictures or trust its probes, and the pictures are the larger part of memory.
  model.setSimplePreviewMovies({});
  model.setSimplePreviewMovieErrors({});
  model.setSimpleAutomaticPreviewIDs({});
  // Nothing is set when there are no pictures, so clearing twice does not announce a change the
  // second time.
  if (!model.simplePreviews().empty()) model.setSimplePreviews({});
  model.setSimplePreviewErrors({});
  model.setSimplePreviewStatuses({});
  model.setSimplePreviewingGroupId(std::nullopt);
  if (model.simpleTemplateCandidates()) model.setSimpleTemplateCandidates(std::nullopt);
  model.setSimpleProbeCache({});
}

// One disconnection can be reported several times in a row; this keeps it as one moment per disk,
// and only the latest sixteen.
void noteSourceFellAway(AppModel& model, const QString& identity, PhysicalScanActivity::Date at) {
  constexpr auto sameDrop = std::chrono::seconds(20);
  constexpr size_t kept = 16;
  const auto& drops = model.sourceDrops();
  if (const auto found = drops.find(identity); found != drops.end() && !found->second.empty()) {
    // Measured from the last moment kept, not from the last report: after 0, a report at 10 is
    // dropped and one at 20 is kept. A report from before the last moment gives a negative
    // difference and is dropped too.
    if (at - found->second.back() < sameDrop) return;
  }
  model.edit<AppModelProperty::sourceDrops>([&](auto& all) {
    auto& moments = all[identity];
    moments.push_back(at);
    // Removes from the front, where the oldest stand, so the last entry remains the one to compare
    // with.
    if (moments.size() > kept) moments.erase(moments.begin(), moments.end() - kept);
  });
}

// The advice appears in the order in which it is added here: unstable reads, drop-outs, slow link,
// then standing still or slow reading. Without a listed chosen disk there is none.
std::vector<ConnectionAdvice> simpleConnectionAdvice(const AppModel& model, PhysicalScanActivity::Date now) {
  std::vector<ConnectionAdvice> advice;
  const PhysicalDeviceDescriptor* disk = simpleSelectedDevice(model);
  if (!disk) return advice;
  const QString identity = QString::fromStdString(disk->identitySha256);
  const ScanStatus* scan = simpleScanJob(model);

  // The catalog's record goes in before the scan's, so it wins when both have differing blocks.
  std::vector<const helper_protocol::HelperReadStability*> records;
  const auto& catalog = model.simpleCatalog();
  if (catalog && catalog->physicalDeviceIdentitySha256 == disk->identitySha256 && catalog->readStability) {
    records.push_back(&*catalog->readStability);
  }
  if (scan && scan->readStability) records.push_back(&*scan->readStability);
  if (!records.empty()) {
    // Takes the first record that has differing blocks, so a catalog without any does not hide
    // what the scan found.
    const auto differing = std::find_if(records.begin(), records.end(), [](auto* r) { return r->blocksDiffering > 0; });
    const auto* picked = differing != records.end() ? *differing : records.front();
    // A record that contradicts itself, such as 11 differing blocks out of 10 compared, is not
    // valid and gives no advice.
    if (picked->isValid() && picked->blocksDiffering > 0) {
      advice.push_back(ConnectionAdvice::unstableReads(picked->blocksDiffering, picked->blocksCompared));
    }
  }

  if (const auto found = model.sourceDrops().find(identity); found != model.sourceDrops().end()) {
    // An age of exactly 1800 seconds still counts, and so does a moment in the future, whose age
    // is negative. Two are needed, since a single drop-out may be an accident.
    const auto counted = std::count_if(found->second.begin(), found->second.end(),
                                       [&](const auto& moment) { return seconds(now - moment) <= 1800.0; });
    if (counted >= 2) advice.push_back(ConnectionAdvice::fallsAway(counted));
  }

  // Stays empty without a current scan or without an activity record for it; the advice on reading
  // is then left out.
  std::optional<PhysicalScanActivity::Reading> reading;
  if (scan) {
    const auto& activities = model.physicalScanActivity();
    if (const auto found = activities.find(QString::fromStdString(scan->jobId)); found != activities.end()) {
      reading = found->second.reading(*scan, now);
    }
  }
  constexpr double standingStill = 180;
  const auto& connections = model.driveConnections();
  if (const auto link = connections.find(identity);
      link != connections.end() && link->second.linkBitsPerSecond <= 480'000'000) {
    // The advice carries the seconds needed to read the whole disk at the advised speed:
    // 64,000,000,000 bytes at 40,000,000 a second take 1600.
    const double rate = double(link->second.advisedBytesPerSecond());
    advice.push_back(ConnectionAdvice::slowLink(link->second, double(disk->sizeBytes) / rate));
    // The slow link already explains slow reading.
    if (reading && reading->secondsSinceProgress >= standingStill) {
      advice.push_back(ConnectionAdvice::standsStill(reading->secondsSinceProgress));
    }
  } else if (reading) {
    // Standing still is tested first, because the record can still hold a low speed from before
    // the reading stopped. From 180 seconds on only the standstill is reported.
    if (reading->secondsSinceProgress >= standingStill) {
      advice.push_back(ConnectionAdvice::standsStill(reading->secondsSinceProgress));
    } else if (reading->bytesPerSecond && *reading->bytesPerSecond < 8'000'000) {
      advice.push_back(ConnectionAdvice::slowReading(*reading->bytesPerSecond));
    }
  }
  return advice;
}

}  // namespace app
