// The catalog of an NTFS volume at the input's start: boot sector or its copy, record 0 or its
// copy in $MFTMirr, the $MFT walk with its unusable slots, the joined extension records and
// damaged base-record fields, the bitmap, parent references and every file record. Checks what
// the catalog promises: file ids follow positions, no extent passes the volume, and a resident
// value is read back from its repaired record with the length its extent gives.
#include "engine/catalog/ntfs_catalog.h"
#include "fuzz/support/fuzz_target.h"
#include "support/ntfs_image_builder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::SpanSource source(std::span<const uint8_t>(data, size));
  ntfs::CatalogLimits limits;
  limits.records = 4096;  // keeps each run short; the bound itself is tested
  limits.read_block_bytes = 64 * 1024;
  auto catalog = ntfs::catalog_volume(source, 0, "raw_volume_start", 1, limits);
  if (!catalog.ok() || !*catalog) return 0;
  // The boot sector, or the copy the catalog read in its place.
  auto geometry = ntfs::parse_boot_sector(std::span<const uint8_t>(data, std::min<size_t>(size, 512)), 0);
  if (auto copy = ntfs::find_boot_sector_copy(source, 0); copy.ok() && *copy) {
    bool named = false;
    for (const auto& s : (*catalog)->skipped.kept) named = named || s.what == "boot sector";
    if (named) geometry = (*copy)->geometry;
  }
  if (!geometry) fuzz::fail("a catalog without an NTFS boot sector");
  const uint64_t volume_end = geometry->cluster_count * geometry->cluster_size_bytes;
  auto reader = ntfs::ResidentValueReader::open(source, 0);
  for (size_t k = 0; k < (*catalog)->files.size(); ++k) {
    const auto& f = (*catalog)->files[k];
    if (f.file_id != k) fuzz::fail("a file id differs from its position");
    for (const auto& e : f.extents)
      if (e.start_offset >= e.end_offset_exclusive || e.end_offset_exclusive > volume_end)
        fuzz::fail("an extent passes the volume");
    if (reader.ok() && f.first_cluster == 0 && f.extents.size() == 1 && f.extractable) {
      const auto& e = f.extents[0];
      auto value = reader->value(source, e.start_offset, e.end_offset_exclusive);
      if (value.ok() && *value && (*value)->size() != e.end_offset_exclusive - e.start_offset)
        fuzz::fail("a resident value of another length than its extent");
    }
  }
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  auto v = ntfs_test::make_volume(16, 8);
  v.set_record(1, ntfs_test::directory_record("Clips", 5));
  v.set_record(2, ntfs_test::file_record("note.txt", 1, ntfs_test::resident_data({'h', 'i', '\n'})));
  const int64_t c = static_cast<int64_t>(v.add_data(std::vector<uint8_t>(100, 'a')));
  auto base = ntfs_test::file_record("a.txt", 1, ntfs_test::nonresident_data(ntfs_test::encode_runs({{1, c}}), 100, 100));
  base.attributes.push_back(ntfs_test::attribute_list({{0x80, 0, 4}}));
  v.set_record(3, base);
  ntfs_test::RecordSpec piece;
  piece.base_record = 3;
  piece.attributes = {ntfs_test::nonresident_data(ntfs_test::encode_runs({{1, c + 1}}), 0, 0)};
  v.set_record(4, piece);
  v.set_record(7, ntfs_test::file_record("gone.txt", 1, ntfs_test::resident_data({'g'}), false));
  seeds.add("built-volume.img", v.bytes);

  // The salvage paths: records naming each other as base records, a name with a NUL, a deleted
  // file whose folder's record was reused, and a zeroed boot sector with its copy at the end.
  auto d = ntfs_test::make_volume(16, 12);
  d.set_record(1, ntfs_test::file_record("late.bin", 5, ntfs_test::resident_data({'l'})));
  auto orphan = ntfs_test::file_record("shot.bin", 1 | uint64_t{1} << 48, ntfs_test::resident_data({'s'}), false);
  d.set_record(2, orphan);
  auto a = ntfs_test::file_record("a.txt", 5, ntfs_test::resident_data({'a'}));
  a.base_record = 4;
  auto b = ntfs_test::file_record("b.txt", 5, ntfs_test::resident_data({'b'}));
  b.base_record = 3;
  d.set_record(3, a);
  d.set_record(4, b);
  d.set_record(7, {true, false, 0, 1, {ntfs_test::file_name_units(5, {'n', 0, 0xD800}), ntfs_test::resident_data({'n'})}});
  d.add_boot_copy();
  std::fill_n(d.bytes.begin(), 512, 0);
  seeds.add("damaged-volume.img", d.bytes);

  // Record 0 zeroed, its copy in $MFTMirr.
  auto m = ntfs_test::make_volume(16, 8);
  m.set_record(7, ntfs_test::file_record("kept.txt", 5, ntfs_test::resident_data({'k'})));
  const uint64_t mirror = m.add_data(std::vector<uint8_t>(m.bytes.begin() + m.mft_offset,
                                                          m.bytes.begin() + m.mft_offset + m.record_size));
  for (int k = 0; k < 8; ++k) m.bytes[0x38 + k] = static_cast<uint8_t>(mirror >> (8 * k));
  std::fill_n(m.bytes.begin() + m.mft_offset, m.record_size, 0);
  seeds.add("mirror-volume.img", m.bytes);
  seeds.add_gz_data_file("ntfs/ntfs-volume.img.gz", 128 * 1024);
}
