#include "app/work/jobs/physical_extractions.h"

#include <QObject>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/base/core/localization.h"
#include "app/clients/helper/helper_tasks.h"
#include "app/work/jobs/helper_state.h"
#include "app/work/jobs/job_workflow_parts.h"
#include "app/work/jobs/physical_scans.h"
#include "app/model/app_model.h"
#include "app/model/app_model_error.h"

namespace app {

namespace {

using ExtractionStatus = hp::HelperPhysicalExtractionStatusResponse;
using ExtractionReply = HelperOutcome<ExtractionStatus>;

// How often a listing looks whether the one under way has ended.
constexpr std::chrono::milliseconds kListingLook{20};

QString text(const std::string& value) { return QString::fromStdString(value); }

// What the model does not show but the helper's lists need: whether a listing is under way,
// and when each extraction was last merged (a count of merges), so that a listing tells the
// extractions the helper has discarded from those merged while it was under way. Rides on the
// model as a named child object and ends with it.
class HelperJobLedger final : public QObject {
 public:
  explicit HelperJobLedger(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("dovrin.helperJobLedger")); }
  bool listing = false;
  uint64_t merges = 0;
  std::map<QString, uint64_t> mergedAt;  // extraction id -> merge count after its last merge
};

HelperJobLedger& ledgerOf(AppModel& model) {
  auto* ledger = static_cast<HelperJobLedger*>(
      model.findChild<QObject*>(QStringLiteral("dovrin.helperJobLedger"), Qt::FindDirectChildrenOnly));
  if (ledger == nullptr) ledger = new HelperJobLedger(&model);
  return *ledger;
}

// Ends following `extractionId` for good: its loop is cancelled and forgotten, so that its last
// query (a loop cut short in its sleep still asks once) finds it gone and stays silent.
void forget(AppModel& model, const QString& extractionId) {
  model.edit<AppModel::Property::physicalExtractionPollTasks>([&](model_rows::TextToTask& tasks) {
    if (const auto loop = tasks.find(extractionId); loop != tasks.end()) {
      loop->second.cancel();
      tasks.erase(loop);
    }
  });
  model.edit<AppModel::Property::helperJobsOutOfReach>([&](model_rows::Texts& ids) { ids.erase(extractionId); });
  ledgerOf(model).mergedAt.erase(extractionId);
}

bool listed(const AppModel& model, const QString& extractionId) {
  const auto& all = model.physicalExtractions();
  return std::any_of(all.begin(), all.end(), [&](const auto& e) { return text(e.extractionId) == extractionId; });
}

// A listing that held every extraction of the scan (fewer than the list's room) shows which of
// the model's entries the helper has discarded: those it lacks that were not merged since the
// listing began (`since`).
void dropDiscarded(AppModel& model, const std::string& scanJobId, const std::vector<ExtractionStatus>& extractions,
                   uint64_t since) {
  if (extractions.size() >= hp::extraction_limits::extractionsPerList) return;
  std::set<std::string> held;
  for (const auto& e : extractions) held.insert(e.extractionId);
  const HelperJobLedger& ledger = ledgerOf(model);
  std::vector<QString> gone;
  for (const auto& e : model.physicalExtractions()) {
    if (e.scanJobId != scanJobId || held.count(e.extractionId)) continue;
    const QString id = text(e.extractionId);
    const auto stamp = ledger.mergedAt.find(id);
    if (stamp != ledger.mergedAt.end() && stamp->second > since) continue;
    gone.push_back(id);
  }
  if (gone.empty()) return;
  model.edit<AppModel::Property::physicalExtractions>([&](model_rows::Extractions& all) {
    std::erase_if(all, [&](const auto& e) {
      return std::find(gone.begin(), gone.end(), text(e.extractionId)) != gone.end();
    });
  });
  for (const QString& id : gone) forget(model, id);
}

// One extraction's loop: a query one interval after the previous reply. A sleep cut short by a
// newer loop still ends in one query, whose reply is merged; a loop whose extraction was dropped
// as discarded ends without asking.
Task<void> pollExtraction(AppModel& model, QString scanJobId, QString extractionId) {
  const CancellationToken token = co_await current_token();
  const std::string scan = scanJobId.toStdString();
  const std::string extraction = extractionId.toStdString();
  for (;;) {
    if (token.cancelled()) co_return;
    (void)co_await sleep_for(physicalJobPollInterval);
    if (token.cancelled() && !listed(model, extractionId)) co_return;
    auto ask = [scan, extraction](PrivilegedHelperClient& client) {
      return client.physicalExtractionStatus(scan, extraction);
    };
    auto call = helperTask(jobWorkflowParts(model).helperClient, ask);
    const ExtractionReply reply = co_await std::move(call);
    if (token.cancelled() && !listed(model, extractionId)) co_return;
    if (!reply.ok()) {
      model.edit<AppModel::Property::helperJobsOutOfReach>([&](model_rows::Texts& ids) { ids.insert(extractionId); });
      model.setGlobalError(
          localized("Fysieke extractiestatus kon niet worden vernieuwd: %@", reply.error().description()));
      co_return;
    }
    upsertPhysicalExtraction(model, reply.value());
    model.edit<AppModel::Property::helperJobsOutOfReach>([&](model_rows::Texts& ids) { ids.erase(extractionId); });
    if (reply.value().state == "completed") {
      model.setNotice(localized(
          "De exacte frame-extractie is klaar en gehasht. De volgende stap maakt hiervan een valide BRAW-container en "
          "preview."));
      co_return;
    }
    if (physicalExtractionEnded(reply.value()) || token.cancelled()) co_return;
  }
}

}  // namespace

bool physicalExtractionEnded(const ExtractionStatus& status) {
  return status.state == "completed" || status.state == "failed" || status.state == "cancelled";
}

Task<bool> enterHelperListing(AppModel& model) {
  for (;;) {
    HelperJobLedger& ledger = ledgerOf(model);
    if (!ledger.listing) {
      ledger.listing = true;
      co_return true;
    }
    const bool slept = co_await sleep_for(kListingLook);
    if (!slept) co_return false;
  }
}

void leaveHelperListing(AppModel& model) { ledgerOf(model).listing = false; }

Task<void> refreshPhysicalExtractions(AppModel& model, QString scanJobId) {
  const bool turn = co_await enterHelperListing(model);
  if (!turn) co_return;
  const uint64_t since = ledgerOf(model).merges;
  const std::string scan = scanJobId.toStdString();
  auto list = [scan](PrivilegedHelperClient& client) { return client.listPhysicalExtractions(scan); };
  auto call = helperTask(jobWorkflowParts(model).helperClient, list);
  const HelperOutcome<std::vector<ExtractionStatus>> listing = co_await std::move(call);
  leaveHelperListing(model);
  if (!listing.ok()) {
    model.setGlobalError(localized("Fysieke extractiestatus kon niet worden gelezen: %@", listing.error().description()));
    co_return;
  }
  for (const ExtractionStatus& extraction : listing.value()) {
    upsertPhysicalExtraction(model, extraction);
    if (!physicalExtractionEnded(extraction))
      startPhysicalExtractionPolling(model, text(extraction.scanJobId), text(extraction.extractionId));
  }
  dropDiscarded(model, scan, listing.value(), since);
}

void selectPhysicalRecoveryGroup(AppModel& model, const QString& jobId, int groupId) {
  const auto& jobs = model.physicalScanJobs();
  const auto job = std::find_if(jobs.begin(), jobs.end(), [&](const auto& j) { return text(j.jobId) == jobId; });
  if (job == jobs.end() || !job->groups) return;
  const auto& groups = *job->groups;
  if (std::none_of(groups.begin(), groups.end(), [&](const auto& g) { return g.groupId == groupId; })) return;
  model.edit<AppModel::Property::selectedPhysicalRecoveryGroups>([&](model_rows::TextToInt& chosen) {
    chosen[jobId] = groupId;
  });
  model.setNotice(localized("Fysieke videogroep #%@ is gekozen en kan nu uitsluitend-lezen worden geëxtraheerd.",
                            groupId));
}

Task<void> startSelectedPhysicalExtraction(AppModel& model, QString scanJobId) {
  if (model.startingPhysicalExtractionScanJobId()) co_return;
  const auto chosen = model.selectedPhysicalRecoveryGroups().find(scanJobId);
  if (chosen == model.selectedPhysicalRecoveryGroups().end()) {
    model.setGlobalError(localized("Kies eerst één gevonden videogroep."));
    co_return;
  }
  const int groupId = chosen->second;
  if (!helperReadyForDiskWork(model.privilegedHelperState())) {
    model.setGlobalError(AppModelError{AppModelError::Case::physicalDeviceHelperUnavailable, {}}.errorDescription());
    co_return;
  }
  model.setStartingPhysicalExtractionScanJobId(scanJobId);
  model.setGlobalError(std::nullopt);
  const hp::HelperPhysicalExtractionStartRequest request = hp::HelperPhysicalExtractionStartRequest::make(
      scanJobId.toStdString(), groupId, std::nullopt, std::nullopt, false, true, true);
  auto begin = [request](PrivilegedHelperClient& client) { return client.startPhysicalExtraction(request); };
  auto call = helperTask(jobWorkflowParts(model).helperClient, begin);
  const ExtractionReply reply = co_await std::move(call);
  if (reply.ok()) {
    upsertPhysicalExtraction(model, reply.value());
    startPhysicalExtractionPolling(model, text(reply.value().scanJobId), text(reply.value().extractionId));
    model.setNotice(localized(
        "Groep #%@ wordt nu opnieuw gevalideerd en exact uitgelezen. Dit bewijsbestand is nog geen afspeelbare BRAW.",
        groupId));
  } else {
    model.setGlobalError(localized("De fysieke extractie kon niet starten: %@", reply.error().description()));
  }
  model.setStartingPhysicalExtractionScanJobId(std::nullopt);
}

void upsertPhysicalExtraction(AppModel& model, const ExtractionStatus& status) {
  model.edit<AppModel::Property::physicalExtractions>([&](model_rows::Extractions& all) {
    auto known = std::find_if(all.begin(), all.end(), [&](const auto& e) { return e.extractionId == status.extractionId; });
    if (known != all.end())
      *known = status;
    else
      all.insert(all.begin(), status);
  });
  HelperJobLedger& ledger = ledgerOf(model);
  ledger.mergedAt[text(status.extractionId)] = ++ledger.merges;
}

void startPhysicalExtractionPolling(AppModel& model, const QString& scanJobId, const QString& extractionId) {
  if (const auto old = model.physicalExtractionPollTasks().find(extractionId);
      old != model.physicalExtractionPollTasks().end())
    old->second.cancel();
  const TaskHandle loop = start(&model, model.scheduler(), pollExtraction(model, scanJobId, extractionId));
  model.edit<AppModel::Property::physicalExtractionPollTasks>(
      [&](model_rows::TextToTask& tasks) { tasks[extractionId] = loop; });
}

}  // namespace app
