// The NTFS volume catalog.
#include "engine/catalog/ntfs_catalog.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "common/bounded.h"
#include "common/output_naming.h"
#include "engine/catalog/extraction.h"
#include "engine/catalog/summary.h"
#include "engine/filesystems/utf16_names.h"

namespace ntfs {

using bounded::checked_add;
using bounded::fits;
using file_catalog::CatalogedDirectory;
using file_catalog::CatalogedFile;
using file_catalog::EntryState;
using file_catalog::ExtentMethod;
using file_catalog::FileExtent;
using file_catalog::ForeignVolumeCatalog;
using file_catalog::SignatureStatus;

namespace {

constexpr std::string_view kFilesystem = "ntfs";
constexpr uint16_t kFileAttributes = 32;
// 32768 clusters per block. It must match the 4096-byte step in ClusterBitmap's constructor,
// because prefix_ is indexed by cluster number divided by this value.
constexpr uint64_t kBitsPerBlock = 4096 * 8;

// The sum saturates at UINT64_MAX instead of wrapping, so an absurd run list compares as too large
// against a limit and cannot pass as a small one.
uint64_t extents_bytes(const std::vector<ByteExtent>& extents) {
  uint64_t total = 0;
  for (const auto& e : extents) total = checked_add(total, e.end - e.start).value_or(UINT64_MAX);
  return total;
}

// Reads one record slot and repairs it; false when its bytes are not a trustworthy record.
common::Result<bool> read_repaired(const source::ReadAt& source, uint64_t offset, std::span<uint8_t> record) {
  TRY(source.read_exact_at(offset, record));
  // The signature is tested before the fixups, so bytes that do not claim to be a record are left
  // as they were read.
  return has_record_magic(record) && apply_fixups(record);
}

// Where the $MFT lies, from record 0's own unnamed $DATA (its attribute list is not followed):
// the first structures of the volume, whose failures end it.
struct MftLayout {
  std::vector<ByteExtent> extents;
  uint64_t valid_bytes = 0;  // slots past this were never written: empty ones are no damage
  std::optional<uint64_t> record0_copy_offset;  // record 0 read from $MFTMirr, there
};
// Takes the $MFT's extents from record 0, or from its copy in $MFTMirr when the bytes at the main
// place were read but fail the checks. A read error at the main place is passed on as it is.
// Whichever copy is used, its first extent must begin at the offset the geometry gives for the
// $MFT.
common::Result<MftLayout> read_mft_layout(const source::ReadAt& source, const VolumeGeometry& g) {
  const auto mft = mft_offset(g);
  if (!mft || !fits(*mft, g.record_size_bytes, source.len()))
    return common::Error(std::string(kRecord0Unreadable), common::ErrorKind::invalid_data);
  std::vector<uint8_t> record(g.record_size_bytes);
  uint64_t record0_at = *mft;
  if (!TRY(read_repaired(source, *mft, record))) {
    // $MFTMirr keeps a copy of the first records, record 0 among them, for this very case.
    const auto into = bounded::checked_mul(g.mft_mirror_cluster, g.cluster_size_bytes);
    // Both steps are checked because the cluster number comes straight from the boot sector. With
    // 4096-byte clusters, mirror cluster 2 lies 8192 bytes after the start of the volume.
    const auto mirror = into ? checked_add(g.volume_offset_bytes, *into) : std::nullopt;
    // The mirror is refused at cluster 0, past the volume's last cluster, outside the source, or
    // where it coincides with the main $MFT, since that would read the same failing bytes again.
    if (g.mft_mirror_cluster == 0 || g.mft_mirror_cluster >= g.cluster_count || !mirror || *mirror == *mft ||
        !fits(*mirror, g.record_size_bytes, source.len()) || !TRY(read_repaired(source, *mirror, record)))
      return common::Error(std::string(kRecord0Unreadable), common::ErrorKind::invalid_data);
    record0_at = *mirror;
  }
  const ParsedRecord record0 = parse_record(record, 0);
  // The valid length is capped by the data length, as either may be damaged. The third field is
  // set just when the record came from the mirror, which is how note_fault and catalog_volume
  // learn of it.
  MftLayout layout{stream_extents(g, record0, true, record0_at), std::min(record0.data_size, record0.valid_size),
                   record0_at != *mft ? std::optional<uint64_t>(record0_at) : std::nullopt};
  if (layout.extents.empty()) return common::Error(std::string(kMftWithoutRuns), common::ErrorKind::invalid_data);
  // The $MFT's first record is where its own data begins; a record there describing some other
  // stream means the boot sector points at the wrong place.
  if (layout.extents.front().start != *mft)
    return common::Error(std::string(kRecord0Misplaced), common::ErrorKind::invalid_data);
  return layout;
}

// A volume opened on its boot sector, or on the copy in its last sector when its own fails its
// checks or names no readable $MFT.
struct OpenedVolume {
  VolumeGeometry geometry;
  MftLayout mft;
  // Set when the geometry came from the copy of the boot sector; catalog_volume then reports
  // boot_sector_fault with it.
  std::optional<uint64_t> boot_copy_offset;
  std::string boot_sector_fault;  // why the boot sector itself was not used
};
// Has three outcomes: an opened volume, an empty optional when neither boot sector is recognised,
// or an error. The copy is looked for when the primary is not recognised or leads to no usable
// $MFT layout.
common::Result<std::optional<OpenedVolume>> open_volume(const source::ReadAt& source, uint64_t volume_offset_bytes) {
  const auto primary = TRY(recognise_volume(source, volume_offset_bytes));
  std::optional<common::Error> primary_error;
  if (primary) {
    auto layout = read_mft_layout(source, *primary);
    if (layout) return std::optional<OpenedVolume>(OpenedVolume{*primary, std::move(*layout), std::nullopt, {}});
    primary_error = std::move(layout.error());
  }
  const auto copy = TRY(find_boot_sector_copy(source, volume_offset_bytes));
  // A copy with the same geometry would lead to the same $MFT and fail again, so the primary's
  // error stands. With no primary and no copy there is simply no NTFS volume here.
  if (!copy || (primary && copy->geometry == *primary)) {
    if (primary_error) return std::move(*primary_error);
    return std::optional<OpenedVolume>{};
  }
  auto layout = read_mft_layout(source, copy->geometry);
  // When both boot sectors fail, the error of the primary is the one reported, being the volume's
  // own.
  if (!layout) return primary_error ? std::move(*primary_error) : std::move(layout.error());
  return std::optional<OpenedVolume>(
      OpenedVolume{copy->geometry, std::move(*layout), copy->copy_offset_bytes,
                   primary ? "it names no readable $MFT (" + primary_error->text() + ")" : "it fails its checks"});
}

bool all_zero(std::span<const uint8_t> bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; });
}

// Joins notes with "; " so that several findings on one entry stay in one text: "a" and then "b"
// give "a; b".
void append_note(std::optional<std::string>& notes, std::string_view note) {
  if (notes)
    *notes += "; " + std::string(note);
  else
    notes = std::string(note);
}

// The volume bitmap, with counts of allocated clusters per 4096-byte block so that a file's
// clusters are classified in time proportional to its extents, not to its size: the whole
// blocks an extent spans are taken from the counts, and only the bits at its two ends are
// counted one word at a time (a small file's few clusters never cost a block's worth).
class ClusterBitmap {
 public:
  // prefix_[i] becomes the number of set bits in the blocks before block i, so it has one entry
  // more than there are blocks. A bitmap of 10000 bytes has blocks of 4096, 4096 and 1808 bytes
  // and thus four entries, the last one the grand total.
  explicit ClusterBitmap(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {
    prefix_.reserve(bytes_.size() / 4096 + 2);
    uint64_t total = 0;
    prefix_.push_back(0);
    for (size_t at = 0; at < bytes_.size(); at += 4096) {
      total += set_bits(at * 8, std::min(bytes_.size(), at + 4096) * 8);
      prefix_.push_back(total);
    }
  }
  // Counts the bits of whole bytes, so up to 7 of them can lie past the volume's last cluster.
  uint64_t bits() const { return bytes_.size() * 8; }
  // Allocated clusters among [first, last], both below bits().
  uint64_t allocated(uint64_t first, uint64_t last) const {
    // For clusters 10 to 100000 the blocks are 0 and 3: bits 10 to 32767 are counted, blocks 1 and
    // 2 come from prefix_[3] - prefix_[1], and bits 98304 to 100000 are counted.
    const uint64_t first_block = first / kBitsPerBlock;
    const uint64_t last_block = last / kBitsPerBlock;
    // Within one block the three-part sum below would not hold: its two end counts would overlap
    // and the prefix difference would run backwards.
    if (first_block == last_block) return set_bits(first, last + 1);
    return set_bits(first, (first_block + 1) * kBitsPerBlock) + prefix_[last_block] - prefix_[first_block + 1] +
           set_bits(last_block * kBitsPerBlock, last + 1);
  }

 private:
  // Set bits among [begin, end), both at most bits().
  uint64_t set_bits(uint64_t begin, uint64_t end) const {
    // Traced for bits 5 to 149 (end 150): 5 to 7 one by one, 8 to 135 as two words, 136 to 143 as
    // one byte, and 144 to 149 through the mask 63.
    uint64_t count = 0;
    uint64_t bit = begin;
    // Up to the next byte, then whole 64-bit words, then whole bytes, then the last bits.
    for (; bit < end && bit % 8 != 0; ++bit) count += (bytes_[bit / 8] >> (bit % 8)) & 1;
    for (; bit + 64 <= end; bit += 64) {
      uint64_t word = 0;
      // memcpy allows a load from any byte address, and the machine's byte order does not matter
      // because the bits are just counted.
      std::memcpy(&word, bytes_.data() + bit / 8, sizeof word);
      count += std::popcount(word);
    }
    for (; bit + 8 <= end; bit += 8) count += std::popcount(bytes_[bit / 8]);
    // Bits are left here only when bit stands on a byte boundary, as the first loop ends either
    // there or at end. The mask therefore keeps the low end - bit bits of that byte.
    if (bit < end) count += std::popcount(static_cast<uint8_t>(bytes_[bit / 8] & ((1u << (end - bit)) - 1)));
    return count;
  }
  std::vector<uint8_t> bytes_;
  std::vector<uint64_t> prefix_;
};

// Why a run of $MFT slots gave no record.
enum class SlotFault { zeroed, no_signature, update_sequence, unreadable };

// Builds one volume's catalog into `out`. The steps run in the order open_mft, walk,
// find_damaged_base_fields, join_extensions, load_bitmap, list: walk fills records_ within the
// bound open_mft sets, the base fields must be judged before extensions are joined, and list needs
// joined runs and the bitmap. It keeps references to the source and to `out`, so both must outlive
// it.
class VolumeCatalog {
 public:
  VolumeCatalog(const source::ReadAt& source, const OpenedVolume& volume, const CatalogLimits& limits,
                ForeignVolumeCatalog& out)
      : source_(source), g_(volume.geometry), limits_(limits), out_(out), mft_(volume.mft) {}

  common::Status open_mft();
  void walk();
  void find_damaged_base_fields();
  void join_extensions();
  void load_bitmap();
  void list();
  bool has_bitmap() const { return bitmap_.has_value(); }
  // Public because catalog_volume reports what happened while opening the volume through it,
  // before the walk begins.
  void skip(uint64_t offset, std::string what, std::string why) {
    out_.skipped.add({out_.volume.volume_index, std::string(kSkipFilesystem), offset, std::move(what), std::move(why)});
  }

 private:
  // A run of consecutive slots that failed alike, noted once when it ends.
  struct FaultRun {
    SlotFault fault;
    // first and last are both inclusive record numbers; offset is the byte position of the first
    // slot.
    uint64_t first = 0, last = 0, offset = 0;
    std::string detail;  // the first read error of an unreadable run
  };

  // take_slot can meet the same limit for record after record, hence the helper that adds a text
  // once.
  void add_limit(std::string_view text) { file_catalog::add_limit_once(out_.limits, text); }
  void take_slot(std::span<uint8_t> slot, uint64_t number, uint64_t offset);
  bool slot_unreadable(uint64_t number, uint64_t offset, const common::Error& error);
  void note_fault(uint64_t number, uint64_t offset, SlotFault fault, std::string detail = {});
  void close_fault_run();
  // At most `want` first bytes of the record's stream: a resident value from the repaired
  // record, else from the first extent.
  common::Result<std::vector<uint8_t>> stream_head(const RecordEntry& entry, const std::vector<ByteExtent>& extents,
                                                   uint64_t want) const;
  void list_file(const RecordEntry& entry);
  // One wording for the skipped list and for the note on the listed file or directory.
  std::string damaged_base_note(const ParsedRecord& r) const {
    return "its base-record field names record " + std::to_string(r.base_record) +
           ", which is no base record of it; read as a base record";
  }

  const source::ReadAt& source_;
  VolumeGeometry g_;
  CatalogLimits limits_;
  ForeignVolumeCatalog& out_;
  MftLayout mft_;
  // Slots the walk may visit, set by open_mft. It is 0 until then, so a walk without open_mft
  // would read nothing.
  uint64_t slot_bound_ = 0;
  RecordMap records_;
  // Shared by the whole listing, so the files of one folder cost a single climb to the root.
  PathCache paths_ = root_path_cache();
  // Data runs held over all records. It never passes limits_.runs, which keeps the subtraction in
  // take_slot from wrapping.
  uint64_t runs_kept_ = 0;
  // Slots lost to read errors or to the end of the source; the two fields after it describe the
  // first of them for the summary walk adds.
  uint64_t unreadable_ = 0;
  uint64_t first_unreadable_offset_ = 0;
  std::string first_unreadable_error_;
  std::optional<FaultRun> fault_run_;
  // Stays empty when the bitmap cannot be had; files then get no allocation classification.
  std::optional<ClusterBitmap> bitmap_;
};

// Sets the bounds of the walk. An $MFT with too many bytes ends the volume with an error, while
// one with too many records is cut at the limit and the cut is noted.
common::Status VolumeCatalog::open_mft() {
  const auto& extents = mft_.extents;
  if (extents_bytes(extents) > limits_.mft_bytes)
    return common::Error(std::string(kMftTooLarge), common::ErrorKind::limit_exceeded);
  uint64_t slots = 0;
  // Counts whole records inside each extent, the same rule by which walk takes them.
  for (const auto& e : extents) slots += (e.end - e.start) / g_.record_size_bytes;
  const uint64_t count = extents_bytes(extents) / g_.record_size_bytes;
  if (count > limits_.records) add_limit(kRecordCountLimit);
  slot_bound_ = std::min(slots, limits_.records);
  records_ = RecordMap(slot_bound_);
  return common::ok();
}

// Records one failed slot, merging it with the run before it when the fault is the same and the
// numbers are consecutive. Zeroed slots 40, 41 and 42 become one entry, "MFT records 40 to 42"; a
// slot 43 without a signature closes that run and starts its own.
void VolumeCatalog::note_fault(uint64_t number, uint64_t offset, SlotFault fault, std::string detail) {
  // A record 0 read from its mirror is named once, where the volume was opened.
  if (number == 0 && mft_.record0_copy_offset) return;
  // Past the $MFT's initialized part no record was ever written: an empty slot there is no loss.
  if (fault != SlotFault::unreadable && number * g_.record_size_bytes >= mft_.valid_bytes) {
    close_fault_run();
    return;
  }
  if (fault_run_ && fault_run_->fault == fault && fault_run_->last + 1 == number) {
    fault_run_->last = number;
    return;
  }
  close_fault_run();
  fault_run_ = FaultRun{fault, number, number, offset, std::move(detail)};
}

// Writes the pending run to the skipped list, if there is one. It must be called wherever a run is
// interrupted: at a good record, at a different fault and at the end of the walk.
void VolumeCatalog::close_fault_run() {
  if (!fault_run_) return;
  const FaultRun& run = *fault_run_;
  std::string what = run.first == run.last ? "MFT record " + std::to_string(run.first)
                                           : "MFT records " + std::to_string(run.first) + " to " +
                                                 std::to_string(run.last);
  std::string why;
  switch (run.fault) {
    case SlotFault::zeroed: why = "zeroed"; break;
    case SlotFault::no_signature: why = "no FILE signature"; break;
    case SlotFault::update_sequence: why = "fails its update sequence check"; break;
    case SlotFault::unreadable: why = "cannot be read (" + run.detail + ")"; break;
  }
  skip(run.offset, std::move(what), why + "; whatever it held is not listed");
  // Reset comes last because `run` refers to the value inside fault_run_.
  fault_run_.reset();
}

// Turns one slot into an entry of records_ or into a fault. The slot is repaired in place, so the
// parsing and the sampling below both see the corrected bytes.
void VolumeCatalog::take_slot(std::span<uint8_t> slot, uint64_t number, uint64_t offset) {
  if (!has_record_magic(slot)) {
    note_fault(number, offset, all_zero(slot) ? SlotFault::zeroed : SlotFault::no_signature);
    return;
  }
  if (!apply_fixups(slot)) {
    note_fault(number, offset, SlotFault::update_sequence);
    return;
  }
  // A good record breaks the sequence, so a fault after it starts a new run.
  close_fault_run();
  ParsedRecord record = parse_record(slot, number);
  std::optional<file_catalog::FileClassification> resident_kind;
  // Classified now, while the repaired bytes are at hand: they are not kept, and list_file would
  // otherwise have to read and repair the record again.
  if (record.resident_value && record.name && !record.is_directory) {
    // The first bytes the listing samples: the value's, up to the valid data length.
    const ResidentValue& v = *record.resident_value;
    // The sample ends at the smallest of the lengths. With a data size of 700, a valid size of 500
    // and a value of 700 bytes, it takes at most 500.
    const uint64_t want = std::min({std::min(record.data_size, record.valid_size), v.length,
                                    file_catalog::kSignatureSampleBytes});
    // The offset comes from the record and may point outside it. resident_kind then stays empty
    // and list_file tries stream_head instead.
    if (fits(v.offset, want, slot.size()))
      resident_kind = file_catalog::classify_named_file(
          *record.name, file_catalog::extension_of(*record.name),
          file_catalog::ContentSample::of_file(slot.subspan(v.offset, want), std::min(record.data_size, record.valid_size)));
  }
  // A record is kept with its runs whole or without them, never with part of them. With a limit of
  // 100 and 95 kept, one with 8 runs loses them all, while a later one with 3 still fits.
  if (record.runs.size() > limits_.runs - runs_kept_) {
    record.runs.clear();
    record.runs.shrink_to_fit();
    // The record itself stays, so its file is still listed; list_file shows this text as the
    // reason it has no extents.
    record.data_run_error = std::string(kRecordRunBudget);
    add_limit(kRunBudgetLimit);
  } else {
    runs_kept_ += record.runs.size();
  }
  // The `false` is base_field_damaged, which can be judged only after the walk, when the record it
  // names can be looked up.
  records_.put({std::move(record), offset, false, resident_kind});
}

// Counts one unreadable slot; false when the walk must stop.
bool VolumeCatalog::slot_unreadable(uint64_t number, uint64_t offset, const common::Error& error) {
  // The first failure is kept aside because fault runs are reset as the walk goes on, while the
  // final summary still needs its place and cause.
  if (unreadable_ == 0) {
    first_unreadable_offset_ = offset;
    first_unreadable_error_ = error.text();
  }
  note_fault(number, offset, SlotFault::unreadable, error.text());
  ++unreadable_;
  // The slot that reaches the limit is itself counted and noted before the walk stops.
  if (unreadable_ >= limits_.unreadable_slots) {
    add_limit(kUnreadableSlotLimit);
    return false;
  }
  return true;
}

// Reads the $MFT in blocks of many slots and hands each slot to take_slot. A record's number is
// its position in the $MFT's extents taken in order, so `number` runs on from one extent to the
// next and failed slots use up their numbers too.
void VolumeCatalog::walk() {
  const uint64_t rs = g_.record_size_bytes;
  // At least one slot, even when the read block is set smaller than a record; otherwise the walk
  // could not advance.
  const uint64_t block_slots = std::max<uint64_t>(1, limits_.read_block_bytes / rs);
  std::vector<uint8_t> block(block_slots * rs);
  uint64_t number = 0;
  bool stopped = false;
  for (const ByteExtent& extent : mft_.extents) {
    uint64_t at = extent.start;
    // A rest shorter than one record at the end of an extent is not read. `at` advances by whole
    // slots that fit, so the subtraction cannot wrap.
    while (!stopped && number < slot_bound_ && extent.end - at >= rs) {
      if (!fits(at, rs, source_.len())) {
        // The image ends inside the $MFT: what lies before is listed, the rest counted as skipped.
        std::vector<uint8_t> probe(rs);
        // The read is tried for the source's own error text; the fixed text stands in should it
        // succeed.
        auto missing = source_.read_exact_at(at, probe);
        const common::Error error = missing ? common::Error("the source ends before this record slot",
                                                            common::ErrorKind::io)
                                            : missing.error();
        if (unreadable_ == 0) {
          first_unreadable_offset_ = at;
          first_unreadable_error_ = error.text();
        }
        // Closed first, so the skipped entries stay in record order.
        close_fault_run();
        skip(at, "MFT records " + std::to_string(number) + " to " + std::to_string(slot_bound_ - 1),
             "past the end of the source; whatever they held is not listed");
        unreadable_ += slot_bound_ - number;
        stopped = true;
        break;
      }
      // Bounded by the extent, the buffer, the slots left to visit and the source's end. With 10,
      // 1024, 6 and 8 slots left respectively, 6 are read. The checks above ensure at least 1.
      const uint64_t n = std::min({(extent.end - at) / rs, block_slots, slot_bound_ - number,
                                   (source_.len() - at) / rs});
      const std::span<uint8_t> bytes(block.data(), n * rs);
      if (source_.read_exact_at(at, bytes)) {
        for (uint64_t k = 0; k < n; ++k) take_slot(bytes.subspan(k * rs, rs), number + k, at + k * rs);
      } else {
        // Only the slots that really fail are lost: read them one by one.
        for (uint64_t k = 0; k < n && !stopped; ++k) {
          const auto slot = bytes.subspan(k * rs, rs);
          auto read = source_.read_exact_at(at + k * rs, slot);
          if (read) {
            take_slot(slot, number + k, at + k * rs);
          } else if (!slot_unreadable(number + k, at + k * rs, read.error())) {
            stopped = true;
          }
        }
      }
      // Advances over the whole block, whatever became of its slots, so later records keep the
      // numbers that references use.
      number += n;
      at += n * rs;
    }
    if (stopped || number >= slot_bound_) break;
  }
  // A run that reaches the last slot has no later slot to close it.
  close_fault_run();
  if (unreadable_ > 0) {
    out_.limits.push_back("NTFS $MFT partly unreadable: " + std::to_string(unreadable_) +
                          " record slot(s) skipped, the first at byte " + std::to_string(first_unreadable_offset_) +
                          ": " + first_unreadable_error_);
  }
}

// A record that names a base record is an extension of it only when that record is a base
// record and this one is none itself: $STANDARD_INFORMATION is kept in the base record alone.
// Anything else is a damaged base-record field (two records naming each other, a record
// naming itself or a stranger), and the record is read as the base record it is.
void VolumeCatalog::find_damaged_base_fields() {
  // Tests each record's own base_record, not the flag set here, so the result does not depend on
  // the order of the entries. If 50 names 60 and 60 names 50, neither finds a base record without
  // a base of its own, and both are flagged.
  for (RecordEntry& entry : records_.entries()) {
    const ParsedRecord& r = entry.record;
    // A record without a name could not be listed anyway, so it keeps its standing as an
    // extension.
    if (r.base_record == 0 || !r.name) continue;
    const RecordEntry* base = records_.find(r.base_record);
    const bool names_a_base = base && base != &entry && base->record.base_record == 0;
    if (names_a_base && !r.has_standard_information) continue;
    entry.base_field_damaged = true;
    skip(entry.offset_bytes, "MFT record " + std::to_string(r.record_number), damaged_base_note(r));
  }
}

// Brings the runs of a stream spread over several records together in its base record, in the
// order of extension_records. That order has to be the stream's order, because the runs are simply
// appended.
void VolumeCatalog::join_extensions() {
  for (RecordEntry& base : records_.entries()) {
    ParsedRecord& r = base.record;
    if (r.extension_records.empty()) continue;
    std::vector<DataRun> gathered;
    std::optional<std::pair<uint64_t, uint64_t>> sizes;
    for (uint64_t number : r.extension_records) {
      RecordEntry* ext = records_.find(number);
      // The link must hold in both directions: the base lists the extension and the extension
      // names the base. This keeps out a record reused for another file, and one that
      // find_damaged_base_fields decided is a base record itself.
      if (!ext || ext->record.base_record != r.record_number || ext->base_field_damaged || !ext->record.has_data)
        continue;
      // Moved, not copied: extension records are not listed, and the run budget stays true.
      gathered.insert(gathered.end(), ext->record.runs.begin(), ext->record.runs.end());
      // Clearing also means that a number listed twice adds its runs just once.
      ext->record.runs.clear();
      ext->record.runs.shrink_to_fit();
      // An extension with a data size of zero leaves the sizes found so far; among the others the
      // last one wins.
      if (ext->record.data_size != 0) sizes = {ext->record.data_size, ext->record.valid_size};
    }
    // The base record's own runs come first and its own sizes stay. Sizes from the extensions are
    // used when the base holds no $DATA of its own.
    if (r.has_data) {
      r.runs.insert(r.runs.end(), gathered.begin(), gathered.end());
    } else if (!gathered.empty()) {
      r.has_data = true;
      r.runs = std::move(gathered);
      if (sizes) std::tie(r.data_size, r.valid_size) = *sizes;
    }
  }
}

// Reads a sample, not a whole stream: it may return fewer than `want` bytes, as it stops at the
// end of the resident value or of the first extent. Callers that need a full length must check the
// size.
common::Result<std::vector<uint8_t>> VolumeCatalog::stream_head(const RecordEntry& entry,
                                                                const std::vector<ByteExtent>& extents,
                                                                uint64_t want) const {
  const ParsedRecord& r = entry.record;
  if (r.resident_value) {
    std::vector<uint8_t> record(g_.record_size_bytes);
    // The record is read and repaired afresh, as the walk does not keep its bytes. A raw read of
    // the value's extent could return the sector-end bytes that the update sequence replaces.
    if (!TRY(read_repaired(source_, entry.offset_bytes, record)))
      return common::Error("the record no longer passes its checks", common::ErrorKind::invalid_data);
    const ResidentValue& v = *r.resident_value;
    if (!fits(v.offset, v.length, record.size()))
      return common::Error("the value lies outside its record", common::ErrorKind::invalid_data);
    const uint64_t n = std::min(want, v.length);
    return std::vector<uint8_t>(record.begin() + v.offset, record.begin() + v.offset + n);
  }
  std::vector<uint8_t> out;
  if (extents.empty()) return out;
  out.resize(std::min(want, extents.front().end - extents.front().start));
  TRY(source_.read_exact_at(extents.front().start, out));
  return out;
}

// The bitmap is optional: each early return leaves bitmap_ empty and the listing goes on without
// it. It is loaded in full or not at all, because a gap would make clusters look free or allocated
// at random.
void VolumeCatalog::load_bitmap() {
  const RecordEntry* entry = records_.find(kBitmapRecord);
  if (!entry) return;
  const auto extents = stream_extents(g_, entry->record, true, entry->offset_bytes);
  // Rounds up without an addition that could overflow: 1001 clusters need 125 + 1 = 126 bytes.
  const uint64_t need = g_.cluster_count / 8 + (g_.cluster_count % 8 != 0);
  if (extents.empty() || need > limits_.bitmap_bytes || extents_bytes(extents) < need) return;
  std::vector<uint8_t> bytes;
  // A resident value lies inside a record, so it has to go through the repair in stream_head.
  if (entry->record.resident_value) {
    auto value = stream_head(*entry, extents, need);
    if (!value || value->size() < need) return;
    bytes = std::move(*value);
  } else {
    bytes.resize(need);
    uint64_t have = 0;
    for (const auto& e : extents) {
      if (have == need) break;
      const uint64_t n = std::min(e.end - e.start, need - have);
      if (!source_.read_exact_at(e.start, std::span<uint8_t>(bytes.data() + have, n))) return;
      have += n;
    }
    if (have < need) return;
  }
  bitmap_.emplace(std::move(bytes));
}

void VolumeCatalog::list() {
  // Sized once: a doubling list of a million files would hold twice its size for a moment.
  uint64_t directories = 0, files = 0;
  // Follows the tests of the loop below, apart from the '$' files of the root, which are counted
  // but not listed. The counts are thus upper bounds, which is enough for reserving.
  for (const RecordEntry& entry : records_.entries()) {
    const ParsedRecord& r = entry.record;
    // Record 0 is the $MFT itself, and true extensions are listed through their base record.
    if (r.record_number == 0 || (r.base_record != 0 && !entry.base_field_damaged)) continue;
    if (r.is_directory) ++directories;
    else if (r.name) ++files;
  }
  out_.directories.reserve(directories);
  out_.files.reserve(files);
  bool directory_listed = false;
  for (const RecordEntry& entry : records_.entries()) {
    const ParsedRecord& r = entry.record;
    if (r.record_number == 0 || (r.base_record != 0 && !entry.base_field_damaged)) continue;
    // A '$' file in the root is not listed, so its replaced name units are not reported either.
    if (r.name_units_replaced && (r.is_directory || !(r.parent == kRootRecord && r.name->starts_with('$'))))
      skip(entry.offset_bytes, "MFT record " + std::to_string(r.record_number) + " name",
           std::string(utf16_names::kNameUnitsReplaced));
    if (r.is_directory) {
      if (r.record_number == kRootRecord && directory_listed) continue;
      CatalogedDirectory d;
      d.volume_index = out_.volume.volume_index;
      d.filesystem = std::string(kFilesystem);
      d.path = resolve_path(records_, paths_, r.record_number);
      d.entry_state = r.in_use ? EntryState::active : EntryState::deleted_candidate;
      if (entry.base_field_damaged) append_note(d.read_issue, damaged_base_note(r));
      if (r.name_units_replaced) append_note(d.read_issue, utf16_names::kNameUnitsReplaced);
      // The root is left out because its path is "/" and its own name never becomes part of a
      // path.
      if (r.record_number != kRootRecord && r.name) file_catalog::note_separator_issue(*r.name, d.read_issue);
      out_.directories.push_back(std::move(d));
      directory_listed = true;
      continue;
    }
    if (!r.name) continue;
    // Hides the volume's own metadata files, such as $Bitmap. Directories were handled above, so
    // they are listed whatever their name, and a '$' file in any other folder is listed too.
    if (r.parent == kRootRecord && r.name->starts_with('$')) continue;
    list_file(entry);
  }
}

// Fills one file row. The order matters: extents and lengths come before the check against the
// source's end, and the signature and the extent verdict before `extractable`.
void VolumeCatalog::list_file(const RecordEntry& entry) {
  const ParsedRecord& r = entry.record;
  CatalogedFile f;
  // The identifier is the file's index in out_.files, which holds as long as each call appends
  // exactly one file, at its end.
  f.file_id = out_.files.size();
  f.volume_index = out_.volume.volume_index;
  f.filesystem = std::string(kFilesystem);
  // A deleted file whose folder's record was reused since goes to the orphans, not under
  // whatever took the record.
  const bool in_its_folder = parent_link_holds(records_, r);
  f.directory_path = in_its_folder ? resolve_path(records_, paths_, *r.parent) : std::string(kOrphanPath);
  f.file_name = *r.name;
  f.extension = file_catalog::extension_of(f.file_name);
  const RecordEntry* parent = in_its_folder ? records_.find(*r.parent) : nullptr;
  // An orphan counts as lying in a deleted directory, so it is marked as a hypothesis even when
  // its own record is in use.
  f.inside_deleted_directory = !parent || !parent->record.in_use;
  if (entry.base_field_damaged) append_note(f.damage, damaged_base_note(r));
  if (r.name_units_replaced) append_note(f.damage, utf16_names::kNameUnitsReplaced);
  f.entry_state = r.in_use ? EntryState::active : EntryState::deleted_candidate;
  f.hypothesis_only = !r.in_use || f.inside_deleted_directory;
  f.checksum_validation_method = std::string(kFixupMethod);
  f.file_attributes = kFileAttributes;
  if (r.created) f.created = filetime_to_iso(*r.created);
  if (r.modified) f.modified = filetime_to_iso(*r.modified);
  if (!r.runs.empty() && r.runs.front().start_cluster)
    f.first_cluster = static_cast<uint32_t>(std::min<uint64_t>(*r.runs.front().start_cluster, UINT32_MAX));
  f.data_length_bytes = r.data_size;
  f.valid_data_length_bytes = std::min(r.data_size, r.valid_size);
  // A first category from the name alone. It stands when there is no content to sample or the
  // sample cannot be read.
  auto kind = file_catalog::classify_named_file(f.file_name, f.extension);
  f.category = kind.category;

  const auto extents = stream_extents(g_, r, true, entry.offset_bytes);
  for (const auto& e : extents) f.extents.push_back({e.start, e.end});
  if (const uint64_t missing = file_catalog::bytes_past_source_end(f, source_.len()); missing > 0)
    append_note(f.damage, file_catalog::past_source_end_note(missing, f.valid_data_length_bytes));
  bool may_extract = false;
  // The first matching case decides. Only the last two, with plain data and known extents, allow
  // extraction.
  if (!r.has_data) {
    f.extent_issue = "no $DATA attribute";
  } else if (r.compressed || r.encrypted || r.sparse) {
    f.extent_issue = "compressed, encrypted or sparse stream";
  } else if (extents.empty()) {
    f.extent_issue = r.data_run_error ? *r.data_run_error : std::string("no data runs");
  } else if (r.in_use) {
    // The method names are shared with other filesystems; here this one stands for an in-use
    // record whose own runs give the extents.
    f.extent_method = ExtentMethod::active_fat_chain;
    may_extract = true;
  } else {
    f.extent_method = ExtentMethod::contiguity_hypothesis;
    f.extent_issue = "deleted MFT record; clusters may have been reallocated";
    may_extract = true;
  }

  if (!extents.empty() && f.valid_data_length_bytes > 0 && entry.resident_kind) {
    f.category = entry.resident_kind->category;
    f.signature_status = entry.resident_kind->signature_status;
  } else if (!extents.empty() && f.valid_data_length_bytes > 0) {
    auto head = stream_head(entry, extents, std::min(f.valid_data_length_bytes, file_catalog::kSignatureSampleBytes));
    if (head) {
      kind = file_catalog::classify_named_file(
          f.file_name, f.extension, file_catalog::ContentSample::of_file(*head, f.valid_data_length_bytes));
      f.category = kind.category;
      f.signature_status = kind.signature_status;
    }
  }

  if (bitmap_ && !extents.empty()) {
    uint64_t allocated = 0, available = 0;
    bool outside = false;
    for (const auto& e : extents) {
      // Extents are byte positions in the source, so the volume's offset comes off first. For a
      // volume at 1048576 with 4096-byte clusters, the extent from 1056768 to 1069056 covers
      // clusters 2 to 4. The end is exclusive, hence the - 1: without it cluster 5 would be
      // counted.
      const uint64_t first = (e.start - g_.volume_offset_bytes) / g_.cluster_size_bytes;
      const uint64_t last = (e.end - 1 - g_.volume_offset_bytes) / g_.cluster_size_bytes;
      // ClusterBitmap does not check its arguments, so a cluster past the bitmap must be caught
      // before the call. One such extent decides the verdict for the whole file.
      if (last >= bitmap_->bits()) {
        outside = true;
        break;
      }
      const uint64_t set = bitmap_->allocated(first, last);
      allocated += set;
      available += last - first + 1 - set;
    }
    using exfat::AllocationClassification;
    // The enumeration comes from exFAT; its "outside" value here means past the end of the volume
    // bitmap. It is tested first because the counts are incomplete once the loop has stopped
    // early.
    f.allocation_classification = outside          ? AllocationClassification::outside_exfat_cluster_heap
                                  : available == 0 ? AllocationClassification::allocated
                                  : allocated == 0 ? AllocationClassification::available_for_allocation
                                                   : AllocationClassification::mixed;
  }
  f.extractable = may_extract && f.valid_data_length_bytes > 0 && !f.extents.empty() &&
                  f.signature_status != SignatureStatus::mismatch;
  out_.files.push_back(std::move(f));
}

}  // namespace

// index_ holds a record's position in entries_ plus one, with 0 for "none": when record 5 is put
// first, it goes to entries_[0] and index_[5] becomes 1. A number past the index is dropped, and a
// second put for the same number replaces the entry in its place.
void RecordMap::put(RecordEntry entry) {
  const uint64_t number = entry.record.record_number;
  if (number >= index_.size()) return;
  if (index_[number] != 0) {
    entries_[index_[number] - 1] = std::move(entry);
    return;
  }
  entries_.push_back(std::move(entry));
  index_[number] = static_cast<uint32_t>(entries_.size());
}

const RecordEntry* RecordMap::find(uint64_t number) const {
  if (number >= index_.size() || index_[number] == 0) return nullptr;
  return &entries_[index_[number] - 1];
}

// The cast is sound because this overload is called on a non-const map, whose entries may be
// changed.
RecordEntry* RecordMap::find(uint64_t number) {
  return const_cast<RecordEntry*>(static_cast<const RecordMap&>(*this).find(number));
}

// Tells whether the child's parent reference still means the same folder. For a deleted child the
// sequence numbers decide, since the folder's record may have been reused.
bool parent_link_holds(const RecordMap& records, const ParsedRecord& child) {
  if (!child.parent) return false;
  const RecordEntry* parent = records.find(*child.parent);
  if (!parent || !parent->record.is_directory) return false;
  // A child in use is taken at its word, and a sequence of 0 on either side gives nothing to
  // compare.
  if (child.in_use || child.parent_sequence == 0 || parent->record.sequence == 0) return true;
  // NTFS raises a record's sequence number when it frees the record. If the child stored 7, a
  // parent at 7 is the same folder, and so is one at 8 that is not in use; a parent at 8 in use is
  // a later occupant.
  const uint16_t now = parent->record.sequence;
  return now == child.parent_sequence ||
         (!parent->record.in_use && now == static_cast<uint16_t>(child.parent_sequence + 1));
}

// The root must be in the cache from the start: its record is its own parent, so without this
// entry resolve_path would send it to the orphans.
PathCache root_path_cache() { return PathCache{{kRootRecord, CachedPath{"/", 0}}}; }

// Climbs from the record to a cached ancestor or to a break in the chain, then builds the paths
// back down and caches each one. For folder 40 "b" in folder 30 "a" in the root, it stores "/a"
// for 30 and "/a/b" for 40.
std::string resolve_path(const RecordMap& records, PathCache& cache, uint64_t number) {
  if (auto hit = cache.find(number); hit != cache.end()) return hit->second.path;
  std::vector<std::pair<uint64_t, const std::string*>> stack;
  CachedPath base;
  uint64_t current = number;
  while (true) {
    // A cached ancestor is accepted only if its own depth plus the names gathered so far stays
    // within kMaxPathLevels, so the cache cannot let a path grow past the cap.
    if (auto hit = cache.find(current); hit != cache.end() && hit->second.levels + stack.size() <= kMaxPathLevels) {
      base = hit->second;
      break;
    }
    const RecordEntry* entry = records.find(current);
    if (!entry || !entry->record.name) {
      base = CachedPath{std::string(kOrphanPath), 0};
      break;
    }
    stack.emplace_back(current, &*entry->record.name);
    // The name is already on the stack, so it still appears below the orphan path. A record that
    // is its own parent is caught directly, and a longer loop by the level cap.
    if (stack.size() >= kMaxPathLevels || entry->record.parent == current ||
        !parent_link_holds(records, entry->record)) {
      base = CachedPath{std::string(kOrphanPath), 0};
      break;
    }
    current = *entry->record.parent;
  }
  CachedPath built = std::move(base);
  // From the topmost folder down, so each step extends the path of its parent.
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    built.path = file_catalog::join_catalog_path(built.path, *it->second);
    ++built.levels;
    cache[it->first] = built;
  }
  return built.path;
}

// Opens the volume, reports what opening it had to work around, then runs the steps of
// VolumeCatalog. An empty optional means no NTFS volume at this offset; after a successful
// open_mft, damage goes into the catalog's notes and no longer ends it.
common::Result<std::optional<ForeignVolumeCatalog>> catalog_volume(const source::ReadAt& source,
                                                                   uint64_t volume_offset_bytes,
                                                                   std::string_view discovery_method,
                                                                   uint64_t volume_index,
                                                                   const CatalogLimits& limits) {
  const auto opened = TRY(open_volume(source, volume_offset_bytes));
  if (!opened) return std::optional<ForeignVolumeCatalog>{};
  const VolumeGeometry& geometry = opened->geometry;
  ForeignVolumeCatalog out;
  out.volume.volume_index = volume_index;
  out.volume.filesystem = std::string(kFilesystem);
  out.volume.discovery_method = std::string(discovery_method);
  out.volume.volume_offset_bytes = volume_offset_bytes;
  out.volume.cluster_size_bytes = geometry.cluster_size_bytes;
  out.volume.cluster_count = static_cast<uint32_t>(std::min<uint64_t>(geometry.cluster_count, UINT32_MAX));
  {
    VolumeCatalog volume(source, *opened, limits, out);
    if (opened->boot_copy_offset)
      volume.skip(volume_offset_bytes, "boot sector",
                  opened->boot_sector_fault + "; its copy at byte " + std::to_string(*opened->boot_copy_offset) +
                      " was read instead");
    // mft_offset has a value here, as open_volume would have failed without one.
    if (opened->mft.record0_copy_offset)
      volume.skip(*mft_offset(geometry), "MFT record 0",
                  "it fails its checks; its copy in $MFTMirr at byte " + std::to_string(*opened->mft.record0_copy_offset) +
                      " was read instead");
    const auto volume_bytes = bounded::checked_mul(geometry.total_sectors, geometry.bytes_per_sector);
    const auto volume_end = volume_bytes ? checked_add(volume_offset_bytes, *volume_bytes) : std::nullopt;
    // A volume longer than the source is not an error: walk lists the records that are there. When
    // the size itself overflows, there is no number of missing bytes to give, hence the second
    // text.
    if (!volume_end || *volume_end > source.len())
      volume.skip(source.len(), "volume end",
                  (volume_end ? "the source ends " + std::to_string(*volume_end - source.len()) +
                                    " bytes before the volume does"
                              : std::string("the volume's size passes every source")) +
                      "; read as far as the source holds it");
    TRY(volume.open_mft());
    volume.walk();
    volume.find_damaged_base_fields();
    volume.join_extensions();
    volume.load_bitmap();
    volume.list();
    out.volume.allocation_bitmap_available = volume.has_bitmap();
  }
  return std::optional<ForeignVolumeCatalog>(std::move(out));
}

common::Result<std::optional<ForeignVolumeCatalog>> catalog_volume(const source::ReadAt& source,
                                                                   uint64_t volume_offset_bytes,
                                                                   std::string_view discovery_method,
                                                                   uint64_t volume_index) {
  return catalog_volume(source, volume_offset_bytes, discovery_method, volume_index, CatalogLimits{});
}

// Uses the same open_volume as the catalog, fallbacks included, so the $MFT extents match the byte
// positions the catalog listed.
common::Result<ResidentValueReader> ResidentValueReader::open(const source::ReadAt& source,
                                                              uint64_t volume_offset_bytes) {
  auto opened = TRY(open_volume(source, volume_offset_bytes));
  if (!opened) return common::Error("no NTFS volume at byte " + std::to_string(volume_offset_bytes),
                                    common::ErrorKind::invalid_data);
  ResidentValueReader reader;
  reader.geometry_ = opened->geometry;
  reader.mft_extents_ = std::move(opened->mft.extents);
  return reader;
}

// Takes a byte range as listed for a file. An empty optional means the range does not lie in one
// $MFT record, so it is no resident value; an error means it lies in one but cannot be had from
// it.
common::Result<std::optional<std::vector<uint8_t>>> ResidentValueReader::value(const source::ReadAt& source,
                                                                                uint64_t start, uint64_t end) const {
  const uint64_t rs = geometry_.record_size_bytes;
  for (const ByteExtent& e : mft_extents_) {
    if (start < e.start || start >= e.end) continue;
    // Rounds down to the start of the record. In an extent at 1048576 with 1024-byte records, byte
    // 1050000 is 1424 bytes in, so its slot starts at 1049600.
    const uint64_t slot = e.start + (start - e.start) / rs * rs;
    // The slot must lie whole in the extent and the range must end within the slot. The order of
    // the tests matters: end < start is ruled out before end - slot is computed.
    if (e.end - slot < rs || end < start || end - slot > rs) continue;
    auto fail = [start](common::Error error) {
      return std::move(error).context("resident NTFS value at byte " + std::to_string(start) +
                                      " cannot be read from its repaired record");
    };
    std::vector<uint8_t> record(rs);
    auto repaired = read_repaired(source, slot, record);
    if (!repaired) return fail(std::move(repaired.error()));
    if (!*repaired) return fail(common::Error("the record fails its update sequence check", common::ErrorKind::invalid_data));
    const ParsedRecord parsed = parse_record(record, 0);
    // The range must match the record's value exactly, so a range that merely falls inside some
    // record is refused.
    if (!parsed.resident_value || slot + parsed.resident_value->offset != start ||
        parsed.resident_value->length != end - start)
      return fail(common::Error("the record holds no resident value there", common::ErrorKind::invalid_data));
    // The subspan stays inside the record: offset and length were just matched to start and end,
    // and the range was shown to end within the slot.
    const auto value = std::span<const uint8_t>(record).subspan(parsed.resident_value->offset,
                                                                 parsed.resident_value->length);
    return std::optional<std::vector<uint8_t>>(std::vector<uint8_t>(value.begin(), value.end()));
  }
  return std::optional<std::vector<uint8_t>>{};
}

// Finds the reader of the file's volume and asks it for the value. A resident value is a single
// extent, so files with none or several are turned away at once with an empty optional.
common::Result<std::optional<std::vector<uint8_t>>> ResidentValues::value_of(
    const source::ReadAt& source, const std::vector<file_catalog::FileCatalogVolume>& volumes,
    const file_catalog::CatalogedFile& file) {
  if (file.filesystem != kFilesystem || file.extents.size() != 1) return std::optional<std::vector<uint8_t>>{};
  // One entry per volume index, made on first use. When the volume cannot be opened the entry
  // stays empty, so later files of that volume do not try again.
  auto [at, fresh] = readers_.try_emplace(file.volume_index);
  if (fresh) {
    for (const auto& volume : volumes) {
      if (volume.volume_index != file.volume_index || volume.filesystem != kFilesystem) continue;
      auto reader = ResidentValueReader::open(source, volume.volume_offset_bytes);
      if (reader) at->second = std::move(*reader);
      break;
    }
  }
  if (!at->second) return std::optional<std::vector<uint8_t>>{};
  return at->second->value(source, file.extents[0].start_offset, file.extents[0].end_offset_exclusive);
}

}  // namespace ntfs
