#include "app/clients/fragments/fragment_selection_model.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "app/base/core/localization.h"
#include "app/base/core/settings_store.h"
#include "app/clients/fragments/fragment_files.h"
#include "platform/digest_cache.h"

namespace app {

namespace fs = std::filesystem;

namespace {

// How many fragments one worker freezes in one turn when many are chosen at once: the copies of
// a turn share their flushes to the device, and a reset is noticed between turns.
constexpr size_t kFreezesPerTurn = 256;

// Every preview and thumbnail of a full catalog, twice over for files replaced while the model
// lives; older digests go first.
constexpr size_t kKeptDigests = 4 * fragment_limits::maximumFragments;

QString saveFailedMessage() {
  return localized("Je keuze kon niet worden bewaard. Controleer de vrije ruimte op deze computer.");
}

QString unreadableSelectionMessage() {
  return localized("Je eerdere keuze kon niet worden gelezen. Kies de delen die je wilt bewaren opnieuw.");
}

QString refusedMessage(const FragmentFailure& failure) {
  if (failure.kind == FragmentError::invalidCatalog)
    return localized(
        "Dit deel is voorbereid door een eerdere versie van Reelkeep en kan niet worden geëxporteerd. Bereid je "
        "beelden opnieuw voor om het te kiezen.");
  return localized("Dit deel wordt bijgewerkt door de voorbereiding. Kies het zo meteen opnieuw.");
}

using FreezeResults = std::vector<FragmentResult<RecoveryFragment>>;

// One turn of freezing: after the turn queued before it, while `current` holds, freezes
// `fragments` on one worker, so that the copies of the turn are flushed to the device together.
// Freezes take their turn one after another: dozens of choices made at once would otherwise
// each hold a worker copying and hashing, and so many busy threads on a machine of few cores
// keep the GUI thread off the processor for tens of milliseconds at a time. `results` stays
// empty when the turn found its choice stale.
Task<void> freezeInItsTurn(TaskHandle previous, std::function<bool()> current, std::vector<RecoveryFragment> fragments,
                           FragmentCatalog scan, fs::path root, std::shared_ptr<platform::DigestCache> digests,
                           std::shared_ptr<std::optional<FreezeResults>> results) {
  co_await previous;
  if (!current()) co_return;
  auto work = [fragments = std::move(fragments), scan = std::move(scan), root = std::move(root),
               digests = std::move(digests)]() { return FragmentFiles::freezeAll(fragments, scan, root, digests.get()); };
  const CancellationToken token = co_await current_token();
  FreezeResults frozen = co_await on_worker(work, token);
  *results = std::move(frozen);
}

// Up to this many ids a choice walks the catalog for each instead of indexing it.
constexpr size_t kWalkedChoice = 16;

const RecoveryFragment* findIn(const FragmentCatalog& catalog, const std::string& id) {
  const auto it = std::find_if(catalog.fragments.begin(), catalog.fragments.end(),
                               [&id](const RecoveryFragment& f) { return f.id == id; });
  return it == catalog.fragments.end() ? nullptr : &*it;
}

// What FrozenSelection::insert of each in turn gives (a later one of an id wins, the list sorted
// by id), sorting once: a choice of thousands of fragments is not thousands of sorts.
void insertAll(FrozenSelection& selection, const std::vector<RecoveryFragment>& added) {
  if (added.empty()) return;
  std::set<std::string_view> ids;
  std::vector<const RecoveryFragment*> kept;
  kept.reserve(added.size());
  for (auto it = added.rbegin(); it != added.rend(); ++it)
    if (ids.insert(it->id).second) kept.push_back(&*it);
  std::erase_if(selection.fragments, [&](const RecoveryFragment& f) { return ids.contains(f.id); });
  for (auto it = kept.rbegin(); it != kept.rend(); ++it) selection.fragments.push_back(**it);
  std::stable_sort(selection.fragments.begin(), selection.fragments.end(),
                   [](const RecoveryFragment& a, const RecoveryFragment& b) { return a.id < b.id; });
}

// What one load reads on its worker.
struct Loaded {
  bool present = false;  // anything stands at catalog.json
  std::optional<FragmentResult<FragmentCatalog>> catalog;
  std::optional<FragmentResult<std::optional<FrozenSelection>>> selection;
};

}  // namespace

FragmentSelectionModel::FragmentSelectionModel(SettingsStore& settings, Scheduler& scheduler, QObject* parent)
    : QObject(parent),
      settings_(settings),
      scheduler_(scheduler),
      digests_(std::make_shared<platform::DigestCache>(kKeptDigests)),
      keptCatalog_(std::make_shared<KeptCatalog>()) {}

FragmentSelectionModel::~FragmentSelectionModel() = default;

QString FragmentSelectionModel::savedSelectionKey(const std::string& sourceIdentity, const std::string& scanID) {
  return QStringLiteral("fragmentSelection.v1.") + QString::fromStdString(sourceIdentity) + QLatin1Char('.') +
         QString::fromStdString(scanID);
}

Task<void> FragmentSelectionModel::load(std::string scanID, std::string sourceIdentity) {
  const bool reload = catalog_ && catalog_->scanID == scanID && catalog_->sourceIdentity == sourceIdentity;
  if (reload)
    ++generation_;
  else
    reset();
  if (!isUuidText(scanID) || !isSha256Text(sourceIdentity)) co_return;
  const int64_t g = generation_;
  const fs::path folder = storageRoot ? storageRoot(scanID) : FragmentFiles::catalogRoot(scanID);
  auto work = [folder, scanID, sourceIdentity, digests = digests_, kept = keptCatalog_]() {
    Loaded out;
    if (!FragmentFiles::catalogPresent(folder)) return out;
    out.present = true;
    out.catalog.emplace(FragmentFiles::readCatalog(folder, scanID, sourceIdentity, digests.get(), kept.get()));
    out.selection.emplace(FragmentFiles::loadSelection(folder, scanID, sourceIdentity));
    return out;
  };
  const CancellationToken token = co_await current_token();
  Loaded loaded = co_await on_worker(work, token);
  if (generation_ != g) co_return;
  if (!loaded.present) {
    if (reload) {
      setCatalog(std::nullopt);
      setPreviewID(std::nullopt);
    }
    co_return;
  }
  setRoot(folder);
  if (loaded.catalog->ok()) {
    FragmentCatalog catalog = std::move(*loaded.catalog).value();
    const bool keepsPreview = !previewID_ || findIn(catalog, *previewID_);
    setCatalog(std::move(catalog));
    setIssue(std::nullopt);
    if (!keepsPreview) setPreviewID(std::nullopt);
  } else if (!reload) {
    setIssue(loaded.catalog->error().description());
  }
  if (!loaded.selection->ok()) {
    setSelectionIssue(unreadableSelectionMessage());
  } else if (loaded.selection->value()) {
    setSelection(std::move(*loaded.selection).value());
  } else {
    Task<void> adopting = adoptSavedSelection();
    co_await std::move(adopting);
  }
}

Task<void> FragmentSelectionModel::adoptSavedSelection() {
  if (!catalog_ || selection_) co_return;
  const QString key = savedSelectionKey(catalog_->sourceIdentity, catalog_->scanID);
  const std::optional<QStringList> stored = settings_.texts(key);
  std::vector<std::string> ids;
  if (stored)
    for (const QString& id : *stored)
      if (findIn(*catalog_, id.toStdString())) ids.push_back(id.toStdString());
  if (!ids.empty()) {
    Task<void> choosing = select(std::move(ids), true);
    co_await std::move(choosing);
  }
  settings_.remove(key);
}

Task<void> FragmentSelectionModel::select(std::string id, bool enabled) {
  std::vector<std::string> ids{std::move(id)};
  Task<void> choosing = select(std::move(ids), enabled);
  co_await std::move(choosing);
}

Task<void> FragmentSelectionModel::select(std::vector<std::string> ids, bool enabled) {
  if (!catalog_ || !root_) co_return;
  std::erase_if(ids, [this](const std::string& id) { return freezing_.contains(id); });
  if (ids.empty()) co_return;
  setSelectionIssue(std::nullopt);
  const int64_t g = generation_;
  if (!enabled) {
    const std::set<std::string> dropped(ids.begin(), ids.end());
    SelectionChange change = [dropped](FrozenSelection& selection) {
      std::erase_if(selection.fragments, [&dropped](const RecoveryFragment& f) { return dropped.contains(f.id); });
    };
    Task<void> saving = commit(change, g);
    co_await std::move(saving);
    co_return;
  }
  // The catalog's fragments, each once, in the order asked. A choice of many is found through
  // one index of the catalog, not by walking it again for each id; a choice of a few walks it,
  // since indexing ten thousand fragments costs as much as a few hundred walks, and the clicks
  // of a user (or a saved choice adopted piece by piece) each start a choice of one on the GUI
  // thread.
  std::vector<RecoveryFragment> chosen;
  std::set<std::string> seen;
  if (ids.size() <= kWalkedChoice) {
    for (const std::string& id : ids) {
      const RecoveryFragment* found = findIn(*catalog_, id);
      if (found && seen.insert(id).second) chosen.push_back(*found);
    }
  } else {
    std::unordered_map<std::string_view, const RecoveryFragment*> byId;
    byId.reserve(catalog_->fragments.size());
    for (const RecoveryFragment& fragment : catalog_->fragments) byId.emplace(fragment.id, &fragment);
    for (const std::string& id : ids) {
      const auto found = byId.find(id);
      if (found != byId.end() && seen.insert(id).second) chosen.push_back(*found->second);
    }
  }
  if (chosen.empty()) co_return;
  // The plan reader needs only the scan of the catalog; a reload keeps the scan and the root, and
  // a first load moves the generation, which each turn looks at before it starts.
  FragmentCatalog scan;
  scan.scanID = catalog_->scanID;
  scan.sourceIdentity = catalog_->sourceIdentity;
  const fs::path root = *root_;
  std::set<std::string> running = freezing_;
  for (const std::string& id : seen) {
    running.insert(id);
    freezingSince_[id] = g;
  }
  setFreezing(std::move(running));
  // Ids leave `freezing` once their choice has ended, whatever became of it, unless a reset
  // emptied the set meanwhile and an id now stands for a later choice. The pieces saved
  // together leave it together: one change of the set, not one per piece, each of which every
  // view of the choice would answer.
  const auto release = [this, g](const std::vector<RecoveryFragment>& ended) {
    std::set<std::string> rest = freezing_;
    bool changed = false;
    for (const RecoveryFragment& fragment : ended) {
      const auto since = freezingSince_.find(fragment.id);
      if (since == freezingSince_.end() || since->second != g) continue;
      freezingSince_.erase(since);
      changed = rest.erase(fragment.id) > 0 || changed;
    }
    if (changed) setFreezing(std::move(rest));
  };
  std::vector<RecoveryFragment> frozen;
  const std::function<bool()> current = [this, g] { return generation_ == g && catalog_ && root_; };
  const CancellationToken token = co_await current_token();
  for (size_t from = 0; from < chosen.size(); from += kFreezesPerTurn) {
    const size_t to = std::min(chosen.size(), from + kFreezesPerTurn);
    std::vector<RecoveryFragment> part(chosen.begin() + static_cast<std::ptrdiff_t>(from),
                                       chosen.begin() + static_cast<std::ptrdiff_t>(to));
    auto results = std::make_shared<std::optional<FreezeResults>>();
    TaskHandle previous = freezeTurn_;
    Task<void> turn = freezeInItsTurn(previous, current, part, scan, root, digests_, results);
    TaskHandle handle = start(this, scheduler_, std::move(turn), token);
    freezeTurn_ = handle;
    co_await handle;
    const bool stale = generation_ != g || !*results;
    std::vector<RecoveryFragment> refused;
    for (size_t k = 0; k < part.size(); ++k) {
      if (stale || k >= (*results)->size()) {
        refused.push_back(std::move(part[k]));
        continue;
      }
      FragmentResult<RecoveryFragment>& result = (**results)[k];
      if (result.ok()) {
        frozen.push_back(std::move(result).value());
      } else {
        // Each refusal is told in order, so the last one stands.
        setSelectionIssue(refusedMessage(result.error()));
        refused.push_back(std::move(part[k]));
      }
    }
    release(refused);
  }
  if (!frozen.empty() && generation_ == g) {
    SelectionChange change = [frozen](FrozenSelection& selection) { insertAll(selection, frozen); };
    Task<void> saving = commit(change, g);
    co_await std::move(saving);
  }
  release(frozen);
}

Task<void> FragmentSelectionModel::commit(SelectionChange change, int64_t g) {
  TaskHandle previous = saveTurn_;
  Task<void> turn = commitInTurn(previous, std::move(change), g);
  TaskHandle handle = start(this, scheduler_, std::move(turn));
  saveTurn_ = handle;
  co_await handle;
}

Task<void> FragmentSelectionModel::commitInTurn(TaskHandle previous, SelectionChange change, int64_t g) {
  co_await previous;
  if (generation_ != g || !catalog_ || !root_) co_return;
  FrozenSelection next = selection_ ? *selection_ : emptySelection();
  change(next);
  // Copies of choices still running stay: their fragments are not in this selection yet.
  std::set<std::string> alsoKeep;
  if (!freezing_.empty()) {
    for (const RecoveryFragment& fragment : catalog_->fragments)
      if (freezing_.contains(fragment.id)) alsoKeep.merge(FragmentFiles::frozenCopyNames(fragment));
  }
  auto work = [next, root = *root_, alsoKeep]() { return FragmentFiles::save(next, root, alsoKeep); };
  const CancellationToken token = co_await current_token();
  FragmentResult<void> saved = co_await on_worker(work, token);
  if (generation_ != g) co_return;
  if (saved.ok())
    setSelection(std::move(next));
  else
    setSelectionIssue(saveFailedMessage());
}

bool FragmentSelectionModel::isSelected(const RecoveryFragment& fragment) const {
  return freezing_.contains(fragment.id) || (selection_ && selection_->contains(fragment));
}

std::vector<RecoveryFragment> FragmentSelectionModel::selectedElsewhere() const {
  std::vector<RecoveryFragment> out;
  if (!selection_) return out;
  for (const RecoveryFragment& fragment : selection_->fragments) {
    const RecoveryFragment* shown = catalog_ ? findIn(*catalog_, fragment.id) : nullptr;
    if (!shown || shown->planSHA256 != fragment.planSHA256) out.push_back(fragment);
  }
  return out;
}

void FragmentSelectionModel::reset() {
  ++generation_;
  setCatalog(std::nullopt);
  setRoot(std::nullopt);
  setSelection(std::nullopt);
  freezingSince_.clear();
  setFreezing({});
  setSelectionIssue(std::nullopt);
  setPreviewID(std::nullopt);
  setIssue(std::nullopt);
}

FrozenSelection FragmentSelectionModel::emptySelection() const {
  FrozenSelection selection;
  selection.scanID = catalog_->scanID;
  selection.sourceIdentity = catalog_->sourceIdentity;
  return selection;
}

void FragmentSelectionModel::refreshReadiness() {
  const uint64_t serial = ++readinessSerial_;
  setSelectionReady(false);
  if (!freezing_.empty() || !selection_ || !root_ || selection_->fragments.empty()) return;
  Task<void> work = workOutReadiness(serial, *selection_, *root_);
  start(this, scheduler_, std::move(work));
}

Task<void> FragmentSelectionModel::workOutReadiness(uint64_t serial, FrozenSelection selection, fs::path root) {
  auto work = [selection = std::move(selection), root = std::move(root)]() { return FragmentFiles::ready(selection, root); };
  const CancellationToken token = co_await current_token();
  const bool ready = co_await on_worker(work, token);
  if (serial == readinessSerial_) setSelectionReady(ready);
}

void FragmentSelectionModel::setCatalog(std::optional<FragmentCatalog> catalog) {
  catalog_ = std::move(catalog);
  emit catalogChanged();
}

void FragmentSelectionModel::setRoot(std::optional<fs::path> root) {
  if (root_ == root) return;
  root_ = std::move(root);
  emit rootChanged();
  refreshReadiness();
}

void FragmentSelectionModel::setSelection(std::optional<FrozenSelection> selection) {
  if (selection_ == selection) return;
  selection_ = std::move(selection);
  emit selectionChanged();
  refreshReadiness();
}

void FragmentSelectionModel::setFreezing(std::set<std::string> freezing) {
  if (freezing_ == freezing) return;
  freezing_ = std::move(freezing);
  emit freezingChanged();
  refreshReadiness();
}

void FragmentSelectionModel::setSelectionIssue(std::optional<QString> issue) {
  if (selectionIssue_ == issue) return;
  selectionIssue_ = std::move(issue);
  emit selectionIssueChanged();
}

void FragmentSelectionModel::setIssue(std::optional<QString> issue) {
  if (issue_ == issue) return;
  issue_ = std::move(issue);
  emit issueChanged();
}

void FragmentSelectionModel::setPreviewID(std::optional<std::string> id) {
  if (previewID_ == id) return;
  previewID_ = std::move(id);
  emit previewIDChanged();
}

void FragmentSelectionModel::setSelectionReady(bool ready) {
  if (selectionReady_ == ready) return;
  selectionReady_ = ready;
  emit selectionReadyChanged();
}

}  // namespace app
