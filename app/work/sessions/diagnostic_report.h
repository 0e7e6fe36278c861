// The diagnostic report the user saves for support: what the guided recovery and the helper
// know, never any media. Built once from a snapshot and only written: pretty-printed, with the
// keys of every object sorted by their bytes, absent optionals left out, maps keyed by group id
// written with the id's decimal text as member name, dates inside nested records as seconds
// since 2001-01-01 UTC. The helper's replies are embedded whole under their wire keys, written
// from their own field declarations (helper-protocol/message.h), uncapped.
#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/records/helper/helper_crash_diagnostic.h"
#include "app/clients/helper/helper_diagnostics.h"
#include "app/records/previews/preview_status.h"
#include "common/json.h"
#include "helper-protocol/carve_messages.h"
#include "helper-protocol/catalog_messages.h"
#include "helper-protocol/extraction_messages.h"
#include "helper-protocol/message.h"
#include "helper-protocol/scan_messages.h"

namespace app {

class AppModel;

struct RecoveryDiagnosticReport {
  static constexpr int64_t schemaVersion = 1;
  static constexpr std::string_view product = "Reelkeep";
  // Each embedded scan or extraction status carries this many of its latest journal events.
  static constexpr int64_t eventTailLimitPerOperation = 8;
  static constexpr std::string_view limitLine = "Extraction details limited to 8 operations; summaries retained.";

  std::chrono::system_clock::time_point createdAt{};
  std::optional<std::string> applicationVersion;
  std::optional<std::string> applicationBuild;
  bool helperVerified = false;
  bool helperRequiresUpdate = false;
  std::optional<QString> helperIssue;
  std::optional<std::string> scanJobId;
  std::set<int> selectedVideoIds;
  std::map<int, QString> previewErrors;
  std::map<int, SimplePreviewStatus> previewStatuses;
  std::optional<QString> catalogIssue;
  std::optional<QString> carveIssue;
  std::optional<helper_protocol::HelperFileCatalogStatusResponse> catalogStatus;
  std::optional<helper_protocol::HelperFileCarveStatusResponse> carveStatus;
  QStringList readFailureCodes;
  std::optional<QString> globalError;
  std::optional<HelperDiagnosticsCommand::Report> helperDiagnostics;
  std::optional<helper_protocol::HelperPhysicalScanStatusResponse> scanDetail;
  std::vector<helper_protocol::HelperPhysicalExtractionStatusResponse> extractionDetails;
  std::vector<std::string> detailErrors;
  QString operatingSystem;
  std::vector<HelperCrashDiagnostic> recentHelperCrashes;
  std::map<int, QString> previewMovieErrors;
  std::optional<std::string> sceneAnalysisScanID;
  std::optional<QString> sceneAnalysisMessage;
  QStringList sceneAnalysisIssues;
  std::optional<QString> fragmentExportMessage;

  // The whole document, every object's keys sorted.
  json::Value toJson() const;
  // Its pretty text, in the application's form, with one final line feed.
  std::string text() const;

  // "yyyy-MM-ddTHH:mm:ssZ" in UTC, whole seconds.
  static std::string createdAtText(std::chrono::system_clock::time_point at);
  // "CFBundleShortVersionString" and "CFBundleVersion" of the bundle's information, each only
  // when it is a string.
  static std::optional<std::string> informationText(const QJsonObject& information, const char* key);
  // The system's product name and kernel version ("Debian GNU/Linux 12 (bookworm) 6.1.0-18").
  static QString systemVersionText();

  // The document's model part, read from the model now: selections, errors, issues, the
  // guided search's last statuses, scene preparation and fragment export. The helper's parts,
  // the crashes, the creation time, the versions and the system are the caller's.
  static RecoveryDiagnosticReport fromModel(AppModel& model);
};

// Any helper-protocol value as a JSON value, from the message's own field declarations: absent
// optionals left out, enumerations by their wire names. Text is kept as UTF-8; bytes that are
// not are written as U+FFFD.
namespace diagnostic_json {

std::string validText(std::string_view text);

template <class T>
json::Value wireValue(const T& value);

template <helper_protocol::Message M>
json::Value messageValue(const M& message) {
  json::Value out = json::Value::object();
  std::apply(
      [&](const auto&... f) {
        auto one = [&](const auto& fd) {
          const auto& v = message.*(fd.member);
          if constexpr (helper_protocol::coding::is_optional<std::decay_t<decltype(v)>>::value) {
            if (v) out.add(std::string(fd.key), wireValue(*v));
          } else {
            out.add(std::string(fd.key), wireValue(v));
          }
        };
        (one(f), ...);
      },
      M::wireFields());
  return out;
}

template <class T>
json::Value wireValue(const T& value) {
  if constexpr (helper_protocol::Message<T>) {
    return messageValue(value);
  } else if constexpr (std::is_same_v<T, helper_protocol::Dictionary>) {
    json::Value out = json::Value::object();
    for (const auto& [k, v] : value) out.add(validText(k), validText(v));
    return out;
  } else if constexpr (std::is_same_v<T, std::string>) {
    return json::Value(validText(value));
  } else if constexpr (helper_protocol::coding::WireEnum<T>) {
    return json::Value(std::string(wireNames(value).name(value)));
  } else if constexpr (requires { typename T::value_type; value.begin(); }) {
    json::Value out = json::Value::array();
    for (const auto& element : value) out.push(wireValue(element));
    return out;
  } else {
    return json::Value(value);
  }
}

}  // namespace diagnostic_json

}  // namespace app
