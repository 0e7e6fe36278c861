/*
 * Takes the helper's file catalog and file carve of the chosen disk from a start or a takeover,
 * through polling, to their documents loaded into the model. Status requests, polling and takeover
 * are templates written once; CatalogPass and CarvePass give them the model's fields, the client
 * calls and the texts. The passes meet in the model: a completed catalog gives its id to the carve
 * request. It also leaves a record in the workspace, from which simpleTakeBackNames sets up the
 * same state without a new catalog. simpleFinishSearch puts the waits, the carve and scene
 * preparation in order.
 */
#include "app/work/search/search_passes.h"

#include <string>
#include <utility>
#include <vector>

#include "app/base/core/free_on_worker.h"
#include "app/base/core/localization.h"
#include "app/clients/engine/recovery_document_failure.h"
#include "app/records/first_run/disk_access.h"
#include "app/clients/helper/helper_tasks.h"
#include "app/work/jobs/helper_state.h"
#include "app/work/jobs/job_workflow_parts.h"
#include "app/model/app_model.h"
#include "app/records/sessions/carve_report_model.h"
#include "app/records/sessions/file_catalog_model.h"
#include "app/work/search/kept_names.h"
#include "app/work/search/search_parts.h"
#include "app/work/wizard/wizard.h"

namespace app {

namespace {

using CatalogStatus = hp::HelperFileCatalogStatusResponse;
using CarveStatus = hp::HelperFileCarveStatusResponse;

// A state word other than these two counts as not running, also one this code does not know;
// adoptPass then neither polls nor, unless it is "completed", loads it.
bool runningState(const std::string& state) { return state == "preparing" || state == "running"; }

// The chosen disk is `identity` (a reply's or a request's disk).
bool chosenDiskIs(const AppModel& model, const std::string& identity) {
  // Also false when no disk is chosen, so a reply that arrives after the choice was cleared is
  // dropped like one of another disk.
  const auto& chosen = model.selectedPhysicalDeviceIdentity();
  return chosen && chosen->toStdString() == identity;
}

QString catalogFailedText() {
  return localized("De lijst met bestanden kon niet worden gemaakt. Probeer het opnieuw. Lukt het weer niet, "
                   "exporteer dan de diagnostiek en stuur die naar support.");
}
// Serves both a status request that failed and a catalog document that does not load; the
// description takes the place of %@.
QString catalogUnreadText(const QString& description) {
  return localized("Bestandenlijst kon niet worden gelezen: %@", description);
}
QString carveFailedText() {
  return localized("Zoeken naar bestanden waarvan de naam weg is, is mislukt. Probeer het opnieuw. Lukt het weer "
                   "niet, exporteer dan de diagnostiek en stuur die naar support.");
}
// For a failed status request alone; loadCarveFiles has its own text for a report that does not
// load.
QString carveStatusUnreadText(const QString& description) {
  return localized("Zoekstatus kon niet worden gelezen: %@", description);
}

// What the catalog and the carve pass do alike, told apart by these two descriptions.
struct CatalogPass {
  using Status = CatalogStatus;
  static constexpr std::chrono::seconds interval = catalogPollInterval;
  static const std::string& id(const Status& status) { return status.catalogId; }
  static const std::optional<Status>& held(const AppModel& model) { return model.simpleCatalog(); }
  static void hold(AppModel& model, Status status) { model.setSimpleCatalog(std::move(status)); }
  static const std::optional<QString>& issue(const AppModel& model) { return model.simpleCatalogIssue(); }
  static void setIssue(AppModel& model, std::optional<QString> text) { model.setSimpleCatalogIssue(std::move(text)); }
  static const TaskHandle& pollTask(const AppModel& model) { return model.simpleCatalogPollTask(); }
  static void setPollTask(AppModel& model, TaskHandle task) { model.setSimpleCatalogPollTask(std::move(task)); }
  // Runs inside the function given to helperTask, so it takes the client and an id and does not
  // touch the model. The same holds for list below.
  static HelperOutcome<Status> status(PrivilegedHelperClient& client, const std::string& id) {
    return client.fileCatalogStatus(id);
  }
  static HelperOutcome<std::vector<Status>> list(PrivilegedHelperClient& client) { return client.listFileCatalogs(); }
  static QString failedText() { return catalogFailedText(); }
  static QString statusErrorText(const QString& description) { return catalogUnreadText(description); }
  static Task<void> load(AppModel& model, Status status) { return loadCatalogFiles(model, std::move(status)); }
};

// The member names must match those of CatalogPass, as the templates below reach both through
// Pass. What a template newly asks of one description, the other has to offer as well.
struct CarvePass {
  using Status = CarveStatus;
  static constexpr std::chrono::seconds interval = carvePollInterval;
  static const std::string& id(const Status& status) { return status.carveId; }
  static const std::optional<Status>& held(const AppModel& model) { return model.simpleCarve(); }
  static void hold(AppModel& model, Status status) { model.setSimpleCarve(std::move(status)); }
  static const std::optional<QString>& issue(const AppModel& model) { return model.simpleCarveIssue(); }
  static void setIssue(AppModel& model, std::optional<QString> text) { model.setSimpleCarveIssue(std::move(text)); }
  static const TaskHandle& pollTask(const AppModel& model) { return model.simpleCarvePollTask(); }
  static void setPollTask(AppModel& model, TaskHandle task) { model.setSimpleCarvePollTask(std::move(task)); }
  static HelperOutcome<Status> status(PrivilegedHelperClient& client, const std::string& id) {
    return client.fileCarveStatus(id);
  }
  static HelperOutcome<std::vector<Status>> list(PrivilegedHelperClient& client) { return client.listFileCarves(); }
  static QString failedText() { return carveFailedText(); }
  static QString statusErrorText(const QString& description) { return carveStatusUnreadText(description); }
  static Task<void> load(AppModel& model, Status status) { return loadCarveFiles(model, std::move(status)); }
};

// Compares the pass's id and not its disk: once a newer pass of the same disk is held, this turns
// false for the older one.
template <typename Pass>
bool holds(const AppModel& model, const std::string& id) {
  return Pass::held(model) && Pass::id(*Pass::held(model)) == id;
}

template <typename Pass>
Task<HelperOutcome<typename Pass::Status>> passStatus(AppModel& model, std::string id) {
  // The request carries its own copy of the id; the coroutine keeps another to compare with the
  // reply after the wait.
  auto ask = [id](PrivilegedHelperClient& client) { return Pass::status(client, id); };
  auto call = helperTask(jobWorkflowParts(model).helperClient, ask);
  HelperOutcome<typename Pass::Status> reply = co_await std::move(call);
  // A reply about another pass than the one asked for is as unsafe as a malformed one: kept, it
  // would show (and load) one pass under another's name.
  if (reply.ok() && Pass::id(reply.value()) != id)
    co_return PrivilegedHelperClientError::of(PrivilegedHelperClientError::Case::unsafePhysicalScanResponse);
  co_return reply;
}

// One pass's polling: a status request one interval after the start and after each reply,
// until the pass ends, a request fails, the task is cancelled or the model goes (which drops
// the task at its next resumption).
template <typename Pass>
Task<void> pollPass(AppModel& model, std::string id, std::optional<QString> noted) {
  const CancellationToken token = co_await current_token();
  for (;;) {
    if (token.cancelled()) co_return;
    (void)co_await sleep_for(Pass::interval);
    if (token.cancelled()) co_return;
    const HelperOutcome<typename Pass::Status> reply = co_await passStatus<Pass>(model, id);
    // Looked at after each wait and before the model is touched: a poll that startPassPolling has
    // cancelled must not write its late reply over the pass that took its place.
    if (token.cancelled()) co_return;
    if (!reply.ok()) {
      // The problem is shown only while the model still holds this pass, or it would stand beside
      // another one. Polling ends either way and the last status stays, so a held pass may go on
      // reading "running" with an issue set; catalogWaits and carveWaits rely on that issue to
      // stop waiting.
      if (!holds<Pass>(model, id)) co_return;
      Pass::setIssue(model, Pass::statusErrorText(reply.error().description()));
      co_return;
    }
    const typename Pass::Status& status = reply.value();
    const auto& chosen = model.selectedPhysicalDeviceIdentity();
    // `noted` is the choice made when polling began. The values are compared, not the changes:
    // with disk A noted, a switch to B and back to A between two replies passes here as if nothing
    // had happened.
    if (chosen == noted && chosen && chosen->toStdString() == status.physicalDeviceIdentitySha256) {
      // Stored before the document is read, so the model says "completed" for a while before the
      // new files are in place.
      Pass::hold(model, status);
      if (status.state == "completed") {
        co_await Pass::load(model, status);
        co_return;
      }
      if (status.state == "failed") {
        Pass::setIssue(model, Pass::failedText());
        co_return;
      }
      continue;
    }
    // The disk changed: the pass is followed only while the model still shows it.
    if (!holds<Pass>(model, id)) co_return;
    // The state is kept up to date, but no document is loaded and no issue is set, since those
    // fields now serve the disk chosen in the meantime.
    Pass::hold(model, status);
    if (status.state == "completed" || status.state == "failed" || status.state == "cancelled") co_return;
  }
}

template <typename Pass>
void startPassPolling(AppModel& model, const QString& id) {
  // Noted before the task exists, so that a choice changed ahead of the first reply is already
  // seen as a change.
  const std::optional<QString> noted = model.selectedPhysicalDeviceIdentity();
  // An issue left over from before would end the finish's wait for this pass at once and would
  // make adoptPass take the pass over again although it is followed.
  Pass::setIssue(model, std::nullopt);
  // Cancelled before the model's handle is replaced; otherwise the old poll would run on beside
  // the new one, and both would write the same fields.
  Pass::pollTask(model).cancel();
  Pass::setPollTask(model, start(&model, model.scheduler(), pollPass<Pass>(model, id.toStdString(), noted)));
}

// Takes over the first pass the helper lists for the chosen disk, unless it is followed already.
template <typename Pass>
Task<void> adoptPass(AppModel& model) {
  const std::optional<QString> chosen = model.selectedPhysicalDeviceIdentity();
  // Without a verified connection the helper is not asked at all. This and a failed listing end
  // without an issue text, since taking over is an attempt the user did not ask for by name.
  if (!chosen || !model.privilegedHelperState() || !model.privilegedHelperState()->connectionVerified) co_return;
  auto ask = [](PrivilegedHelperClient& client) { return Pass::list(client); };
  auto call = helperTask(jobWorkflowParts(model).helperClient, ask);
  const HelperOutcome<std::vector<typename Pass::Status>> list = co_await std::move(call);
  if (!list.ok() || model.selectedPhysicalDeviceIdentity() != chosen) co_return;
  const std::string identity = chosen->toStdString();
  // Points into `list`, which this coroutine keeps alive; the entry is copied before it is handed
  // on.
  const typename Pass::Status* taken = nullptr;
  for (const auto& pass : list.value())
    if (pass.physicalDeviceIdentitySha256 == identity) {
      taken = &pass;
      break;
    }
  if (!taken) co_return;
  // A held pass that has an issue is taken again, because its polling or its load stopped at that
  // issue. Without an issue, the same id means there is nothing to do.
  if (holds<Pass>(model, Pass::id(*taken)) && !Pass::issue(model)) co_return;
  const typename Pass::Status pass = *taken;
  Pass::hold(model, pass);
  // Polling runs on as a task of its own, while a load is awaited, so the caller resumes after the
  // load has ended. A pass in another state, such as "failed", is held as it is, with no poll and
  // no load.
  if (runningState(pass.state))
    startPassPolling<Pass>(model, QString::fromStdString(Pass::id(pass)));
  else if (pass.state == "completed")
    co_await Pass::load(model, pass);
}

}  // namespace

Task<void> simpleStartCatalog(AppModel& model, bool showResults) {
  // Used up to the request and not after the wait below, when the devices behind the pointer may
  // be others.
  const PhysicalDeviceDescriptor* device = simpleSelectedDevice(model);
  if (!device || !helperReadyForDiskWork(model.privilegedHelperState()) || simpleCatalogRunning(model) ||
      model.simpleRestoring() || model.fragmentExport().running() || model.simpleEjecting())
    co_return;
  // A copy, to compare with the choice after the wait.
  const std::string identity = device->identitySha256;
  const auto request = hp::HelperFileCatalogStartRequest::make(identity, device->sizeBytes,
                                                               device->logicalSectorSizeBytes, true, true);
  auto ask = [request](PrivilegedHelperClient& client) { return client.startFileCatalog(request); };
  auto call = helperTask(jobWorkflowParts(model).helperClient, ask);
  const HelperOutcome<CatalogStatus> reply = co_await std::move(call);
  // Nothing is noted of the catalog just started; when this disk is chosen again,
  // simpleAdoptExistingCatalog can take it over if the helper lists it.
  if (!chosenDiskIs(model, identity)) co_return;
  if (!reply.ok()) {
    const PrivilegedHelperClientError* refusal = reply.error().clientError();
    // clientError gives null for an error of another kind, so it is tested first. A refusal that
    // means denied disk access raises the request for full disk access in place of an issue text;
    // other errors go on to the text below.
    if (refusal && refusal->kind() == PrivilegedHelperClientError::Case::physicalScanRefused &&
        meansDiskAccessDenied(refusal->payload())) {
      model.setNeedsFullDiskAccess(true);
      model.setFullDiskAccessDone(false);
      co_return;
    }
    model.setSimpleCatalogIssue(localized("Bestandenlijst kon niet worden gemaakt: %@", reply.error().description()));
    co_return;
  }
  model.setSimpleCatalog(reply.value());
  model.setSimpleCatalogIssue(std::nullopt);
  // Files and selection go together: an id picked in the old list could stand for another file in
  // the new one.
  replaceFreeingOld<AppModelProperty::simpleCatalogFiles>(model, model_rows::CatalogFiles{});
  model.setSimpleSelectedFileIds({});
  if (showResults) model.setSimpleShowDiskPicker(false);
  startCatalogPolling(model, QString::fromStdString(reply.value().catalogId));
}

// Clears the catalog's issue and notes the disk chosen at this moment, so the disk has to be
// chosen before the call.
void startCatalogPolling(AppModel& model, const QString& catalogId) {
  startPassPolling<CatalogPass>(model, catalogId);
}

namespace {

// A catalog's files and what its summary says of them, into the model; its problem cleared.
void storeCatalogFiles(AppModel& model, FileCatalogDocument document) {
  // Asks whether the summary holds a count of checked recordings, not how high it is: a count of 0
  // is judged too, a missing summary is not.
  const bool judged = document.summary && document.summary->recordingsChecked.has_value();
  // Worked out, like `judged`, before the files are moved out of the document below.
  const bool inPart = document.recordingsJudgedInPart();
  // The list replaced may hold millions of entries, as long to free as to read.
  replaceFreeingOld<AppModelProperty::simpleCatalogFiles>(model, std::move(document.files));
  model.setSimpleCatalogRecordingsJudged(judged);
  model.setSimpleCatalogJudgedInPart(inPart);
  model.setSimpleCatalogIssue(std::nullopt);
}

}  // namespace

Task<void> loadCatalogFiles(AppModel& model, CatalogStatus reply) {
  // The disk is not compared here: pollPass and adoptPass do so directly before the call, with no
  // wait in between.
  if (!reply.catalogPath) {
    model.setSimpleCatalogIssue(
        localized("Het bestandenrapport ontbreekt. Probeer de bestandenlijst opnieuw te laden."));
    co_return;
  }
  const CancellationToken token = co_await current_token();
  // The path is copied in, because the function runs on a worker and must not reach into the
  // coroutine's reply or the model.
  auto read = [path = *reply.catalogPath] { return FileCatalogDocument::load(path); };
  RecoveryDocumentResult<FileCatalogDocument> document = co_await on_worker(read, token);
  // Comes before the look at the document, so that neither the files nor a read error of another
  // disk reaches the model.
  if (!chosenDiskIs(model, reply.physicalDeviceIdentitySha256)) co_return;
  if (!document.ok()) {
    model.setSimpleCatalogIssue(catalogUnreadText(engineFailure(document.error()).description()));
    co_return;
  }
  storeCatalogFiles(model, std::move(document.value()));
  // Kept for the disk, so that the names need not be read again before the computer restarts.
  const auto kept = keptNamesPath(model.workspaceURL(), model.selectedPhysicalDeviceIdentity());
  if (!kept) co_return;
  // The boot id is left empty and filled in on the worker, since finding it means reading a file;
  // hence the mutable function with its own copy of the record. Without a boot id nothing is
  // written, as no later start could tell whether the record still holds.
  KeptNames names{KeptNames::currentSchemaVersion, {}, reply.catalogId, reply.physicalDeviceIdentitySha256,
                  *reply.catalogPath};
  auto keep = [file = *kept, names]() mutable {
    const auto boot = currentBootId();
    if (!boot) return common::Status(common::Error("the boot id cannot be read"));
    names.bootId = *boot;
    return writeKeptNames(file, names);
  };
  // A record that cannot be written only means the names are read again another time.
  (void)co_await on_worker(keep, token);
}

Task<void> simpleAdoptExistingCatalog(AppModel& model) { return adoptPass<CatalogPass>(model); }

namespace {

// A catalog of the chosen disk is held: running, or completed with its files.
bool namesHeld(const AppModel& model) {
  // Goes by the status and does not look at the file list. A failed or cancelled catalog does not
  // count, so kept names may take its place.
  const auto& catalog = model.simpleCatalog();
  const auto& chosen = model.selectedPhysicalDeviceIdentity();
  return catalog && chosen && catalog->physicalDeviceIdentitySha256 == chosen->toStdString() &&
         (runningState(catalog->state) || catalog->state == "completed");
}

// A kept catalog read back: the record and the document it names.
struct NamesKeptBack {
  // Returned by the worker only after the record was accepted and its document loaded, so the
  // status built from the one has the files of the other at hand.
  KeptNames names;
  FileCatalogDocument document;
};

}  // namespace

Task<bool> simpleTakeBackNames(AppModel& model) {
  if (namesHeld(model)) co_return true;
  // The helper is asked before the workspace: it may have a catalog that is still running, which
  // counts as held although its files are yet to come.
  co_await simpleAdoptExistingCatalog(model);
  if (namesHeld(model)) co_return true;
  // Read after the takeover's wait, so it is the disk chosen now. The path, the record's check and
  // the comparison after the read all use this one value.
  const std::optional<QString> chosen = model.selectedPhysicalDeviceIdentity();
  const auto kept = keptNamesPath(model.workspaceURL(), chosen);
  if (!kept) co_return false;
  const CancellationToken token = co_await current_token();
  // Boot id, record and document are read in that order, and the first that fails ends the attempt
  // with nothing. The document, by far the largest, is opened last.
  auto read = [file = *kept, identity = chosen->toStdString()]() -> std::optional<NamesKeptBack> {
    const auto boot = currentBootId();
    if (!boot) return std::nullopt;
    auto names = readKeptNames(file, identity, *boot);
    if (!names) return std::nullopt;
    auto document = FileCatalogDocument::load(names->catalogPath);
    if (!document.ok()) return std::nullopt;
    return NamesKeptBack{std::move(*names), std::move(document.value())};
  };
  std::optional<NamesKeptBack> back = co_await on_worker(read, token);
  if (model.selectedPhysicalDeviceIdentity() != chosen) co_return false;
  // A catalog started or taken over meanwhile is the newer one.
  if (namesHeld(model)) co_return true;
  // Tested after the held catalog: a record that did not read still gives true when a catalog
  // arrived during the read.
  if (!back) co_return false;
  // Put together from the record, not from a helper's reply. State, disk and id are what
  // simpleStartCarve looks at, so a later carve request names this catalog as it would a freshly
  // finished one.
  CatalogStatus status;
  status.catalogId = back->names.catalogId;
  status.physicalDeviceIdentitySha256 = back->names.physicalDeviceIdentitySha256;
  status.state = "completed";
  status.catalogPath = back->names.catalogPath;
  status.artifactReady = true;
  model.setSimpleCatalog(std::move(status));
  // Stored directly and not through loadCatalogFiles, which would read the document a second time
  // and write the record anew. No polling starts, as the state is final.
  storeCatalogFiles(model, std::move(back->document));
  co_return true;
}

Task<void> simpleStartCarve(AppModel& model) {
  const PhysicalDeviceDescriptor* device = simpleSelectedDevice(model);
  // A running restore does not hold this start back; simpleFinishSearch waits for it beforehand.
  if (!device || !helperReadyForDiskWork(model.privilegedHelperState()) || simpleCarveRunning(model)) co_return;
  const std::string identity = device->identitySha256;
  std::optional<std::string> catalogId;
  // A catalog that is running or has failed leaves the id empty, and the carve then starts without
  // one.
  if (const auto& catalog = model.simpleCatalog();
      catalog && catalog->state == "completed" && catalog->physicalDeviceIdentitySha256 == identity)
    catalogId = catalog->catalogId;
  const auto request = hp::HelperFileCarveStartRequest::make(identity, device->sizeBytes,
                                                             device->logicalSectorSizeBytes, catalogId, true, true);
  auto ask = [request](PrivilegedHelperClient& client) { return client.startFileCarve(request); };
  auto call = helperTask(jobWorkflowParts(model).helperClient, ask);
  const HelperOutcome<CarveStatus> reply = co_await std::move(call);
  if (!chosenDiskIs(model, identity)) co_return;
  if (!reply.ok()) {
    // The issue also keeps simpleFinishSearch from starting a carve, so a refused one is not asked
    // for again by a later finish while the text stands.
    model.setSimpleCarveIssue(
        localized("Zoeken zonder mapvermelding kon niet starten: %@", reply.error().description()));
    co_return;
  }
  model.setSimpleCarve(reply.value());
  replaceFreeingOld<AppModelProperty::simpleCarveFiles>(model, model_rows::CarveFiles{});
  model.setSimpleSelectedCarveIds({});
  model.setSimpleCarveIssue(std::nullopt);
  startCarvePolling(model, QString::fromStdString(reply.value().carveId));
}

void startCarvePolling(AppModel& model, const QString& carveId) { startPassPolling<CarvePass>(model, carveId); }

Task<void> loadCarveFiles(AppModel& model, CarveStatus reply) {
  if (!reply.reportPath) {
    model.setSimpleCarveIssue(localized("Het zoekrapport ontbreekt. Probeer het resultaat opnieuw te laden."));
    co_return;
  }
  const CancellationToken token = co_await current_token();
  auto read = [path = *reply.reportPath] { return CarveReportDocument::load(path); };
  RecoveryDocumentResult<CarveReportDocument> report = co_await on_worker(read, token);
  // As for the catalog, the disk is compared before the result is looked at, so a read error of
  // another disk is dropped too.
  if (!chosenDiskIs(model, reply.physicalDeviceIdentitySha256)) co_return;
  if (!report.ok()) {
    model.setSimpleCarveIssue(
        localized("Zoekresultaat kon niet worden gelezen: %@", engineFailure(report.error()).description()));
    co_return;
  }
  // No record of the report goes into the workspace; after a restart of the program it comes back
  // through simpleAdoptExistingCarve, if the helper still lists it.
  replaceFreeingOld<AppModelProperty::simpleCarveFiles>(model, std::move(report.value().files));
  model.setSimpleCarveIssue(std::nullopt);
}

Task<void> simpleAdoptExistingCarve(AppModel& model) { return adoptPass<CarvePass>(model); }

namespace {

// The issue counts as an end because pollPass stops at a failed request and leaves the last
// status. Going by the state alone, the finish would wait on a "running" that nobody updates.
bool catalogWaits(const AppModel& model) {
  return !model.simpleCatalogIssue() && model.simpleCatalog() && runningState(model.simpleCatalog()->state);
}
bool carveWaits(const AppModel& model) {
  return !model.simpleCarveIssue() && model.simpleCarve() && runningState(model.simpleCarve()->state);
}

// Sleeps `step` at a time while `holds` and the task is not cancelled.
template <typename Condition>
Task<void> waitWhile(Condition holds, std::chrono::seconds step) {
  const CancellationToken token = co_await current_token();
  for (;;) {
    // Looked at before the first sleep, so a condition that is already false costs no wait. An end
    // is noticed at the next look: with a step of 2 seconds, a restore ending half a second after
    // one look is seen about 1.5 seconds later.
    if (token.cancelled() || !holds()) co_return;
    (void)co_await sleep_for(step);
  }
}

}  // namespace

Task<void> simpleFinishSearch(AppModel& model, QString scanId) {
  const CancellationToken token = co_await current_token();
  const auto restoring = [&model] { return model.simpleRestoring(); };
  const auto cataloguing = [&model] { return catalogWaits(model); };
  const auto carving = [&model] { return carveWaits(model); };
  // Stays set through the first two waits and the carve's start, and is cleared before the long
  // wait for the carve itself.
  model.setSimpleSearchFinishing(true);
  co_await waitWhile(restoring, finishRestoreWait);
  co_await waitWhile(cataloguing, finishCatalogWait);
  // Fetched after the waits, during which the scan jobs may have been replaced, and used before
  // the next one.
  const ScanStatus* scan = simpleScanJob(model);
  // A cancelled finish is one the next search start is waiting for: a carve started now would
  // read the whole disk beside the new scan, followed by nobody, and block the new search's own.
  if (!token.cancelled() && !model.simpleCarve() && !model.simpleCarveIssue() && scan &&
      QString::fromStdString(scan->jobId) == scanId && scan->state == "completed") {
    // Returns once the helper has answered the start, not when the carve is done; the polling task
    // follows it, and the wait below watches what that task stores.
    co_await simpleStartCarve(model);
    model.setSimpleSearchFinishing(false);
    co_await waitWhile(carving, finishCarveWait);
  }
  // Needed for the ways past the block above: a cancelled finish, a carve already held or refused,
  // or another scan.
  model.setSimpleSearchFinishing(false);
  // A restore may have begun while the carve ran.
  co_await waitWhile(restoring, finishRestoreWait);
  if (token.cancelled()) co_return;
  // A copy, so that the function outlives a replacement of the model's parts while its task is
  // awaited.
  const auto prepare = simpleSearchParts(model).prepareSceneFragments;
  // Filled by scene preparation; without it the search ends here.
  if (prepare) {
    co_await prepare(model, scanId);
  }
}

void installSimpleSearchOperations(AppModel& model) {
  model.operations().simpleFinishSearch = [](AppModel& target, QString scanId) {
    return simpleFinishSearch(target, std::move(scanId));
  };
}

}  // namespace app
