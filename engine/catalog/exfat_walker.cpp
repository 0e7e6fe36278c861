/*
 * Walks exFAT volumes breadth first and turns directory entry sets into directory and file
 * records. For each queued folder, walk_volume reads its clusters, parses the entry sets, queues
 * subfolders and passes files to add_file, which resolves extents, classifies allocation and
 * samples the content. The FAT cache and the two cluster sets live for one volume, while the
 * record lists, limits, skips and the directory byte budget belong to the Walker and add up over
 * volumes. Deleted entries are followed too, but their extents are marked as hypotheses, and
 * clusters the bitmap shows in use again are not read as their folders.
 */
#include "engine/catalog/exfat_walker.h"

#include <algorithm>
#include <array>
#include <deque>
#include <unordered_set>

#include "common/bounded.h"
#include "engine/catalog/exfat_time.h"
#include "common/output_naming.h"
#include "engine/catalog/summary.h"
#include "engine/filetypes/classification.h"

namespace file_catalog {

namespace {

using common::Error;
using common::Result;

constexpr uint32_t kEndOfChain = 0xFFFFFFFF;
constexpr uint32_t kBadCluster = 0xFFFFFFF7;
constexpr uint8_t kDirectoryAttribute = 0x10;

// Heap clusters are numbered from 2, so a volume of 100 clusters has 2 to 101. The sum is made in
// 64 bits because a count near the 32-bit maximum would wrap.
bool in_heap(uint32_t cluster_count, uint64_t cluster) {
  return cluster >= 2 && cluster <= uint64_t{cluster_count} + 1;
}

// Whether the volume's allocation bitmap marks `cluster` in use (false without a bitmap).
bool cluster_allocated(const exfat::ParsedVolume& volume, uint64_t cluster) {
  const auto& bitmap = volume.allocation_bitmap;
  if (!bitmap || cluster < 2) return false;
  // Bit 0 stands for cluster 2, lowest bit first: cluster 13 is bit 11, found in byte 1 at bit 3.
  // A cluster beyond the bitmap's bytes counts as not in use.
  const uint64_t bit = cluster - 2;
  return bit / 8 < bitmap->bits.size() && ((bitmap->bits[static_cast<size_t>(bit / 8)] >> (bit % 8)) & 1) != 0;
}

std::string outside_heap(uint64_t cluster) {
  return "exFAT cluster index " + std::to_string(cluster) + " is outside the cluster heap";
}

// The active FAT read in blocks: a chain of many clusters costs one read per block of
// entries rather than one per cluster. Where a block cannot be read whole (the end of the
// source, a bad sector) the single entry is read as before, so the results and their errors
// stay those of exfat::read_fat_entry.
class FatCache {
 public:
  static constexpr uint64_t kBlockBytes = 65'536;
  static constexpr size_t kBlocks = 8;

  FatCache(const source::ReadAt& source, const exfat::VolumeGeometry& geometry) : source_(source), geometry_(geometry) {
    // The geometry comes from the disk, so each step is checked for overflow. If one fails, no
    // start is kept and every lookup goes to exfat::read_fat_entry, which reports the error.
    const auto sector = bounded::checked_add(geometry.fat_offset_sectors,
                                             uint64_t{geometry.active_fat_index} * geometry.fat_length_sectors);
    const auto start = sector ? bounded::checked_mul(*sector, geometry.bytes_per_sector) : std::nullopt;
    fat_start_ = start ? bounded::checked_add(geometry.volume_offset_bytes, *start) : std::nullopt;
  }

  Result<uint32_t> entry(uint32_t cluster) {
    const auto at = fat_start_ ? bounded::checked_add(*fat_start_, uint64_t{cluster} * 4) : std::nullopt;
    if (!at || *at > source_.len() || source_.len() - *at < 4) return exfat::read_fat_entry(source_, geometry_, cluster);
    // Blocks are aligned to the source, not to the FAT. With the FAT at byte 1,048,576, entry
    // 20,000 lies at 1,128,576, so the block starts at 1,114,112 and the entry is 14,464 bytes
    // into it.
    const uint64_t block_start = *at / kBlockBytes * kBlockBytes;
    // An entry that straddles two blocks is read singly, so the four-byte access below stays
    // inside one block.
    if (*at + 4 > block_start + kBlockBytes) return exfat::read_fat_entry(source_, geometry_, cluster);
    Block* block = find(block_start);
    if (!block) {
      Block& slot = blocks_[next_];
      // Slots are replaced in turn, whatever their use. The index moves on before the read, so a
      // failed read also uses up its turn.
      next_ = (next_ + 1) % kBlocks;
      slot.start = block_start;
      slot.bytes.resize(static_cast<size_t>(std::min(kBlockBytes, source_.len() - block_start)));
      if (!source_.read_exact_at(block_start, slot.bytes)) {
        // Emptying the slot marks it unused. Otherwise find() would match its new start and serve
        // bytes that were never read properly.
        slot.bytes.clear();
        return exfat::read_fat_entry(source_, geometry_, cluster);
      }
      block = &slot;
    }
    const uint8_t* p = block->bytes.data() + (*at - block_start);
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
  }

 private:
  struct Block {
    uint64_t start = 0;
    std::vector<uint8_t> bytes;  // empty: unused
  };
  Block* find(uint64_t start) {
    for (Block& b : blocks_)
      if (!b.bytes.empty() && b.start == start) return &b;
    return nullptr;
  }

  const source::ReadAt& source_;
  exfat::VolumeGeometry geometry_;
  std::optional<uint64_t> fat_start_;
  std::array<Block, kBlocks> blocks_;
  size_t next_ = 0;
};

}  // namespace

// ---- ClusterSet

struct ClusterSet::Pages {
  // 32,768 bits per page, allocated on the first mark, so a short chain on a huge volume needs a
  // page or two and not a bitmap of the whole heap.
  static constexpr uint64_t kPageBits = 32'768;  // 4 KiB of bits
  // Pages kept for reuse after a clear; beyond this, the touched ones are released.
  static constexpr size_t kKeptPages = 256;
  std::vector<std::unique_ptr<uint64_t[]>> pages;
  std::vector<uint8_t> dirty;  // per page: holds a mark since the last clear
  // The pages clear() has to visit. Its cost follows the clusters marked, not the volume's size,
  // which matters because it runs for each chain and folder.
  std::vector<uint32_t> touched;
};

ClusterSet::ClusterSet(uint64_t cluster_limit) : pages_(std::make_unique<Pages>()) {
  // The extra page makes room for `cluster_limit` itself; insert() grows the tables for anything
  // higher.
  pages_->pages.resize(static_cast<size_t>(cluster_limit / Pages::kPageBits + 1));
  pages_->dirty.resize(pages_->pages.size());
}
// Defined here, where Pages is a complete type. A moved-from set has no pages and must not be used
// until it is assigned again.
ClusterSet::ClusterSet(ClusterSet&&) noexcept = default;
ClusterSet& ClusterSet::operator=(ClusterSet&&) noexcept = default;
ClusterSet::~ClusterSet() = default;

// Returns false when the cluster was already marked, which the chain readers take as a cycle.
// Cluster 40,001 falls in page 1, word 113, bit 1.
bool ClusterSet::insert(uint32_t cluster) {
  const uint64_t page_index = cluster / Pages::kPageBits;
  if (page_index >= pages_->pages.size()) {
    pages_->pages.resize(static_cast<size_t>(page_index + 1));
    pages_->dirty.resize(pages_->pages.size());
  }
  auto& page = pages_->pages[page_index];
  if (!page) page = std::make_unique<uint64_t[]>(Pages::kPageBits / 64);  // zeroed
  uint64_t& word = page[(cluster % Pages::kPageBits) / 64];
  const uint64_t bit = uint64_t{1} << (cluster % 64);
  if (word & bit) return false;
  // A page is listed once per round, at its first new mark. Both tables must agree, or clear()
  // would miss a page and a later chain would seem to cycle.
  if (!pages_->dirty[page_index]) {
    pages_->dirty[page_index] = 1;
    pages_->touched.push_back(static_cast<uint32_t>(page_index));
  }
  word |= bit;
  return true;
}

void ClusterSet::clear() {
  // Up to 256 touched pages, 1 MiB of bits, are zeroed and kept for the next chain. A longer chain
  // gives its pages back instead of holding them for the rest of the walk.
  const bool release = pages_->touched.size() > Pages::kKeptPages;
  for (uint32_t index : pages_->touched) {
    pages_->dirty[index] = 0;
    auto& page = pages_->pages[index];
    if (release)
      page.reset();
    else if (page)
      std::fill(page.get(), page.get() + Pages::kPageBits / 64, uint64_t{0});
  }
  pages_->touched.clear();
}

// ---- Walker

void classify_file(const source::ReadAt& source, CatalogedFile& f) {
  // The name alone settles the category first, and that answer stands when there is no content to
  // sample or the sample cannot be read; the signature then stays `not_checked`.
  FileClassification kind = classify_named_file(f.file_name, f.extension);
  f.category = kind.category;
  f.signature_status = SignatureStatus::not_checked;
  if (f.extents.empty() || f.valid_data_length_bytes == 0) return;
  const FileExtent& first = f.extents.front();
  // The sample stays within the first extent, even if the file goes on elsewhere, and within the
  // valid data, since bytes past that length are not the file's recorded content.
  const uint64_t want =
      std::min({f.valid_data_length_bytes, kSignatureSampleBytes, first.end_offset_exclusive - first.start_offset});
  std::array<uint8_t, kSignatureSampleBytes> sample{};
  const std::span<uint8_t> bytes(sample.data(), static_cast<size_t>(want));
  if (!source.read_exact_at(first.start_offset, bytes)) return;
  kind = classify_named_file(f.file_name, f.extension, ContentSample::of_file(bytes, f.valid_data_length_bytes));
  f.category = kind.category;
  f.signature_status = kind.signature_status;
}

HeapGeometry heap_geometry_of(const exfat::ParsedVolume& volume) {
  return {volume.cluster_heap_offset_bytes_absolute, volume.cluster_size_bytes, volume.cluster_count,
          exfat::heap_end_bytes(volume)};
}

// Working state for one volume. The two sets are separate because a file's chain is followed while
// the folder walk is under way, and each is cleared by its own reader before use.
struct Walker::Volume {
  const exfat::ParsedVolume& parsed;
  exfat::VolumeGeometry geometry;
  HeapGeometry heap;
  FatCache fat;
  ClusterSet chain;      // the clusters of the file chain being followed
  ClusterSet directory;  // the clusters of the directory being read
};

// A folder waiting to be read. `inside_deleted` is handed down, so everything below a deleted
// folder is treated as deleted even where its own entry says it is in use.
struct Walker::Queued {
  std::string path;
  std::optional<exfat::DirectoryEntrySet> set;  // none for the root
  uint64_t depth = 0;
  bool inside_deleted = false;
};

Walker::Walker(const source::ReadAt& source, std::span<const exfat::ParsedVolume> volumes, WalkLimits limits)
    : source_(source), volumes_(volumes), limits_(limits) {}

Walker::~Walker() = default;

void Walker::note_limit(std::string_view text) { add_limit_once(limits, text); }

// Takes the data as one unbroken run from its first cluster, without looking at the FAT. With the
// heap at 1,048,576 and clusters of 4096 bytes, cluster 5 and length 10,000 give 1,060,864 to
// 1,070,864: the end is exact, not rounded up to a cluster. On failure the method stays unset and
// `issue` says why.
ResolvedExtents Walker::resolve_extents(const HeapGeometry& g, uint32_t first_cluster, uint64_t data_length,
                                        ExtentMethod method) {
  ResolvedExtents out;
  if (!in_heap(g.cluster_count, first_cluster)) {
    out.issue = outside_heap(first_cluster);
    return out;
  }
  const auto relative = bounded::checked_mul(uint64_t{first_cluster} - 2, g.cluster_size_bytes);
  const auto start = relative ? bounded::checked_add(g.cluster_heap_offset_bytes, *relative) : std::nullopt;
  if (!start) {
    out.issue = "exFAT cluster offset overflow";
    return out;
  }
  const auto end = bounded::checked_add(*start, data_length);
  if (!end || *end > g.heap_end_bytes) {
    out.issue = "contiguous extent exceeds the cluster heap";
    return out;
  }
  out.method = method;
  out.extents.push_back({*start, *end});
  return out;
}

// Collects a folder's entries cluster by cluster up to the first end marker, the declared length
// or the end of the chain. On failure it returns what was read so far together with the issue, so
// entries from the earlier clusters are still listed.
Walker::DirectoryBytes Walker::read_directory(Volume& volume, const Queued& dir) {
  DirectoryBytes out;
  const uint32_t cluster_count = volume.geometry.cluster_count;
  const uint64_t cluster_size = volume.geometry.cluster_size_bytes;
  const bool has_stream = dir.set.has_value();
  if (has_stream && dir.set->data_length_bytes == 0) return out;
  // The root has no entry set of its own, so it has neither a length nor a contiguity flag and is
  // followed through the FAT.
  const bool contiguous = has_stream && dir.set->no_fat_chain;
  uint64_t cluster = has_stream ? dir.set->first_cluster : volume.geometry.first_cluster_of_root_directory;
  if (!in_heap(cluster_count, cluster)) {
    out.issue = outside_heap(cluster);
    return out;
  }
  // A deleted folder's clusters were freed with it: one the bitmap gives out again holds
  // another file's or folder's bytes, never this folder's entries.
  const bool deleted = dir.inside_deleted;
  const auto allocated = [&](uint64_t c) { return cluster_allocated(volume.parsed, c); };
  if (deleted && allocated(cluster)) {
    out.issue = std::string(kReusedFolderCluster);
    return out;
  }
  volume.directory.clear();
  std::vector<uint8_t> buffer(static_cast<size_t>(cluster_size));
  const auto fail = [&](std::string text) {
    out.issue = std::move(text);
    return std::move(out);
  };
  while (true) {
    // Besides naming a cycle, this ensures that the loop ends: no cluster can be visited twice.
    if (!volume.directory.insert(static_cast<uint32_t>(cluster))) return fail("cycle in exFAT directory cluster chain");
    // Both budgets are tested before the cluster is read, so neither is exceeded in memory. The
    // second is kept in the Walker and shared by all folders of all volumes.
    if (out.bytes.size() + cluster_size > limits_.directory_bytes) return fail(std::string(kDirectoryTooLarge));
    const auto total = bounded::checked_add(total_directory_bytes_, cluster_size);
    if (!total) return fail("total directory size overflow");
    total_directory_bytes_ = *total;
    if (total_directory_bytes_ > limits_.total_directory_bytes) return fail(std::string(kDirectoriesTooLarge));
    auto offset = exfat::cluster_offset(volume.geometry, static_cast<uint32_t>(cluster));
    if (!offset) return fail(offset.error().text());
    if (auto read = source_.read_exact_at(*offset, buffer); !read) {
      // A cluster that is cut off by the end of the source gets its own text; other read failures
      // keep the source's message.
      if (*offset >= source_.len() || source_.len() - *offset < cluster_size)
        return fail("exFAT directory cluster " + std::to_string(cluster) + " lies past the end of the source");
      return fail(read.error().text());
    }
    out.cluster_offsets.push_back(*offset);
    size_t keep = buffer.size();
    bool ended = false;
    for (size_t at = 0; at < buffer.size(); at += 32) {
      // A zero type byte ends an exFAT directory. Entries take 32 bytes each, and whatever follows
      // the marker, in this cluster or later ones, is stale and left out.
      if (buffer[at] == 0x00) {
        keep = at;
        ended = true;
        break;
      }
    }
    out.bytes.insert(out.bytes.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(keep));
    if (ended) return out;
    // Tested after whole clusters, so a folder of 5000 bytes with 4096-byte clusters stops after
    // the second.
    if (has_stream && out.bytes.size() >= dir.set->data_length_bytes) return out;
    if (contiguous) {
      if (cluster == 0xFFFFFFFF) return fail("contiguous directory cluster overflow");
      ++cluster;
    } else {
      auto next = volume.fat.entry(static_cast<uint32_t>(cluster));
      if (!next) return fail(next.error().text());
      if (*next == kEndOfChain) return out;
      // The bad-cluster mark is tested by itself because a damaged, very large cluster count could
      // make it look like a heap cluster.
      if (!in_heap(cluster_count, *next) || *next == kBadCluster)
        return fail("invalid cluster in exFAT directory FAT chain");
      cluster = *next;
    }
    // Needed for contiguous folders, whose next cluster is merely counted up and may run off the
    // end of the heap.
    if (!in_heap(cluster_count, cluster)) return fail(outside_heap(cluster));
    if (deleted && allocated(cluster)) return out;  // the rest went to another file or folder
  }
}

// Finds where a file's bytes lie. A contiguous entry is computed directly and any other is
// followed through the FAT. For a deleted file with a broken chain, contiguity from the first
// cluster is assumed instead; for a live one, the extents are dropped and the failure is reported.
ResolvedExtents Walker::file_extents(Volume& volume, const exfat::DirectoryEntrySet& set) {
  ResolvedExtents out;
  const uint64_t length = set.data_length_bytes;
  if (length == 0) {
    out.issue = "empty file";
    return out;
  }
  if (set.no_fat_chain) {
    if (!set.deleted) return resolve_extents(volume.heap, set.first_cluster, length, ExtentMethod::no_fat_chain);
    // The flag of a deleted entry says how the data lay, not that the clusters are still its own.
    ResolvedExtents assumed =
        resolve_extents(volume.heap, set.first_cluster, length, ExtentMethod::contiguity_hypothesis);
    if (assumed.method != ExtentMethod::unknown) assumed.issue = "deleted entry; cluster ownership unproven";
    return assumed;
  }
  const uint64_t cluster_size = volume.heap.cluster_size_bytes;
  // Rounds up without the overflow that adding `cluster_size - 1` could cause near the 64-bit
  // maximum: 10,000 bytes in 4096-byte clusters need 3.
  const uint64_t needed = length / cluster_size + (length % cluster_size != 0);
  if (needed >= kMaxChainClusters + 1) {
    out.issue = "cluster chain exceeds the bounded parser limit";
    return out;
  }
  std::optional<std::string> failure;
  uint64_t remaining = length;
  uint64_t cluster = set.first_cluster;
  volume.chain.clear();
  while (true) {
    if (!in_heap(volume.heap.cluster_count, cluster) || !volume.chain.insert(static_cast<uint32_t>(cluster))) {
      failure = "FAT chain leaves the heap or cycles";
      break;
    }
    const uint64_t start =
        volume.heap.cluster_heap_offset_bytes + (cluster - 2) * cluster_size;  // within the heap: no overflow
    const uint64_t take = std::min(cluster_size, remaining);
    // Neighbouring clusters join into one extent. For 10,000 bytes in clusters 5, 6 and 9 of 4096
    // bytes, the result is one extent of 8192 bytes and one of 1808.
    if (!out.extents.empty() && out.extents.back().end_offset_exclusive == start) {
      out.extents.back().end_offset_exclusive += take;
    } else if (out.extents.size() >= kMaxFileExtents) {
      failure = "extent count limit reached";
      break;
    } else {
      out.extents.push_back({start, start + take});
    }
    remaining -= take;
    // Leaves before the next FAT lookup: once the length is covered, the last cluster's entry is
    // not examined, so a chain longer than the file is no failure.
    if (remaining == 0) break;
    auto next = volume.fat.entry(static_cast<uint32_t>(cluster));
    if (!next) {
      failure = next.error().text();
      break;
    }
    if (*next == kEndOfChain) {
      failure = "FAT chain ends before the declared data length";
      break;
    }
    if (!in_heap(volume.heap.cluster_count, *next)) {
      failure = "FAT chain contains a cleared or invalid entry";
      break;
    }
    cluster = *next;
  }
  volume.chain.clear();
  if (!failure) {
    // Even a complete chain is only a hypothesis for a deleted file, because its clusters may have
    // been given to another file since.
    out.method = set.deleted ? ExtentMethod::contiguity_hypothesis : ExtentMethod::active_fat_chain;
    if (set.deleted) out.issue = "deleted entry; cluster ownership unproven";
    return out;
  }
  // A partly followed chain is not returned for a live file, so no caller can mistake its first
  // extents for the whole.
  if (!set.deleted) return {ExtentMethod::unknown, {}, std::move(failure)};
  ResolvedExtents assumed =
      resolve_extents(volume.heap, set.first_cluster, length, ExtentMethod::contiguity_hypothesis);
  // The chain's failure is reported only if the assumed run fits the heap; otherwise
  // resolve_extents' own reason stays.
  if (assumed.method != ExtentMethod::unknown) assumed.issue = *failure + "; contiguity assumed";
  return assumed;
}

// Sums up the allocation of all extents. One extent keeps its own class; with several, ranges
// without bitmap knowledge are passed over and the rest are added. Three clusters in use and two
// free give `mixed`; if no range could be judged, the bitmap counts as unavailable.
std::optional<exfat::AllocationClassification> Walker::classify(const std::vector<FileExtent>& extents) const {
  using exfat::AllocationClassification;
  if (extents.empty()) return std::nullopt;
  if (extents.size() == 1)
    return exfat::classify_range(volumes_, extents[0].start_offset, extents[0].end_offset_exclusive).classification;
  uint64_t allocated = 0;
  uint64_t available = 0;
  for (const FileExtent& e : extents) {
    const auto r = exfat::classify_range(volumes_, e.start_offset, e.end_offset_exclusive);
    if (r.classification == AllocationClassification::outside_exfat_cluster_heap ||
        r.classification == AllocationClassification::allocation_bitmap_unavailable)
      continue;
    allocated += r.allocated_clusters;
    available += r.available_clusters;
  }
  if (allocated == 0 && available == 0) return AllocationClassification::allocation_bitmap_unavailable;
  if (available == 0) return AllocationClassification::allocated;
  if (allocated == 0) return AllocationClassification::available_for_allocation;
  return AllocationClassification::mixed;
}

// Maps an entry's index in the joined bytes back to its place in the source. With 4096-byte
// clusters, entry 130 is at byte 4160, so it lies 64 bytes into the second cluster read. An index
// past the clusters read falls back to the last one's start.
uint64_t Walker::entry_offset(const DirectoryBytes& read, uint64_t cluster_size, uint64_t entry_index) {
  const uint64_t at = entry_index * 32;
  const uint64_t k = at / cluster_size;
  if (k >= read.cluster_offsets.size()) return read.cluster_offsets.empty() ? 0 : read.cluster_offsets.back();
  return read.cluster_offsets[k] + at % cluster_size;
}

std::optional<std::string> Walker::note_damaged_set(const Volume& volume, const DirectoryBytes& read,
                                                    const Queued& dir, const exfat::DirectoryEntrySet& set) {
  std::optional<std::string> damage;
  // Each defect gets its own skip record at the entry's place, while the returned text joins them
  // with "; " for the file's damage field.
  const auto add = [&](std::string what, std::string why) {
    skipped.add({volume.parsed.volume_index, "exFAT", entry_offset(read, volume.geometry.cluster_size_bytes, set.entry_index),
                 std::move(what) + " " + join_catalog_path(dir.path, set.file_name), why});
    damage = damage ? *damage + "; " + why : why;
  };
  if (set.checksum_mismatch)
    add("entry set", "entry set checksum mismatch; listed from its well-formed file and stream entries");
  if (set.name_units_replaced != 0)
    add("name of", std::to_string(set.name_units_replaced) +
                       " unpaired UTF-16 unit(s) in the name replaced by U+FFFD");
  return damage;
}

void Walker::add_file(Volume& volume, const Queued& dir, const exfat::DirectoryEntrySet& set,
                      std::optional<std::string> damage) {
  CatalogedFile f;
  // The id is the position in the list, so a file must be appended before the next id is taken.
  f.file_id = files.size();
  f.volume_index = volume.parsed.volume_index;
  f.filesystem = std::string(kDefaultFilesystem);
  f.directory_path = dir.path;
  f.file_name = set.file_name;
  f.extension = extension_of(set.file_name);
  // A set in a deleted folder's freed clusters is no live file, whatever its own InUse bit says.
  f.entry_state = set.deleted || dir.inside_deleted ? EntryState::deleted_candidate : EntryState::active;
  f.hypothesis_only = set.deleted || dir.inside_deleted;
  f.inside_deleted_directory = dir.inside_deleted;
  f.checksum_validation_method = set.checksum_validation_method;
  f.file_attributes = set.file_attributes;
  f.created = decode_exfat_timestamp(set.create_timestamp, set.create_10ms_increment, set.create_utc_offset);
  f.modified = decode_exfat_timestamp(set.last_modified_timestamp, set.last_modified_10ms_increment,
                                      set.last_modified_utc_offset);
  f.no_fat_chain = set.no_fat_chain;
  f.first_cluster = set.first_cluster;
  f.data_length_bytes = set.data_length_bytes;
  f.valid_data_length_bytes = set.valid_data_length_bytes;
  ResolvedExtents resolved = file_extents(volume, set);
  f.extent_method = resolved.method;
  f.extents = std::move(resolved.extents);
  f.extent_issue = std::move(resolved.issue);
  f.allocation_classification = classify(f.extents);

  // A volume cut short: the extents are kept as the volume records them, and the bytes the
  // source lacks are named, so that nobody takes the file for whole.
  uint64_t missing = 0;
  for (const FileExtent& e : f.extents) {
    // Only the part beyond the source counts. With a source of 1000 bytes, an extent from 900 to
    // 1100 lacks 100 bytes, and one from 1200 to 1300 lacks all of its 100.
    if (e.end_offset_exclusive > source_.len())
      missing += e.end_offset_exclusive - std::max(e.start_offset, source_.len());
  }
  if (missing != 0) {
    const std::string why = "extents reach past the end of the source: " + std::to_string(missing) + " bytes missing";
    skipped.add({volume.parsed.volume_index, "exFAT", source_.len(), "file " + join_catalog_path(dir.path, set.file_name), why});
    damage = damage ? *damage + "; " + why : why;
  }
  f.damage = std::move(damage);

  // Must come after the name, valid length and extents are filled in, since it reads them, and
  // before `extractable`, which depends on the signature status it sets.
  classify_file(source_, f);
  f.extractable = f.extent_method != ExtentMethod::unknown && f.valid_data_length_bytes != 0 && !f.extents.empty() &&
                  f.signature_status != SignatureStatus::mismatch;
  files.push_back(std::move(f));
}

// Goes through one volume from its root, oldest queued folder first, so parents are recorded
// before their children and shallow folders before deep ones. Results are appended to the Walker's
// lists, which may already hold earlier volumes.
void Walker::walk_volume(const exfat::ParsedVolume& parsed) {
  const exfat::VolumeGeometry geometry = exfat::geometry_of(parsed);
  Volume volume{parsed, geometry, heap_geometry_of(parsed), FatCache(source_, geometry),
                ClusterSet(uint64_t{parsed.cluster_count} + 2), ClusterSet(uint64_t{parsed.cluster_count} + 2)};
  std::deque<Queued> queue;
  queue.push_back({"/", std::nullopt, 0, false});
  std::unordered_set<uint32_t> queued_clusters;
  // Directories past the record limit would never be read: they are not held, only noted
  // when the walk reaches them.
  bool dropped = false;
  // Counts the folders waiting as well as those recorded. With a limit of 3 and only the root
  // recorded, two subfolders are queued and further ones are dropped.
  const auto room = [&] { return directories.size() + queue.size() < limits_.directories; };

  // `dropped` keeps the loop alive for one more turn after the queue runs empty, so that the limit
  // is noted even then.
  while (!queue.empty() || dropped) {
    if (directories.size() >= limits_.directories || queue.empty()) {
      note_limit(kDirectoryCountLimit);
      return;
    }
    const Queued dir = std::move(queue.front());
    queue.pop_front();
    DirectoryBytes read = read_directory(volume, dir);
    const std::vector<exfat::DirectoryEntrySet> sets = exfat::parse_directory_entry_sets(read.bytes);
    // The parsed sets replace the raw bytes, which are released before the records are built. The
    // cluster offsets stay, as note_damaged_set needs them to place an entry.
    read.bytes = {};
    read.bytes.shrink_to_fit();
    CatalogedDirectory record;
    record.volume_index = parsed.volume_index;
    record.filesystem = std::string(kDefaultFilesystem);
    record.path = dir.path;
    record.entry_state = dir.set && dir.set->deleted ? EntryState::deleted_candidate : EntryState::active;
    record.depth = dir.depth;
    record.entry_sets = sets.size();
    record.read_issue = std::move(read.issue);
    if (dir.set) note_separator_issue(dir.set->file_name, record.read_issue);
    if (read.issue) {
      const uint64_t at = read.cluster_offsets.empty() ? parsed.cluster_heap_offset_bytes_absolute : read.cluster_offsets.back();
      skipped.add({parsed.volume_index, "exFAT", at, "folder " + dir.path, "read only in part: " + *read.issue});
    }
    directories.push_back(std::move(record));

    for (const exfat::DirectoryEntrySet& set : sets) {
      std::optional<std::string> damage;
      if (set.checksum_mismatch || set.name_units_replaced != 0) damage = note_damaged_set(volume, read, dir, set);
      if (set.file_attributes & kDirectoryAttribute) {
        if (dir.depth >= limits_.depth) {
          note_limit(kDirectoryDepthLimit);
          continue;
        }
        // A deleted folder whose first cluster went to another folder does not take that
        // cluster from it: the live folder, met later, is still walked.
        const bool reused = (set.deleted || dir.inside_deleted) && cluster_allocated(parsed, set.first_cluster);
        // A first cluster is queued once per volume, which stops folders that point back to an
        // ancestor or share clusters. Empty folders are exempt, since they own no cluster and may
        // all record the same value.
        if (set.data_length_bytes != 0 && !reused && !queued_clusters.insert(set.first_cluster).second) continue;
        if (!room()) {
          dropped = true;
          continue;
        }
        queue.push_back({join_catalog_path(dir.path, set.file_name), set, dir.depth + 1, dir.inside_deleted || set.deleted});
        continue;
      }
      if (files.size() >= limits_.files) {
        note_limit(kFileCountLimit);
        break;
      }
      add_file(volume, dir, set, std::move(damage));
    }
  }
}

}  // namespace file_catalog
