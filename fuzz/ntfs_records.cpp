// One MFT record on its own: the update sequence repair, the attribute walk and the data runs,
// and the stream extents of what was parsed. Checks that a resident value lies inside its
// record, that a name's bad units were replaced, and that no extent passes the volume's clusters.
#include <vector>

#include "engine/filesystems/ntfs.h"
#include "fuzz/support/fuzz_target.h"
#include "support/ntfs_image_builder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> record(data, data + size);
  (void)ntfs::apply_fixups(record);
  const ntfs::ParsedRecord parsed = ntfs::parse_record(record, 40);
  if (parsed.resident_value &&
      (parsed.resident_value->offset > size || parsed.resident_value->length > size - parsed.resident_value->offset))
    fuzz::fail("a resident value outside its record");
  if (parsed.name.has_value() != parsed.parent.has_value()) fuzz::fail("a name without a parent");
  // Bad units are replaced, never passed on: a name holds no NUL, and a replaced one shows it.
  if (parsed.name && parsed.name->find('\0') != std::string::npos) fuzz::fail("a name holding a NUL");
  if (parsed.name_units_replaced && (!parsed.name || parsed.name->find("\xEF\xBF\xBD") == std::string::npos))
    fuzz::fail("a name marked as replaced without a replacement character");
  const ntfs::VolumeGeometry geometry{0, 512, 4096, 1000, 8000, 4, 1024};
  for (const auto& e : ntfs::stream_extents(geometry, parsed, false, 0))
    if (e.start >= e.end || e.end > geometry.cluster_count * geometry.cluster_size_bytes)
      fuzz::fail("an extent passes the volume");
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  ntfs_test::RecordSpec spec;
  spec.attributes = {ntfs_test::standard_information(132'000'000'000'000'000ull, 0),
                     ntfs_test::attribute_list({{0x80, 0, 41}, {0x30, 0, 42}}),
                     ntfs_test::file_name(5, "CLIP~1.MOV", 2), ntfs_test::file_name(5, "clip one.mov", 1),
                     ntfs_test::nonresident_data(ntfs_test::encode_runs({{3, 100}, {2, std::nullopt}, {4, 90}}),
                                                 9 * 4096, 9 * 4096)};
  seeds.add("file.rec", ntfs_test::build_record(spec));
  ntfs_test::RecordSpec resident;
  resident.attributes = {ntfs_test::resident_data(std::vector<uint8_t>(400, 'n'))};
  seeds.add("resident.rec", ntfs_test::build_record(resident));
  ntfs_test::RecordSpec bad_name;
  bad_name.attributes = {ntfs_test::file_name_units(5, {'a', 0, 0xD800, 'b', 0xDC00}, 1),
                         ntfs_test::file_name(5, "A~1", 2)};
  seeds.add("bad-name.rec", ntfs_test::build_record(bad_name));
}
