/*
 * Reads the helper's carve report as a stream and turns each listed file into a compact record as
 * it arrives, so the JSON form of the whole list is never held at once. Loading from a path and
 * decoding from a byte source share the same reader and the same schema check, and differ in how
 * they open the input and report failures. The finished records then tell where their copy lands
 * and which label describes their range. Separately, the summaries of successive restores are
 * merged into one.
 */
#include "app/records/sessions/carve_report_model.h"

#include <limits>

#include <cstdio>

#include "app/base/core/localization.h"
#include "app/records/engine/engine_document.h"
#include "common/json_record.h"

namespace app {

namespace {

// One list element as the JSON spells it. The category is still plain text here; readReport turns
// it into the coded form that CarvedFileEntry keeps.
struct WireCarved {
  int64_t carveId = 0;
  std::string format;
  std::string category;
  std::string suggestedExtension;
  uint64_t startOffset = 0;
  uint64_t lengthBytes = 0;
  bool complete = false;
  bool directoryEntryKnown = false;
  bool extractable = false;
  std::optional<uint64_t> rebuildableFrames;
  std::optional<int64_t> rebuildableDurationMs;
};
constexpr auto json_record(json::tag<WireCarved>) {
  using R = WireCarved;
  return engineRecord<R>("CarvedFileEntry", json::required("carveId", &R::carveId),
                         json::required("format", &R::format), json::required("category", &R::category),
                         json::required("suggestedExtension", &R::suggestedExtension),
                         json::required("startOffset", &R::startOffset),
                         json::required("lengthBytes", &R::lengthBytes), json::required("complete", &R::complete),
                         json::required("directoryEntryKnown", &R::directoryEntryKnown),
                         json::required("extractable", &R::extractable),
                         json::optional("rebuildableFrames", &R::rebuildableFrames),
                         json::optional("rebuildableDurationMs", &R::rebuildableDurationMs));
}

// The list stores nothing itself: its elements go to the consume callback that readReport
// installs, which must be set before reading starts.
struct WireReport {
  int64_t schemaVersion = 0;
  json::StreamedList<WireCarved> files;
};
constexpr auto json_record(json::tag<WireReport>) {
  using R = WireReport;
  return engineRecord<R>("CarveReportDocument", json::required("schemaVersion", &R::schemaVersion),
                         json::required("files", &R::files));
}


// Fills `out` while reading, so after a failure it may hold part of the list and must be dropped.
// `tooMany` carries the reason for the stop past the JSON reader, letting callers report the limit
// as such and not as a decoding error.
common::Status readReport(json::StreamReader& in, CarveReportDocument& out, bool& tooMany) {
  WireReport wire;
  wire.files.consume = [&](WireCarved&& c) -> common::Status {
    // Tested before the append: file 200,000 is still accepted, and the next one stops the
    // reading.
    if (out.files.size() >= recovery_limits::carvedFiles) {
      tooMany = true;
      return common::Error("more than 200000 carved files", common::ErrorKind::limit_exceeded);
    }
    out.files.push_back(CarvedFileEntry{c.carveId, std::move(c.format), CatalogCategoryText(c.category),
                                        std::move(c.suggestedExtension), c.startOffset, c.lengthBytes, c.complete,
                                        c.directoryEntryKnown, c.extractable, c.rebuildableFrames,
                                        c.rebuildableDurationMs});
    return common::ok();
  };
  TRY(json::read(in, wire));
  out.schemaVersion = wire.schemaVersion;
  return common::ok();
}

// Runs once the whole report has been read, because the version is known to `out` only then. The
// document is moved through, which spares a copy of a list that can be long.
RecoveryDocumentResult<CarveReportDocument> checkedSchema(CarveReportDocument&& document) {
  if (document.schemaVersion != 1) return RecoveryDocumentError::invalidJSON("carve report schema");
  return std::move(document);
}

}  // namespace

RecoveryDocumentResult<CarveReportDocument> CarveReportDocument::load(const std::string& path) {
  CarveReportDocument document;
  bool tooMany = false;
  auto read = detail::readRecoveryDocument(path, "carve report", recovery_limits::carveReportBytes,
                                           "CarveReportDocument",
                                           [&](json::StreamReader& in) { return readReport(in, document, tooMany); });
  // Has to come before the general failure test, since exceeding the count also makes the read
  // fail and would otherwise be returned as that error.
  if (tooMany) return RecoveryDocumentError::outputTooLarge();
  if (!read.ok()) return std::move(read).error();
  return checkedSchema(std::move(document));
}

RecoveryDocumentResult<CarveReportDocument> CarveReportDocument::decode(json::ByteSource& bytes) {
  CarveReportDocument document;
  bool tooMany = false;
  json::StreamReader in(bytes);
  common::Status status = readReport(in, document, tooMany);
  // Finishing only after a successful read keeps the first error as the one reported.
  if (status.ok()) status = in.finish();
  if (tooMany) return RecoveryDocumentError::outputTooLarge();
  if (!status.ok())
    return RecoveryDocumentError::passedOn(detail::decodingFailure(std::move(status).error(), "CarveReportDocument"));
  return checkedSchema(std::move(document));
}

// A missing frame count is taken as 0 and rules rebuilding out, while a missing duration does not.
// With 250 frames, 999 ms is refused, and 1000 ms or no duration is accepted.
bool CarvedFileEntry::rebuildable() const {
  return rebuildableFrames.value_or(0) > 0 && (!rebuildableDurationMs || *rebuildableDurationMs >= 1000);
}

// For category code 0, carveId 42, startOffset 1048576 and extension "mp4" this gives
// "Video/carved-000042-000000100000.mp4". The offset is in hexadecimal, and the widths are
// minimums, so larger numbers lengthen the name and are not cut.
std::string CarvedFileEntry::stagedRelativePath() const {
  // Indexed by category code, so the order must follow that of the known category names. kOther is
  // 0xFF, far outside these five entries, and is therefore handled before the lookup.
  static constexpr const char* kFolders[] = {"Video", "Images", "Audio", "Documents", "Other"};
  const char* folder = category.code() == CatalogCategoryText::kOther ? "Other" : kFolders[category.code()];
  char numbers[64];
  // A negative id is written as 0, because the unsigned cast would turn it into a huge number.
  std::snprintf(numbers, sizeof numbers, "%06llu-%012llx",
                static_cast<unsigned long long>(carveId < 0 ? 0 : carveId),
                static_cast<unsigned long long>(startOffset));
  return std::string(folder) + "/carved-" + numbers + "." + suggestedExtension;
}

// A complete range takes precedence over rebuilding, even when frame counts are present.
QString CarvedFileEntry::rangeLabel() const {
  if (complete) return localized("Volledig bereik gevonden");
  if (rebuildable())
    return format == "prores_frames" ? localized("Beelden zonder bestandsbegin · wordt bij export opgebouwd")
                                     : localized("Onvolledig bereik · wordt bij export opgebouwd");
  return localized("Onvolledig bereik");
}

void SimpleFileRestoreSummary::merge(const SimpleFileRestoreSummary& later) {
  const auto add = [](int64_t& counter, int64_t amount) {
    // On overflow the builtin has already stored the wrapped sum, so the counter is overwritten
    // with a limit. The sign of the amount picks it, since only a negative amount can overflow
    // downwards.
    if (__builtin_add_overflow(counter, amount, &counter))
      counter = amount < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  };
  add(requested, later.requested);
  add(extracted, later.extracted);
  add(passedValidation, later.passedValidation);
  add(copied, later.copied);
  add(rebuilt, later.rebuilt);
  notes += later.notes;
  toCheck += later.toCheck;
  failures += later.failures;
  // The first known destination stays: merging "/x" and then "/y" into a summary without one
  // leaves "/x".
  if (!destination) destination = later.destination;
}

}  // namespace app
