/*
 * Holds the state that scene preparation shows and moves it between memory and a scan's folder. A
 * setter stores and signals when the new value differs from the old one. A load resets the fields
 * on the GUI thread, reads the folder on a worker and hands the result back through the same
 * setters. A save copies the figures into a receipt on the GUI thread and writes that copy on a
 * worker. Loads and saves are numbered, so that a result overtaken by a later call is dropped
 * instead of replacing newer figures.
 */
#include "app/records/scene/scene_analysis_progress.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include <mutex>
#include <utility>
#include <vector>

#include "app/base/core/documents.h"
#include "app/base/core/localization.h"
#include "app/base/core/user_data_folder.h"
#include "app/records/scene/bounded_document.h"
#include "app/records/scene/scene_analysis_io.h"
#include "platform/unique_fd.h"

namespace app {

namespace {

// Stores `value` and says whether that changed the field.
template <typename T>
bool assign(T& field, T value) {
  if (field == value) return false;
  field = std::move(value);
  return true;
}

QString savedScanMessage() {
  return localized("Je scan is bewaard. Bereid scènes voor vanuit de beeldposities die erin staan.");
}

// What one load reads from a scan's Fragments folder.
struct FolderContents {
  std::map<int64_t, RecordingSamples> samples;
  SceneAnalysisProgress::PreparedMap prepared;
  std::optional<PreparationPlan> plan;
  // Stays empty when no usable receipt was read; the load then leaves the counts at the 0 it set
  // beforehand.
  std::optional<SceneAnalysisReceipt> receipt;
};

// A missing folder, an unreadable or oversized file, a text that does not parse and a receipt of
// another scan all give nothing, so the caller has one case to handle.
std::optional<SceneAnalysisReceipt> readReceipt(const std::filesystem::path& root, const std::string& scan) {
  const platform::UniqueFd folder(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.valid()) return std::nullopt;
  const auto text =
      readBoundedDocument(folder.get(), SceneAnalysisProgress::receiptName, SceneAnalysisProgress::maximumReceiptBytes);
  if (!text) return std::nullopt;
  auto receipt = readDocument<SceneAnalysisReceipt>(*text);
  // Folder names are lower-cased but this comparison is exact: scans "A1" and "a1" share a folder,
  // and a receipt saved for one is refused for the other.
  if (!receipt.ok() || receipt->scanID != scan) return std::nullopt;
  return std::move(receipt).value();
}

FolderContents readFolder(const std::filesystem::path& root, const std::string& scan) {
  FolderContents contents;
  contents.samples = RecordingSamples::loadAll(root, scan);
  contents.prepared = PreparedGroupRecord::loadAll(root, scan, std::nullopt);
  contents.plan = PreparationPlan::load(root, scan);
  contents.receipt = readReceipt(root, scan);
  return contents;
}

// The path and the identifier are taken by value because the coroutine outlives the call that
// started it. The latest number comes as a pointer to the object's counter, so that the test after
// the wait sees loads started meanwhile: when load 1 returns after load 2 began, it finds 2 and
// stops.
Task<void> applyFolder(SceneAnalysisProgress& progress, std::filesystem::path root, std::string scan,
                       const uint64_t* latest, uint64_t number) {
  const CancellationToken token = co_await current_token();
  // Captures copies and nothing of the progress object, whose fields belong to the GUI thread.
  auto work = [root, scan] { return readFolder(root, scan); };
  FolderContents contents = co_await on_worker(work, token);
  // Back on the GUI thread: a run that started meanwhile keeps its figures, and only the latest
  // load shows its scan.
  if (progress.running() || *latest != number) co_return;
  progress.setSamples(std::move(contents.samples));
  progress.setPrepared(std::move(contents.prepared));
  progress.setPlan(std::move(contents.plan));
  // Samples, records and plan are shown even without a receipt; counts, issues and message then
  // stay as load set them.
  if (!contents.receipt) co_return;
  const SceneAnalysisReceipt& receipt = *contents.receipt;
  progress.setCompletedGroups(receipt.completedGroups);
  progress.setTotalGroups(receipt.totalGroups);
  progress.setAttemptedFrames(receipt.attemptedFrames);
  progress.setTotalFrames(receipt.totalFrames);
  QStringList issues;
  issues.reserve(static_cast<qsizetype>(receipt.issues.size()));
  for (const std::string& issue : receipt.issues) issues.push_back(QString::fromStdString(issue));
  progress.setIssues(std::move(issues));
  // With 3 of 5 groups done the interrupted text is shown; with 5 of 5, or 0 of 0, the receipt's
  // own message is.
  if (progress.completedGroups() < progress.totalGroups())
    progress.setMessage(
        localized("Het voorbereiden is onderbroken. Ga verder om de bewaarde beelden opnieuw te gebruiken."));
  else
    progress.setMessage(QString::fromStdString(receipt.message));
}

}  // namespace

// Saves write in call order: each takes a number, and a write whose number is below the last
// one written is skipped, so the file ends with the latest save's figures.
struct SceneAnalysisProgress::SaveOrder {
  std::mutex lock;
  uint64_t issued = 0;   // GUI thread only
  // Raised before the write is tried, so it also counts a save that failed or found no folder.
  uint64_t written = 0;  // under the lock
};

namespace {

// Declared here because saveReceipt starts it ahead of its definition.
Task<void> writeReceipt(SceneAnalysisProgress& progress, std::filesystem::path path, bool existingFolderOnly,
                        SceneAnalysisReceipt receipt,
                        std::shared_ptr<SceneAnalysisProgress::SaveOrder> order, uint64_t number);

}  // namespace

// Both maps start empty but allocated, since the getters and setters dereference their pointers
// without a test.
SceneAnalysisProgress::SceneAnalysisProgress(Scheduler& scheduler, QObject* parent)
    : QObject(parent),
      scheduler_(scheduler),
      message_(savedScanMessage()),
      samples_(std::make_shared<SamplesMap>()),
      prepared_(std::make_shared<PreparedMap>()),
      saveOrder_(std::make_shared<SaveOrder>()) {}

// The signal follows the store, so a directly connected slot that reads the field back gets the
// new value.
#define DOVRIN_PROGRESS_SETTER(Type, name, Name)          \
  void SceneAnalysisProgress::set##Name(Type value) {     \
    if (assign(name##_, std::move(value))) emit name##Changed(); \
  }
DOVRIN_PROGRESS_SETTER(std::optional<uint64_t>, phaseCompleted, PhaseCompleted)
DOVRIN_PROGRESS_SETTER(std::optional<uint64_t>, phaseTotal, PhaseTotal)
DOVRIN_PROGRESS_SETTER(std::optional<QString>, phaseUnit, PhaseUnit)
DOVRIN_PROGRESS_SETTER(bool, running, Running)
DOVRIN_PROGRESS_SETTER(Phase, phase, Phase)
DOVRIN_PROGRESS_SETTER(bool, waitingForSource, WaitingForSource)
DOVRIN_PROGRESS_SETTER(std::optional<std::string>, scanID, ScanID)
DOVRIN_PROGRESS_SETTER(QString, message, Message)
DOVRIN_PROGRESS_SETTER(int64_t, completedGroups, CompletedGroups)
DOVRIN_PROGRESS_SETTER(int64_t, totalGroups, TotalGroups)
DOVRIN_PROGRESS_SETTER(int64_t, attemptedFrames, AttemptedFrames)
DOVRIN_PROGRESS_SETTER(int64_t, totalFrames, TotalFrames)
DOVRIN_PROGRESS_SETTER(QStringList, issues, Issues)
DOVRIN_PROGRESS_SETTER(std::optional<std::filesystem::path>, root, Root)
DOVRIN_PROGRESS_SETTER(std::optional<PreparationPlan>, plan, Plan)
DOVRIN_PROGRESS_SETTER(std::optional<int64_t>, currentGroupID, CurrentGroupID)
DOVRIN_PROGRESS_SETTER(int64_t, currentFramesDone, CurrentFramesDone)
DOVRIN_PROGRESS_SETTER(int64_t, currentFramesTotal, CurrentFramesTotal)
#undef DOVRIN_PROGRESS_SETTER

void SceneAnalysisProgress::setGroupFailure(int64_t groupID, QString reason) {
  const auto found = groupFailures_.find(groupID);
  if (found != groupFailures_.end() && found->second == reason) return;
  // One reason is kept per group; a later failure replaces the earlier.
  groupFailures_.insert_or_assign(groupID, std::move(reason));
  emit groupFailuresChanged();
}

void SceneAnalysisProgress::clearGroupFailures() {
  if (groupFailures_.empty()) return;
  groupFailures_.clear();
  emit groupFailuresChanged();
}

// Puts a new map in place instead of writing into the old one, so a worker holding a snapshot
// keeps reading unchanged data.
void SceneAnalysisProgress::setSamples(SamplesMap value) {
  if (*samples_ == value) return;
  samples_ = std::make_shared<SamplesMap>(std::move(value));
  emit samplesChanged();
}

void SceneAnalysisProgress::setGroupSamples(int64_t groupID, RecordingSamples value) {
  const auto found = samples_->find(groupID);
  if (found != samples_->end() && found->second == value) return;
  // Changed in place while nobody else holds the map; after a snapshot, copied once.
  if (samples_.use_count() > 1) samples_ = std::make_shared<SamplesMap>(*samples_);
  // Looked up afresh: after a copy, the iterator found above still points into the map left to the
  // snapshot.
  samples_->insert_or_assign(groupID, std::move(value));
  emit samplesChanged();
}

void SceneAnalysisProgress::setPrepared(PreparedMap value) {
  if (*prepared_ == value) return;
  prepared_ = std::make_shared<PreparedMap>(std::move(value));
  emit preparedChanged();
}

// Works as setGroupSamples does: compares one entry, then separates from any snapshot before
// writing.
void SceneAnalysisProgress::setPreparedGroup(int64_t groupID, PreparedGroupRecord record) {
  const auto found = prepared_->find(groupID);
  if (found != prepared_->end() && found->second == record) return;
  // Changed in place while nobody else holds the map; after a snapshot, copied once.
  if (prepared_.use_count() > 1) prepared_ = std::make_shared<PreparedMap>(*prepared_);
  prepared_->insert_or_assign(groupID, std::move(record));
  emit preparedChanged();
}

int64_t SceneAnalysisProgress::samplesReady() const {
  int64_t ready = 0;
  for (const auto& [group, samples] : *samples_)
    if (!samples.images.empty()) ++ready;
  return ready;
}

std::optional<std::filesystem::path> SceneAnalysisProgress::catalogRoot(std::string_view scanID) {
  if (scanID.empty() || scanID == "." || scanID == ".." || scanID.find('/') != std::string_view::npos ||
      scanID.find('\0') != std::string_view::npos)
    return std::nullopt;
  // Lower-cased through QString, so letters beyond ASCII are covered too; "Scan-A1" ends as
  // Fragments/scan-a1.
  const QString lower = QString::fromUtf8(scanID.data(), static_cast<qsizetype>(scanID.size())).toLower();
  return userDataFolder() / "Fragments" / lower.toStdString();
}

TaskHandle SceneAnalysisProgress::load(const std::string& scan) {
  if (running_) return {};
  // Must be taken before setScanID overwrites the old identifier. Reloading the same scan keeps
  // its samples, records and plan on show until the worker's result replaces them.
  const bool sameScan = scanID_ == scan;
  setScanID(scan);
  setIssues({});
  clearGroupFailures();
  setCompletedGroups(0);
  setTotalGroups(0);
  setAttemptedFrames(0);
  setTotalFrames(0);
  setCurrentGroupID(std::nullopt);
  setMessage(savedScanMessage());
  const std::optional<std::filesystem::path> folder = catalogRoot(scan);
  setRoot(folder);
  // Until the folder is read, nothing of another scan stays on show.
  if (!sameScan || !folder) {
    setSamples({});
    setPrepared({});
    setPlan(std::nullopt);
  }
  // Counted even when there is no folder to read, so that an earlier load still on its worker is
  // dropped and cannot fill in the previous scan's figures.
  const uint64_t number = ++loads_;
  if (!folder) return {};
  return start(this, scheduler_, applyFolder(*this, *folder, scan, &loads_, number));
}

TaskHandle SceneAnalysisProgress::save(const std::filesystem::path& root) { return saveReceipt(root, false); }

TaskHandle SceneAnalysisProgress::saveIntoExistingFolder(const std::filesystem::path& root) {
  return saveReceipt(root, true);
}

// The receipt is filled before the task starts, so later changes to the fields do not reach this
// write. Without a scan nothing is written and the handle is empty.
TaskHandle SceneAnalysisProgress::saveReceipt(const std::filesystem::path& root, bool existingFolderOnly) {
  if (!scanID_) return {};
  SceneAnalysisReceipt receipt;
  receipt.scanID = *scanID_;
  receipt.message = message_.toStdString();
  receipt.completedGroups = completedGroups_;
  receipt.totalGroups = totalGroups_;
  receipt.attemptedFrames = attemptedFrames_;
  receipt.totalFrames = totalFrames_;
  receipt.issues.reserve(static_cast<size_t>(issues_.size()));
  for (const QString& issue : issues_) receipt.issues.push_back(issue.toStdString());
  // Numbered at the call, because workers may reach the lock in another order.
  const uint64_t number = ++saveOrder_->issued;
  return start(this, scheduler_, writeReceipt(*this, root / receiptName, existingFolderOnly, std::move(receipt), saveOrder_, number));
}

namespace {

Task<void> writeReceipt(SceneAnalysisProgress& progress, std::filesystem::path path, bool existingFolderOnly,
                        SceneAnalysisReceipt receipt,
                        std::shared_ptr<SceneAnalysisProgress::SaveOrder> order, uint64_t number) {
  const CancellationToken token = co_await current_token();
  // Shares ownership of the order record, so the lock lasts as long as a write needs it.
  auto work = [path, existingFolderOnly, receipt, order, number]() -> std::optional<std::string> {
    // Held until the file is written; released earlier, an older save could still rename its file
    // over a newer one.
    const std::lock_guard held(order->lock);
    // If save 2 gets the lock first, it sets written to 2 and save 1 then leaves without writing.
    if (number < order->written) return std::nullopt;  // a later save already wrote
    order->written = number;
    struct stat folder {};
    // Only a folder that does not exist ends the save quietly. Any other lstat error goes on to
    // the write, which reports its own failure.
    if (existingFolderOnly && ::lstat(path.parent_path().c_str(), &folder) != 0 && errno == ENOENT)
      return std::nullopt;
    const common::Status saved = SceneAnalysisIO::save(receipt, path);
    if (saved.ok()) return std::nullopt;
    return saved.error().text();
  };
  const std::optional<std::string> failure = co_await on_worker(work, token);
  // A finished, an overtaken and a deliberately skipped write all come back empty and leave the
  // message alone.
  if (!failure) co_return;
  progress.setMessage(localized("De voortgang kon niet worden bewaard: %@", QString::fromStdString(*failure)));
}

}  // namespace

}  // namespace app
