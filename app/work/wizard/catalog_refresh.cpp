#include "app/work/wizard/catalog_refresh.h"

#include <QThreadPool>

#include <algorithm>
#include <exception>
#include <future>
#include <limits>
#include <utility>
#include <memory>
#include <span>
#include <vector>

#include "app/base/core/concurrently.h"
#include "app/base/core/free_on_worker.h"
#include "app/work/wizard/wizard.h"
#include "platform/processors.h"

namespace app {

namespace {

using Group = helper_protocol::HelperPhysicalScanGroupSummary;

struct MatchingInput {
  std::vector<CatalogMatchGroup> groups;
  std::vector<CatalogFileEntry> files;
  bool judged = false;
};

struct MatchingResult {
  CatalogMatches matches;
  model_rows::SortedInts stillOnDisk;
  // The worker's copies of the model's lists, kept until the result itself is let go: freeing
  // the copied files (several blocks each) before handing the result back made the refresh wait
  // for it.
  MatchingInput spent;
};

// The matching's own thread, the same for every refresh: a refresh's matches (a million entries
// and the files they hold, several blocks each) are made where the matches of the refresh before
// the last one were freed, so that memory is used again instead of fresh pages faulted in; and
// freeing a replaced result, which holds that memory's allocator for tens of milliseconds at a
// time, never stalls a worker that gives the GUI thread its turns while the next refresh copies
// the lists. Refreshes therefore match one after another; a cancelled one ends at its next look
// at the token.
QThreadPool& matchingThread() {
  static QThreadPool* const pool = [] {
    auto* one = new QThreadPool;
    one->setMaxThreadCount(1);
    one->setExpiryTimeout(-1);
    return one;
  }();
  return *pool;
}

// Only files that can match are copied off the model: a ".braw" name (any case) with extents.
// The matching skips every other file, so the result is the same for a fraction of the copying.
bool mayMatch(const CatalogFileEntry& file) {
  const std::string& extension = file.fileExtension;
  if (extension.size() != 4) return false;
  static constexpr char braw[] = "braw";
  for (size_t k = 0; k < 4; ++k) {
    const char c = extension[k];
    if ((c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) != braw[k]) return false;
  }
  return file.extents && !file.extents->empty();
}

// How many groups one lane of the still-on-disk walk takes at a time.
constexpr size_t kStillOnDiskPart = 65'536;

// The walk fails in no way of its own; only a cancelled token ends it early.
struct NoFailure {};

// recordingsStillOnDiskIds over the cores: each group is looked up in a map of up to a million
// matches, a cache miss apiece, which on one thread cost a fifth of the matching itself. The
// matches are only read. Ascending and each once, as the single walk gives; empty when cancelled
// (the caller drops the result then).
std::vector<int64_t> stillOnDiskIds(const std::vector<CatalogMatchGroup>& groups, const CatalogMatches& matches,
                                    bool judged, const CancellationToken& token) {
  const int cores = platform::processor_count();
  const size_t parts = (groups.size() + kStillOnDiskPart - 1) / kStillOnDiskPart;
  if (!judged || parts <= 1 || cores <= 1) return recordingsStillOnDiskIds(groups, matches, judged);
  auto found = Concurrently::map(
      static_cast<int64_t>(parts),
      [&](int64_t p) -> common::Result<std::vector<int64_t>, NoFailure> {
        const size_t from = static_cast<size_t>(p) * kStillOnDiskPart;
        const std::span<const CatalogMatchGroup> part(groups.data() + from,
                                                      std::min(kStillOnDiskPart, groups.size() - from));
        return recordingsStillOnDiskIds(part, matches, judged);
      },
      token, cores);
  if (!found.ok()) return {};
  size_t total = 0;
  for (const auto& part : found.value()) total += part.size();
  std::vector<int64_t> ids;
  ids.reserve(total);
  // Groups in id order give parts that follow one another; otherwise the joined list is sorted
  // once more.
  bool ordered = true;
  for (const auto& part : found.value()) {
    if (!part.empty() && !ids.empty() && part.front() <= ids.back()) ordered = false;
    ids.insert(ids.end(), part.begin(), part.end());
  }
  if (!ordered) {
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  }
  return ids;
}

// The matches, as a child of the model found by its name.
class MatchStore final : public QObject {
 public:
  explicit MatchStore(AppModel& model) : QObject(&model) { setObjectName(storeName()); }

  static const QString& storeName() {
    static const QString name = QStringLiteral("dovrin.simpleRecovery.catalogMatches");
    return name;
  }

  static MatchStore& of(const AppModel& model) {
    if (auto* found = model.findChild<QObject*>(storeName(), Qt::FindDirectChildrenOnly)) {
      return *static_cast<MatchStore*>(found);
    }
    // Reads are const; the store is the model's own state.
    return *new MatchStore(const_cast<AppModel&>(model));
  }

  CatalogMatches matches;
};

}  // namespace

const CatalogMatches& simpleCachedCatalogMatches(const AppModel& model) { return MatchStore::of(model).matches; }

void setSimpleCachedCatalogMatches(AppModel& model, CatalogMatches matches) {
  MatchStore::of(model).matches = std::move(matches);
}

QString simpleMatchingKey(const AppModel& model) {
  const ScanStatus* scan = simpleScanJob(model);
  const auto& catalog = model.simpleCatalog();
  QStringList parts;
  parts << model.selectedPhysicalDeviceIdentity().value_or(QString())
        << (scan ? QString::fromStdString(scan->jobId) : QString()) << QString::number(simpleGroups(model).size())
        << (catalog ? QString::fromStdString(catalog->catalogId) : QString())
        << QString::number(model.simpleCatalogFiles().size())
        << (model.simpleCatalogRecordingsJudged() ? QStringLiteral("true") : QStringLiteral("false"));
  return parts.join(QLatin1Char('|'));
}

Task<void> simpleRefreshCatalogMatches(AppModel& model) {
  const QString key = simpleMatchingKey(model);
  if (model.simpleCatalogMatchKey() == key) co_return;

  const CancellationToken token = co_await current_token();
  auto input = std::make_shared<MatchingInput>();
  input->judged = model.simpleCatalogRecordingsJudged();

  // Only the four fields the matching reads are copied off the model, a small fixed record per
  // group: copying a million full summaries (and their layout texts) would cost more than the
  // matching itself. Long lists are still copied a slice per turn of the event loop (the groups
  // and the files that can match side by side), and the copy is given up when a list is replaced
  // or the key moves meanwhile. A scan's first page is copied at once.
  const auto& groups = simpleGroups(model);
  const auto& all = model.simpleAllGroups();
  const auto& files = model.simpleCatalogFiles();
  const bool fromAll = !groups.empty() && groups.size() == all.size() && groups.front() >= all.data() &&
                       groups.front() < all.data() + all.size();
  input->groups.reserve(groups.size());
  if (!fromAll) {
    for (const Group* group : groups) input->groups.push_back(catalogMatchGroup(*group));
  }
  auto replaced = std::make_shared<bool>(false);
  QObject watch;
  QObject::connect(&model, &AppModel::changed, &watch, [replaced](AppModelProperty row) {
    if (row == AppModelProperty::simpleAllGroups || row == AppModelProperty::simpleGroupsJobId ||
        row == AppModelProperty::simpleCatalogFiles) {
      *replaced = true;
    }
  });
  const size_t groupCount = fromAll ? all.size() : 0;
  size_t groupsAt = 0;
  size_t filesAt = 0;
  while (true) {
    const size_t groupsEnd = std::min(groupsAt + catalogMatchGroupsPerTurn, groupCount);
    for (; groupsAt < groupsEnd; ++groupsAt) input->groups.push_back(catalogMatchGroup(all[groupsAt]));
    const size_t filesEnd = std::min(filesAt + catalogMatchFilesPerTurn, files.size());
    for (; filesAt < filesEnd; ++filesAt) {
      if (mayMatch(files[filesAt])) input->files.push_back(files[filesAt]);
    }
    if (groupsAt == groupCount && filesAt == files.size()) break;
    // One round trip through a worker hands the event loop a turn.
    co_await on_worker([] {}, token);
    if (*replaced || token.cancelled()) co_return;
    const QString now = simpleMatchingKey(model);
    if (now != key) co_return;
  }

  // The task's token reaches the matching, so cancelling the caller ends the walk early.
  const auto match = [](const MatchingInput& input, const CancellationToken& t) {
    auto result = std::make_shared<MatchingResult>();
    result->matches = matchCatalogEntries(input.groups, input.files, t);
    // The model's form of the ids is made here too. It keeps group ids as int; an id beyond that
    // range is left out rather than folded onto another group's. The walk gives them ascending
    // and each once, and so does the filter.
    const std::vector<int64_t> found = stillOnDiskIds(input.groups, result->matches, input.judged, t);
    std::vector<int> ids;
    ids.reserve(found.size());
    for (const int64_t id : found) {
      if (id >= std::numeric_limits<int>::min() && id <= std::numeric_limits<int>::max()) ids.push_back(int(id));
    }
    result->stillOnDisk = model_rows::SortedInts(std::move(ids));
    return result;
  };
  // The worker waits for the matching's thread; the job there holds what it reads and the promise
  // it keeps, not the worker's.
  auto work = [input, match](const CancellationToken& t) {
    auto made = std::make_shared<std::promise<std::shared_ptr<MatchingResult>>>();
    std::future<std::shared_ptr<MatchingResult>> done = made->get_future();
    matchingThread().start([input, match, t, made] {
      try {
        made->set_value(match(*input, t));
      } catch (...) {
        made->set_exception(std::current_exception());
      }
    });
    std::shared_ptr<MatchingResult> result = done.get();
    result->spent = std::move(*input);
    return result;
  };
  std::shared_ptr<MatchingResult> result = co_await on_worker(work, token);

  if (token.cancelled() || simpleMatchingKey(model) != key) {
    // A million matches, and the copies the matching read, are freed neither on the GUI thread
    // nor while the refresh waits.
    freeOnWorker(std::move(result));
    co_return;
  }
  // The result takes what it replaces (a million matches and the ids still on the disk), and is
  // freed on a worker once the stores are done, not on the GUI thread.
  std::swap(MatchStore::of(model).matches, result->matches);
  model_rows::SortedInts& still = result->stillOnDisk;
  if (still != model.simpleCachedRecordingsStillOnDisk()) {
    model.edit<AppModelProperty::simpleCachedRecordingsStillOnDisk>(
        [&](model_rows::SortedInts& held) { held.swap(still); });
  }
  model.setSimpleCatalogMatchKey(key);
  freeOnWorker(std::move(result));
}

}  // namespace app
