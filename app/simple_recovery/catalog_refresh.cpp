#include "app/simple_recovery/catalog_refresh.h"

#include <QThreadPool>

#include <algorithm>
#include <limits>
#include <utility>
#include <memory>
#include <set>
#include <vector>

#include "app/simple_recovery/wizard.h"

namespace app {

namespace {

using Group = helper_protocol::HelperPhysicalScanGroupSummary;

struct MatchingInput {
  std::vector<Group> groups;
  std::vector<CatalogFileEntry> files;
  bool judged = false;
};

struct MatchingResult {
  CatalogMatches matches;
  model_rows::Ints stillOnDisk;
};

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
  for (const CatalogFileEntry& file : model.simpleCatalogFiles()) {
    if (mayMatch(file)) input->files.push_back(file);
  }
  input->judged = model.simpleCatalogRecordingsJudged();

  // A million groups take longer to copy than a turn of the event loop may: the model's full
  // list is copied a slice per turn, and the copy is given up when that list is replaced or the
  // key moves meanwhile. A scan's first page is copied at once.
  const auto& groups = simpleGroups(model);
  const auto& all = model.simpleAllGroups();
  const bool fromAll = !groups.empty() && groups.size() == all.size() && groups.front() >= all.data() &&
                       groups.front() < all.data() + all.size();
  input->groups.reserve(groups.size());
  if (!fromAll) {
    for (const Group* group : groups) input->groups.push_back(*group);
  } else {
    auto replaced = std::make_shared<bool>(false);
    QObject watch;
    QObject::connect(&model, &AppModel::changed, &watch, [replaced](AppModelProperty row) {
      if (row == AppModelProperty::simpleAllGroups || row == AppModelProperty::simpleGroupsJobId) *replaced = true;
    });
    const size_t count = all.size();
    for (size_t at = 0; at < count;) {
      const size_t end = std::min(at + catalogMatchGroupsPerTurn, count);
      input->groups.insert(input->groups.end(), all.begin() + static_cast<ptrdiff_t>(at),
                           all.begin() + static_cast<ptrdiff_t>(end));
      at = end;
      if (at == count) break;
      // One round trip through a worker hands the event loop a turn.
      co_await on_worker([] {}, token);
      if (*replaced || token.cancelled()) co_return;
      const QString now = simpleMatchingKey(model);
      if (now != key) co_return;
    }
  }

  // The task's token reaches the matching, so cancelling the caller ends the walk early.
  auto work = [input](const CancellationToken& t) {
    auto result = std::make_shared<MatchingResult>();
    result->matches = matchCatalogEntries(input->groups, input->files, t);
    // The model's form of the set is made here too: a million nodes are not built on the GUI thread.
    // It keeps group ids as int; an id beyond that range is left out rather than folded onto
    // another group's.
    for (const int64_t id : recordingsStillOnDisk(input->groups, result->matches, input->judged)) {
      if (id >= std::numeric_limits<int>::min() && id <= std::numeric_limits<int>::max()) {
        result->stillOnDisk.insert(result->stillOnDisk.end(), int(id));
      }
    }
    // The copies are let go here as well.
    input->groups = {};
    input->files = {};
    return result;
  };
  std::shared_ptr<MatchingResult> result = co_await on_worker(work, token);

  if (token.cancelled()) co_return;
  if (simpleMatchingKey(model) != key) co_return;
  // The matches they replace are freed on a worker, not on the GUI thread.
  CatalogMatches former = std::exchange(MatchStore::of(model).matches, std::move(result->matches));
  auto drop = [release = std::make_shared<CatalogMatches>(std::move(former))]() mutable { release.reset(); };
  QThreadPool::globalInstance()->start(std::move(drop));
  model.setSimpleCachedRecordingsStillOnDisk(std::move(result->stillOnDisk));
  model.setSimpleCatalogMatchKey(key);
}

}  // namespace app
