/*
 * Builds small exFAT volumes, and MBR and GPT tables, as raw little-endian bytes in memory.
 * make_exfat_image settles the geometry first, because the other volume helpers compute their
 * offsets from the ExfatImage fields, and then writes the boot region, FAT and bitmaps. ExfatTree
 * works on such an image: nodes are only collected at first, and layout() turns them into
 * clusters, chains, bitmap bits and entry sets. Root entries added with append_root_entries must
 * be in place before layout(), which writes the tree's sets behind root_entries_used without
 * advancing it.
 */
#include "support/exfat_image_builder.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "engine/filesystems/crc32.h"
#include "engine/filesystems/exfat.h"

namespace exfat_test {

void put16(std::vector<uint8_t>& b, uint64_t at, uint16_t v) {
  for (int i = 0; i < 2; ++i) b.at(at + i) = static_cast<uint8_t>(v >> (8 * i));
}
void put32(std::vector<uint8_t>& b, uint64_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<uint8_t>(v >> (8 * i));
}
void put64(std::vector<uint8_t>& b, uint64_t at, uint64_t v) {
  for (int i = 0; i < 8; ++i) b.at(at + i) = static_cast<uint8_t>(v >> (8 * i));
}

ExfatImage make_exfat_image(const ExfatImageSpec& spec) {
  ExfatImage img;
  img.bytes_per_sector = uint64_t{1} << spec.bytes_per_sector_shift;
  const uint64_t spc = uint64_t{1} << spec.sectors_per_cluster_shift;
  img.cluster_size = img.bytes_per_sector * spc;
  // The main and backup boot regions take 12 sectors each, so the FAT can start no earlier than
  // sector 24.
  img.fat_offset_sectors = 24;
  // Grow the FAT until it covers the clusters that remain after it.
  uint32_t fat_length = 1;
  // FAT length and cluster count depend on each other, so the length is raised until it suffices.
  // With the default spec, one FAT sector puts the heap at 25, rounded up to 32, which leaves
  // (2048 - 32) / 8 = 252 clusters. Their entries need 252 * 4 + 8 = 1016 bytes, or 2 sectors. The
  // second pass gets the same heap and count, and stops.
  while (true) {
    uint64_t heap = img.fat_offset_sectors + uint64_t{fat_length} * spec.number_of_fats;
    heap = (heap + spc - 1) / spc * spc;
    // The volume must reach past the heap start, since this unsigned subtraction would otherwise
    // wrap.
    const uint64_t count = (spec.volume_length_sectors - heap) / spc;
    const uint64_t needed = (count * 4 + 8 + img.bytes_per_sector - 1) / img.bytes_per_sector;
    if (fat_length >= needed) {
      img.heap_offset_sectors = static_cast<uint32_t>(heap);
      img.cluster_count = static_cast<uint32_t>(count);
      break;
    }
    fat_length = static_cast<uint32_t>(needed);
  }
  img.fat_length_sectors = fat_length;
  img.bytes.assign(spec.volume_length_sectors * img.bytes_per_sector, 0);

  auto& b = img.bytes;
  const uint8_t jump[3] = {0xEB, 0x76, 0x90};
  std::memcpy(b.data(), jump, 3);
  std::memcpy(b.data() + 3, "EXFAT   ", 8);
  put64(b, 64, spec.partition_offset_sectors);
  put64(b, 72, spec.volume_length_sectors);
  put32(b, 80, img.fat_offset_sectors);
  put32(b, 84, img.fat_length_sectors);
  put32(b, 88, img.heap_offset_sectors);
  put32(b, 92, img.cluster_count);
  put32(b, 96, img.root_cluster);
  put32(b, 100, 0x12345678);
  put16(b, 104, 0x0100);
  put16(b, 106, spec.volume_flags);
  b[108] = spec.bytes_per_sector_shift;
  b[109] = spec.sectors_per_cluster_shift;
  b[110] = spec.number_of_fats;
  b[111] = 0x80;
  b[112] = spec.percent_in_use;
  b[510] = 0x55;
  b[511] = 0xAA;
  // The checksum covers the boot sector, so it is taken only after the last field there is
  // written.
  refresh_boot_checksum(img);

  for (unsigned f = 0; f < spec.number_of_fats; ++f) {
    set_fat(img, 0, 0xFFFFFFF8, f);
    set_fat(img, 1, 0xFFFFFFFF, f);
  }
  set_fat(img, img.root_cluster, 0xFFFFFFFF, 0);
  if (spec.number_of_fats == 2) set_fat(img, img.root_cluster, 0xFFFFFFFF, 1);
  const uint64_t bitmap_bytes = (uint64_t{img.cluster_count} + 7) / 8;
  // One bitmap per FAT, in the clusters right after the root: with two FATs, identifier 0 is in
  // cluster 3 and identifier 1 in cluster 4. Each gets a single cluster, so bitmap_bytes must not
  // exceed the cluster size.
  for (unsigned id = 0; id < spec.number_of_fats; ++id) {
    const uint32_t cluster = img.root_cluster + 1 + id;
    img.bitmap_clusters.push_back(cluster);
    for (unsigned f = 0; f < spec.number_of_fats; ++f) set_fat(img, cluster, 0xFFFFFFFF, f);
    std::vector<uint8_t> entry(32, 0);
    entry[0] = 0x81;
    entry[1] = static_cast<uint8_t>(id);
    put32(entry, 20, cluster);
    put64(entry, 24, bitmap_bytes);
    append_root_entries(img, entry);
  }
  // Allocation bits wait until here because set_allocated writes to each cluster listed in
  // bitmap_clusters, and that list is complete only now.
  set_allocated(img, img.root_cluster, true);
  for (uint32_t c : img.bitmap_clusters) set_allocated(img, c, true);
  return img;
}

// Rotates the 32-bit sum right by one bit before adding each byte of the first 11 sectors, then
// fills the twelfth sector with copies of the result.
void refresh_boot_checksum(ExfatImage& img) {
  auto& b = img.bytes;
  const uint64_t bps = img.bytes_per_sector;
  uint32_t sum = 0;
  for (uint64_t k = 0; k < 11 * bps; ++k) {
    // The volume flags (106, 107) and percent in use (112) stay out of the sum, so a test may
    // change them without a refresh.
    if (k == 106 || k == 107 || k == 112) continue;
    sum = ((sum & 1) ? 0x80000000u : 0) + (sum >> 1) + b[k];
  }
  for (uint64_t k = 11 * bps; k < 12 * bps; k += 4) put32(b, k, sum);
}

// Clusters are numbered from 2, and a smaller number would wrap in the subtraction. In the default
// image the heap starts at byte 32 * 512 = 16384, so cluster 3 is at 16384 + 4096 = 20480.
uint64_t cluster_offset(const ExfatImage& img, uint32_t cluster) {
  return uint64_t{img.heap_offset_sectors} * img.bytes_per_sector + uint64_t{cluster - 2} * img.cluster_size;
}

void set_fat(ExfatImage& img, uint32_t cluster, uint32_t value, unsigned fat_index) {
  const uint64_t fat = (uint64_t{img.fat_offset_sectors} + uint64_t{fat_index} * img.fat_length_sectors) *
                       img.bytes_per_sector;
  put32(img.bytes, fat + uint64_t{cluster} * 4, value);
}

// One bit per cluster, lowest bit first, with cluster 2 as bit 0: cluster 10 is bit 0 of byte 1.
// Without any bitmap cluster listed, nothing is written.
void set_allocated(ExfatImage& img, uint32_t cluster, bool allocated) {
  for (uint32_t bc : img.bitmap_clusters) {
    const uint64_t at = cluster_offset(img, bc) + (cluster - 2) / 8;
    const uint8_t bit = static_cast<uint8_t>(1u << ((cluster - 2) % 8));
    img.bytes.at(at) = allocated ? (img.bytes.at(at) | bit) : (img.bytes.at(at) & ~bit);
  }
}

void append_root_entries(ExfatImage& img, std::span<const uint8_t> entries) {
  const uint64_t at = cluster_offset(img, img.root_cluster) + img.root_entries_used * 32;
  // Checked before the copy, so a throw leaves the image unchanged. Pass whole 32-byte entries, as
  // the count below rounds down.
  if (img.root_entries_used * 32 + entries.size() > img.cluster_size) {
    throw std::length_error("root directory cluster is full");
  }
  std::memcpy(img.bytes.data() + at, entries.data(), entries.size());
  img.root_entries_used += entries.size() / 32;
}

void refresh_set_checksum(std::span<uint8_t> set) {
  std::vector<uint8_t> copy(set.begin(), set.end());
  // The sum is taken over a copy with each in-use bit set, so a deleted set gets the checksum it
  // had while in use.
  for (size_t k = 0; k < copy.size(); k += 32) copy[k] |= 0x80;
  const uint16_t sum = exfat::entry_set_checksum(copy, false);
  set[2] = static_cast<uint8_t>(sum);
  set[3] = static_cast<uint8_t>(sum >> 8);
}

// Entry 0 describes the file, entry 1 its data stream, then come the name entries and any extra
// ones. The count of secondaries and the name length are each stored in one byte, so longer values
// would be cut.
std::vector<uint8_t> file_entry_set(const FileSetSpec& spec) {
  // A name entry holds 15 UTF-16 units: 9 units need (9 + 14) / 15 = 1 entry, 16 units need 2.
  const size_t name_entries = (spec.name.size() + 14) / 15;
  const size_t secondary = 1 + name_entries + spec.extra_secondaries;
  std::vector<uint8_t> set((secondary + 1) * 32, 0);
  set[0] = 0x85;
  set[1] = static_cast<uint8_t>(secondary);
  put16(set, 4, spec.attributes);
  put32(set, 8, 0x5A6B1234);
  put32(set, 12, 0x5A6B1235);
  set[32] = 0xC0;
  set[33] = spec.flags;
  set[35] = static_cast<uint8_t>(spec.name.size());
  put64(set, 40, spec.valid_data_length);
  put32(set, 52, spec.first_cluster);
  put64(set, 56, spec.data_length);
  for (size_t k = 0; k < name_entries; ++k) {
    const size_t e = (2 + k) * 32;
    set[e] = 0xC1;
    for (size_t u = 0; u < 15 && k * 15 + u < spec.name.size(); ++u) {
      put16(set, e + 2 + 2 * u, static_cast<uint16_t>(spec.name[k * 15 + u]));
    }
  }
  for (size_t k = 0; k < spec.extra_secondaries; ++k) set[(2 + name_entries + k) * 32] = 0xE0;
  refresh_set_checksum(set);
  // Clearing the top bit turns 0x85 into 0x05 and 0xC1 into 0x41. It comes after the checksum,
  // which therefore stays that of the live set.
  if (spec.deleted) {
    for (size_t k = 0; k < set.size(); k += 32) set[k] &= 0x7F;
  }
  return set;
}

void write_mbr_entry(std::vector<uint8_t>& disk, int n, uint8_t type, uint32_t first_sector,
                     uint32_t sector_count) {
  // Entry 1 starts at byte 446 and entry 4 at 494, ending right before the signature at 510.
  const uint64_t e = 446 + 16 * uint64_t(n - 1);
  disk.at(e + 4) = type;
  put32(disk, e + 8, first_sector);
  put32(disk, e + 12, sector_count);
  disk.at(510) = 0x55;
  disk.at(511) = 0xAA;
}

void refresh_gpt_header_crc(std::vector<uint8_t>& disk, uint64_t sector_size) {
  // The length to sum is read from the header itself, so a test that changes it gets a CRC over
  // the new length, which must still lie within the disk.
  const uint32_t header_size = disk[sector_size + 12] | disk[sector_size + 13] << 8 |
                               disk[sector_size + 14] << 16 | uint32_t(disk[sector_size + 15]) << 24;
  // The CRC is defined with its own field as zero, so the old value is cleared before summing.
  put32(disk, sector_size + 16, 0);
  const uint32_t crc = bounded::crc32(std::span<const uint8_t>(disk).subspan(sector_size, header_size));
  put32(disk, sector_size + 16, crc);
}

// The disk's size is not checked before the signature is copied, and the entries given must not
// outnumber entry_count, or the array CRC would miss some.
void write_gpt(std::vector<uint8_t>& disk, const GptSpec& spec) {
  const uint64_t h = spec.sector_size;
  std::memcpy(disk.data() + h, "EFI PART", 8);
  put32(disk, h + 8, 0x00010000);
  put32(disk, h + 12, spec.header_size);
  put64(disk, h + 72, spec.array_lba);
  put32(disk, h + 80, spec.entry_count);
  put32(disk, h + 84, spec.entry_size);
  const uint64_t array = spec.array_lba * spec.sector_size;
  const uint64_t array_bytes = uint64_t{spec.entry_count} * spec.entry_size;
  for (size_t i = 0; i < spec.entries.size(); ++i) {
    // Steps by the entry size in the spec: with the defaults, entry 1 is at 1024 + 128 = 1152. An
    // unused entry keeps a zero type but still gets its LBAs.
    const uint64_t e = array + i * spec.entry_size;
    if (spec.entries[i].used) disk.at(e) = 0xA2;  // any nonzero type GUID
    put64(disk, e + 32, spec.entries[i].first_lba);
    put64(disk, e + 40, spec.entries[i].last_lba);
  }
  // The array CRC is itself a header field, so it has to be stored before the header CRC is
  // computed.
  put32(disk, h + 88, bounded::crc32(std::span<const uint8_t>(disk).subspan(array, array_bytes)));
  refresh_gpt_header_crc(disk, spec.sector_size);
}

void write_backup_gpt(std::vector<uint8_t>& disk, const GptSpec& spec) {
  const uint64_t h = spec.sector_size;
  const uint64_t last = disk.size() / h - 1;
  const uint64_t array_bytes = uint64_t{spec.entry_count} * spec.entry_size;
  // Rounds the array up to whole sectors: 128 * 128 = 16384 bytes take 32, so on a disk of 2048
  // sectors the array starts at 2047 - 32 = 2015.
  const uint64_t array_lba = last - (array_bytes + h - 1) / h;
  std::memmove(disk.data() + array_lba * h, disk.data() + spec.array_lba * h, array_bytes);
  // refresh_gpt_header_crc expects the header one sector into its buffer, hence the empty sector
  // in front. The array CRC is copied along and still holds, because the array's bytes are the
  // same.
  std::vector<uint8_t> header(2 * h, 0);
  std::memcpy(header.data() + h, disk.data() + h, h);
  put64(header, h + 24, last);
  put64(header, h + 32, 1);
  put64(header, h + 72, array_lba);
  refresh_gpt_header_crc(header, h);
  std::memcpy(disk.data() + last * h, header.data() + h, h);
}

}  // namespace exfat_test

namespace exfat_test {

// Folders get a FAT chain rather than the NoFatChain flag. Adding a node may move the vector, so
// references obtained from node() must not be kept across this call or file().
int ExfatTree::folder(int parent, std::u16string name) {
  Node n;
  n.name = std::move(name);
  n.folder = true;
  n.parent = parent;
  n.no_fat_chain = false;
  nodes_.push_back(std::move(n));
  return static_cast<int>(nodes_.size() - 1);
}

int ExfatTree::file(int parent, std::u16string name, uint64_t length) {
  Node n;
  n.name = std::move(name);
  n.parent = parent;
  n.data_length = length;
  nodes_.push_back(std::move(n));
  return static_cast<int>(nodes_.size() - 1);
}

// Hands out clusters by moving next_free_ upward; nothing is given back. Spaced, 3 clusters from
// 10 move it to 16, and the caller uses 10, 12 and 14.
uint32_t ExfatTree::take(uint64_t count, bool spaced) {
  const uint32_t first = next_free_;
  next_free_ += static_cast<uint32_t>(spaced ? count * 2 : count);
  // The highest cluster number is cluster_count + 1, so next_free_ may reach cluster_count + 2 but
  // not pass it.
  if (uint64_t{next_free_} > uint64_t{image_.cluster_count} + 2) throw std::length_error("exFAT test volume is full");
  return first;
}

// Call this once, after the nodes are set up: clusters are appended to each node's list, so a
// second run would add to the first.
void ExfatTree::layout() {
  const uint64_t cs = image_.cluster_size;
  next_free_ = image_.bitmap_clusters.back() + 1;
  // The entry sets of each folder, the root's (-1) last.
  std::vector<std::vector<int>> children(nodes_.size() + 1);
  const auto slot = [&](int parent) -> std::vector<int>& {
    return children[parent < 0 ? nodes_.size() : static_cast<size_t>(parent)];
  };
  for (size_t k = 0; k < nodes_.size(); ++k) slot(nodes_[k].parent).push_back(static_cast<int>(k));
  // Must agree with the size file_entry_set produces without extra secondaries: a 9-unit name
  // gives 3 entries, 96 bytes.
  const auto set_bytes = [](const Node& n) { return (2 + (n.name.size() + 14) / 15) * 32; };
  // Clusters: folders first, then files, in declaration order.
  std::vector<uint64_t> folder_bytes(nodes_.size(), 0);
  for (size_t k = 0; k < nodes_.size(); ++k) {
    Node& n = nodes_[k];
    // A folder recorded with length 0 gets no clusters, so the entry sets of its children are
    // written nowhere.
    if (!n.folder || n.recorded_length == 0) continue;
    for (int c : slot(static_cast<int>(k))) folder_bytes[k] += set_bytes(nodes_[static_cast<size_t>(c)]);
    // An empty folder still takes one cluster. With 4096-byte clusters, 43 children of 96 bytes
    // need 4128 bytes, hence 2 clusters.
    const uint64_t count = std::max<uint64_t>(1, (folder_bytes[k] + cs - 1) / cs);
    const uint32_t first = take(count, false);
    for (uint64_t c = 0; c < count; ++c) n.clusters.push_back(first + static_cast<uint32_t>(c));
    if (n.data_length == 0) n.data_length = count * cs;
  }
  for (Node& n : nodes_) {
    if (n.folder || n.data_length == 0) continue;
    const uint64_t count = (n.data_length + cs - 1) / cs;
    const bool spaced = !n.no_fat_chain && n.fragmented;
    const uint32_t first = take(count, spaced);
    for (uint64_t c = 0; c < count; ++c) n.clusters.push_back(first + static_cast<uint32_t>(spaced ? 2 * c : c));
  }
  // The root grows past its first cluster through its FAT chain.
  uint64_t root_bytes = image_.root_entries_used * 32;
  for (int c : slot(-1)) root_bytes += set_bytes(nodes_[static_cast<size_t>(c)]);
  std::vector<uint32_t> root = {image_.root_cluster};
  // Extra root clusters are taken after those of folders and files, so the root is generally not
  // contiguous and needs the links set below.
  for (uint64_t have = cs; have < root_bytes; have += cs) root.push_back(take(1, false));
  for (size_t k = 0; k + 1 < root.size(); ++k) set_fat(image_, root[k], root[k + 1]);
  set_fat(image_, root.back(), 0xFFFFFFFF);
  for (uint32_t c : root) set_allocated(image_, c, true);

  // Chains, bitmap and contents.
  for (Node& n : nodes_) {
    if (n.clusters.empty()) continue;
    for (size_t k = 0; k < n.clusters.size(); ++k) {
      // A NoFatChain node leaves its FAT entries untouched, as its clusters are consecutive.
      if (!n.no_fat_chain) set_fat(image_, n.clusters[k], k + 1 < n.clusters.size() ? n.clusters[k + 1] : 0xFFFFFFFF);
      set_allocated(image_, n.clusters[k], !n.deleted);
    }
    // A deleted file's chain is gone with it.
    if (n.deleted && !n.no_fat_chain)
      for (uint32_t c : n.clusters) set_fat(image_, c, 0);
    // Only the first cluster is filled, because the next one may not be adjacent. Deleted files
    // get their bytes too, so the content outlives the entry.
    if (!n.head.empty()) {
      const uint64_t at = cluster_offset(image_, n.clusters.front());
      std::memcpy(image_.bytes.data() + at, n.head.data(), std::min<uint64_t>(n.head.size(), cs));
    }
  }
  // Entry sets, each folder's written through its clusters in order.
  const auto write_folder = [&](const std::vector<uint32_t>& clusters, uint64_t start, const std::vector<int>& kids) {
    std::vector<uint8_t> bytes;
    for (int c : kids) {
      const Node& n = nodes_[static_cast<size_t>(c)];
      FileSetSpec spec;
      spec.name = n.name;
      spec.attributes = n.folder ? 0x10 : 0x20;
      spec.flags = n.no_fat_chain ? 3 : 1;
      const Node& data = n.same_data_as < 0 ? n : nodes_[static_cast<size_t>(n.same_data_as)];
      // Overrides change what the entry claims, not the clusters laid out above, except that a
      // folder recorded as 0 was given none. An empty file has first cluster 0.
      spec.first_cluster = n.first_cluster.value_or(data.clusters.empty() ? 0 : data.clusters.front());
      spec.data_length = n.recorded_length.value_or(n.same_data_as < 0 ? n.data_length : data.data_length);
      spec.valid_data_length = spec.data_length;
      spec.deleted = n.deleted;
      auto set = file_entry_set(spec);
      bytes.insert(bytes.end(), set.begin(), set.end());
    }
    uint64_t done = 0;
    for (size_t k = 0; k < clusters.size() && done < bytes.size(); ++k) {
      const uint64_t skip = k == 0 ? start : 0;
      const uint64_t n = std::min<uint64_t>(cs - skip, bytes.size() - done);
      std::memcpy(image_.bytes.data() + cluster_offset(image_, clusters[k]) + skip, bytes.data() + done, n);
      done += n;
    }
  };
  write_folder(root, image_.root_entries_used * 32, slot(-1));
  // Deleted folders are written as well, which leaves their children's entries in the freed
  // clusters.
  for (size_t k = 0; k < nodes_.size(); ++k)
    if (nodes_[k].folder) write_folder(nodes_[k].clusters, 0, slot(static_cast<int>(k)));
}

}  // namespace exfat_test
