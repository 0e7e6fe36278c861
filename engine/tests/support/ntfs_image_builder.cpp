/*
 * Assembles raw NTFS attributes, file records and a small mounted-style volume image in byte
 * vectors. Attribute builders return padded blobs, a RecordSpec collects them, and build_record
 * lays them out behind a record header and applies the update sequence. make_volume writes the
 * boot sector, the bitmap and records 0, 5 and 6. After that, set_record and add_data change the
 * same byte buffer, with add_data taking clusters in rising order from next_free_cluster. A caller
 * usually stores file data first, since the returned cluster is what goes into encode_runs for the
 * record.
 */
#include "support/ntfs_image_builder.h"

#include <stdexcept>

#include "support/exfat_image_builder.h"

namespace ntfs_test {

using exfat_test::put16;
using exfat_test::put32;
using exfat_test::put64;

namespace {

void pad8(std::vector<uint8_t>& b) { b.resize((b.size() + 7) / 8 * 8, 0); }

// Turns UTF-8 into UTF-16 units by the lead byte: C3 A9 becomes (3 << 6) | 0x29 = 0xE9. The input
// must consist of whole sequences of at most three bytes, because the continuation bytes are read
// without a bounds check and no surrogate pairs are made.
std::vector<uint16_t> units_of(const std::string& utf8) {
  std::vector<uint16_t> units;
  for (size_t i = 0; i < utf8.size();) {
    const uint8_t c = utf8[i];
    if (c < 0x80) {
      units.push_back(c);
      i += 1;
    } else if ((c & 0xE0) == 0xC0) {
      units.push_back(((c & 0x1F) << 6) | (utf8[i + 1] & 0x3F));
      i += 2;
    } else {
      units.push_back(((c & 0x0F) << 12) | ((utf8[i + 1] & 0x3F) << 6) | (utf8[i + 2] & 0x3F));
      i += 3;
    }
  }
  return units;
}

// Lays out header, optional name and value in that order. A nonzero `name_units` gives a name of
// that many letters 'S', enough to tell a named stream from the unnamed one.
Attribute resident(uint32_t type, const std::vector<uint8_t>& value, uint16_t flags = 0, uint8_t name_units = 0) {
  Attribute a(0x18 + 2 * name_units, 0);
  put32(a, 0, type);
  a[9] = name_units;
  put16(a, 0x0A, 0x18);
  put16(a, 0x0C, flags);
  for (uint8_t i = 0; i < name_units; ++i) put16(a, 0x18 + 2 * i, 'S');
  pad8(a);
  put32(a, 0x10, static_cast<uint32_t>(value.size()));
  // The value begins where the padded name ends: at 0x18 without a name, at 0x20 with one unit
  // (0x1A rounded up to 8).
  put16(a, 0x14, static_cast<uint16_t>(a.size()));
  a.insert(a.end(), value.begin(), value.end());
  pad8(a);
  // Written last because the total length includes the padding behind the value, while the length
  // at 0x10 counts the value alone.
  put32(a, 4, static_cast<uint32_t>(a.size()));
  return a;
}

}  // namespace

Attribute standard_information(uint64_t created, uint64_t modified) {
  std::vector<uint8_t> v(48, 0);
  put64(v, 0, created);
  put64(v, 8, modified);
  return resident(0x10, v);
}

Attribute file_name_units(uint64_t parent, const std::vector<uint16_t>& units, uint8_t ns) {
  std::vector<uint8_t> v(66 + 2 * units.size(), 0);
  put64(v, 0, parent);
  // The name length is a single byte counting UTF-16 units, so a name may have at most 255 of
  // them.
  v[0x40] = static_cast<uint8_t>(units.size());
  v[0x41] = ns;
  for (size_t i = 0; i < units.size(); ++i) put16(v, 0x42 + 2 * i, units[i]);
  return resident(0x30, v);
}

Attribute file_name(uint64_t parent, const std::string& name, uint8_t ns) {
  return file_name_units(parent, units_of(name), ns);
}

Attribute resident_data(const std::vector<uint8_t>& value, uint16_t flags, uint8_t name_units) {
  return resident(0x80, value, flags, name_units);
}

Attribute nonresident_data(const std::vector<uint8_t>& runs, uint64_t real_size, uint64_t initialized_size,
                           uint16_t flags, uint8_t name_units) {
  Attribute a(0x40 + 2 * name_units, 0);
  put32(a, 0, 0x80);
  a[8] = 1;
  a[9] = name_units;
  put16(a, 0x0A, 0x40);
  put16(a, 0x0C, flags);
  for (uint8_t i = 0; i < name_units; ++i) put16(a, 0x40 + 2 * i, 'S');
  pad8(a);
  put16(a, 0x20, static_cast<uint16_t>(a.size()));
  // The allocated size is the real size rounded up to whole 4,096-byte clusters: 5,000 bytes give
  // 8,192. It comes from `real_size`, not from the runs, so the caller keeps the two in step.
  put64(a, 0x28, (real_size + 4095) / 4096 * 4096);
  put64(a, 0x30, real_size);
  put64(a, 0x38, initialized_size);
  a.insert(a.end(), runs.begin(), runs.end());
  pad8(a);
  put32(a, 4, static_cast<uint32_t>(a.size()));
  return a;
}

Attribute attribute_list(const std::vector<ListEntry>& entries) {
  std::vector<uint8_t> v;
  for (const ListEntry& e : entries) {
    std::vector<uint8_t> entry(32, 0);
    put32(entry, 0, e.type);
    put16(entry, 4, 32);
    entry[6] = e.name_units;
    put64(entry, 0x10, e.record);
    v.insert(v.end(), entry.begin(), entry.end());
  }
  return resident(0x20, v);
}

// Each run becomes a header byte (offset width in the high nibble, length width in the low one),
// the length, then the offset. Ten clusters at 4 as the first run give 11 0A 04.
std::vector<uint8_t> encode_runs(const std::vector<Run>& runs) {
  std::vector<uint8_t> out;
  int64_t previous = 0;
  for (const Run& run : runs) {
    std::vector<uint8_t> length;
    // The `length.empty()` test makes a count of 0 still take one byte.
    for (uint64_t v = run.clusters; v != 0 || length.empty(); v >>= 8) length.push_back(v & 0xFF);
    std::vector<uint8_t> offset;
    // A sparse run has no offset bytes and leaves `previous` alone, so the next real run is
    // measured from the last one that had a start.
    if (run.start) {
      int64_t delta = *run.start - previous;
      previous = *run.start;
      // Smallest signed little-endian form.
      do {
        // Bytes are added until the top bit of the last one agrees with the sign. A delta of 128
        // needs 80 00, as 80 alone would read as -128; a delta of -32 fits in E0.
        offset.push_back(static_cast<uint8_t>(delta & 0xFF));
        delta >>= 8;
      } while (!((delta == 0 && (offset.back() & 0x80) == 0) || (delta == -1 && (offset.back() & 0x80) != 0)));
    }
    out.push_back(static_cast<uint8_t>((offset.size() << 4) | length.size()));
    out.insert(out.end(), length.begin(), length.end());
    out.insert(out.end(), offset.begin(), offset.end());
  }
  out.push_back(0);
  return out;
}

std::vector<uint8_t> build_record(const RecordSpec& spec, size_t size, uint16_t sequence) {
  std::vector<uint8_t> r(size, 0);
  r[0] = 'F';
  r[1] = 'I';
  r[2] = 'L';
  r[3] = 'E';
  // One slot for the sequence value itself plus one for each 512-byte block: 3 for 1,024 bytes.
  // The attributes then start at 0x38, the end of the array at 0x36 rounded up to 8. `size` must
  // be a multiple of 512.
  const uint16_t count = static_cast<uint16_t>(size / 512 + 1);
  put16(r, 4, 0x30);
  put16(r, 6, count);
  const uint16_t first = static_cast<uint16_t>((0x30 + 2 * count + 7) / 8 * 8);
  put16(r, 0x14, first);
  put16(r, 0x16, (spec.in_use ? 1 : 0) | (spec.directory ? 2 : 0));
  put16(r, 0x10, spec.sequence);
  put64(r, 0x20, spec.base_record);
  size_t at = first;
  for (const Attribute& a : spec.attributes) {
    // The extra 8 bytes reserve room for the end marker, which also counts towards the used size
    // at 0x18.
    if (at + a.size() + 8 > size) throw std::runtime_error("attributes do not fit in the record");
    std::copy(a.begin(), a.end(), r.begin() + at);
    at += a.size();
  }
  put32(r, at, 0xFFFFFFFF);
  at += 8;
  put32(r, 0x18, static_cast<uint32_t>(at));
  put32(r, 0x1C, static_cast<uint32_t>(size));
  put16(r, 0x30, sequence);
  // The last two bytes of each block move into the array and the sequence value takes their place.
  // This has to be the final step: a later write to those positions would destroy the check value
  // instead of changing the content.
  for (uint16_t k = 1; k < count; ++k) {
    const size_t end = k * 512;
    r[0x30 + 2 * k] = r[end - 2];
    r[0x30 + 2 * k + 1] = r[end - 1];
    put16(r, end - 2, sequence);
  }
  return r;
}

// `number` must be below mft_records. With the default 64 slots, slot 64 would already fall on the
// bitmap in cluster 20.
void Volume::set_record(uint64_t number, const RecordSpec& spec) {
  const auto record = build_record(spec, record_size);
  std::copy(record.begin(), record.end(), bytes.begin() + record_offset(number));
}

void Volume::add_boot_copy() {
  // Copied out first, because a vector cannot insert a range of its own elements into itself.
  const std::vector<uint8_t> boot(bytes.begin(), bytes.begin() + 512);
  bytes.insert(bytes.end(), boot.begin(), boot.end());
}

// Empty data still takes one cluster, and 5,000 bytes take two. The capacity check comes before
// any write, so a throw leaves the volume unchanged.
uint64_t Volume::add_data(const std::vector<uint8_t>& data) {
  const uint64_t first = next_free_cluster;
  const uint64_t clusters = std::max<uint64_t>(1, (data.size() + cluster_size - 1) / cluster_size);
  if (first + clusters > cluster_count) throw std::runtime_error("the volume is full");
  std::copy(data.begin(), data.end(), bytes.begin() + first * cluster_size);
  // Lowest bit first: cluster 21 is bit 5 of byte 2.
  for (uint64_t c = first; c < first + clusters; ++c) bytes[bitmap_cluster * cluster_size + c / 8] |= 1 << (c % 8);
  next_free_cluster += clusters;
  return first;
}

RecordSpec file_record(const std::string& name, uint64_t parent, Attribute data, bool in_use) {
  RecordSpec spec;
  spec.in_use = in_use;
  spec.attributes = {standard_information(132'000'000'000'000'000ull, 132'000'000'000'000'000ull),
                     file_name(parent, name)};
  // Empty `data` means the record gets no $DATA attribute at all, which directory_record relies
  // on.
  if (!data.empty()) spec.attributes.push_back(std::move(data));
  return spec;
}

RecordSpec directory_record(const std::string& name, uint64_t parent, bool in_use) {
  RecordSpec spec = file_record(name, parent, {}, in_use);
  spec.directory = true;
  return spec;
}

// The bitmap has one cluster, whose bits cover 32,768 clusters; `cluster_count` must stay within
// that and leave room for the table and the bitmap itself.
Volume make_volume(uint64_t cluster_count, uint64_t mft_records) {
  Volume v;
  v.cluster_count = cluster_count;
  v.mft_records = mft_records;
  v.bytes.assign(cluster_count * v.cluster_size, 0);
  auto& b = v.bytes;
  const char oem[] = "NTFS    ";
  std::copy(oem, oem + 8, b.begin() + 3);
  put16(b, 0x0B, 512);
  b[0x0D] = 8;
  put64(b, 0x28, cluster_count * 8);
  put64(b, 0x30, 4);
  // As a signed byte this is -10, which NTFS reads as a record size of 2^10 = 1,024 bytes, so it
  // must agree with record_size.
  b[0x40] = 0xF6;
  b[0x1FE] = 0x55;
  b[0x1FF] = 0xAA;
  const uint64_t mft_clusters = (mft_records * v.record_size + v.cluster_size - 1) / v.cluster_size;
  v.bitmap_cluster = 4 + mft_clusters;
  v.next_free_cluster = v.bitmap_cluster + 1;
  // Marks everything from the boot sector to the bitmap's own cluster. By default the table takes
  // 16 clusters, so 0 to 20 are marked and add_data starts at 21.
  for (uint64_t c = 0; c < v.next_free_cluster; ++c) b[v.bitmap_cluster * v.cluster_size + c / 8] |= 1 << (c % 8);

  v.set_record(0, file_record("$MFT", 5,
                              nonresident_data(encode_runs({{mft_clusters, 4}}), mft_records * v.record_size,
                                               mft_records * v.record_size)));
  // The root directory is its own parent, which is where a walk up the parent references ends.
  v.set_record(5, directory_record(".", 5));
  const uint64_t bitmap_bytes = (cluster_count + 7) / 8;
  v.set_record(6, file_record("$Bitmap", 5,
                              nonresident_data(encode_runs({{1, static_cast<int64_t>(v.bitmap_cluster)}}),
                                               bitmap_bytes, bitmap_bytes)));
  return v;
}

}  // namespace ntfs_test
