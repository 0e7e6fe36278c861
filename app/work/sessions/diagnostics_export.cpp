/*
 * Saves the diagnostic report to a file the user picks. exportSimpleDiagnostics asks for the place
 * and starts exportSimpleDiagnosticsTo, a coroutine that refuses a folder sharing a disk with the
 * recovery source, gathers helper replies and crash records, reads the model, writes the file and
 * reveals its folder. The closures given to workers capture copies or shared constant parts, not
 * the model. A failed check or write sets the global error and ends the export, while errors from
 * the detail queries are recorded in the report.
 */
#include "app/work/sessions/diagnostics_export.h"

#include <QUuid>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "app/base/core/localization.h"
#include "app/clients/helper/privileged_helper_reading.h"
#include "app/work/jobs/job_workflow_parts.h"
#include "app/work/jobs/new_job_form.h"
#include "app/model/app_model.h"
#include "app/model/model_parts.h"
#include "app/work/sessions/diagnostic_report.h"
#include "app/work/jobs/storage_preflight.h"
#include "app/work/wizard/wizard.h"

namespace app {

namespace fs = std::filesystem;
namespace hp = helper_protocol;

namespace {

const QString kHolderName = QStringLiteral("diagnosticsExportParts");

// Shared, never changed: an export takes them to its worker without copying them.
using SharedParts = std::shared_ptr<const DiagnosticsExportParts>;

SharedParts partsOf(AppModel& model) {
  return model_parts::installed<SharedParts>(model, kHolderName, [](AppModel&) {
    return std::make_shared<const DiagnosticsExportParts>(DiagnosticsExportParts::system());
  });
}

}  // namespace

DiagnosticsExportParts DiagnosticsExportParts::system() {
  DiagnosticsExportParts parts;
  parts.reveal = showInFileManager;
  parts.recentCrashes = [] { return HelperCrashDiagnostic::recent(); };
  // The qualifier is needed: inside this struct the plain name would find the member of the same
  // name, not the free function.
  parts.backingDisks = [](const fs::path& path) { return app::backingDisks(path); };
  parts.information = MainBundle::current().information;
  parts.operatingSystem = RecoveryDiagnosticReport::systemVersionText();
  return parts;
}

// Stored under the name and pointer type that partsOf asks for. An export already running keeps
// the parts it took, since it holds its own shared pointer.
void installDiagnosticsExportParts(AppModel& model, DiagnosticsExportParts parts) {
  model_parts::install(model, kHolderName, std::make_shared<const DiagnosticsExportParts>(std::move(parts)));
}

QString proposedDiagnosticsFileName() {
  // A UUID's first eight characters come before its first hyphen, so the name gains eight
  // upper-case hex digits, such as 1A2B3C4D.
  const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().left(8);
  return QStringLiteral("Reelkeep-diagnostics-") + id + QStringLiteral(".json");
}

TaskHandle exportSimpleDiagnostics(AppModel& model) {
  FileChooser* chooser = formChooser(model);
  if (chooser == nullptr) return {};
  const std::optional<fs::path> file =
      chooser->chooseSaveLocation(localized("Diagnostiek bewaren"), proposedDiagnosticsFileName());
  // A cancelled choice, or a path such as "/tmp/" that names no file, ends here with an empty
  // handle and no error shown.
  if (!file || file->empty() || !file->has_filename()) return {};
  return start(&model, model.scheduler(), exportSimpleDiagnosticsTo(model, *file));
}

// Failures do not stop the queries: each one becomes a line in errors, prefixed with "scan" or the
// extraction id, and the remaining replies are still collected. An empty wantedGroups means every
// group, not none.
DiagnosticDetails queryDiagnosticDetails(HelperDiagnosticsReading& client, const std::string& scanJobId,
                                         const HelperDiagnosticsCommand::Report& collected,
                                         const std::set<int64_t>& wantedGroups) {
  DiagnosticDetails out;
  if (auto scan = client.physicalScanStatus(scanJobId); scan.ok())
    out.scan = std::move(scan).value();
  else
    out.errors.push_back("scan: " + scan.error().technicalDetail());
  // Pointers into collected, which the caller keeps alive for the whole call, so no job is copied.
  std::vector<const hp::HelperPhysicalExtractionStatusResponse*> candidates;
  for (const auto& perScan : collected.extractions)
    for (const auto& job : perScan.jobs)
      if (wantedGroups.empty() || wantedGroups.contains(job.groupId)) candidates.push_back(&job);
  // Candidates past the limit are not asked for. One more than the limit gives a full set of
  // queries and a single closing line in errors, however many were left out.
  const size_t asked = std::min(candidates.size(), HelperDiagnosticsCommand::detailQueryLimit);
  for (size_t i = 0; i < asked; ++i) {
    const std::string& id = candidates[i]->extractionId;
    if (auto reply = client.physicalExtractionStatus(scanJobId, id); reply.ok())
      out.extractions.push_back(std::move(reply).value());
    else
      out.errors.push_back(id + ": " + reply.error().technicalDetail());
  }
  if (candidates.size() > HelperDiagnosticsCommand::detailQueryLimit)
    out.errors.emplace_back(RecoveryDiagnosticReport::limitLine);
  return out;
}

common::Status writeNewDiagnosticsFile(const fs::path& file, std::string_view bytes) {
  // O_EXCL makes an existing name fail with EEXIST, so nothing is ever overwritten. The umask
  // still narrows the 0666 mode.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return common::Error::from_errno(errno);
  struct stat made {};
  // Records which file was created, for the cleanup below. If this fails, nothing is written and
  // the name is not unlinked, because its identity is unknown.
  const bool known = ::fstat(fd, &made) == 0;
  int failure = known ? 0 : errno;
  for (size_t done = 0; failure == 0 && done < bytes.size();) {
    // A write may take only part of the bytes: if 6 of 10 go out, the next round sends 4 from
    // offset 6. An interrupted call is repeated, and a zero return counts as EIO so the loop
    // cannot spin.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) failure = n < 0 ? errno : EIO;
    else done += static_cast<size_t>(n);
  }
  if (failure == 0 && ::fsync(fd) != 0) failure = errno;
  // Runs even after a failure, so the descriptor is released, but an earlier error is kept as the
  // one reported.
  if (::close(fd) != 0 && failure == 0 && errno != EINTR) failure = errno;
  if (failure == 0) return common::ok();
  // Only the file this call made: a name taken over meanwhile is left alone.
  struct stat now {};
  if (known && ::lstat(file.c_str(), &now) == 0 && now.st_dev == made.st_dev && now.st_ino == made.st_ino)
    ::unlink(file.c_str());
  return common::Error::from_errno(failure);
}

// The path is taken by value so that the coroutine owns it across its suspensions. The model is
// only referred to and must outlive the task.
Task<void> exportSimpleDiagnosticsTo(AppModel& model, fs::path file) {
  const std::shared_ptr<const DiagnosticsExportParts> parts = partsOf(model);
  const CancellationToken token = co_await current_token();
  const fs::path folder = file.parent_path();

  // The report must not land on the source disk.
  if (model.selectedPhysicalDeviceIdentity()) {
    StorageResult<void> checked = co_await simpleValidateDestination(model, folder, true);
    if (!checked.ok()) {
      model.setGlobalError(checked.error().description());
      co_return;
    }
  } else if (const auto source = model.sourceURL()) {
    const fs::path sourcePath = source->toLocalFile().toStdString();
    auto sourceDisks = [parts, sourcePath] { return parts->backingDisks(sourcePath); };
    StorageResult<std::set<std::string>> behindSource = co_await on_worker(sourceDisks, token);
    if (!behindSource.ok()) {
      model.setGlobalError(behindSource.error().description());
      co_return;
    }
    auto folderDisks = [parts, folder] { return parts->backingDisks(folder); };
    StorageResult<std::set<std::string>> behindFolder = co_await on_worker(folderDisks, token);
    if (!behindFolder.ok()) {
      model.setGlobalError(behindFolder.error().description());
      co_return;
    }
    // One disk in common is enough to refuse: a source on {sda} and a folder on {sda, sdb} share
    // sda.
    const bool shared = std::ranges::any_of(*behindFolder, [&](const std::string& disk) {
      return behindSource->contains(disk);
    });
    if (shared) {
      model.setGlobalError(localized("Kies een map op een andere schijf."));
      co_return;
    }
  }

  const PrivilegedHelperClient::Options options = jobWorkflowParts(model).helperClient;
  std::optional<std::string> scanId;
  if (const auto* scan = simpleScanJob(model)) scanId = scan->jobId;
  auto collect = [options, scanId] {
    PrivilegedHelperReading reading(options);
    return HelperDiagnosticsCommand::collect(reading, scanId);
  };
  HelperDiagnosticsCommand::Report collected = co_await on_worker(collect, token);

  DiagnosticDetails details;
  // Details are asked for only with a scan to ask about and a helper that gave its status;
  // otherwise they stay empty.
  if (scanId && collected.helperStatus) {
    std::set<int64_t> wanted;
    // Previewed and selected groups together. If there are none, the empty set makes
    // queryDiagnosticDetails consider every group.
    for (const auto& [group, status] : model.simplePreviewStatuses()) wanted.insert(group);
    for (int group : model.simpleSelectedGroupIds()) wanted.insert(group);
    auto ask = [options, id = *scanId, report = collected, wanted] {
      PrivilegedHelperReading client(options);
      return queryDiagnosticDetails(client, id, report, wanted);
    };
    details = co_await on_worker(ask, token);
  }

  auto crashes = [parts] { return parts->recentCrashes ? parts->recentCrashes() : std::vector<HelperCrashDiagnostic>{}; };
  std::vector<HelperCrashDiagnostic> recent = co_await on_worker(crashes, token);

  // Read after the helper and crash queries, so the model part shows the state at this point and
  // not at the start. Nothing suspends between here and the write, so its fields belong to one
  // moment.
  RecoveryDiagnosticReport report = RecoveryDiagnosticReport::fromModel(model);
  report.createdAt = model.scheduler().wallNow();
  report.applicationVersion = RecoveryDiagnosticReport::informationText(parts->information, "CFBundleShortVersionString");
  report.applicationBuild = RecoveryDiagnosticReport::informationText(parts->information, "CFBundleVersion");
  report.operatingSystem = parts->operatingSystem;
  report.helperDiagnostics = std::move(collected);
  report.scanDetail = std::move(details.scan);
  report.extractionDetails = std::move(details.extractions);
  report.detailErrors = std::move(details.errors);
  report.recentHelperCrashes = std::move(recent);

  auto write = [file, report = std::move(report)] { return writeNewDiagnosticsFile(file, report.text()); };
  common::Status written = co_await on_worker(write, token);
  if (!written.ok()) {
    model.setGlobalError(QString::fromStdString(written.error().text()));
    co_return;
  }
  // With no reveal function the step counts as done. A failure here only sets the error; the
  // written file stays.
  auto reveal = [parts, folder] { return !parts->reveal || parts->reveal(folder); };
  const bool shown = co_await on_worker(reveal, token);
  if (!shown) model.setGlobalError(revealFailure());
}

}  // namespace app
