// The error of the export and the decoding of the helper's extraction manifest: the part of the
// export that reads hostile bytes, kept apart so that the fuzz build links it without the copy's
// storage, engine and media libraries.
#include <algorithm>

#include "app/base/core/localization.h"
#include "app/work/export/original_file_export.h"
#include "common/json.h"
#include "common/json_stream.h"

namespace app::OriginalFileExport {

// The one kind that carries its own text; description() returns it unchanged, without a lookup in
// the translations.
ExportError ExportError::caller(QString description) {
  ExportError error(Kind::caller);
  error.text_ = std::move(description);
  return error;
}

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
  // Reached only if kind_ holds none of the listed values. Without a default label, the compiler
  // can warn about a Kind added later and not handled here.
  return {};
}

namespace {

// The manifest's keys (the engine's batch report of extract-file and extract-carved).
namespace manifest_keys {
// Only `passed` is required, so a manifest without the other keys still decodes.
inline constexpr auto validation = [] {
  using R = Validation;
  return json::record<R>("Validation", json::required("passed", &R::passed),
                         json::omittable("validation_scope", &R::validationScope),
                         json::omittable("playback_verified", &R::playbackVerified),
                         json::omittable("failure_reason", &R::failureReason),
                         json::omittable("conditions", &R::conditions),
                         json::omittable("trailing_zero_bytes", &R::trailingZeroBytes),
                         json::omittable("sample_tables_inspected", &R::sampleTablesInspected),
                         json::omittable("indexed_video_samples", &R::indexedVideoSamples),
                         json::omittable("unindexed_media_bytes", &R::unindexedMediaBytes),
                         json::omittable("playback", &R::playback),
                         json::omittable("playback_decoded_pictures", &R::playbackDecodedPictures),
                         json::omittable("playback_expected_pictures", &R::playbackExpectedPictures))
      .objects_only();
}();
// Has to follow `validation`, which it uses to decode the nested object.
inline constexpr auto entry = [] {
  using R = Entry;
  return json::record<R>("Entry", json::required("output_path", &R::outputPath),
                         json::required("output_bytes", &R::outputBytes),
                         json::required("output_sha256", &R::outputSha256),
                         json::required("source_writes_performed", &R::sourceWritesPerformed),
                         json::required("validation", &R::validation, validation))
      .objects_only();
}();
}  // namespace manifest_keys

// Holds the counts until the whole manifest has been read. The entries are not kept here but
// handed to a consumer one by one.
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

// Returns a report only when the text decodes and its counts agree with its entries. A read error
// is handed on as it is; a contradiction becomes invalidAsset.
ExportResult<Report> decodeManifest(json::ByteSource& bytes) {
  json::StreamReader in(bytes);
  Report report;
  ManifestText text;
  // Must be set before the read starts, as entries arrive during it. After a failure the entries
  // already collected are dropped with `report`, since only the error is returned.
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

  const auto passing = std::count_if(report.extractions.begin(), report.extractions.end(),
                                     [](const Entry& e) { return e.validation.passed; });
  // Made signed to compare with the manifest's own numbers, which may be negative and then match
  // no count.
  const auto count = static_cast<int64_t>(report.extractions.size());
  // The counts are the manifest's claims and must match what was read. With two entries of which
  // one passed, extracted must be 2 and passed_validation 1; a claim of 2 and 2 is refused. An
  // empty list with both counts 0 is accepted.
  if (report.schemaVersion != 1 || report.extracted != count || report.passedValidation != passing)
    return ExportError::invalidAsset();
  return report;
}

}  // namespace app::OriginalFileExport
