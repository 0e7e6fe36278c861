// The guided recovery's model of the helper's file catalog (catalog.json): every file of a
// volume, present and deleted, read as a stream into compact records, and the judgements the
// findings list and the file restore make of each file. Judgements are computed afresh from the
// decoded values on every use and never stored.
#pragma once

#include <QString>
#include <QTimeZone>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/records/sessions/compact_values.h"
#include "app/records/sessions/recovery_document.h"

namespace app {

// The five file categories, in their order.
enum class CatalogCategory : uint8_t { video, image, audio, document, other };

inline constexpr std::array<std::string_view, 5> kCatalogCategoryNames{"video", "image", "audio", "document", "other"};
inline constexpr std::array<CatalogCategory, 5> kAllCatalogCategories{
    CatalogCategory::video, CatalogCategory::image, CatalogCategory::audio, CatalogCategory::document,
    CatalogCategory::other};

std::string_view catalogCategoryText(CatalogCategory category);
// Exact, case-sensitive: nothing for any text but the five.
std::optional<CatalogCategory> catalogCategoryFrom(std::string_view text);

inline constexpr std::array<std::string_view, 2> kEntryStates{"active", "deleted_candidate"};
inline constexpr std::array<std::string_view, 5> kSignatureStatuses{"matches", "mismatch", "plausible_text",
                                                                   "no_known_signature", "not_checked"};
inline constexpr std::array<std::string_view, 4> kExtentMethods{"active_fat_chain", "no_fat_chain",
                                                               "contiguity_hypothesis", "unknown"};
inline constexpr std::array<std::string_view, 4> kRecordingCheckStates{"complete", "index_partial", "index_empty",
                                                                      "damaged"};

using CatalogCategoryText = CodedText<kCatalogCategoryNames>;
using EntryStateText = CodedText<kEntryStates>;
using SignatureStatusText = CodedText<kSignatureStatuses>;
using ExtentMethodText = CodedText<kExtentMethods>;
using RecordingCheckStateText = CodedText<kRecordingCheckStates>;

struct CatalogFileExtent {
  uint64_t startOffset = 0;
  uint64_t endOffsetExclusive = 0;
  friend bool operator==(const CatalogFileExtent&, const CatalogFileExtent&) = default;
};

struct RecordingCheck {
  RecordingCheckStateText state;
  std::optional<std::string> reason;
  std::optional<uint64_t> indexedVideoSamples;
  std::optional<uint64_t> unindexedMediaBytes;
  std::optional<int64_t> videoDurationMs;
  std::optional<uint64_t> rebuildableFrames;
  std::optional<int64_t> rebuildableDurationMs;
  std::optional<std::string> rebuildableKind;
  friend bool operator==(const RecordingCheck&, const RecordingCheck&) = default;
};

// One catalogued file; its identity is fileId.
struct CatalogFileEntry {
  // Laid out so that what the judgements read shares the record's first two cache lines.
  int64_t fileId = 0;
  EntryStateText entryState;
  SignatureStatusText signatureStatus;
  CatalogCategoryText category;
  bool extractable = false;
  bool hypothesisOnly = false;
  Boxed<std::string> allocationClassification;
  Boxed<RecordingCheck> recordingCheck;
  std::string fileName;
  std::string fileExtension;
  SharedText directoryPath;  // shared by the files of one folder
  uint64_t validDataLengthBytes = 0;
  ExtentMethodText extentMethod;
  std::optional<std::string> modified;
  std::optional<std::string> created;
  Boxed<std::vector<CatalogFileExtent>> extents;

  friend bool operator==(const CatalogFileEntry&, const CatalogFileEntry&) = default;

  bool deleted() const { return entryState.is(1); }
  bool appleDoubleName() const { return fileName.starts_with("._"); }
  bool matching() const { return signatureStatus.is(0); }
  // A check with frames to rebuild of at least a second, or of unknown duration.
  bool rebuildable() const;

  // A deleted file whose clusters now belong to allocated space, unless its recording still
  // checks complete.
  bool placeTaken() const;
  bool canBeRebuilt() const;
  // Whether the guided flow offers the file for restore.
  bool offered() const;
  bool offersFrames() const;
  CatalogCategory displayCategory() const;
  QString statusLabel() const;
  // Where a file extraction writes the file's copy below its output folder.
  std::string stagedRelativePath() const;
};

struct FileCatalogDocument {
  struct Summary {
    std::optional<int64_t> recordingsChecked;
    std::optional<std::vector<std::string>> limitsReached;
    friend bool operator==(const Summary&, const Summary&) = default;
  };

  int64_t schemaVersion = 0;
  std::vector<CatalogFileEntry> files;
  std::optional<Summary> summary;

  friend bool operator==(const FileCatalogDocument&, const FileCatalogDocument&) = default;

  // Reads catalog.json at `path`: a regular file of at most 8 GiB (else outputTooLarge), schema
  // version 1 (else invalidJSON "file catalog schema"); nothing partial is returned.
  static RecoveryDocumentResult<FileCatalogDocument> load(const std::string& path);
  // The same from bytes already open (the size ceiling is the caller's).
  static RecoveryDocumentResult<FileCatalogDocument> decode(json::ByteSource& bytes);

  // Only part of the recordings were checked: a limit line beginning "recording check".
  bool recordingsJudgedInPart() const;
};

// The switches of the findings list.
struct CatalogListFilter {
  QString query;
  bool deletedOnly = false;
  bool restorableOnly = false;
  bool problemsOnly = false;
  bool recordingsJudged = false;
  bool offeredOnly = false;

  // The query is compared case-insensitively in the interface language.
  bool shows(const CatalogFileEntry& entry) const;
};

namespace CatalogTimestamp {
// An internet date-time with a zone (no fractions) in `zone` as "yyyy-MM-dd HH:mm:ss";
// any other text as written with its "T" turned into a space.
QString display(std::string_view timestamp, const QTimeZone& zone);
}  // namespace CatalogTimestamp

namespace CameraRecordingFormat {
// The display name of a recording format by its file extension (any case).
QString label(std::string_view extension);
}  // namespace CameraRecordingFormat

}  // namespace app
