// The guided recovery's model of the helper's carve report (carve.json): every file found by its
// signature where no name is left, read as a stream into compact records, with where each copy
// lands and how much of its byte range was found; and the outcome of one restore of files.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/records/sessions/file_catalog_model.h"
#include "app/records/sessions/recovery_document.h"

namespace app {

// One carved file; its identity is carveId.
struct CarvedFileEntry {
  int64_t carveId = 0;
  std::string format;
  CatalogCategoryText category;
  std::string suggestedExtension;
  uint64_t startOffset = 0;
  uint64_t lengthBytes = 0;
  bool complete = false;
  bool directoryEntryKnown = false;
  bool extractable = false;
  std::optional<uint64_t> rebuildableFrames;
  std::optional<int64_t> rebuildableDurationMs;

  friend bool operator==(const CarvedFileEntry&, const CarvedFileEntry&) = default;

  bool rebuildable() const;
  // Where a carved-file extraction writes the copy below its output folder.
  std::string stagedRelativePath() const;
  QString rangeLabel() const;
};

struct CarveReportDocument {
  int64_t schemaVersion = 0;
  std::vector<CarvedFileEntry> files;

  friend bool operator==(const CarveReportDocument&, const CarveReportDocument&) = default;

  // Reads carve.json at `path`: a regular file of at most 1 GiB listing at most 200,000 files
  // (else outputTooLarge), schema version 1 (else invalidJSON "carve report schema").
  static RecoveryDocumentResult<CarveReportDocument> load(const std::string& path);
  static RecoveryDocumentResult<CarveReportDocument> decode(json::ByteSource& bytes);
};

// The outcome of one guided restore of named or carved files.
struct SimpleFileRestoreSummary {
  int64_t requested = 0;
  int64_t extracted = 0;
  int64_t passedValidation = 0;
  int64_t copied = 0;
  int64_t rebuilt = 0;
  QStringList notes;
  QStringList toCheck;
  QStringList failures;
  std::optional<QString> destination;

  // Takes in a later restore's summary: the counters added (saturating), its texts appended
  // after these, and its destination only when this one has none.
  void merge(const SimpleFileRestoreSummary& later);

  friend bool operator==(const SimpleFileRestoreSummary&, const SimpleFileRestoreSummary&) = default;
};

}  // namespace app
