/*
 * Builds FAT16 and FAT32 volumes in memory, along with the directory entries to put on them.
 * make_fat_image computes the offsets that the cluster, chain and root writers rely on, so it
 * comes first. The entry functions return loose 32-byte records, which a caller joins with append
 * and stores through write_root or write_clusters. Chains are separate from contents: link_chain
 * sets only FAT entries, write_clusters only data.
 */
#include "support/fat_image_builder.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "engine/filesystems/fat.h"

namespace fat_test {

namespace {

void put16(std::vector<uint8_t>& b, uint64_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void put32(std::vector<uint8_t>& b, uint64_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) b[at + k] = static_cast<uint8_t>(v >> (8 * k));
}

}  // namespace

FatImage make_fat_image(const FatImageSpec& spec) {
  FatImage image;
  image.spec = spec;
  const uint64_t bps = spec.bytes_per_sector;
  const uint64_t entry_bytes = spec.fat32 ? 4 : 2;
  // Two entries are added because numbering starts at cluster 2. On FAT16 with 512-byte sectors,
  // 5000 clusters need 5002 * 2 = 10004 bytes, rounded up to 20 sectors.
  image.sectors_per_fat = ((uint64_t{spec.cluster_count} + 2) * entry_bytes + bps - 1) / bps;
  // A FAT32 root is an ordinary cluster chain, so the fixed root area has size 0 and root_offset
  // equals data_offset.
  const uint64_t root_entries = spec.fat32 ? 0 : spec.root_entries;
  const uint64_t root_sectors = (root_entries * 32 + bps - 1) / bps;
  const uint64_t first_data = spec.reserved_sectors + spec.number_of_fats * image.sectors_per_fat + root_sectors;
  const uint64_t total = first_data + uint64_t{spec.cluster_count} * spec.sectors_per_cluster;
  image.bytes.assign(total * bps, 0);
  image.cluster_size = bps * spec.sectors_per_cluster;
  image.fat_offset = spec.reserved_sectors * bps;
  image.root_offset = (spec.reserved_sectors + spec.number_of_fats * image.sectors_per_fat) * bps;
  image.data_offset = first_data * bps;

  auto& b = image.bytes;
  b[0] = 0xEB;
  b[1] = 0x3C;
  b[2] = 0x90;
  std::string oem = spec.oem;
  oem.resize(8, ' ');
  std::memcpy(b.data() + 3, oem.data(), 8);
  put16(b, 11, spec.bytes_per_sector);
  b[13] = spec.sectors_per_cluster;
  put16(b, 14, spec.reserved_sectors);
  b[16] = spec.number_of_fats;
  put16(b, 17, static_cast<uint16_t>(root_entries));
  // The total goes into the 16-bit field when it fits, otherwise into the 32-bit one; the field
  // not used stays 0.
  if (total < 65'536)
    put16(b, 19, static_cast<uint16_t>(total));
  else
    put32(b, 32, static_cast<uint32_t>(total));
  b[21] = 0xF8;
  if (spec.fat32) {
    put32(b, 36, static_cast<uint32_t>(image.sectors_per_fat));
    put32(b, 44, image.root_cluster);
  } else {
    put16(b, 22, static_cast<uint16_t>(image.sectors_per_fat));
  }
  b[510] = 0x55;
  b[511] = 0xAA;
  // Entry 0 repeats the media byte 0xF8 from the boot sector in its low byte.
  set_fat(image, 0, spec.fat32 ? 0x0FFFFFF8 : 0xFFF8);
  set_fat(image, 1, end_of_chain(image));
  if (spec.fat32) set_fat(image, image.root_cluster, end_of_chain(image));
  return image;
}

uint32_t end_of_chain(const FatImage& image) { return image.spec.fat32 ? 0x0FFFFFFF : 0xFFFF; }

// Writes the entry to each FAT copy, so the copies stay identical. FAT32 entries are stored as
// full 32-bit values.
void set_fat(FatImage& image, uint32_t cluster, uint32_t value) {
  const uint64_t width = image.spec.fat32 ? 4 : 2;
  for (uint64_t n = 0; n < image.spec.number_of_fats; ++n) {
    const uint64_t at = image.fat_offset + n * image.sectors_per_fat * image.spec.bytes_per_sector + cluster * width;
    if (image.spec.fat32)
      put32(image.bytes, at, value);
    else
      put16(image.bytes, at, static_cast<uint16_t>(value));
  }
}

uint64_t cluster_offset(const FatImage& image, uint32_t cluster) {
  return image.data_offset + (uint64_t{cluster} - 2) * image.cluster_size;
}

// The order given is the order of the file: {5, 9, 7} sets 5 to 9, 9 to 7 and 7 to the end mark.
void link_chain(FatImage& image, const std::vector<uint32_t>& clusters) {
  for (size_t k = 0; k < clusters.size(); ++k)
    set_fat(image, clusters[k], k + 1 < clusters.size() ? clusters[k + 1] : end_of_chain(image));
}

// Fills the clusters in list order and leaves the rest of the last one as it was. If the data is
// too long, it throws only after the given clusters have been written.
void write_clusters(FatImage& image, const std::vector<uint32_t>& clusters, std::span<const uint8_t> data) {
  size_t done = 0;
  for (uint32_t c : clusters) {
    if (done >= data.size()) break;
    const size_t n = std::min<size_t>(image.cluster_size, data.size() - done);
    std::memcpy(image.bytes.data() + cluster_offset(image, c), data.data() + done, n);
    done += n;
  }
  if (done < data.size()) throw std::runtime_error("write_clusters: data longer than the clusters");
}

// Writes from the start of the root each time rather than appending, so pass all entries together.
// On FAT32 they must fit in the root's first cluster.
void write_root(FatImage& image, std::span<const uint8_t> entries) {
  const uint64_t at = image.spec.fat32 ? cluster_offset(image, image.root_cluster) : image.root_offset;
  const uint64_t room = image.spec.fat32 ? image.cluster_size : uint64_t{image.spec.root_entries} * 32;
  if (entries.size() > room) throw std::runtime_error("write_root: more entries than the root holds");
  std::memcpy(image.bytes.data() + at, entries.data(), entries.size());
}

std::vector<uint8_t> short_entry(std::string_view name11, uint8_t attributes, uint32_t first_cluster, uint32_t size,
                                 uint16_t date, uint16_t time) {
  std::vector<uint8_t> e(32, 0);
  std::string name(name11);
  // The name is in on-disk form, without a dot, and is padded or cut to 11 bytes: "CLIP    MOV".
  name.resize(11, ' ');
  std::memcpy(e.data(), name.data(), 11);
  e[11] = attributes;
  put16(e, 14, time);
  put16(e, 16, date);
  // The cluster number is split: 0x00012345 stores 0x0001 here and 0x2345 at offset 26.
  put16(e, 20, static_cast<uint16_t>(first_cluster >> 16));
  put16(e, 22, time);
  put16(e, 24, date);
  put16(e, 26, static_cast<uint16_t>(first_cluster));
  put32(e, 28, size);
  return e;
}

// Entries are stored last part first, the first one stored marked with 0x40. A 20-unit name needs
// 2 entries, numbered 0x42 and then 0x01.
std::vector<uint8_t> long_name_entries(std::u16string_view name, uint8_t checksum) {
  constexpr size_t kAt[13] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
  const size_t count = (name.size() + 12) / 13;
  std::vector<uint8_t> out;
  for (size_t n = count; n-- > 0;) {
    std::vector<uint8_t> e(32, 0);
    e[0] = static_cast<uint8_t>((n + 1) | (n + 1 == count ? 0x40 : 0));
    e[11] = 0x0F;
    e[13] = checksum;
    for (size_t k = 0; k < 13; ++k) {
      const size_t i = n * 13 + k;
      // The name is followed by one zero unit and then 0xFFFF. With 20 units, the entry marked
      // 0x42 holds 7 units, the zero and 5 fillers; a multiple of 13 leaves no space for a zero.
      const uint16_t unit = i < name.size() ? name[i] : i == name.size() ? 0x0000 : 0xFFFF;
      put16(e, kAt[k], unit);
    }
    out.insert(out.end(), e.begin(), e.end());
  }
  return out;
}

// The checksum is taken from the padded name in the finished short entry, which ties the long
// entries to the short one directly after them.
std::vector<uint8_t> named_entry(std::u16string_view name, std::string_view name11, uint8_t attributes,
                                 uint32_t first_cluster, uint32_t size) {
  std::vector<uint8_t> s = short_entry(name11, attributes, first_cluster, size);
  std::vector<uint8_t> out = long_name_entries(name, fat::short_name_checksum(std::span<const uint8_t>(s).first(11)));
  out.insert(out.end(), s.begin(), s.end());
  return out;
}

// Only the first byte of each entry is overwritten, so a short name loses its first character and
// a long entry its sequence number, while cluster and size survive.
void delete_entries(std::span<uint8_t> entries) {
  for (size_t k = 0; k + 32 <= entries.size(); k += 32) entries[k] = 0xE5;
}

std::vector<uint8_t> dot_entries(uint32_t self, uint32_t parent) {
  std::vector<uint8_t> out = short_entry(".", 0x10, self, 0);
  append(out, short_entry("..", 0x10, parent, 0));
  return out;
}

// The source must not be a view of the destination, since the insert may reallocate it.
void append(std::vector<uint8_t>& a, std::span<const uint8_t> b) { a.insert(a.end(), b.begin(), b.end()); }

}  // namespace fat_test
