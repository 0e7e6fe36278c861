/*
 * Gathers the recovery state the model holds into one diagnostic record and writes that record as
 * JSON text. fromModel() copies values out of the model; what it does not set, such as the
 * creation time, the application version and the scan details, keeps the record's defaults until a
 * caller fills it in. toJson() turns the record into a tree, and text() prints that tree. Optional
 * fields that are unset leave no key behind.
 */
#include "app/recovery_sessions/session/diagnostic_report.h"

#include <QSysInfo>

#include <ctime>

#include "app/core/document_forms.h"
#include "app/fragments/records/fragment_export_progress.h"
#include "app/model/app_model.h"
#include "app/scene_preparation/records/scene_analysis_progress.h"
#include "app/simple_recovery/wizard.h"
#include "common/json_record.h"
#include "helper-protocol/characters.h"

namespace app {

namespace {

json::Value qtext(const QString& value) { return json::Value(value.toStdString()); }

json::Value texts(const QStringList& values) {
  json::Value out = json::Value::array();
  for (const QString& value : values) out.push(qtext(value));
  return out;
}

// JSON keys are text, so group 12 is written under "12".
json::Value byGroup(const std::map<int, QString>& values) {
  json::Value out = json::Value::object();
  for (const auto& [id, value] : values) out.add(std::to_string(id), qtext(value));
  return out;
}

// An unset value adds no key at all, not a null. The type picks the route at compile time: a
// QString is converted, a std::string passes through validText() because its bytes may not be
// UTF-8, and other types go to wireValue().
template <class T>
void addOptional(json::Value& out, const char* key, const std::optional<T>& value) {
  if (!value) return;
  if constexpr (std::is_same_v<T, QString>) {
    out.add(key, qtext(*value));
  } else if constexpr (std::is_same_v<T, std::string>) {
    out.add(key, diagnostic_json::validText(*value));
  } else {
    out.add(key, diagnostic_json::wireValue(*value));
  }
}

}  // namespace

// Valid bytes are returned unchanged; only others go through the lossy conversion, so that the
// report remains valid UTF-8.
std::string diagnostic_json::validText(std::string_view bytes) {
  if (helper_protocol::isValidUtf8(bytes)) return std::string(bytes);
  return json::lossy_utf8(bytes);
}

json::Value RecoveryDiagnosticReport::toJson() const {
  json::Value out = json::Value::object();
  out.add("product", std::string(product));
  out.add("schemaVersion", schemaVersion);
  out.add("createdAt", createdAtText(createdAt));
  addOptional(out, "applicationVersion", applicationVersion);
  addOptional(out, "applicationBuild", applicationBuild);
  out.add("helperVerified", helperVerified);
  out.add("helperRequiresUpdate", helperRequiresUpdate);
  addOptional(out, "helperIssue", helperIssue);
  addOptional(out, "scanJobId", scanJobId);
  json::Value selected = json::Value::array();
  for (int id : selectedVideoIds) selected.push(id);
  out.add("selectedVideoIds", std::move(selected));
  out.add("previewErrors", byGroup(previewErrors));
  json::Value statuses = json::Value::object();
  for (const auto& [id, status] : previewStatuses) statuses.add(std::to_string(id), json::to_json(status));
  out.add("previewStatuses", std::move(statuses));
  addOptional(out, "catalogIssue", catalogIssue);
  addOptional(out, "carveIssue", carveIssue);
  addOptional(out, "catalogStatus", catalogStatus);
  addOptional(out, "carveStatus", carveStatus);
  out.add("readFailureCodes", texts(readFailureCodes));
  addOptional(out, "globalError", globalError);
  // This and the next value are constants, not read from the record. A change that puts media in
  // the report or sends it has to change them too.
  out.add("containsMedia", false);
  out.add("transmitted", false);
  if (helperDiagnostics) {
    json::Value diagnostics = diagnostic_json::wireValue(*helperDiagnostics);
    // succeeded() is computed by a method, so its answer is added by hand to the members
    // wireValue() made.
    diagnostics.add("succeeded", helperDiagnostics->succeeded());
    out.add("helperDiagnostics", std::move(diagnostics));
  }
  addOptional(out, "scanDetail", scanDetail);
  out.add("extractionDetails", diagnostic_json::wireValue(extractionDetails));
  out.add("detailErrors", diagnostic_json::wireValue(detailErrors));
  out.add("eventTailLimitPerOperation", eventTailLimitPerOperation);
  out.add("operatingSystem", qtext(operatingSystem));
  json::Value crashes = json::Value::array();
  for (const auto& crash : recentHelperCrashes) {
    json::Value one = crash.toJson();
    // The records' texts come from files of the helper's: kept as UTF-8 either way.
    if (auto* members = one.as_object())
      for (auto& [key, value] : *members) {
        // Reaches texts that are direct members and texts directly inside an array member. Objects
        // nested deeper are not entered.
        if (auto* s = value.as_string()) *s = diagnostic_json::validText(*s);
        if (auto* frames = value.as_array())
          for (auto& frame : *frames)
            if (auto* s = frame.as_string()) *s = diagnostic_json::validText(*s);
      }
    crashes.push(std::move(one));
  }
  out.add("recentHelperCrashes", std::move(crashes));
  out.add("previewMovieErrors", byGroup(previewMovieErrors));
  addOptional(out, "sceneAnalysisScanID", sceneAnalysisScanID);
  addOptional(out, "sceneAnalysisMessage", sceneAnalysisMessage);
  out.add("sceneAnalysisIssues", texts(sceneAnalysisIssues));
  addOptional(out, "fragmentExportMessage", fragmentExportMessage);
  // The order of the adds above is not what fixes the order of the keys; the sorting here is.
  return json::sorted(out);
}

std::string RecoveryDiagnosticReport::text() const { return json::write_pretty(toJson(), json::application_form); }

std::string RecoveryDiagnosticReport::createdAtText(std::chrono::system_clock::time_point at) {
  // Rounds down to a whole second first, so the result does not depend on how to_time_t treats
  // fractions: 10.9 s after the epoch gives 10, and 0.5 s before it gives -1.
  const std::time_t seconds = std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(at));
  std::tm utc{};
  // Splits the time as UTC, which the closing Z in the format promises, and fills the local struct
  // instead of a shared buffer.
  gmtime_r(&seconds, &utc);
  char out[32];
  // With a four-digit year the text has 20 characters and fits the buffer with its terminator.
  // strftime returns the length without the terminator, which is what the string is built from.
  const size_t n = std::strftime(out, sizeof out, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return std::string(out, n);
}

// A missing key reads as an undefined value, so it gives none just as a value of another type
// does: the number 12 is not turned into "12".
std::optional<std::string> RecoveryDiagnosticReport::informationText(const QJsonObject& information, const char* key) {
  const QJsonValue value = information.value(QLatin1String(key));
  if (!value.isString()) return std::nullopt;
  return value.toString().toStdString();
}

QString RecoveryDiagnosticReport::systemVersionText() {
  return QSysInfo::prettyProductName() + QLatin1Char(' ') + QSysInfo::kernelVersion();
}

RecoveryDiagnosticReport RecoveryDiagnosticReport::fromModel(AppModel& model) {
  RecoveryDiagnosticReport r;
  const auto& helper = model.privilegedHelperState();
  // Without a helper state the report says not verified; the test on the left also guards the
  // dereference.
  r.helperVerified = helper && helper->connectionVerified;
  r.helperRequiresUpdate = model.privilegedHelperRequiresUpdate();
  r.helperIssue = model.privilegedHelperIssue();
  // Without a scan job the id stays unset and the report has no scanJobId key.
  if (const auto* scan = simpleScanJob(model)) r.scanJobId = scan->jobId;
  // The values are the model's selected group ids, although the report's key speaks of videos.
  r.selectedVideoIds = model.simpleSelectedGroupIds();
  r.previewErrors = model.simplePreviewErrors();
  r.previewStatuses = model.simplePreviewStatuses();
  r.catalogIssue = model.simpleCatalogIssue();
  r.carveIssue = model.simpleCarveIssue();
  r.catalogStatus = model.simpleCatalog();
  r.carveStatus = model.simpleCarve();
  r.readFailureCodes = model.simpleReadFailureCodes();
  r.globalError = model.globalError();
  r.previewMovieErrors = model.simplePreviewMovieErrors();
  r.sceneAnalysisScanID = model.sceneAnalysis().scanID();
  r.sceneAnalysisMessage = model.sceneAnalysis().message();
  r.sceneAnalysisIssues = model.sceneAnalysis().issues();
  r.fragmentExportMessage = model.fragmentExport().message();
  return r;
}

}  // namespace app
