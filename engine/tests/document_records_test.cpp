// Every declared document record of the engine reads back as written, through both writers
// and both readers. Each record gives a few samples: one with every optional member present
// and one with them absent, so that null and left-out members cross the round trip too.
#include <gtest/gtest.h>

#include <vector>

#include "engine/filesystems/exfat_analysis.h"
#include "engine/recovery/catalog.h"
#include "engine/recovery/extract.h"
#include "engine/quicktime/sample_table.h"
#include "engine/recovery/scan_evidence.h"
#include "engine/braw/braw.h"
#include "engine/scan/checkpoint.h"
#include "engine/scan/checkpoint_extension.h"
#include "engine/scan/combined_checkpoint.h"
#include "engine/scan/device_scan_report.h"
#include "engine/scan/evidence_rebind.h"
#include "engine/scan/recording_groups.h"
#include "engine/sources/physical_device.h"
#include "engine/sources/process_guard.h"
#include "engine/sources/resumable_sha256.h"
#include "engine/sources/verified_reads.h"
#include "support/braw_builder.h"
#include "support/json_round_trip.h"

namespace {
namespace document_records_cases {

// A record given no samples of its own crosses with its defaults; its members are filled in
// the samples of the records that hold it.
template <typename T>
struct Samples {
  // One value-initialised record. It suits types whose optional members are exercised inside a
  // larger record, such as AllocationBitmapReport within ExfatVolumeReport.
  static std::vector<T> make() { return {T{}}; }
};

resumable_sha256::Sha256State hash_state() {
  // SHA-256 works on blocks of 64 bytes, so after 70 bytes one block is done and 6 bytes wait,
  // written as 12 hex digits. One of the eight words has all its bits set, which a signed 32-bit
  // reading would turn negative.
  return {{1, 2, 3, 0xffffffffu, 5, 6, 7, 8}, 70, "0a0b0c0d0e0f"};
}

template <>
struct Samples<resumable_sha256::Sha256State> {
  static std::vector<resumable_sha256::Sha256State> make() { return {hash_state(), {}}; }
};

template <>
struct Samples<resumable_sha256::CompletedHashLength> {
  // The two ends of the range. A double cannot hold UINT64_MAX exactly, so a reader that took the
  // number through floating point would not give it back.
  static std::vector<resumable_sha256::CompletedHashLength> make() { return {{0}, {UINT64_MAX}}; }
};

template <>
struct Samples<source::ScanBlocks> {
  static std::vector<source::ScanBlocks> make() {
    // 4096 bytes in blocks of 2048 make the two digests. The second sample has an empty list and a
    // hash state with nothing in it.
    return {{"/dev/disk4", 4096, 2048, true, 4096, {std::string(64, 'a'), std::string(64, 'b')}, hash_state()},
            {}};
  }
};

template <>
struct Samples<source::ScanBlockVerification> {
  static std::vector<source::ScanBlockVerification> make() {
    return {{"only_blocks_read_for_selected_group", std::string(64, 'c'), 3, 12288, true, false}};
  }
};

template <>
struct Samples<process_guard::ResourceUsage> {
  // 0.1 has no exact binary form, so it comes back equal only if enough digits are written. The
  // last member needs more than 32 bits, and 1ull keeps the shift itself from being done in int.
  static std::vector<process_guard::ResourceUsage> make() { return {{1.25, 0.1, 1ull << 40}, {}}; }
};

// A mounted volume with its details filled in, or one that has just its device identifier, which
// leaves the other members as constructed.
physical_device::PhysicalVolumeDescriptor volume(bool mounted) {
  physical_device::PhysicalVolumeDescriptor v;
  v.device_identifier = "sdb1";
  if (mounted) {
    v.volume_name = "A001";
    v.volume_uuid = "1234-ABCD";
    v.content = "exfat";
    v.size_bytes = 64'000'000'000;
    v.mount_point = "/media/a001";
    v.mounted = true;
  }
  return v;
}

physical_device::PhysicalDeviceDescriptor device() {
  physical_device::PhysicalDeviceDescriptor d;
  d.identity_sha256 = std::string(64, 'd');
  d.identity_strength = "volume_uuid_and_geometry";
  d.device_identifier = "sdb";
  d.block_device_path = d.raw_device_path = "/dev/sdb";
  d.media_name = "Card Reader";
  d.io_registry_entry_name = "reader";
  d.bus_protocol = "usb";
  d.device_tree_path = "/devices/usb1/1-1";
  d.content = "gpt";
  d.size_bytes = 128'000'000'000;
  d.logical_sector_size_bytes = 512;
  d.solid_state = true;
  d.smart_status = "verified";
  d.whole_disk = true;
  d.internal = false;
  d.external_physical = true;
  // Agrees with the volumes below, where one of the two is mounted: the count is 1,
  // all_volumes_unmounted is false and the warning is there. Keep them in step when changing the
  // list, as the round trip does not compare them.
  d.mounted_volume_count = 1;
  d.all_volumes_unmounted = false;
  d.volumes = {volume(true), volume(false)};
  d.warnings = {std::string(physical_device::kWarningMounted)};
  return d;
}

template <>
struct Samples<physical_device::PhysicalVolumeDescriptor> {
  static std::vector<physical_device::PhysicalVolumeDescriptor> make() { return {volume(true), volume(false)}; }
};

template <>
struct Samples<physical_device::PhysicalDeviceDescriptor> {
  static std::vector<physical_device::PhysicalDeviceDescriptor> make() { return {device(), {}}; }
};

template <>
struct Samples<physical_device::PhysicalDeviceSafety> {
  static std::vector<physical_device::PhysicalDeviceSafety> make() { return {{}, {false, true, true, true, false}}; }
};

template <>
struct Samples<physical_device::PhysicalDeviceInventory> {
  static std::vector<physical_device::PhysicalDeviceInventory> make() {
    physical_device::PhysicalDeviceInventory two;
    two.device_count = 2;
    // The same device twice: the list has to come back with both entries, even though they are
    // equal.
    two.devices = {device(), device()};
    return {two, {}};
  }
};

template <>
struct Samples<physical_device::PhysicalDevicePreflight> {
  static std::vector<physical_device::PhysicalDevicePreflight> make() {
    physical_device::PhysicalDevicePreflight found;
    found.requested_identity_sha256 = std::string(64, 'd');
    found.match_count = 1;
    found.status = "volumes_mounted";
    found.device = device();
    // Copied from the found case, so the requested identity stays: the answer for an absent device
    // still says which one was asked for, and its device member is empty.
    physical_device::PhysicalDevicePreflight none = found;
    none.match_count = 0;
    none.status = "device_not_present";
    none.device.reset();
    return {found, none};
  }
};

combined_scan::EntropyCheckpoint entropy() {
  combined_scan::EntropyCheckpoint e;
  // The number of counters comes from the scan's own constant, so the sample keeps the right
  // length if that changes.
  e.counts.assign(combined_scan::kEntropyCounters, 3);
  e.block_used = 17;
  e.block_offset = 1 << 20;
  e.block_count = 4;
  e.weighted_entropy_sum_bits = 0x401c000000000000;
  // Minimum and maximum are optional. They are set here and absent in the default
  // EntropyCheckpoint, so both forms are covered.
  e.minimum = combined_scan::EntropyPointCheckpoint{0, 1 << 20, 0x3ff0000000000000};
  e.maximum = combined_scan::EntropyPointCheckpoint{2 << 20, 1 << 20, 0x401f000000000000};
  return e;
}

// A scan of 16 MiB stopped after its first 8 MiB chunk. The members are not all made to agree,
// since hash_state() has taken 70 bytes and not 8 MiB; the sample has to survive writing and
// reading, and is no example of a state to resume from.
combined_scan::CombinedCheckpoint checkpoint() {
  combined_scan::CombinedCheckpoint c;
  c.source_path = "/dev/disk4";
  c.source_size_bytes = 16 << 20;
  c.source_anchor_sha256 = std::string(64, 'e');
  c.patterns_hex = combined_scan::marker_patterns_hex();
  c.chunk_size_bytes = 8 << 20;
  c.entropy_block_size_bytes = 1 << 20;
  c.maximum_hits_per_pattern = 100;
  c.collect_signature_candidates = true;
  c.next_offset = 8 << 20;
  c.hash_state = hash_state();
  c.range_sha256 = std::vector<std::string>{std::string(64, 'f')};
  c.entropy = entropy();
  // One list of hits and one limit flag for each pattern. The second pattern has no hits but a
  // reached limit; its empty list must come back as an entry, or the hits would no longer line up
  // with the flags.
  c.pattern_hits = {{4096, 8192}, {}};
  c.pattern_hit_limit_reached = {false, true};
  c.signature_candidates = {{512, file_carve::CarveFormat::mxf}, {1024, file_carve::CarveFormat::prores_frames}};
  c.signature_candidate_limit_reached = true;
  c.next_candidate_offset = 2048;
  return c;
}

template <>
struct Samples<combined_scan::EntropyPointCheckpoint> {
  // The checkpoint returned by entropy() is a temporary. The point is copied out of it within the
  // same expression, so nothing refers to it afterwards.
  static std::vector<combined_scan::EntropyPointCheckpoint> make() { return {*entropy().minimum}; }
};

template <>
struct Samples<combined_scan::EntropyCheckpoint> {
  static std::vector<combined_scan::EntropyCheckpoint> make() { return {entropy(), {}}; }
};

template <>
struct Samples<combined_scan::CombinedCheckpoint> {
  static std::vector<combined_scan::CombinedCheckpoint> make() {
    // range_sha256 is optional: with it gone, the record must read back as having no list, which
    // differs from having an empty one.
    combined_scan::CombinedCheckpoint without_blocks = checkpoint();
    without_blocks.range_sha256.reset();
    return {checkpoint(), without_blocks};
  }
};

template <>
struct Samples<combined_scan::ExtensionHeader> {
  static std::vector<combined_scan::ExtensionHeader> make() {
    return {{2, std::string(64, 'a'), 500, 8 << 20, 16 << 20, hash_state(), {true, false}, 12, 3}, {}};
  }
};

template <>
struct Samples<combined_scan::ExtensionState> {
  static std::vector<combined_scan::ExtensionState> make() {
    // The state holds a whole checkpoint, so its optional members and nested lists cross here one
    // level deeper as well. The second sample drops new_proofs, the optional member of the state
    // itself.
    combined_scan::ExtensionState s{16 << 20, hash_state(), 8 << 20, std::string(64, 'a'), 500, checkpoint(),
                                    std::vector<std::string>{std::string(64, '0')}};
    combined_scan::ExtensionState without_proofs = s;
    without_proofs.new_proofs.reset();
    return {s, without_proofs};
  }
};

template <>
struct Samples<checkpoint::CompletedCheckpointInput> {
  static std::vector<checkpoint::CompletedCheckpointInput> make() {
    // The input comes in two forms that share their first seven members. This one has a single
    // pattern and a flat list of markers; the combined one below has several patterns, a list of
    // hits for each, and a hash length. Each sample leaves the other form's members unset, so the
    // reader has to accept either.
    checkpoint::CompletedCheckpointInput marker{1, "/dev/disk4", 4096, std::string(64, 'a'), 2048, 4096, true};
    marker.pattern_hex = "626d6466";
    marker.maximum_hits = 10;
    marker.markers = std::vector<uint64_t>{0, 2048};
    marker.hit_limit_reached = false;
    checkpoint::CompletedCheckpointInput combined{1, "/dev/disk4", 4096, std::string(64, 'a'), 2048, 4096, true};
    combined.patterns_hex = combined_scan::marker_patterns_hex();
    combined.maximum_hits_per_pattern = 10;
    combined.pattern_hits = std::vector<std::vector<uint64_t>>{{0}, {}};
    combined.pattern_hit_limit_reached = std::vector<bool>{false, false};
    combined.hash_state = resumable_sha256::CompletedHashLength{4096};
    return {marker, combined};
  }
};


exfat::RangeClassification range() {
  // The figures fit together: 10 to 12 inclusive is 3, and that is made up of 1 and 2.
  return {2, 10, 12, 3, 1, 2, exfat::AllocationClassification::mixed};
}

exfat::ExfatVolumeReport exfat_volume() {
  exfat::ExfatVolumeReport v;
  v.volume_index = 1;
  v.discovery_method = "mbr_partition_entry";
  v.volume_offset_bytes = 1 << 20;
  v.partition_offset_matches_source_position = true;
  v.bytes_per_sector = 512;
  v.number_of_fats = 2;
  v.active_fat_index = 1;
  v.percent_in_use = 100;
  // The bitmap and the error are both set so that one sample covers both members; the default
  // volume has neither filled in.
  v.allocation_bitmap = exfat::AllocationBitmapReport{1, 2, 4096, 4000, 4096, 1};
  v.allocation_bitmap_error = "bitmap cut short";
  return v;
}

template <>
struct Samples<exfat::RangeClassification> {
  static std::vector<exfat::RangeClassification> make() { return {range(), {}}; }
};

template <>
struct Samples<exfat::ExfatVolumeReport> {
  static std::vector<exfat::ExfatVolumeReport> make() { return {exfat_volume(), {}}; }
};

template <>
struct Samples<exfat::PartitionDiscoveryReport> {
  static std::vector<exfat::PartitionDiscoveryReport> make() {
    return {{512, true, 1, true, true, false, 2, {0, 1 << 20}, {"GPT ignored: bad CRC"}}};
  }
};

template <>
struct Samples<exfat::RootDirectoryFileEntryReport> {
  static std::vector<exfat::RootDirectoryFileEntryReport> make() {
    exfat::RootDirectoryFileEntryReport f;
    f.entry_state = "deleted_candidate";
    f.file_name = "A001_0101.braw";
    f.braw_file_name_extension = true;
    f.file_attributes = 0x20;
    f.physical_extent_known = true;
    // The extent offsets are filled in together with the flag that says they are known, and
    // initialised data ends at 6000, inside the extent from 4096 to 8192. The default sample has
    // no extent.
    f.physical_extent_start_offset = 4096;
    f.physical_extent_end_offset_exclusive = 8192;
    f.initialized_data_end_offset_exclusive = 6000;
    f.allocation_classification = exfat::AllocationClassification::available_for_allocation;
    f.overlapping_candidate_indices = {0, 3};
    f.overlapping_group_ids = {1};
    return {f, {}};
  }
};

// The section the scan report writes piece by piece, with every kind of member filled in.
exfat::ExfatAnalysisReport exfat_analysis() {
  exfat::ExfatAnalysisReport r;
  r.assessment = "validated exFAT allocation bitmap available for every detected volume";
  r.partition_discovery.volume_probe_offsets = {0, 1 << 20};
  r.volumes = {exfat_volume()};
  r.volume_count = 1;
  r.allocation_bitmap_available_count = 1;
  r.candidate_correlations = {{0, 4096, 8192, range()}, {3, 9000, 9100, {}}};
  r.group_correlations = {{1, 4096, 9100, true, range()}, {2, 0, 1, false, {}}};
  // Reuses the samples of the file entries, with and without extents. This is why their
  // specialisation stands above: C++ requires an explicit specialisation to be declared before its
  // first use.
  r.root_directory_files = Samples<exfat::RootDirectoryFileEntryReport>::make();
  r.summary.allocated_candidates = 1;
  r.limitations = {"root directory only"};
  return r;
}

template <>
struct Samples<exfat::CandidateCorrelation> {
  static std::vector<exfat::CandidateCorrelation> make() { return {{7, 1, 2, range()}, {}}; }
};

template <>
struct Samples<exfat::GroupCorrelation> {
  static std::vector<exfat::GroupCorrelation> make() { return {{7, 1, 2, true, range()}, {}}; }
};

template <>
struct Samples<exfat::ExfatAnalysisReport> {
  static std::vector<exfat::ExfatAnalysisReport> make() { return {exfat_analysis(), {}}; }
};

template <>
struct Samples<DeviceScanExecution> {
  static std::vector<DeviceScanExecution> make() {
    DeviceScanExecution e;
    e.checkpoint_path = "/var/tmp/c.json";
    e.resumed_from_offset = 8 << 20;
    // The timings are optional as a whole, and so is the process usage within them. The default
    // execution has no timings at all.
    DeviceScanTimings t;
    t.single_pass = {0.5, 1.25, 0.75, 0.1, 0.2, 0.3, 0.4, 0.05, 3, 4096, 1 << 30, 2.5};
    // So small that it may be written with an exponent; whichever form is used, the same double
    // has to come back.
    t.frame_validation_seconds = 1e-7;
    t.process = process_guard::ResourceUsage{3.5, 0.25, 1 << 20};
    e.timings = t;
    return {e, {}};
  }
};

template <>
struct Samples<StreamAnalysisSummary> {
  static std::vector<StreamAnalysisSummary> make() {
    StreamAnalysisSummary s{std::string(64, 'a'), 4096, {1 << 20, 4, 7.5, std::nullopt, std::nullopt}};
    // Minimum and maximum are left out of the braces above and set here. The blocks are 1 MiB
    // each, so the maximum at 3 MiB is the last of the 4, and its value lies just under 8, the
    // most that bytes can have in bits of entropy.
    s.entropy.minimum = combined_scan::EntropyPoint{0, 1 << 20, 0.125};
    s.entropy.maximum = combined_scan::EntropyPoint{3 << 20, 1 << 20, 7.999999};
    return {s, {}};
  }
};

template <>
struct Samples<image_scan::MetadataContinuityReport> {
  static std::vector<image_scan::MetadataContinuityReport> make() {
    image_scan::MetadataContinuityReport r;
    r.assessment = "layouts change";
    r.adjacent_layout_change_count = 1;
    r.layout_change_boundaries = {{3, 4, 4096, 8192, std::string(64, 'b'), std::string(64, 'c')}};
    r.limitations = {"only adjacent pairs are compared"};
    return {r, {}};
  }
};

template <>
struct Samples<image_scan::ContainerBoundaryReport> {
  static std::vector<image_scan::ContainerBoundaryReport> make() {
    image_scan::ContainerBoundaryReport r;
    // The mdat figures add up: 4072 + 100000 = 104072. The brand "qt  " ends in two spaces that
    // belong to the four-character code and must not be trimmed. The second boundary has no prefix
    // and so no brand, and its 8984 + 16 gives the 9000 it starts with.
    r.boundaries = {{2, 4096, 4000, image_scan::ContainerPrefixKind::ftyp, "qt  ", 4072, 8, 100000, 104072, true},
                    {5, 9000, 8984, image_scan::ContainerPrefixKind::none, std::nullopt, 8984, 16, 0, 20000, false}};
    r.boundary_count = 2;
    r.ftyp_prefixed_count = 1;
    r.mdat_only_count = 1;
    return {r, {}};
  }
};

template <>
struct Samples<image_scan::ImageGroupingReport> {
  static std::vector<image_scan::ImageGroupingReport> make() {
    image_scan::ImageGroupingReport r;
    r.assessment = "two groups";
    image_scan::RecordingGroup g;
    g.group_id = 1;
    g.start_reason = image_scan::GroupStartReason::validated_container_boundary;
    g.profile = {6144, 3456, 8, 4, 432, 40, 3, std::string(64, 'd')};
    g.physical_layout = image_scan::PhysicalLayout::intervening_bytes_between_validated_frames;
    g.sensor_frames_per_second = 23.976;
    // Differs from the first group in its id and in having no sensor rate, so one list holds both
    // a number and a missing value.
    image_scan::RecordingGroup h = g;
    h.group_id = 2;
    h.sensor_frames_per_second.reset();
    r.groups = {g, h};
    r.group_count = 2;
    r.limitations = {"groups are hypotheses"};
    return {r, {}};
  }
};

template <>
struct Samples<evidence_rebind::CatalogBinding> {
  static std::vector<evidence_rebind::CatalogBinding> make() {
    // The digest is in upper case here, unlike the others: it has to come back as it was given,
    // not folded to lower case.
    return {{2, {4096, "/dev/disk4", std::string(64, 'E'), 4096}}};
  }
};

template <>
struct Samples<extract::ExtractedSound> {
  static std::vector<extract::ExtractedSound> make() {
    extract::ExtractedSound s;
    s.path = "/out/A001.sound";
    s.size_bytes = 65536;
    s.sha256 = std::string(64, '1');
    // Each gap covers 32768 bytes, the second starting in the output where the first ends, and
    // together they fill the 65536 bytes of the file. gaps_left_out counts those that are not in
    // the list.
    s.gaps = {{0, 4096, 32768, 0}, {1, 90000, 32768, 32768}};
    s.gaps_left_out = 1;
    return {s, {}};
  }
};

template <>
struct Samples<extract::ExtractedFrame> {
  static std::vector<extract::ExtractedFrame> make() {
    // This digest is an array of bytes, where ExtractedSound keeps its digest as text, so the
    // round trip also covers the conversion both ways.
    common::Sha256Digest digest;
    digest.fill(0x22);
    return {{digest, 7, 4096, 4080, 90000, 0}};
  }
};

// The layout digest is the one optional member of a profile; with_layout chooses whether it is
// there.
recovery_catalog::ProfileEvidence profile(bool with_layout) {
  recovery_catalog::ProfileEvidence p{6144, 3456, 8, 4, 432, 40, 3, std::nullopt};
  if (with_layout) p.metadata_layout_sha256 = std::string(64, '3');
  return p;
}

template <>
struct Samples<recovery_catalog::GroupingEvidence> {
  static std::vector<recovery_catalog::GroupingEvidence> make() {
    // The sizes follow from each other: 900000 - 4096 = 895904 for the span, less 880000 bytes of
    // frames leaves 15904 between them. Candidates 0 to 9 are the 10 frames.
    recovery_catalog::GroupEvidence g{1, 0, 9, 10, 4096, 900000, 895904, 880000, 15904, 4096,
                                      "first_validated_candidate", "exactly_adjacent_validated_frames",
                                      profile(true)};
    recovery_catalog::GroupEvidence h = g;
    h.group_id = 2;
    h.profile = profile(false);
    return {{2, {g, h}}, {}};
  }
};

template <>
struct Samples<recovery_catalog::ExfatEvidence> {
  static std::vector<recovery_catalog::ExfatEvidence> make() {
    // The first number is the total of those after it, 4 + 3 + 2 + 1 + 0 = 10, and likewise in the
    // groups: 5 = 2 + 3 and 1 = 1 + 0.
    return {{{10, 4, 3, 2, 1, 0}, {{1, "mixed", 5, 2, 3}, {2, "allocated", 1, 1, 0}}}, {}};
  }
};

template <>
struct Samples<recovery_catalog::ProfileSummary> {
  static std::vector<recovery_catalog::ProfileSummary> make() { return {{profile(true), 2, 20, 1 << 30}, {}}; }
};

template <>
struct Samples<recovery_catalog::DurationScenario> {
  static std::vector<recovery_catalog::DurationScenario> make() {
    // 1.0 / 3.0 has no finite decimal form and has to come back as the same double, although the
    // text beside it stops at milliseconds. 12345.678 seconds are 3 hours (10800), 25 minutes
    // (1500) and 45.678 seconds.
    return {{24, 1.0 / 3.0, "00:00:00.333"}, {60, 12345.678, "03:25:45.678"}};
  }
};

braw::FrameScanReport frame_scan() {
  braw::FrameCandidate valid;
  // The offsets form a chain: the sample begins 4 bytes before its marker, at 4092; 256 bytes of
  // metadata lead to the picture at 4348; 90000 bytes of picture end at 94348. The slices fit as
  // well: 4 by 2 gives 8 offsets, and 3456 / 2 rows gives a height of 1728.
  valid.sample_offset = 4092;
  valid.bmdf_marker_offset = 4096;
  valid.metadata_header_size = 256;
  valid.metadata_atom_count = 3;
  valid.metadata_layout_sha256 = braw_builder::repeated_digest(0x44);
  valid.metadata_bytes_sha256 = braw_builder::repeated_digest(0x55);
  valid.sensor_rate = braw::SensorRate{24000, 1001, 23.976023976023978};
  valid.picture_offset = 4348;
  valid.picture_size = 90000;
  valid.candidate_end = 94348;
  // The lowest and the highest value of a byte, so a signed reading of the second would show.
  valid.header_bytes_8_and_9 = std::array<uint8_t, 2>{0, 255};
  valid.picture_encoding_version = 2;
  valid.picture_quantization_index = 7;
  valid.slice_columns = 4;
  valid.slice_rows = 2;
  valid.width = 6144;
  valid.height = 3456;
  valid.slice_height = 1728;
  valid.slice_width_sum = 6144;
  valid.slice_offset_count = 8;
  valid.first_slice_offset = 160;
  valid.last_slice_offset = 80000;
  valid.validated = true;
  valid.checks = {{"metadata_header_size", true, "256 bytes"}, {"picture_magic", true, "\"braw\""}};
  // A candidate that failed at once: it has its marker and the failed check, and what would have
  // been read later stays unset.
  braw::FrameCandidate rejected;
  rejected.bmdf_marker_offset = 4;
  rejected.checks = {{"sample_offset", false, "marker 4 bytes into the source"}};
  braw::FrameScanReport r;
  r.candidates = {valid, rejected};
  // The overlap is the distance from where the second frame starts to where the first ends: 94348
  // - 90000 = 4348.
  r.adjacent_validated_overlaps = {{0, 2, 4092, 94348, 90000, 4348}};
  r.candidate_count = 2;
  r.validated_count = 1;
  r.rejected_count = 1;
  r.maximum_non_overlapping_validated_count = 1;
  r.adjacent_validated_overlap_count = 1;
  r.candidate_limit_reached = true;
  return r;
}

braw::PictureScanReport picture_scan() {
  braw::PictureCandidate complete;
  complete.picture_offset = 4348;
  complete.picture_size = 90000;
  complete.picture_end_offset_exclusive = 94348;
  complete.header_bytes_8_and_9 = std::array<uint8_t, 2>{1, 2};
  complete.slice_columns = 4;
  complete.slice_rows = 2;
  complete.width = 6144;
  complete.height = 3456;
  complete.slice_height = 1728;
  complete.slice_width_sum = 6144;
  complete.slice_offset_count = 8;
  complete.first_slice_offset = 160;
  complete.last_slice_offset = 80000;
  complete.status = braw::PictureStatus::validated_complete;
  complete.matching_validated_frame_candidate_indices = {0, 5};
  complete.checks = {{"picture_size", true, "90000 bytes"}};
  // Cut off by the end of its declared region: just the offset and the status are known, so the
  // optional members are written as absent.
  braw::PictureCandidate cut;
  cut.picture_offset = 1 << 30;
  cut.status = braw::PictureStatus::truncated_declared_region;
  braw::PictureScanReport r;
  r.candidates = {complete, cut};
  r.limitations = {"pictures without a frame header carry no sensor rate"};
  r.assessment = "one complete picture";
  r.candidate_count = 2;
  r.validated_complete_count = 1;
  r.truncated_declared_region_count = 1;
  r.validated_with_full_frame_count = 1;
  return r;
}

// A card's worth of candidates in miniature: enough that the candidates are written a batch at
// a time on several threads, each differing from its neighbours (offsets, a wording that needs
// escaping, a stale candidate that kept only its marker), so a batch out of place shows.
braw::FrameScanReport long_frame_scan() {
  const braw::FrameScanReport one = frame_scan();
  braw::FrameScanReport r = one;
  // The overlaps, limits and remaining totals are kept from the short report; the candidates are
  // replaced, and candidate_count is set again once they are in place.
  r.candidates.clear();
  for (uint64_t i = 0; i < 700; ++i) {
    // Every third candidate, from index 2 on, is the rejected one, so full and nearly empty
    // records alternate within a batch.
    braw::FrameCandidate c = one.candidates[i % 3 == 2 ? 1 : 0];
    c.bmdf_marker_offset = 4096 + i * 90000;
    // Replaces the checks of every fifth candidate. The detail holds quotes and a backslash, which
    // need escaping, and the index, which tells the candidates apart.
    if (i % 5 == 0) c.checks = {{"picture_magic", false, "\"br\\ax\" at " + std::to_string(i)}};
    r.candidates.push_back(c);
  }
  r.candidate_count = r.candidates.size();
  return r;
}

template <>
struct Samples<braw::FrameScanReport> {
  static std::vector<braw::FrameScanReport> make() { return {frame_scan(), {}, long_frame_scan()}; }
};

braw::PictureScanReport long_picture_scan() {
  const braw::PictureScanReport one = picture_scan();
  braw::PictureScanReport r = one;
  r.candidates.clear();
  for (uint64_t i = 0; i < 700; ++i) {
    // Every fourth picture is the truncated one. Those indices are odd and the multiples of 6
    // below are even, so the extra match is added to complete pictures alone, which makes their
    // lists differ in length.
    braw::PictureCandidate c = one.candidates[i % 4 == 3 ? 1 : 0];
    c.picture_offset = 4348 + i * 90000;
    if (i % 6 == 0) c.matching_validated_frame_candidate_indices.push_back(i);
    r.candidates.push_back(c);
  }
  r.candidate_count = r.candidates.size();
  return r;
}

template <>
struct Samples<braw::PictureScanReport> {
  static std::vector<braw::PictureScanReport> make() { return {picture_scan(), {}, long_picture_scan()}; }
};

template <>
struct Samples<DeviceScanOutput> {
  static std::vector<DeviceScanOutput> make() {
    DeviceScanOutput r;
    r.validation_checks_path = "/out/checks.jsonl";
    r.source = {"/dev/disk4", 16 << 20, "read-only", false};
    // Worked out by the scan's own function from the size given to r.source, so the two have to be
    // changed together.
    r.geometry = device_scan_geometry(16 << 20, 512);
    r.exfat_allocation = exfat_analysis();
    r.frame_scan = frame_scan();
    r.picture_scan = picture_scan();
    r.grouping.assessment = "one group";
    return {r, {}};
  }
};

template <>
struct Samples<sample_table::SampleTableReport> {
  static std::vector<sample_table::SampleTableReport> make() {
    // A track of two frames in one chunk: 2 * 1001 = 2002 ticks, at 24000 a second. In a QuickTime
    // sample table a default size of 0 means that sizes are listed sample by sample, so the chunk
    // has no common size but a total, 2 * 90000 = 180000, and the second sample lies at 4096 +
    // 90000 = 94096.
    sample_table::TrackSampleTable video;
    video.track_atom_offset = 1024;
    video.handler_type = "vide";
    video.sample_entries = {"braw"};
    video.is_braw_video = true;
    video.declared_sample_count = 2;
    video.declared_default_sample_size = 0;
    video.chunk_count = 1;
    video.media_timescale = 24000;
    video.media_duration = 2002;
    video.media_duration_seconds = 2002.0 / 24000.0;
    video.timing_sample_count = 2;
    video.timing_duration = 2002;
    video.timing_runs = {{2, 1001}};
    video.compact_chunks = {{0, 4096, 0, 2, 1, std::nullopt, 180000}};
    video.normalized_sample_count = 2;
    video.samples_outside_mdat = 1;
    video.samples = {{0, 4096, 0, 90000, 1}, {1, 94096, 0, 90000, 1}};
    sample_table::TrackSampleTable sound;
    sound.track_atom_offset = 9000;
    sound.handler_type = "soun";
    // The second entry holds a backslash as an ordinary character, not a zero byte, so the writer
    // has to escape it and the reader must give back the same text.
    sound.sample_entries = {"lpcm", "\\x00abc"};
    sound.audio_sample_entry_version = 2;
    sound.audio_channel_count = 2;
    sound.audio_legacy_sample_size_bits = 16;
    sound.audio_sample_size_bits = 24;
    sound.audio_sample_rate_hz = 48000;
    sound.audio_sample_entry_bytes_per_sample_field = 3;
    // 24 bits are 3 bytes, and two channels make 6 a frame. The chunk below therefore has a common
    // size of 6 and no total, the reverse of the video chunk. No list of samples is given for this
    // track.
    sound.audio_sample_entry_bytes_per_frame = 6;
    sound.compact_chunks = {{0, 200000, 0, 2002, 1, 6, std::nullopt}};
    sample_table::SampleTableReport r;
    r.tracks = {video, sound};
    // An issue with a byte range and one without, since not every problem has a place in the file.
    r.issues = {{9000, 9100, "stts entry count exceeds the payload"}, {std::nullopt, std::nullopt, "no moov"}};
    r.total_indexed_samples = 2;
    r.braw_video_indexed_samples = 2;
    r.sample_limit_reached = true;
    return {r, {}};
  }
};

template <>
struct Samples<sample_table::BrawIndexCorrelation> {
  static std::vector<sample_table::BrawIndexCorrelation> make() {
    // The offset delta is signed, and a negative one is used so that the sign has to survive. The
    // default sample leaves the optional members absent.
    return {{2, 1, 1, 0, 3, 1, -4096, 1, false, false}, {}};
  }
};

template <>
struct Samples<extract::ReportValidation> {
  static std::vector<extract::ReportValidation> make() { return {{3, 12, 10, 9, 1, 0, true, false}}; }
};

template <>
struct Samples<extract::ReportOutput> {
  static std::vector<extract::ReportOutput> make() {
    // The file size is the sum of the last two members: 1000000 + 48576 = 1048576, which is 1 <<
    // 20.
    return {{"/out/group-1.framepack", "frame_pack", 1 << 20, std::string(64, '6'), 1000000, 48576}};
  }
};

// Empty, because the samples come from Samples<T>; googletest needs a class template to hang a
// typed test on.
template <typename T>
class DocumentRecord : public testing::Test {};

using Records = testing::Types<
    resumable_sha256::Sha256State, resumable_sha256::CompletedHashLength, source::ScanBlocks,
    source::ScanBlockVerification, process_guard::ResourceUsage, physical_device::PhysicalVolumeDescriptor,
    physical_device::PhysicalDeviceDescriptor, physical_device::PhysicalDeviceSafety,
    physical_device::PhysicalDeviceInventory, physical_device::PhysicalDevicePreflight,
    combined_scan::EntropyPointCheckpoint, combined_scan::EntropyCheckpoint, combined_scan::CombinedCheckpoint,
    combined_scan::ExtensionHeader, combined_scan::ExtensionState, checkpoint::CompletedCheckpointInput,
    exfat::PartitionDiscoveryReport, exfat::RangeClassification, exfat::AllocationBitmapReport,
    exfat::ExfatVolumeReport, exfat::RootDirectoryFileEntryReport, exfat::RootDirectoryFileSummary,
    exfat::CorrelationSummary, exfat::CandidateCorrelation, exfat::GroupCorrelation, exfat::ExfatAnalysisReport,
    DeviceScanExecution, DeviceScanSource, DeviceScanSafety, DeviceScanGeometry,
    StreamAnalysisSummary, image_scan::MetadataContinuityReport, image_scan::ContainerBoundaryReport,
    image_scan::ImageGroupingReport, evidence_rebind::CatalogBinding, evidence_rebind::RebindingReceipt,
    extract::ReportCatalog, extract::ExtractedFrame, extract::ExtractedSound,
    recovery_catalog::SourceEvidence, recovery_catalog::StreamEvidence, recovery_catalog::GroupingEvidence,
    recovery_catalog::ExfatEvidence, recovery_catalog::ProfileSummary, recovery_catalog::DurationScenario,
    recovery_catalog::CatalogReportProvenance, recovery_catalog::CatalogSource, recovery_catalog::FrameSummary,
    recovery_catalog::GroupSummary, braw::FrameScanReport, braw::PictureScanReport, DeviceScanOutput,
    sample_table::SampleTableReport, sample_table::BrawIndexCorrelation, extract::ReportValidation,
    extract::ReportOutput>;
// A record is tested by being named in Records; a Samples specialisation alone does nothing. A
// type listed without one is tested with its defaults.
TYPED_TEST_SUITE(DocumentRecord, Records);

TYPED_TEST(DocumentRecord, ReadsBackAsWritten) {
  // The samples of one type run in a single test, so a failure names the record type and not which
  // sample it was.
  for (const TypeParam& sample : Samples<TypeParam>::make()) test_support::expect_json_round_trip(sample);
}

// Records a document gives under a declaration of their own: a check in a validation-check
// line, and the extraction report's audit of the checkpoint (which leaves out its markers).
TEST(DocumentRecordForm, ReadsBackAsWritten) {
  test_support::expect_json_round_trip(std::vector<braw::ValidationCheck>{{"picture_magic", false, "\"brax\""}, {}},
                                       braw::kCheckLineOrder);
  // The empty braces are the markers. This declaration leaves them out of the text, so any markers
  // given here would be lost on the way and the record read back would not be equal.
  checkpoint::CompletedMarkerCheckpoint audit{"/var/tmp/c.json", "/dev/disk4", std::string(64, '7'), "626d6466", {},
                                              9, 1 << 30, 8 << 20, 1000, 1, true, false};
  test_support::expect_json_round_trip(audit, extract::kCheckpointAudit);
  // A round trip passes with the keys in any order, so the order of this form, detail before name
  // before passed, is checked on the text itself. The newline is a separate literal because a raw
  // string would keep the backslash and the n as they stand.
  EXPECT_EQ(json::write_compact(json::to_json(std::vector<braw::ValidationCheck>{{"n", true, "d"}},
                                              braw::kCheckLineOrder)),
            R"([{"detail":"d","name":"n","passed":true}])" "\n");
}

}  // namespace document_records_cases
}  // namespace
