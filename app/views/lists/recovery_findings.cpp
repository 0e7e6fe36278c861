/*
 * Turns catalog files and carved files into the ordered lists of findings, their texts and the ids
 * a choice changes. The gather methods reduce records to small items and summary facts; order()
 * sorts the items and splits them into rebuilt entries and copied entries per category. An entry
 * carries only an id, a position and two flags, so titles and details look the record up through
 * FindingRecords, which answers null when another record now has that position. Choices go the
 * other way: entries become sorted id lists, which are then applied to the model's selected sets.
 */
#include "app/views/lists/recovery_findings.h"

#include <QCollatorSortKey>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <thread>

#include "app/base/core/bidi_text.h"
#include "app/base/core/byte_count.h"
#include "app/model/app_model.h"
#include "app/views/lists/selection_summary.h"

namespace app {

namespace {

// Changes ASCII letters only, whatever the C locale; bytes of multibyte UTF-8 characters pass
// unchanged.
std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Needs at least one frame. An unknown duration passes, but a known one must be a full second:
// 1000 ms qualifies, 999 ms does not.
bool rebuildableSpan(const std::optional<uint64_t>& frames, const std::optional<int64_t>& durationMs) {
  return frames.has_value() && *frames > 0 && (!durationMs.has_value() || *durationMs >= 1000);
}

// A text from the media on one line: control characters (a line break in a name would make a
// second line, an escape could reach a terminal through a log) become U+FFFD.
QString oneLine(QString text) {
  for (QChar& c : text)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = QChar(QChar::ReplacementCharacter);
  return text;
}

// Decodes by explicit length, since a view need not end in a null byte, and replaces control
// characters after decoding.
QString fromMedia(std::string_view utf8) {
  return oneLine(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

// A size above the signed 64-bit maximum would turn negative in a signed conversion, so it stops
// at that maximum.
uint64_t cappedSize(uint64_t bytes) {
  return std::min<uint64_t>(bytes, static_cast<uint64_t>(std::numeric_limits<int64_t>::max()));
}

}  // namespace

bool canBeRestored(const CatalogFileEntry& file) {
  if (!file.extractable || file.placeTaken()) return false;
  // A file with an AppleDouble name must pass two more tests: a deleted one is refused even when
  // it matches, and one still present is refused when it does not match.
  if (file.appleDoubleName() && (file.deleted() || !file.matching())) return false;
  return true;
}

// A complete carve is copied as it is, even when its frames could be rebuilt. The summary, the
// lists and the frame samples all use this one test, so they agree on which carves are rebuilt.
bool carveRebuilt(const CarvedFileEntry& carve) {
  return !carve.complete && rebuildableSpan(carve.rebuildableFrames, carve.rebuildableDurationMs);
}

namespace {

// The lower bound matters for the casts to uint64_t below: a negative duration would become an
// enormous one. The upper bound limits what a single record can add to a total.
int64_t boundedDuration(int64_t ms) { return std::clamp<int64_t>(ms, 0, summaryDurationCeilingMs); }

bool fitsInt(int64_t id) { return id >= std::numeric_limits<int>::min() && id <= std::numeric_limits<int>::max(); }

}  // namespace

// The fact's last value depends on its flag: milliseconds for a recording to rebuild, bytes for a
// file to copy. A record that cannot be restored, or whose id does not fit the int the model
// selects by, gives no fact.
std::optional<SummaryFact> summaryFact(const CatalogFileEntry& file) {
  if (!fitsInt(file.fileId) || !canBeRestored(file)) return std::nullopt;
  const int id = static_cast<int>(file.fileId);
  if (file.recordingCheck && file.rebuildable()) {
    const RecordingCheck& check = *file.recordingCheck;
    // The rebuildable duration comes first, then the video's own duration, then zero when neither
    // is known.
    const int64_t ms = boundedDuration(check.rebuildableDurationMs.value_or(check.videoDurationMs.value_or(0)));
    return SummaryFact{id, true, static_cast<uint64_t>(ms)};
  }
  return SummaryFact{id, false, file.validDataLengthBytes};
}

// Follows the same rule for carves, but the only duration available is the rebuildable one; when
// it is unknown the recording counts as zero milliseconds.
std::optional<SummaryFact> summaryFact(const CarvedFileEntry& carve) {
  if (!fitsInt(carve.carveId) || !canBeRestored(carve)) return std::nullopt;
  const int id = static_cast<int>(carve.carveId);
  if (carveRebuilt(carve))
    return SummaryFact{id, true, static_cast<uint64_t>(boundedDuration(carve.rebuildableDurationMs.value_or(0)))};
  return SummaryFact{id, false, carve.lengthBytes};
}

// File ids and carve ids are separate series, so the prefix keeps file 7 ("file-7") apart from
// carve 7 ("carve-7").
QString FindingEntry::key() const {
  return (kind == Kind::file ? QStringLiteral("file-") : QStringLiteral("carve-")) + QString::number(id);
}

// The position gives a direct lookup and the id check confirms it: after the list was replaced,
// the same position may hold another file. The pointer leads into the vector and is valid only as
// long as that vector is unchanged.
const CatalogFileEntry* FindingRecords::file(const FindingEntry& entry) const {
  if (entry.kind != FindingEntry::Kind::file || files == nullptr || entry.index >= files->size()) return nullptr;
  const CatalogFileEntry& record = (*files)[entry.index];
  return record.fileId == entry.id ? &record : nullptr;
}

const CarvedFileEntry* FindingRecords::carve(const FindingEntry& entry) const {
  if (entry.kind != FindingEntry::Kind::carve || carves == nullptr || entry.index >= carves->size()) return nullptr;
  const CarvedFileEntry& record = (*carves)[entry.index];
  return record.carveId == entry.id ? &record : nullptr;
}

// Appends to what is already gathered, so a list can be taken in several ranges. Take them in
// ascending order: order() settles equal names by their place among the gathered items.
void FindingsInput::gatherFiles(const std::vector<CatalogFileEntry>& list, size_t begin, size_t end) {
  end = std::min(end, list.size());
  // Places beyond 32 bits are not listed: no catalog comes near (the engine stops at 2,000,000).
  end = std::min<size_t>(end, std::numeric_limits<uint32_t>::max());
  for (size_t i = begin; i < end; ++i) {
    const CatalogFileEntry& file = list[i];
    // Made before the offered() test, so a restorable file that gets no row still has its fact.
    if (const auto fact = summaryFact(file)) fileFacts.push_back(*fact);
    if (!file.offered()) continue;
    const CatalogCategory category = file.displayCategory();
    // The name is copied, so order() does not need the catalog. The flag before the size marks a
    // video without a recording check.
    files.push_back(Item{file.fileId, static_cast<uint32_t>(i), category, file.canBeRebuilt(), canBeRestored(file),
                         category == CatalogCategory::video && !file.recordingCheck, file.validDataLengthBytes,
                         file.fileName});
  }
}

void FindingsInput::gatherCarves(const std::vector<CarvedFileEntry>& list, size_t begin, size_t end) {
  end = std::min(end, list.size());
  end = std::min<size_t>(end, std::numeric_limits<uint32_t>::max());
  for (size_t i = begin; i < end; ++i) {
    const CarvedFileEntry& carve = list[i];
    if (const auto fact = summaryFact(carve)) carveFacts.push_back(*fact);
    // A carve whose directory entry is known gets no row of its own, though its fact was already
    // kept above.
    if (!carve.extractable || carve.directoryEntryKnown) continue;
    // A category text that is not recognised lands under "other" instead of dropping the carve.
    const CatalogCategory category = catalogCategoryFrom(carve.category.text()).value_or(CatalogCategory::other);
    // The name stays empty because carves are ordered by id.
    carves.push_back(Item{carve.carveId, static_cast<uint32_t>(i), category, carveRebuilt(carve), canBeRestored(carve),
                          false, carve.lengthBytes, {}});
  }
}

// Uses up its input: names are released as their keys are made, and the facts are moved into the
// result.
RecoveryFindings RecoveryFindings::order(FindingsInput input, const QLocale& locale) {
  // Each name's sort key once, the names split over a few threads with a collator each (a
  // collator is not shared between threads); the sort then compares keys only.
  std::vector<std::optional<QCollatorSortKey>> keys(input.files.size());
  // hardware_concurrency() may answer 0 when the count is unknown; the clamp turns that into one
  // lane and allows at most four.
  const size_t lanes = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4);
  // Rounded up so that no file is left over: 50,001 files in 4 lanes give 12,501 each and 12,498
  // for the last.
  const size_t perLane = (input.files.size() + lanes - 1) / std::max<size_t>(lanes, 1);
  auto makeKeys = [&](size_t begin, size_t end) {
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    for (size_t k = begin; k < end; ++k) {
      std::string& name = input.files[k].name;
      keys[k].emplace(collator.sortKey(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))));
      // Swapping with an empty string gives the memory back, where clear() may keep the capacity.
      std::string().swap(name);
    }
  };
  if (input.files.size() < 20'000 || lanes == 1) {
    makeKeys(0, input.files.size());
  } else {
    std::vector<std::thread> helpers;
    // The calling thread takes lane 0 itself, so only the others need a helper. Lanes cover
    // separate ranges of `keys` and of the names, which is why they need no lock; the bounds are
    // capped because rounding up can carry a lane past the end.
    for (size_t lane = 1; lane < lanes; ++lane)
      helpers.emplace_back(makeKeys, std::min(lane * perLane, input.files.size()),
                           std::min((lane + 1) * perLane, input.files.size()));
    makeKeys(0, std::min(perLane, input.files.size()));
    // All keys must exist before the sort reads them, and the helpers refer to locals of this
    // function.
    for (std::thread& helper : helpers) helper.join();
  }
  // Positions are sorted instead of items, so a swap moves four bytes and each key stays beside
  // its file's index.
  std::vector<uint32_t> fileOrder(input.files.size());
  std::iota(fileOrder.begin(), fileOrder.end(), 0u);
  // Stable through the tie-break on the catalog position (cheaper than a merging sort).
  std::sort(fileOrder.begin(), fileOrder.end(), [&](uint32_t a, uint32_t b) {
    const int order = keys[a]->compare(*keys[b]);
    return order != 0 ? order < 0 : a < b;
  });
  // The keys are no longer needed once the order is known; releasing them here keeps them from
  // adding to the memory the lists take.
  std::vector<std::optional<QCollatorSortKey>>().swap(keys);

  std::stable_sort(input.carves.begin(), input.carves.end(),
                   [](const FindingsInput::Item& a, const FindingsInput::Item& b) { return a.id < b.id; });

  RecoveryFindings found;
  auto place = [&](const FindingsInput::Item& item, FindingEntry::Kind kind) {
    const FindingEntry entry{item.id, item.index, kind, item.rebuilt, item.restorable};
    // A rebuilt entry goes into one list for all categories and counts in neither the copied bytes
    // nor the unjudged videos.
    if (item.rebuilt) {
      found.rebuilt_.push_back(entry);
      return;
    }
    // The category's numeric value is the array index, so the enum values must stay within
    // categoryCount.
    const auto k = static_cast<size_t>(item.category);
    found.copied_[k].push_back(entry);
    uint64_t& bytes = found.copiedBytes_[k];
    // On overflow the builtin stores the wrapped sum, which is replaced by the maximum. Further
    // additions overflow again, so the total stays there.
    if (__builtin_add_overflow(bytes, item.bytes, &bytes)) bytes = std::numeric_limits<uint64_t>::max();
    if (item.unjudged) ++found.unjudgedVideos_;
  };
  for (uint32_t k : fileOrder) place(input.files[k], FindingEntry::Kind::file);
  for (const FindingsInput::Item& item : input.carves) place(item, FindingEntry::Kind::carve);
  for (auto& list : found.copied_) list.shrink_to_fit();
  found.rebuilt_.shrink_to_fit();
  // chosen() relies on these lists being ascending. An id outside int is left out, since it cannot
  // be selected, but its entry keeps its row.
  auto idsOf = [](const std::vector<FindingEntry>& list) {
    SortedIds ids;
    for (const FindingEntry& entry : list) {
      if (entry.id < std::numeric_limits<int>::min() || entry.id > std::numeric_limits<int>::max()) continue;
      (entry.kind == FindingEntry::Kind::file ? ids.files : ids.carves).push_back(static_cast<int>(entry.id));
    }
    std::sort(ids.files.begin(), ids.files.end());
    std::sort(ids.carves.begin(), ids.carves.end());
    return ids;
  };
  for (size_t k = 0; k < categoryCount; ++k) found.copiedIds_[k] = idsOf(found.copied_[k]);
  found.rebuiltIds_ = idsOf(found.rebuilt_);
  found.fileFacts_ = std::move(input.fileFacts);
  found.carveFacts_ = std::move(input.carveFacts);
  found.fileFacts_.shrink_to_fit();
  found.carveFacts_.shrink_to_fit();
  return found;
}

// Does the whole job in one call over both full lists; a caller that gathers in portions calls
// order() itself.
RecoveryFindings RecoveryFindings::build(const std::vector<CatalogFileEntry>& files,
                                         const std::vector<CarvedFileEntry>& carves, const QLocale& locale) {
  FindingsInput input;
  input.gatherFiles(files, 0, files.size());
  input.gatherCarves(carves, 0, carves.size());
  return order(std::move(input), locale);
}

size_t RecoveryFindings::copiedCount() const {
  size_t count = 0;
  for (const auto& list : copied_) count += list.size();
  return count;
}

size_t RecoveryFindings::SortedIds::chosen(const std::vector<int>& fileIds, const std::vector<int>& carveIds) const {
  // One pass over two ascending sequences; an id listed twice counts twice, as its rows do. A
  // short list against a million chosen ids searches ahead instead of stepping through them.
  auto count = [](const std::vector<int>& ids, const std::vector<int>& chosen) {
    size_t n = 0;
    auto at = chosen.begin();
    // With 10 ids against 1,000 chosen, 160 is below 1,000 and each id is found by binary search;
    // with 100 ids, 1,600 is not, and stepping is used.
    const bool search = ids.size() * 16 < chosen.size();
    for (int id : ids) {
      if (search)
        at = std::lower_bound(at, chosen.end(), id);
      else
        while (at != chosen.end() && *at < id) ++at;
      if (at == chosen.end()) break;
      // `at` does not move on after a match, so a repeated id meets the same place: 3, 3 against a
      // chosen 3 counts 2.
      if (*at == id) ++n;
    }
    return n;
  };
  return count(files, fileIds) + count(carves, carveIds);
}

// Joins the lists in category order, each keeping its own order of files by name and then carves
// by id.
std::vector<FindingEntry> RecoveryFindings::allCopied() const {
  std::vector<FindingEntry> all;
  all.reserve(copiedCount());
  for (const auto& list : copied_) all.insert(all.end(), list.begin(), list.end());
  return all;
}

QString findingTitle(const FindingEntry& entry, const FindingRecords& records, const Localization& texts) {
  if (const CatalogFileEntry* file = records.file(entry))
    return leftToRight(fromMedia(file->fileName), texts.direction() == Qt::RightToLeft);
  const CarvedFileEntry* carve = records.carve(entry);
  // Neither lookup matched, so the entry no longer fits the records and its title is empty.
  if (carve == nullptr) return {};
  const QString name = QString::number(carve->carveId) + QLatin1Char('.') + fromMedia(carve->suggestedExtension);
  switch (carve->category.code()) {
    case 0: return texts.fill(DOVRIN_TEXT("Video %@"), name);
    case 1: return texts.fill(DOVRIN_TEXT("Foto %@"), name);
    case 2: return texts.fill(DOVRIN_TEXT("Geluid %@"), name);
    case 3: return texts.fill(DOVRIN_TEXT("Document %@"), name);
    default: return texts.fill(DOVRIN_TEXT("Bestand %@"), name);
  }
}

// Parts that do not apply are left out along with their separator. An entry that no longer matches
// its record gives an empty text.
QString findingDetails(const FindingEntry& entry, const FindingRecords& records, const QTimeZone& zone,
                       const Localization& texts) {
  QStringList parts;
  if (const CatalogFileEntry* file = records.file(entry)) {
    if (file->displayCategory() == CatalogCategory::video) parts << CameraRecordingFormat::label(file->fileExtension);
    // A folder reads left to right in every interface ("/DCIM/100CANON", never "DCIM/100CANON/").
    parts << leftToRight(fromMedia(file->directoryPath.view()), texts.direction() == Qt::RightToLeft);
    parts << byteCountText(cappedSize(file->validDataLengthBytes), texts.locale());
    if (file->modified) parts << oneLine(CatalogTimestamp::display(*file->modified, zone));
  } else if (const CarvedFileEntry* carve = records.carve(entry)) {
    if (carve->category.is(0)) parts << CameraRecordingFormat::label(carve->suggestedExtension);
    parts << texts.text(DOVRIN_TEXT("zonder naam gevonden"));
    parts << byteCountText(cappedSize(carve->lengthBytes), texts.locale());
  }
  return parts.join(QStringLiteral(" · "));
}

QString localizedCount(int64_t count, const char* one, const char* many, const Localization& texts) {
  return texts.fill(count == 1 ? one : many, count);
}

namespace RecoveryClock {
QString label(int64_t milliseconds) {
  const double seconds = static_cast<double>(std::max<int64_t>(milliseconds, 0)) / 1000.0;
  // Rounded to whole seconds before splitting, so a minute never shows 60 seconds: 59,600 ms
  // becomes 60 s and reads "01:00", and 3,725,000 ms reads "1:02:05".
  const int64_t s = static_cast<int64_t>(std::llround(seconds));
  const int64_t m = (s % 3600) / 60;
  const int64_t r = s % 60;
  // The interface's digits, as every other figure on the page has them.
  QLocale locale = Localization::shared().locale();
  // From 1,000 hours on, the hour figure would otherwise get a thousands separator.
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  // Pads with the locale's own zero, so the padding matches the digits beside it.
  const auto two = [&](int64_t v) { return locale.toString(qlonglong(v)).rightJustified(2, locale.zeroDigit().at(0)); };
  const QString minutes = two(m) + QLatin1Char(':') + two(r);
  if (s < 3600) return minutes;
  return locale.toString(qlonglong(s / 3600)) + QLatin1Char(':') + minutes;
}
}  // namespace RecoveryClock

namespace {

// Whether applying `ids` (ascending) to `set` would change it: one merge of the two sequences.
bool changes(const std::set<int>& set, const std::vector<int>& ids, bool selected) {
  auto s = set.begin();
  for (int id : ids) {
    while (s != set.end() && *s < id) ++s;
    const bool present = s != set.end() && *s == id;
    // One id in the wrong state is enough; an empty id list never changes anything.
    if (present != selected) return true;
  }
  return false;
}

void apply(std::set<int>& set, const std::vector<int>& ids, bool selected) {
  if (!selected) {
    // Erasing an id that is not in the set does nothing, so the list may hold ids that were never
    // chosen.
    for (int id : ids) set.erase(id);
    return;
  }
  // Ascending ids placed with the previous place as hint: each insert costs about one step.
  auto hint = set.begin();
  for (int id : ids) hint = std::next(set.insert(hint, id));
}

// The sets may hold a million ids: the restorable ids are sorted first, the sets changed in
// place and announced once, and only when something changes.
void applyIds(AppModel& model, const ChoiceIds& ids, bool selected) {
  // The two sets are tested separately, so a choice that touches only files does not announce a
  // change of carves.
  if (changes(model.simpleSelectedFileIds(), ids.files, selected))
    model.edit<AppModel::Property::simpleSelectedFileIds>([&](std::set<int>& set) { apply(set, ids.files, selected); });
  if (changes(model.simpleSelectedCarveIds(), ids.carves, selected))
    model.edit<AppModel::Property::simpleSelectedCarveIds>([&](std::set<int>& set) { apply(set, ids.carves, selected); });
}

// The model keeps ids as int: an id beyond it cannot be chosen (and never aliases another).
bool choosable(const FindingEntry& entry) {
  return entry.id >= std::numeric_limits<int>::min() && entry.id <= std::numeric_limits<int>::max();
}

}  // namespace

// Without records, the flag stored when the entry was ordered decides. With records, the present
// record is judged again, and an entry that no longer matches its record is passed over. The ids
// come out in entry order, so callers sort them before applying.
ChoiceIds restorableIds(std::span<const FindingEntry> entries, const FindingRecords* records) {
  ChoiceIds ids;
  for (const FindingEntry& entry : entries) {
    if (!choosable(entry)) continue;
    const int id = static_cast<int>(entry.id);
    if (records == nullptr) {
      if (entry.restorable) (entry.kind == FindingEntry::Kind::file ? ids.files : ids.carves).push_back(id);
    } else if (const CatalogFileEntry* file = records->file(entry)) {
      if (canBeRestored(*file)) ids.files.push_back(id);
    } else if (const CarvedFileEntry* carve = records->carve(entry)) {
      if (canBeRestored(*carve)) ids.carves.push_back(id);
    }
  }
  return ids;
}

// changes() walks the ids and the set side by side and would miss matches in an unsorted list.
void ChoiceIds::sort() {
  std::sort(files.begin(), files.end());
  std::sort(carves.begin(), carves.end());
}

void simpleSelect(AppModel& model, std::span<const FindingEntry> entries, const FindingRecords& records,
                  bool selected) {
  ChoiceIds ids = restorableIds(entries, &records);
  ids.sort();
  applyIds(model, ids, selected);
}

// Relies on the stored flags, so the entries must come from findings that still describe the
// current lists.
void simpleSelectCurrent(AppModel& model, std::span<const FindingEntry> entries, bool selected) {
  ChoiceIds ids = restorableIds(entries, nullptr);
  ids.sort();
  applyIds(model, ids, selected);
}

// A key joins the id of the catalog or carve run to that of the record, so equal record ids from
// different runs stay apart. No key is given when the entry is stale, its source is absent from
// the model, or no frames are offered.
std::optional<FrameSamples::Key> simpleFrameSampleKey(const AppModel& model, const FindingEntry& entry,
                                                      const FindingRecords& records) {
  if (const CatalogFileEntry* file = records.file(entry)) {
    if (!file->offersFrames() || !model.simpleCatalog()) return std::nullopt;
    return FrameSamples::Key::file(model.simpleCatalog()->catalogId, file->fileId);
  }
  const CarvedFileEntry* carve = records.carve(entry);
  if (carve == nullptr || !model.simpleCarve()) return std::nullopt;
  const std::string extension = lowered(carve->suggestedExtension);
  const bool container = extension == "mov" || extension == "mp4" || extension == "m4v";
  // A carve offers frames in two cases: a complete, extractable video in one of these containers,
  // or a recording to rebuild, where the extension does not matter.
  const bool wholeMovie = carve->complete && carve->extractable && carve->category.is(0) && container;
  if (!wholeMovie && !carveRebuilt(*carve)) return std::nullopt;
  return FrameSamples::Key::carve(model.simpleCarve()->carveId, carve->carveId);
}

}  // namespace app
