/*
 * Turns a recovery helper's file catalog into compact records and decides what the findings list
 * may show, offer and say about each file. load() and decode() both go through readCatalog(),
 * which converts each file as it arrives, and both test the schema version only once the reading
 * has succeeded. The judgements build on one another: placeTaken() and rebuildable() feed
 * offered(), offersFrames() and statusLabel(), and the list filter asks offered() and placeTaken()
 * in turn. They compare codes that are positions in the header's name arrays, so the order of
 * those arrays matters here.
 */
#include "app/records/sessions/file_catalog_model.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <unordered_map>
#include <unordered_set>

#include "app/base/core/localization.h"
#include "app/records/engine/engine_document.h"
#include "common/json_record.h"
#include "common/output_naming.h"

namespace app {

namespace {

// Changes only the letters A to Z, so the bytes of other UTF-8 characters pass through untouched
// and the result does not depend on a locale.
std::string lowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// A fixed set of lower-case extensions, built once on first use, asked without allocating.
class ExtensionSet {
 public:
  // The set keeps views, not copies, so the names must outlive it, as string literals do. They
  // must be lower-case too, since only the extension asked about is lowered.
  ExtensionSet(std::initializer_list<std::string_view> names) : names_(names) {}
  // Whether `extension`, lower-cased, is in the set.
  bool containsLowered(std::string_view extension) const {
    // The buffer also bounds the names: one of more than eight bytes could never be found, because
    // the size test refuses an extension of that length first.
    char lowered[8];
    if (extension.size() > sizeof lowered) return false;  // longer than any name in a set
    for (size_t k = 0; k < extension.size(); ++k) {
      const char c = extension[k];
      lowered[k] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return names_.contains(std::string_view(lowered, extension.size()));
  }

 private:
  std::unordered_set<std::string_view> names_;
};

// Recordings that give nothing without their frames, and the containers whose index names
// their frames.
const ExtensionSet& nothingWithoutFrames() {
  // offered() turns these down when the index is empty or the file damaged and there is nothing to
  // rebuild; other extensions still pass there.
  static const ExtensionSet set{"mov", "mp4", "m4v", "3gp", "braw", "crm", "nev", "r3d"};
  return set;
}
const ExtensionSet& indexedContainers() {
  static const ExtensionSet set{"mov", "mp4", "m4v"};
  return set;
}

// Positions in kRecordingCheckStates, compared with the code of a check's state. Reordering that
// array without changing these would silently swap the verdicts.
constexpr uint8_t kComplete = 0, kIndexPartial = 1, kIndexEmpty = 2, kDamaged = 3;

// ---------------------------------------------------------------------------------------
// The document as it is written, one file at a time, before it becomes a compact record.

struct WireExtent {
  uint64_t startOffset = 0;
  // The first byte after the extent: 4096 to 6144 covers 2048 bytes.
  uint64_t endOffsetExclusive = 0;
};
constexpr auto json_record(json::tag<WireExtent>) {
  using R = WireExtent;
  return engineRecord<R>("CatalogFileExtent", json::required("startOffset", &R::startOffset),
                         json::required("endOffsetExclusive", &R::endOffsetExclusive));
}

struct WireCheck {
  std::string state;
  std::optional<std::string> reason;
  std::optional<uint64_t> indexedVideoSamples;
  std::optional<uint64_t> unindexedMediaBytes;
  std::optional<int64_t> videoDurationMs;
  std::optional<uint64_t> rebuildableFrames;
  std::optional<int64_t> rebuildableDurationMs;
  std::optional<std::string> rebuildableKind;
};
constexpr auto json_record(json::tag<WireCheck>) {
  using R = WireCheck;
  return engineRecord<R>("RecordingCheck", json::required("state", &R::state),
                         json::optional("reason", &R::reason),
                         json::optional("indexedVideoSamples", &R::indexedVideoSamples),
                         json::optional("unindexedMediaBytes", &R::unindexedMediaBytes),
                         json::optional("videoDurationMs", &R::videoDurationMs),
                         json::optional("rebuildableFrames", &R::rebuildableFrames),
                         json::optional("rebuildableDurationMs", &R::rebuildableDurationMs),
                         json::optional("rebuildableKind", &R::rebuildableKind));
}

struct WireEntry {
  int64_t fileId = 0;
  std::string directoryPath;
  std::string fileName;
  // Filled from the key "extension"; the member and the key differ in name.
  std::string fileExtension;
  std::string category;
  std::string entryState;
  bool hypothesisOnly = false;
  uint64_t validDataLengthBytes = 0;
  std::optional<std::string> modified;
  std::optional<std::string> created;
  bool extractable = false;
  std::string signatureStatus;
  std::string extentMethod;
  std::optional<std::vector<WireExtent>> extents;
  std::optional<std::string> allocationClassification;
  std::optional<WireCheck> recordingCheck;
};
constexpr auto json_record(json::tag<WireEntry>) {
  using R = WireEntry;
  return engineRecord<R>(
      "CatalogFileEntry", json::required("fileId", &R::fileId), json::required("directoryPath", &R::directoryPath),
      json::required("fileName", &R::fileName), json::required("extension", &R::fileExtension),
      json::required("category", &R::category), json::required("entryState", &R::entryState),
      json::required("hypothesisOnly", &R::hypothesisOnly),
      json::required("validDataLengthBytes", &R::validDataLengthBytes), json::optional("modified", &R::modified),
      json::optional("created", &R::created), json::required("extractable", &R::extractable),
      json::required("signatureStatus", &R::signatureStatus), json::required("extentMethod", &R::extentMethod),
      json::optional("extents", &R::extents),
      json::optional("allocationClassification", &R::allocationClassification),
      json::optional("recordingCheck", &R::recordingCheck));
}

struct WireSummary {
  std::optional<int64_t> recordingsChecked;
  std::optional<std::vector<std::string>> limitsReached;
};
constexpr auto json_record(json::tag<WireSummary>) {
  using R = WireSummary;
  return engineRecord<R>("Summary", json::optional("recordingsChecked", &R::recordingsChecked),
                         json::optional("limitsReached", &R::limitsReached));
}

struct WireCatalog {
  int64_t schemaVersion = 0;
  // Entries are handed to the consumer that readCatalog() sets, so the wide wire form of a whole
  // volume need not be held at once.
  json::StreamedList<WireEntry> files;
  std::optional<WireSummary> summary;
};
constexpr auto json_record(json::tag<WireCatalog>) {
  using R = WireCatalog;
  return engineRecord<R>("FileCatalogDocument", json::required("schemaVersion", &R::schemaVersion),
                         json::required("files", &R::files), json::optional("summary", &R::summary));
}

// Hands every file of a folder the same folder text.
class FolderTable {
 public:
  SharedText share(std::string&& folder) {
    // Neighbouring files often share a folder, and this comparison then spares them the hash
    // lookup.
    if (last_ && *last_ == folder) return SharedText(last_);
    auto found = folders_.find(folder);
    if (found == folders_.end()) {
      auto text = std::make_shared<const std::string>(std::move(folder));
      // The key is copied from the shared text because `folder` was moved from a line earlier.
      found = folders_.emplace(*text, text).first;
    }
    last_ = found->second;
    return SharedText(last_);
  }

 private:
  std::shared_ptr<const std::string> last_;
  std::unordered_map<std::string, std::shared_ptr<const std::string>> folders_;
};

// Uses up the wire entry: long texts are moved out of it, while the texts with a fixed vocabulary
// become codes.
CatalogFileEntry compact(WireEntry&& wire, FolderTable& folders) {
  CatalogFileEntry entry;
  entry.fileId = wire.fileId;
  entry.directoryPath = folders.share(std::move(wire.directoryPath));
  entry.fileName = std::move(wire.fileName);
  entry.fileExtension = std::move(wire.fileExtension);
  entry.category = CatalogCategoryText(wire.category);
  entry.entryState = EntryStateText(wire.entryState);
  entry.hypothesisOnly = wire.hypothesisOnly;
  entry.extractable = wire.extractable;
  entry.validDataLengthBytes = wire.validDataLengthBytes;
  entry.modified = std::move(wire.modified);
  entry.created = std::move(wire.created);
  entry.signatureStatus = SignatureStatusText(wire.signatureStatus);
  entry.extentMethod = ExtentMethodText(wire.extentMethod);
  // An absent list leaves the entry's extents unset, whereas an empty list still assigns an empty
  // vector, so the two remain distinguishable.
  if (wire.extents) {
    std::vector<CatalogFileExtent> extents;
    extents.reserve(wire.extents->size());
    for (const WireExtent& e : *wire.extents) extents.push_back({e.startOffset, e.endOffsetExclusive});
    entry.extents = std::move(extents);
  }
  if (wire.allocationClassification) entry.allocationClassification = std::move(*wire.allocationClassification);
  if (wire.recordingCheck) {
    WireCheck& c = *wire.recordingCheck;
    entry.recordingCheck = RecordingCheck{RecordingCheckStateText(c.state),
                                          std::move(c.reason),
                                          c.indexedVideoSamples,
                                          c.unindexedMediaBytes,
                                          c.videoDurationMs,
                                          c.rebuildableFrames,
                                          c.rebuildableDurationMs,
                                          std::move(c.rebuildableKind)};
  }
  return entry;
}

common::Status readCatalog(json::StreamReader& in, FileCatalogDocument& out) {
  FolderTable folders;
  WireCatalog wire;
  // Has to be set before json::read() runs, since the files arrive during that call. The folder
  // table is captured by reference so that it serves the whole catalog.
  wire.files.consume = [&](WireEntry&& entry) -> common::Status {
    out.files.push_back(compact(std::move(entry), folders));
    return common::ok();
  };
  // On failure `out` may already hold the files read so far; load() and decode() then drop their
  // document instead of returning it.
  TRY(json::read(in, wire));
  out.schemaVersion = wire.schemaVersion;
  if (wire.summary) out.summary = FileCatalogDocument::Summary{wire.summary->recordingsChecked,
                                                               std::move(wire.summary->limitsReached)};
  return common::ok();
}

RecoveryDocumentResult<FileCatalogDocument> checkedSchema(FileCatalogDocument&& document) {
  // Tested only after the whole catalog has been read, so a catalog of another version costs a
  // full read before it is refused.
  if (document.schemaVersion != 1) return RecoveryDocumentError::invalidJSON("file catalog schema");
  return std::move(document);
}

}  // namespace

std::string_view catalogCategoryText(CatalogCategory category) {
  // Indexes by the enum's value, so CatalogCategory and kCatalogCategoryNames must keep the same
  // order.
  return kCatalogCategoryNames[static_cast<size_t>(category)];
}

std::optional<CatalogCategory> catalogCategoryFrom(std::string_view text) {
  for (size_t k = 0; k < kCatalogCategoryNames.size(); ++k)
    if (kCatalogCategoryNames[k] == text) return kAllCatalogCategories[k];
  return std::nullopt;
}

RecoveryDocumentResult<FileCatalogDocument> FileCatalogDocument::load(const std::string& path) {
  FileCatalogDocument document;
  auto read = detail::readRecoveryDocument(path, "file catalog", recovery_limits::catalogBytes,
                                           "FileCatalogDocument",
                                           [&](json::StreamReader& in) { return readCatalog(in, document); });
  if (!read.ok()) return std::move(read).error();
  return checkedSchema(std::move(document));
}

RecoveryDocumentResult<FileCatalogDocument> FileCatalogDocument::decode(json::ByteSource& bytes) {
  FileCatalogDocument document;
  json::StreamReader in(bytes);
  common::Status status = readCatalog(in, document);
  // Finishing is tried only after a successful read, so an earlier failure is the one reported.
  if (status.ok()) status = in.finish();
  if (!status.ok())
    return RecoveryDocumentError::passedOn(detail::decodingFailure(std::move(status).error(), "FileCatalogDocument"));
  return checkedSchema(std::move(document));
}

bool FileCatalogDocument::recordingsJudgedInPart() const {
  // Without a summary or a list of limits the recordings do not count as judged in part.
  if (!summary || !summary->limitsReached) return false;
  for (const std::string& line : *summary->limitsReached)
    if (line.starts_with("recording check")) return true;
  return false;
}

bool CatalogFileEntry::rebuildable() const {
  if (!recordingCheck) return false;
  const RecordingCheck& check = *recordingCheck;
  // A missing frame count is taken as zero and fails, but a missing duration passes: 30 frames
  // over 999 ms are refused, 30 frames of unknown duration accepted.
  return check.rebuildableFrames.value_or(0) > 0 &&
         (!check.rebuildableDurationMs || *check.rebuildableDurationMs >= 1000);
}

bool CatalogFileEntry::placeTaken() const {
  // A missing classification counts as not taken. Where the space is allocated, a missing check
  // does not help the file; only a complete one does.
  return deleted() && allocationClassification && *allocationClassification == "allocated" &&
         (!recordingCheck || !recordingCheck->state.is(kComplete));
}

// rebuildable() looks at the check alone, so a file whose place is taken has to be ruled out
// separately.
bool CatalogFileEntry::canBeRebuilt() const { return !placeTaken() && rebuildable(); }

bool CatalogFileEntry::offered() const {
  // The order of these tests matters: a taken place rules a file out even when its check lists
  // frames to rebuild.
  if (!extractable || placeTaken()) return false;
  // Names beginning with "._" are the side files macOS writes for metadata. One passes only if it
  // is still present and its signature matches.
  if (appleDoubleName() && (deleted() || !matching())) return false;
  // A file still on the disk is offered only for a problem found by its check; unchecked or
  // complete, it needs no restore.
  if (!deleted() && (!recordingCheck || recordingCheck->state.is(kComplete))) return false;
  if (rebuildable()) return true;
  // Only deleted files get here without a check, because the test above has already returned for
  // present ones.
  if (!recordingCheck) return true;
  if (recordingCheck->state.is(kIndexEmpty) || recordingCheck->state.is(kDamaged))
    return !nothingWithoutFrames().containsLowered(fileExtension);
  // Reached with a partial index, with a complete check on a deleted file, or with a state that is
  // none of the known ones.
  return true;
}

bool CatalogFileEntry::offersFrames() const {
  if (!extractable || placeTaken() || (appleDoubleName() && (deleted() || !matching()))) return false;
  // Uses the displayed category, so a file shown as a document or as other gives no frames even if
  // the catalog calls it video.
  if (displayCategory() != CatalogCategory::video) return false;
  const bool inContainer = indexedContainers().containsLowered(fileExtension);
  if (rebuildable()) {
    // A check that names no kind is treated as ProRes, which needs neither a known container nor
    // indexed samples.
    const std::string kind = recordingCheck->rebuildableKind.value_or("prores");
    if (kind == "prores") return true;
    // These kinds need at least one sample still in the index: an mp4 with kind "h264" and 0
    // indexed samples gives no frames here, with 1 it does. An unknown kind gives none.
    if (kind == "h264" || kind == "h265")
      return inContainer && recordingCheck->indexedVideoSamples.value_or(0) > 0;
    return false;
  }
  // With nothing to rebuild, the frames must come from the container's own index, so an empty
  // index or damage excludes the file. An unchecked file gets the benefit of the doubt.
  return inContainer &&
         (!recordingCheck || recordingCheck->state.is(kComplete) || recordingCheck->state.is(kIndexPartial));
}

CatalogCategory CatalogFileEntry::displayCategory() const {
  if (!matching()) {
    if (appleDoubleName()) return CatalogCategory::other;
    const std::string lower = lowerAscii(fileName);
    // TypeScript declaration files end in .ts or .mts, as video transport streams do. Thus
    // "index.d.ts" becomes a document, unless its signature matches, in which case the catalog's
    // category stands.
    if (lower.ends_with(".d.mts") || lower.ends_with(".d.cts") || lower.ends_with(".d.ts"))
      return CatalogCategory::document;
  }
  // kOther has to be tested first, because the code is otherwise used directly as an index into
  // the five categories.
  return category.code() == CatalogCategoryText::kOther ? CatalogCategory::other
                                                        : kAllCatalogCategories[category.code()];
}

QString CatalogFileEntry::statusLabel() const {
  // The first matching reason wins, from what prevents a restore to what the check found. Moving
  // the rebuildable case below the state switches would hide that the export rebuilds the file.
  if (!extractable) return localized("Niet uitleesbaar");
  if (placeTaken()) return localized("Verwijderd · de plek hoort nu bij een bestand dat nog op de schijf staat");
  const bool gone = deleted();
  if (rebuildable())
    return gone ? localized("Verwijderd · beschadigd, wordt bij export opgebouwd")
                : localized("Op de schijf · beschadigd, wordt bij export opgebouwd");
  if (gone) {
    if (!recordingCheck) return localized("Verwijderd");
    switch (recordingCheck->state.code()) {
      case kComplete: return localized("Verwijderd · structuur intact");
      case kIndexEmpty: return localized("Verwijderd · lege index");
      case kIndexPartial: return localized("Verwijderd · index onvolledig");
      // Takes in damaged as well as any state text without a known code, so an unfamiliar state is
      // never labelled intact.
      default: return localized("Verwijderd · beschadigd of overschreven");
    }
  }
  if (!recordingCheck) return localized("Staat nog op de schijf");
  switch (recordingCheck->state.code()) {
    case kComplete: return localized("Op de schijf · index compleet");
    case kIndexEmpty: return localized("Op de schijf · lege index, opent niet");
    case kIndexPartial: return localized("Op de schijf · index onvolledig");
    default: return localized("Op de schijf · beschadigd");
  }
}

std::string CatalogFileEntry::stagedRelativePath() const {
  // The engine's extraction's own rule, long components shortened as it shortens them.
  std::string path;
  // Each folder gets its own slash, so a file without folders yields just its name, with no
  // leading slash.
  for (const std::string& folder : file_catalog::output_folders_for(directoryPath.view())) {
    path += folder;
    path += '/';
  }
  path += file_catalog::fitted_file_name(file_catalog::sanitize_component(fileName), 0, false);
  return path;
}

bool CatalogListFilter::shows(const CatalogFileEntry& entry) const {
  const bool deleted = entry.deleted();
  if (entry.appleDoubleName() && (deleted || !entry.matching())) return false;
  const bool taken = entry.placeTaken();
  // Until the recordings are judged, a present file without a check is not offered yet. It stays
  // listed as long as it is extractable; deleted files that are not offered are hidden at once.
  if (offeredOnly && !entry.offered()) {
    if (recordingsJudged) return false;
    if (!entry.extractable || taken || deleted) return false;
  }
  if (restorableOnly && (!entry.extractable || taken)) return false;
  if (deletedOnly && !deleted) return false;
  // Before judging, this switch has no effect, since the absence of a check would say nothing
  // about a file. Afterwards deleted files remain unless their place is taken, and present ones
  // need a check that is not complete.
  if (problemsOnly && recordingsJudged) {
    if (taken) return false;
    if (!deleted && (!entry.recordingCheck || entry.recordingCheck->state.is(kComplete))) return false;
  }
  // The switches above have already decided, so the cost of lowering texts falls only on a real
  // search.
  if (query.isEmpty()) return true;
  const QLocale& locale = Localization::shared().locale();
  const QString needle = locale.toLower(query);
  // The name is tried first; the folder text is converted only if the name does not match.
  if (locale.toLower(QString::fromUtf8(entry.fileName)).contains(needle)) return true;
  const std::string_view folder = entry.directoryPath.view();
  return locale.toLower(QString::fromUtf8(folder.data(), static_cast<qsizetype>(folder.size()))).contains(needle);
}

namespace CatalogTimestamp {

QString display(std::string_view timestamp, const QTimeZone& zone) {
  QString plain = QString::fromUtf8(timestamp.data(), static_cast<qsizetype>(timestamp.size()));
  // The fallback for whatever cannot be converted below, so a timestamp is displayed even when it
  // is malformed.
  plain.replace(u'T', u' ');
  static const QRegularExpression internetDateTime(
      QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})(Z|([+-])(\\d{2}):(\\d{2}))$"));
  // A date-time of 19 characters, such as 2024-05-01T12:30:00, has no room for a zone; the
  // shortest form the pattern accepts has 20, ending in Z.
  if (timestamp.size() <= 19) return plain;
  const QString text = QString::fromUtf8(timestamp.data(), static_cast<qsizetype>(timestamp.size()));
  const QRegularExpressionMatch m = internetDateTime.match(text);
  if (!m.hasMatch()) return plain;
  const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  const int hour = m.captured(4).toInt(), minute = m.captured(5).toInt(), second = m.captured(6).toInt();
  // The pattern checks only digits, so February 30 or hour 24 is caught here. A leap second,
  // written as 60, is also shown as written.
  if (!date.isValid() || hour > 23 || minute > 59 || second > 59) return plain;
  int offsetSeconds = 0;
  if (m.captured(7) != QStringLiteral("Z")) {
    const int hours = m.captured(9).toInt(), minutes = m.captured(10).toInt();
    if (hours > 23 || minutes > 59) return plain;
    // The sign applies to hours and minutes together: -05:30 gives (5 * 60 + 30) * 60 * -1 =
    // -19800 seconds.
    offsetSeconds = (hours * 60 + minutes) * 60 * (m.captured(8) == QStringLiteral("-") ? -1 : 1);
  }
  const QTimeZone offset(offsetSeconds);  // Qt takes offsets of up to 14 hours
  if (!offset.isValid()) return plain;
  const QDateTime instant(date, QTime(hour, minute, second), offset);
  // The C locale keeps the digits and layout the same in every interface language. For example,
  // 2024-05-01T12:00:00+02:00 shown in UTC becomes 2024-05-01 10:00:00.
  return QLocale::c().toString(instant.toTimeZone(zone), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

}  // namespace CatalogTimestamp

namespace CameraRecordingFormat {

QString label(std::string_view extension) {
  const std::string lower = lowerAscii(extension);
  // Names of formats as their makers write them, the same in every language.
  if (lower == "braw") return QStringLiteral("Blackmagic RAW");
  if (lower == "r3d") return QStringLiteral("RED R3D");
  if (lower == "crm") return QStringLiteral("Canon Cinema RAW Light");
  if (lower == "nev") return QStringLiteral("Nikon N-RAW");
  if (lower == "ari") return localized("ARRIRAW-beeld");
  if (lower == "arx") return localized("ARRIRAW HDE-beeld");
  if (lower == "mxf") return localized("MXF-video");
  if (lower == "mov") return localized("QuickTime-video");
  if (lower == "mp4" || lower == "m4v") return localized("MP4-video");
  // Also the answer for an empty extension, so callers need no check of their own.
  return localized("Videobestand");
}

}  // namespace CameraRecordingFormat

}  // namespace app
