// The device scan report: the one durable result of a device scan, what was read and how,
// what the single pass measured, every frame and picture candidate with its checks, the
// recording groups, the container boundaries, the metadata continuity and the exFAT
// allocation state. The supervising helper and the recovery-group catalog read it, so its
// members and their order are fixed.
//
// The record owns every section; building it and writing it run on the command's thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/json.h"
#include "engine/scan/braw.h"
#include "engine/scan/combined_scan.h"
#include "engine/scan/continuity.h"
#include "engine/scan/recording_groups.h"
#include "engine/sources/process_guard.h"

inline constexpr uint32_t kDeviceScanReportSchemaVersion = 5;
inline constexpr std::string_view kDeviceScanReportLabel = "device scan report";
inline constexpr std::string_view kDeviceScanPurpose =
    "emergency read-only BRAW discovery on an unmounted physical source without a forensic image";
inline constexpr std::string_view kDeviceScanSourceKind = "unmounted_physical_device";
inline constexpr std::string_view kMarkerScanMode = "checkpointed_single_pass_hash_markers_and_signatures";
inline constexpr std::string_view kDirectDeviceOpenMode = "read-only direct device";

// The single pass's own timings, copied from its analysis; they cover this run only.
struct SinglePassTimings {
  double resume_verification_seconds = 0;
  double read_seconds = 0;
  double source_hash_seconds = 0;
  double block_hash_seconds = 0;
  double entropy_seconds = 0;
  double marker_search_seconds = 0;
  double signature_seconds = 0;
  double checkpoint_seconds = 0;
  uint64_t checkpoint_saves = 0;
  uint64_t checkpoint_bytes_written = 0;
  uint64_t bytes_read = 0;
  double total_seconds = 0;
};

SinglePassTimings single_pass_timings(const analysis::MultiPatternStreamAnalysis& analysis);

struct DeviceScanTimings {
  SinglePassTimings single_pass;
  double frame_validation_seconds = 0;
  double picture_validation_seconds = 0;
  double boundaries_and_grouping_seconds = 0;
  double allocation_analysis_seconds = 0;
  double total_before_report_seconds = 0;
  std::optional<process_guard::ResourceUsage> process;  // null when it could not be read
};

struct DeviceScanExecution {
  std::string marker_scan_mode = std::string(kMarkerScanMode);
  std::optional<std::string> checkpoint_path;  // as given, not resolved
  uint64_t resumed_from_offset = 0;
  uint64_t final_marker_scan_offset = 0;
  std::optional<DeviceScanTimings> timings;  // no key at all when absent
};

struct DeviceScanSource {
  std::string path;  // as given
  uint64_t size_bytes = 0;
  std::string source_open_mode = std::string(kDirectDeviceOpenMode);
  bool is_regular_file = false;
};

// Constant for the device scan: the command insists on both acknowledgements.
struct DeviceScanSafety {
  bool source_mutation_api_exposed = false;
  std::string source_open_mode = "read-only operating-system handle";
  bool forensic_image_available = false;
  bool caller_acknowledged_no_image = true;
  bool caller_acknowledged_source_unmounted = true;
  bool output_media_created = false;
  std::string warning = "direct scanning is a fallback; a verified forensic image remains preferred";
};

struct DeviceScanGeometry {
  uint64_t logical_sector_size_bytes = 0;
  uint64_t complete_logical_sectors = 0;
  uint64_t trailing_partial_sector_bytes = 0;
  bool source_size_is_sector_aligned = true;
};

DeviceScanGeometry device_scan_geometry(uint64_t size_bytes, uint64_t sector_size_bytes);

struct EntropySummary {
  uint64_t block_size = 0;
  uint64_t block_count = 0;
  double weighted_mean_bits_per_byte = 0;
  std::optional<combined_scan::EntropyPoint> minimum;
  std::optional<combined_scan::EntropyPoint> maximum;
};

struct StreamAnalysisSummary {
  std::string sha256;
  uint64_t bytes_read = 0;  // what the digest covers: the whole source, also when resumed
  EntropySummary entropy;
};

StreamAnalysisSummary stream_analysis_summary(const analysis::MultiPatternStreamAnalysis& analysis);
// The "stream_analysis" section (small: its size does not grow with the source).
json::Value stream_analysis_json(const StreamAnalysisSummary& summary);

struct DeviceScanOutput {
  std::string validation_checks_path;
  uint32_t schema_version = kDeviceScanReportSchemaVersion;
  std::string purpose = std::string(kDeviceScanPurpose);
  std::string source_kind = std::string(kDeviceScanSourceKind);
  DeviceScanExecution execution;
  DeviceScanSource source;
  DeviceScanSafety safety;
  DeviceScanGeometry geometry;
  json::Value exfat_allocation = json::Value::object();
  StreamAnalysisSummary stream_analysis;
  braw::FrameScanReport frame_scan;
  braw::PictureScanReport picture_scan;
  image_scan::MetadataContinuityReport metadata_continuity;
  image_scan::ContainerBoundaryReport container_boundaries;
  image_scan::ImageGroupingReport grouping;
};

// The document, members in the order written.
json::Value to_json(const DeviceScanOutput& report);

// The text summary printed with "--format text", every line ending in a line feed.
std::string print_device_scan(const DeviceScanOutput& report);
