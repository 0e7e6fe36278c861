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
#include "common/json_record.h"
#include "engine/filesystems/exfat_analysis.h"
#include "engine/braw/braw.h"
#include "engine/scan/combined_scan.h"
#include "engine/scan/continuity.h"
#include "engine/scan/recording_groups.h"
#include "engine/sources/process_guard.h"

// Default of schema_version in DeviceScanOutput. It is separate from the progress record's own
// version, which is 1.
inline constexpr uint32_t kDeviceScanReportSchemaVersion = 5;
inline constexpr std::string_view kDeviceScanReportLabel = "device scan report";
// This text and the ones below are values inside the document, so rewording one changes what
// readers of the report receive. They are views of static text; the records copy them into strings
// of their own.
inline constexpr std::string_view kDeviceScanPurpose =
    "emergency read-only BRAW discovery on an unmounted physical source without a forensic image";
inline constexpr std::string_view kDeviceScanSourceKind = "unmounted_physical_device";
// Close to the progress phase name of the single pass but not equal to it: this one has the prefix
// "checkpointed_". The two cannot be compared with each other.
inline constexpr std::string_view kMarkerScanMode = "checkpointed_single_pass_hash_markers_and_signatures";
// Used for the source section and shown as "Open mode" in the text summary. The safety section has
// a member with the same key but a different text.
inline constexpr std::string_view kDirectDeviceOpenMode = "read-only direct device";

// The single pass's own timings, copied from its analysis; they cover this run only.
struct SinglePassTimings {
  // single_pass_timings fills these fields by position, so their order is part of its contract. A
  // field added in the middle shifts each value after it unless the initializer there changes in
  // the same place.
  double resume_verification_seconds = 0;
  double read_seconds = 0;
  double source_hash_seconds = 0;
  double block_hash_seconds = 0;
  double entropy_seconds = 0;
  double marker_search_seconds = 0;
  double signature_seconds = 0;
  double checkpoint_seconds = 0;
  // The saves and the two byte counts are integers among the seconds. Brace initialization refuses
  // to narrow a double into them, so a shift across one of these fields fails to compile, while a
  // shift among the seconds does not.
  uint64_t checkpoint_saves = 0;
  uint64_t checkpoint_bytes_written = 0;
  // Bytes this run read, which after a resume need not equal the bytes_read of the stream analysis
  // section.
  uint64_t bytes_read = 0;
  // Copied from the analysis as measured, not added up from the parts above, so the parts need not
  // sum to it.
  double total_seconds = 0;

  // Compares the seconds exactly, without a tolerance. Two runs over the same source with equal
  // findings will normally still differ here.
  friend bool operator==(const SinglePassTimings&, const SinglePassTimings&) = default;
};

// The record descriptions in this header share one pattern. The tag argument carries only the
// type, which selects the overload. R depends on N, so the member pointers are looked up when the
// template is instantiated and not when the header is parsed.
template <int N = 0>
constexpr auto json_record(json::tag<SinglePassTimings>) {
  using R = json::declared<SinglePassTimings, N>;
  // Keys are spelled out apart from the field names, so renaming a field leaves the document
  // unchanged while editing a string changes it. The order of this list is the order in the
  // document, whatever the order of the fields in the struct.
  return json::record<R>("SinglePassTimings",
                         json::required("resume_verification_seconds", &R::resume_verification_seconds),
                         json::required("read_seconds", &R::read_seconds),
                         json::required("source_hash_seconds", &R::source_hash_seconds),
                         json::required("block_hash_seconds", &R::block_hash_seconds),
                         json::required("entropy_seconds", &R::entropy_seconds),
                         json::required("marker_search_seconds", &R::marker_search_seconds),
                         json::required("signature_seconds", &R::signature_seconds),
                         json::required("checkpoint_seconds", &R::checkpoint_seconds),
                         json::required("checkpoint_saves", &R::checkpoint_saves),
                         json::required("checkpoint_bytes_written", &R::checkpoint_bytes_written),
                         json::required("bytes_read", &R::bytes_read),
                         json::required("total_seconds", &R::total_seconds));
}

SinglePassTimings single_pass_timings(const analysis::MultiPatternStreamAnalysis& analysis);

// Durations of the stages of one run, with the single pass broken down further in its own record.
// The whole is optional in DeviceScanExecution, so a report can be complete without it.
struct DeviceScanTimings {
  SinglePassTimings single_pass;
  double frame_validation_seconds = 0;
  double picture_validation_seconds = 0;
  double boundaries_and_grouping_seconds = 0;
  double allocation_analysis_seconds = 0;
  // Ends before the report because a number stored inside the document cannot include the time
  // spent writing that document.
  double total_before_report_seconds = 0;
  std::optional<process_guard::ResourceUsage> process;  // null when it could not be read

  friend bool operator==(const DeviceScanTimings&, const DeviceScanTimings&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<DeviceScanTimings>) {
  using R = json::declared<DeviceScanTimings, N>;
  // Uses an optional entry for the process usage: the key stays in the document with null as its
  // value, so readers can count on finding it.
  return json::record<R>("DeviceScanTimings",
                         json::required("single_pass", &R::single_pass),
                         json::required("frame_validation_seconds", &R::frame_validation_seconds),
                         json::required("picture_validation_seconds", &R::picture_validation_seconds),
                         json::required("boundaries_and_grouping_seconds", &R::boundaries_and_grouping_seconds),
                         json::required("allocation_analysis_seconds", &R::allocation_analysis_seconds),
                         json::required("total_before_report_seconds", &R::total_before_report_seconds),
                         json::optional("process", &R::process));
}

// How the marker scan was run: its mode, its checkpoint, and the offsets where it started and
// ended. Together the offsets show which part of the source this run covered itself and which part
// came from an earlier run.
struct DeviceScanExecution {
  std::string marker_scan_mode = std::string(kMarkerScanMode);
  // Because it is unresolved, a relative path has meaning only together with the working directory
  // of the command that wrote the report.
  std::optional<std::string> checkpoint_path;  // as given, not resolved
  uint64_t resumed_from_offset = 0;
  uint64_t final_marker_scan_offset = 0;
  std::optional<DeviceScanTimings> timings;  // no key at all when absent

  friend bool operator==(const DeviceScanExecution&, const DeviceScanExecution&) = default;
};

// The two optional fields are treated differently on purpose of the format: an absent checkpoint
// path is written as null, while absent timings leave no trace. Changing one kind to the other
// changes the set of keys that readers see.
template <int N = 0>
constexpr auto json_record(json::tag<DeviceScanExecution>) {
  using R = json::declared<DeviceScanExecution, N>;
  return json::record<R>("DeviceScanExecution",
                         json::required("marker_scan_mode", &R::marker_scan_mode),
                         json::optional("checkpoint_path", &R::checkpoint_path),
                         json::required("resumed_from_offset", &R::resumed_from_offset),
                         json::required("final_marker_scan_offset", &R::final_marker_scan_offset),
                         json::omittable("timings", &R::timings));
}

// Identifies what was scanned. A default value already describes a direct device, so the path and
// the size are what has to be filled in.
struct DeviceScanSource {
  std::string path;  // as given
  // In bytes, and the exact figure; the text summary prints it together with a rounded form for
  // people.
  uint64_t size_bytes = 0;
  std::string source_open_mode = std::string(kDirectDeviceOpenMode);
  // False fits the fixed source kind of the report, an unmounted physical device.
  bool is_regular_file = false;

  friend bool operator==(const DeviceScanSource&, const DeviceScanSource&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<DeviceScanSource>) {
  using R = json::declared<DeviceScanSource, N>;
  return json::record<R>("DeviceScanSource",
                         json::required("path", &R::path),
                         json::required("size_bytes", &R::size_bytes),
                         json::required("source_open_mode", &R::source_open_mode),
                         json::required("is_regular_file", &R::is_regular_file));
}

// Constant for the device scan: the command insists on both acknowledgements.
struct DeviceScanSafety {
  // The values come from these initializers and not from a measurement at run time. A
  // default-constructed object is already the full statement that the report makes, and assigning
  // other values would make it disagree with the command's own conditions.
  bool source_mutation_api_exposed = false;
  std::string source_open_mode = "read-only operating-system handle";
  // Describes the kind of handle, whereas the member of the same name in DeviceScanSource names
  // the way the device was opened. Both are written, each within its own section.
  bool forensic_image_available = false;
  bool caller_acknowledged_no_image = true;
  bool caller_acknowledged_source_unmounted = true;
  // The progress record has a flag of the same name and the same default, so the two documents
  // agree while neither is changed.
  bool output_media_created = false;
  std::string warning = "direct scanning is a fallback; a verified forensic image remains preferred";

  friend bool operator==(const DeviceScanSafety&, const DeviceScanSafety&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<DeviceScanSafety>) {
  using R = json::declared<DeviceScanSafety, N>;
  return json::record<R>("DeviceScanSafety",
                         json::required("source_mutation_api_exposed", &R::source_mutation_api_exposed),
                         json::required("source_open_mode", &R::source_open_mode),
                         json::required("forensic_image_available", &R::forensic_image_available),
                         json::required("caller_acknowledged_no_image", &R::caller_acknowledged_no_image),
                         json::required("caller_acknowledged_source_unmounted", &R::caller_acknowledged_source_unmounted),
                         json::required("output_media_created", &R::output_media_created),
                         json::required("warning", &R::warning));
}

// When the sector size is not 0, complete sectors x sector size + trailing bytes gives back the
// size of the source exactly, and the flag is true just when the trailing bytes are 0.
struct DeviceScanGeometry {
  uint64_t logical_sector_size_bytes = 0;
  uint64_t complete_logical_sectors = 0;
  uint64_t trailing_partial_sector_bytes = 0;
  // Starts as true and keeps that value when the sector size is 0. The flag therefore means
  // something only together with a sector size other than 0.
  bool source_size_is_sector_aligned = true;

  friend bool operator==(const DeviceScanGeometry&, const DeviceScanGeometry&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<DeviceScanGeometry>) {
  using R = json::declared<DeviceScanGeometry, N>;
  return json::record<R>("DeviceScanGeometry",
                         json::required("logical_sector_size_bytes", &R::logical_sector_size_bytes),
                         json::required("complete_logical_sectors", &R::complete_logical_sectors),
                         json::required("trailing_partial_sector_bytes", &R::trailing_partial_sector_bytes),
                         json::required("source_size_is_sector_aligned", &R::source_size_is_sector_aligned));
}

DeviceScanGeometry device_scan_geometry(uint64_t size_bytes, uint64_t sector_size_bytes);

// Condenses the entropy measurement to a mean and its two extreme points. The values for single
// blocks are not kept, which is why the section stays the same size for a large source.
struct EntropySummary {
  uint64_t block_size = 0;
  uint64_t block_count = 0;
  double weighted_mean_bits_per_byte = 0;
  // An empty point is written as null, so it stays distinct from a point whose entropy is really
  // 0. The mean has no such mark: it reads 0 when nothing was measured.
  std::optional<combined_scan::EntropyPoint> minimum;
  std::optional<combined_scan::EntropyPoint> maximum;

  friend bool operator==(const EntropySummary&, const EntropySummary&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<EntropySummary>) {
  using R = json::declared<EntropySummary, N>;
  return json::record<R>("EntropySummary",
                         json::required("block_size", &R::block_size),
                         json::required("block_count", &R::block_count),
                         json::required("weighted_mean_bits_per_byte", &R::weighted_mean_bits_per_byte),
                         json::optional("minimum", &R::minimum),
                         json::optional("maximum", &R::maximum));
}

// The digest and the entropy figures of the whole stream. stream_analysis_summary fills it, and
// stream_analysis_json can write it alone, apart from the full report.
struct StreamAnalysisSummary {
  std::string sha256;
  uint64_t bytes_read = 0;  // what the digest covers: the whole source, also when resumed
  EntropySummary entropy;

  friend bool operator==(const StreamAnalysisSummary&, const StreamAnalysisSummary&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<StreamAnalysisSummary>) {
  using R = json::declared<StreamAnalysisSummary, N>;
  return json::record<R>("StreamAnalysisSummary",
                         json::required("sha256", &R::sha256),
                         json::required("bytes_read", &R::bytes_read),
                         json::required("entropy", &R::entropy));
}

// Copies what it needs, so the summary stays valid after the analysis is gone.
StreamAnalysisSummary stream_analysis_summary(const analysis::MultiPatternStreamAnalysis& analysis);
// The "stream_analysis" section (small: its size does not grow with the source).
json::Value stream_analysis_json(const StreamAnalysisSummary& summary);

// The root of the document. The small sections have usable defaults, but the scan results have to
// be moved or copied in before the report means anything. Each section is held by value, so
// copying a report copies its candidates too; the functions here take it by const reference for
// that reason as well.
struct DeviceScanOutput {
  // Stands ahead of the schema version in the document. The entry is required, so the key is
  // written even when the path was never set, with an empty string as its value.
  std::string validation_checks_path;
  uint32_t schema_version = kDeviceScanReportSchemaVersion;
  std::string purpose = std::string(kDeviceScanPurpose);
  std::string source_kind = std::string(kDeviceScanSourceKind);
  DeviceScanExecution execution;
  DeviceScanSource source;
  DeviceScanSafety safety;
  DeviceScanGeometry geometry;
  // Also present when no exFAT volume was found; volume_count is then 0 and the assessment carries
  // the outcome.
  exfat::ExfatAnalysisReport exfat_allocation;
  StreamAnalysisSummary stream_analysis;
  // Frames and pictures are counted in separate reports, because a picture can be complete without
  // a full frame around it. Adding the two totals would count some finds twice.
  braw::FrameScanReport frame_scan;
  braw::PictureScanReport picture_scan;
  image_scan::MetadataContinuityReport metadata_continuity;
  image_scan::ContainerBoundaryReport container_boundaries;
  image_scan::ImageGroupingReport grouping;

  // Covers every section, the timings included, so it tests for an identical document and not for
  // equal findings. It compiles only while each section type has a comparison of its own.
  friend bool operator==(const DeviceScanOutput&, const DeviceScanOutput&) = default;
};

// The exFAT section is the allocation analysis's own record, written from it piece by piece.
// The report grows with the media: it is written into a stream writer, never as a tree.
template <int N = 0>
constexpr auto json_record(json::tag<DeviceScanOutput>) {
  using R = json::declared<DeviceScanOutput, N>;
  // No entry here is optional or omittable, so each top-level key appears in every report. Values
  // that can be null or missing occur only deeper down, such as the timings within the execution
  // section.
  return json::record<R>("DeviceScanOutput",
                         json::required("validation_checks_path", &R::validation_checks_path),
                         json::required("schema_version", &R::schema_version),
                         json::required("purpose", &R::purpose), json::required("source_kind", &R::source_kind),
                         json::required("execution", &R::execution), json::required("source", &R::source),
                         json::required("safety", &R::safety), json::required("geometry", &R::geometry),
                         json::required("exfat_allocation", &R::exfat_allocation),
                         json::required("stream_analysis", &R::stream_analysis),
                         json::required("frame_scan", &R::frame_scan),
                         json::required("picture_scan", &R::picture_scan),
                         json::required("metadata_continuity", &R::metadata_continuity),
                         json::required("container_boundaries", &R::container_boundaries),
                         json::required("grouping", &R::grouping));
}

// The document, members in the order written.
json::Value to_json(const DeviceScanOutput& report);

// The text summary printed with "--format text", every line ending in a line feed.
std::string print_device_scan(const DeviceScanOutput& report);

// These names match the list at the end of device_scan_report.cpp one for one. A new record type
// belongs in both lists: declared here for the files that include this header, instantiated there
// once.
JSON_RECORD_EXTERN(SinglePassTimings)
JSON_RECORD_EXTERN(DeviceScanTimings)
JSON_RECORD_EXTERN(DeviceScanExecution)
JSON_RECORD_EXTERN(DeviceScanSource)
JSON_RECORD_EXTERN(DeviceScanSafety)
JSON_RECORD_EXTERN(DeviceScanGeometry)
JSON_RECORD_EXTERN(EntropySummary)
JSON_RECORD_EXTERN(StreamAnalysisSummary)
JSON_RECORD_EXTERN(DeviceScanOutput)
