// The error of the export and the decoding of the helper's extraction manifest: the part of the
// export that reads hostile bytes, kept apart so that the fuzz build links it without the copy's
// storage, engine and media libraries.
#include <algorithm>

#include "app/core/localization.h"
#include "app/export/original_file_export.h"
#include "common/json.h"
#include "common/json_stream.h"

namespace app::OriginalFileExport {

// Carries a text the caller has already made for the user; `description` returns it as it stands.
ExportError ExportError::caller(QString description) {
  ExportError error(Kind::caller);
  error.text_ = std::move(description);
  return error;
}

// Only `system` and `caller` depend on what the error carries; the other kinds have a fixed
// localized text.
QString ExportError::description() const {
  switch (kind_) {
    case Kind::invalidAsset:
      return localizedDescription(FragmentError::invalidAsset);
    case Kind::system:
      return QString::fromStdString(cause_.text());
    case Kind::caller:
      return text_;
    case Kind::cancelled:
      return localized("Het exporteren is gestopt.");
  }
  // Reached only by a value outside the enumeration, since each case above returns.
  return {};
}

namespace {

// The manifest as it is read: the counts stay here until they are checked, while the entries leave
// through the list's `consume`.
struct ManifestText {
  int64_t schemaVersion = 0;
  int64_t extracted = 0;
  int64_t passedValidation = 0;
  json::StreamedList<Entry> extractions;
};

constexpr auto manifestRecord = [] {
  using R = ManifestText;
  return json::record<R>("Report", json::required("schema_version", &R::schemaVersion),
                         json::required("extracted", &R::extracted),
                         json::required("passed_validation", &R::passedValidation),
                         json::required("extractions", &R::extractions, manifest_keys::entry))
      .objects_only();
}();

}  // namespace

ExportResult<Report> decodeManifest(json::ByteSource& bytes) {
  json::StreamReader in(bytes);
  Report report;
  ManifestText text;
  // Each entry is moved into the report as it is decoded, so the list is not held twice. The
  // lambda refers to `report`, which must outlive the read.
  text.extractions.consume = [&](Entry&& entry) -> common::Status {
    report.extractions.push_back(std::move(entry));
    return common::ok();
  };
  common::Status read = json::read(in, text, manifestRecord);
  // Asked only after a good read, so that the first error is the one returned.
  if (read.ok()) read = in.finish();
  if (!read.ok()) return std::move(read).error();
  report.schemaVersion = text.schemaVersion;
  report.extracted = text.extracted;
  report.passedValidation = text.passedValidation;

  // The manifest's counts must agree with its own entries: three entries of which two passed need
  // `extracted` 3 and `passed_validation` 2. Any other count, or a schema version other than 1,
  // refuses the whole manifest.
  const auto passing = std::count_if(report.extractions.begin(), report.extractions.end(),
                                     [](const Entry& e) { return e.validation.passed; });
  const auto count = static_cast<int64_t>(report.extractions.size());
  if (report.schemaVersion != 1 || report.extracted != count || report.passedValidation != passing)
    return ExportError::invalidAsset();
  return report;
}

}  // namespace app::OriginalFileExport
