// What a search found, as the findings page lists it: the catalogued files the guided flow
// offers and the nameless carved files, split into files copied whole (by category) and
// recordings rebuilt frame by frame; and the small shared texts of the page (counted texts,
// clock-style durations) and the one test of whether a found file can be restored, which the
// tick of a row, "Alles" and the selection summary all use.
//
// The findings are an order over records they do not own: each entry names a record of the
// catalog or carve list by its place there, and the lists themselves stay the model's. Building
// them is split in two so that the costly part runs off the GUI thread: `FindingsInput::gather`
// reads the records (on the thread that owns them; it may be called in slices) and keeps only the
// name and the judgements of each kept record; `RecoveryFindings::order` sorts and partitions
// that input anywhere. `RecoveryFindings::build` does both at once, for callers that own the
// lists.
#pragma once

#include <QCollator>
#include <QLocale>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "app/base/core/localization.h"
#include "app/records/previews/frame_sample_records.h"
#include "app/records/sessions/carve_report_model.h"
#include "app/records/sessions/file_catalog_model.h"

namespace app {

class AppModel;

// Whether a catalogued file can be restored at all: extractable, its place not taken by another
// file, and an AppleDouble name ("._…") only for a present file whose content matches. Deciding
// between copy and rebuild comes after this.
bool canBeRestored(const CatalogFileEntry& file);
inline bool canBeRestored(const CarvedFileEntry& carve) { return carve.extractable; }

// A carved file that is rebuilt frame by frame rather than copied: incomplete, with frames to
// rebuild and a duration that is unknown or at least a second.
bool carveRebuilt(const CarvedFileEntry& carve);

// What a restorable record adds to the selection summary when it is chosen: rebuilt or copied
// whole, and its bounded duration in milliseconds (rebuilt) or its size in bytes (copied). The
// summary is worked out from these, so the judgement is made once per build of the findings
// rather than once per read over a million records.
struct SummaryFact {
  int id = 0;
  bool rebuilt = false;
  uint64_t amount = 0;

  friend bool operator==(const SummaryFact&, const SummaryFact&) = default;
};
// None for a record that is in no list of the summary when chosen: one that cannot be restored,
// or whose id the model's sets cannot hold.
std::optional<SummaryFact> summaryFact(const CatalogFileEntry& file);
std::optional<SummaryFact> summaryFact(const CarvedFileEntry& carve);

// One finding: a record of the catalog list or of the carve list, by its place there.
struct FindingEntry {
  enum class Kind : uint8_t { file, carve };
  int64_t id = 0;      // fileId or carveId
  uint32_t index = 0;  // the record's place in its list
  Kind kind = Kind::file;
  bool rebuilt = false;
  // canBeRestored of the record, as it was when the entry was made.
  bool restorable = false;

  friend bool operator==(const FindingEntry&, const FindingEntry&) = default;

  // "file-17", "carve-3".
  QString key() const;
};
static_assert(sizeof(FindingEntry) <= 16);

// The records an entry points into. The lists must outlive every use of the entries read
// through them, and must be the lists the entries were built from (checked by id on each read,
// so an entry of a replaced list reads as absent rather than as another record).
struct FindingRecords {
  const std::vector<CatalogFileEntry>* files = nullptr;
  const std::vector<CarvedFileEntry>* carves = nullptr;

  const CatalogFileEntry* file(const FindingEntry& entry) const;
  const CarvedFileEntry* carve(const FindingEntry& entry) const;
};

// What the ordering needs of the kept records, gathered where they live.
struct FindingsInput {
  struct Item {
    int64_t id = 0;
    uint32_t index = 0;
    CatalogCategory category = CatalogCategory::other;
    bool rebuilt = false;
    bool restorable = false;
    bool unjudged = false;  // a video file without a recording check
    uint64_t bytes = 0;     // the size its section counts
    std::string name;       // files only
  };
  std::vector<Item> files;   // the offered files, in catalog order
  std::vector<Item> carves;  // the extractable carved files without a known name, in carve order
  // Every record's summary fact (listed or not: a chosen id counts whether or not it is shown),
  // in list order.
  std::vector<SummaryFact> fileFacts;
  std::vector<SummaryFact> carveFacts;

  // Appends the kept files of files[begin, end) (clamped to the list); a caller working in
  // slices calls it for consecutive ranges.
  void gatherFiles(const std::vector<CatalogFileEntry>& files, size_t begin, size_t end);
  void gatherCarves(const std::vector<CarvedFileEntry>& carves, size_t begin, size_t end);
};

class RecoveryFindings {
 public:
  // The category order of the page: video, image, audio, document, other.
  static constexpr size_t categoryCount = kAllCatalogCategories.size();

  RecoveryFindings() = default;

  // Sorts the files by name (the interface locale's collation: digit runs by value, case
  // ignored; equal names keep their catalog order) and the carved files by id, both stably, and
  // partitions: the rebuilt ones into `rebuilt`, the rest into their category, files first.
  // Safe on any thread; `input` is consumed.
  static RecoveryFindings order(FindingsInput input, const QLocale& locale);
  // Gathers and orders in one go, on the thread that owns the lists.
  static RecoveryFindings build(const std::vector<CatalogFileEntry>& files, const std::vector<CarvedFileEntry>& carves,
                                const QLocale& locale);

  // The copied entries of one category (empty when it has none).
  const std::vector<FindingEntry>& copied(CatalogCategory category) const {
    return copied_[static_cast<size_t>(category)];
  }
  const std::vector<FindingEntry>& rebuilt() const { return rebuilt_; }
  size_t copiedCount() const;
  // Every copied entry in the category order.
  std::vector<FindingEntry> allCopied() const;

  // The bytes of a category's copied entries, summed as the section shows them (stops at
  // 2^64 − 1), and how many of its video files have no recording check yet.
  uint64_t copiedBytes(CatalogCategory category) const { return copiedBytes_[static_cast<size_t>(category)]; }
  size_t unjudgedVideos() const { return unjudgedVideos_; }

  // The summary facts of the lists the findings were built from, in list order.
  const std::vector<SummaryFact>& fileFacts() const { return fileFacts_; }
  const std::vector<SummaryFact>& carveFacts() const { return carveFacts_; }

  // The ids of a list's files and of its carved files, each ascending, for counting chosen ones
  // by one merge with the chosen ids (ids the model cannot hold are left out).
  struct SortedIds {
    std::vector<int> files;
    std::vector<int> carves;
    // How many of these ids the chosen ones (ascending, each once) hold.
    size_t chosen(const std::vector<int>& fileIds, const std::vector<int>& carveIds) const;
  };
  const SortedIds& copiedIds(CatalogCategory category) const { return copiedIds_[static_cast<size_t>(category)]; }
  const SortedIds& rebuiltIds() const { return rebuiltIds_; }

 private:
  std::array<std::vector<FindingEntry>, categoryCount> copied_;
  std::vector<FindingEntry> rebuilt_;
  std::array<SortedIds, categoryCount> copiedIds_;
  SortedIds rebuiltIds_;
  std::array<uint64_t, categoryCount> copiedBytes_{};
  size_t unjudgedVideos_ = 0;
  std::vector<SummaryFact> fileFacts_;
  std::vector<SummaryFact> carveFacts_;
};

// The texts of a row; made for rows in view.
QString findingTitle(const FindingEntry& entry, const FindingRecords& records,
                     const Localization& texts = Localization::shared());
QString findingDetails(const FindingEntry& entry, const FindingRecords& records, const QTimeZone& zone,
                       const Localization& texts = Localization::shared());

// `one` for exactly 1, else `many`, filled with the count in plain digits.
QString localizedCount(int64_t count, const char* one, const char* many,
                       const Localization& texts = Localization::shared());

namespace RecoveryClock {
// "mm:ss" below an hour, "h:mm:ss" from an hour on; negative counts as 0, seconds rounded
// half away from zero.
QString label(int64_t milliseconds);
}  // namespace RecoveryClock

// Adds (true) or removes (false) the restorable entries among `entries` to or from the model's
// selected file and carve ids; others are passed over. One write per set that changes.
void simpleSelect(AppModel& model, std::span<const FindingEntry> entries, const FindingRecords& records,
                  bool selected);
// The ids a choice of `entries` adds or removes: the choosable entries that can be restored,
// judged by their records (`records`) or, for entries known to describe the model's current
// lists (`records` null), by the entries' own `restorable`.
struct ChoiceIds {
  std::vector<int> files;
  std::vector<int> carves;
  void sort();
};
ChoiceIds restorableIds(std::span<const FindingEntry> entries, const FindingRecords* records);

// The same for entries known to describe the model's current lists: their own `restorable`
// stands for the record's, so no record is read (a million scattered reads are most of the cost).
void simpleSelectCurrent(AppModel& model, std::span<const FindingEntry> entries, bool selected);

// The key of an entry's sample frames, or none when it has none to show.
std::optional<FrameSamples::Key> simpleFrameSampleKey(const AppModel& model, const FindingEntry& entry,
                                                      const FindingRecords& records);

}  // namespace app
