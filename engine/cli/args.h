// The typed argument records of the engine's subcommands and `Command`, the one parsed
// subcommand of a run. Each record's field names are the identifiers of its options, in the
// order its subcommand defines them; an arm reads only its own record, never the raw
// command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/cli/value_parsers.h"

namespace cli {

struct ProbeBrawProfileArgs {
  std::string file;
  OutputFormat format = OutputFormat::text;
  // The defaulted comparison covers the members in declaration order, so a member added later
  // takes part without further work, provided its type has an equality of its own. The other
  // records follow the same pattern.
  friend bool operator==(const ProbeBrawProfileArgs&, const ProbeBrawProfileArgs&) = default;
};

struct ScanDeviceArgs {
  std::string device;
  // The zeros in these records are initial values that keep a fresh record determinate; they do
  // not show the default or the range of an option. A plain number also cannot record that nothing
  // was given.
  uint64_t device_size = 0;
  std::string report;
  std::string checkpoint;
  std::optional<std::string> extend_checkpoint;
  std::optional<std::string> progress;
  std::optional<std::string> signature_candidates;
  std::optional<uint32_t> expected_parent_pid;
  uint64_t max_candidates = 0;
  uint64_t chunk_size = 0;
  uint64_t entropy_block_size = 0;
  uint64_t sector_size = 0;
  uint64_t max_frame_gap = 0;
  // Acknowledgements start false, here and in the records below, so a record grants none until
  // something sets it.
  bool acknowledge_no_image = false;
  bool acknowledge_source_unmounted = false;
  OutputFormat format = OutputFormat::text;
  friend bool operator==(const ScanDeviceArgs&, const ScanDeviceArgs&) = default;
};

struct CatalogFilesArgs {
  std::string source;
  // Optional, unlike the size in `ScanDeviceArgs`: absent and 0 are different states and compare
  // unequal, so test for a value before reading it.
  std::optional<uint64_t> device_size;
  std::string report;
  uint64_t sector_size = 0;
  bool acknowledge_source_unmounted = false;
  std::optional<std::string> read_check;
  OutputFormat format = OutputFormat::text;
  friend bool operator==(const CatalogFilesArgs&, const CatalogFilesArgs&) = default;
};

struct ExtractFileArgs {
  std::string source;
  std::optional<uint64_t> device_size;
  std::string catalog;
  // Repeats and order survive: 7, 3, 7 stays three entries, and a record with 3, 7 is not equal to
  // one with 7, 3.
  std::vector<uint64_t> file_id;  // at least one, in command-line order
  std::string output_root;
  std::string report;
  uint64_t sector_size = 0;
  bool acknowledge_source_unmounted = false;
  OutputFormat format = OutputFormat::text;
  friend bool operator==(const ExtractFileArgs&, const ExtractFileArgs&) = default;
};

struct CarveFilesArgs {
  std::string source;
  std::optional<uint64_t> device_size;
  std::string report;
  std::optional<std::string> catalog;
  std::optional<std::string> signature_candidates;
  std::optional<std::string> progress;
  uint64_t chunk_size = 0;
  uint64_t sector_size = 0;
  bool acknowledge_source_unmounted = false;
  OutputFormat format = OutputFormat::text;
  friend bool operator==(const CarveFilesArgs&, const CarveFilesArgs&) = default;
};

// Has the shape of `ExtractFileArgs`, with `carve_report` and `carve_id` in place of `catalog` and
// `file_id`. Both kinds of id are uint64_t, so only the member and record names keep them apart;
// the compiler accepts one for the other.
struct ExtractCarvedArgs {
  std::string source;
  std::optional<uint64_t> device_size;
  std::string carve_report;
  std::vector<uint64_t> carve_id;  // at least one, in command-line order
  std::string output_root;
  std::string report;
  uint64_t sector_size = 0;
  bool acknowledge_source_unmounted = false;
  OutputFormat format = OutputFormat::text;
  friend bool operator==(const ExtractCarvedArgs&, const ExtractCarvedArgs&) = default;
};

// A record with a single member still earns its own type: it gives the subcommand an alternative
// in `CommandArgs` like the others.
struct PhysicalDevicesArgs {
  OutputFormat format = OutputFormat::text;
  friend bool operator==(const PhysicalDevicesArgs&, const PhysicalDevicesArgs&) = default;
};

struct PhysicalDevicePreflightArgs {
  // Kept as text, so equality compares characters: the same digest written in upper and in lower
  // case gives two unequal records.
  std::string identity_sha256;
  OutputFormat format = OutputFormat::text;
  friend bool operator==(const PhysicalDevicePreflightArgs&, const PhysicalDevicePreflightArgs&) = default;
};

struct CatalogRecoveryGroupsArgs {
  bool allow_partial = false;
  std::string scan_report;
  std::string output;
  std::optional<std::string> progress;
  OutputFormat format = OutputFormat::text;
  friend bool operator==(const CatalogRecoveryGroupsArgs&, const CatalogRecoveryGroupsArgs&) = default;
};

// The only record without `format`: its result is always printed as JSON.
struct RebindDeviceEvidenceArgs {
  std::string device;
  uint64_t device_size = 0;
  uint64_t sector_size = 0;
  // A plain string here but an optional in `ExtractDeviceGroupArgs`, so code shared by the two has
  // to deal with absence only for the latter.
  std::string expected_device_identity;
  std::optional<uint32_t> expected_parent_pid;
  std::string checkpoint;
  std::string catalog;
  std::string output_directory;
  bool acknowledge_source_unmounted = false;
  friend bool operator==(const RebindDeviceEvidenceArgs&, const RebindDeviceEvidenceArgs&) = default;
};

struct ExtractDeviceGroupArgs {
  std::string device;
  bool verify_scan_blocks = false;
  std::optional<std::string> expected_device_identity;
  std::optional<uint32_t> expected_parent_pid;
  uint64_t device_size = 0;
  std::string checkpoint;
  std::string catalog;
  uint64_t group_id = 0;
  // This and `frame_range` are separate optionals, so the record can hold neither, one or both;
  // the type itself makes no choice between them.
  std::optional<uint64_t> preview_samples;
  std::optional<FrameRange> frame_range;
  std::string output;
  std::string report;
  uint64_t max_output_bytes = 0;
  bool include_inter_frame_bytes = false;
  std::optional<std::string> sound_output;
  // Holds a number even when `sound_output` is absent, so a value here does not show that a sound
  // file was asked for; `sound_output` does.
  uint64_t max_sound_bytes = 0;
  uint64_t sector_size = 0;
  bool acknowledge_source_unmounted = false;
  OutputFormat format = OutputFormat::text;
  friend bool operator==(const ExtractDeviceGroupArgs&, const ExtractDeviceGroupArgs&) = default;
};

// "index" and "profile-reference-audio" take the same options, yet keep a record each so
// that each subcommand keeps its own definition and help.
struct IndexArgs {
  std::string file;
  uint64_t max_depth = 0;
  uint64_t max_atoms = 0;
  uint64_t max_indexed_samples = 0;
  OutputFormat format = OutputFormat::text;
  friend bool operator==(const IndexArgs&, const IndexArgs&) = default;
};

// Matches `IndexArgs` member for member but is a distinct type: std::get for one of them throws
// std::bad_variant_access when `CommandArgs` holds the other.
struct ProfileReferenceAudioArgs {
  std::string file;
  uint64_t max_depth = 0;
  uint64_t max_atoms = 0;
  uint64_t max_indexed_samples = 0;
  OutputFormat format = OutputFormat::text;
  friend bool operator==(const ProfileReferenceAudioArgs&, const ProfileReferenceAudioArgs&) = default;
};

struct SynthesizeVideoOnlyArgs {
  std::string frame_pack;
  std::string profile_template;
  std::string output;
  std::string report;
  uint64_t max_candidates = 0;
  uint64_t chunk_size = 0;
  // These three limits recur under the same names and types in `IndexArgs`,
  // `ProfileReferenceAudioArgs` and `SynthesizeWithSoundArgs`; a rename or a wider type has to
  // reach all four records to keep them alike.
  uint64_t max_depth = 0;
  uint64_t max_atoms = 0;
  uint64_t max_indexed_samples = 0;
  OutputFormat format = OutputFormat::text;
  friend bool operator==(const SynthesizeVideoOnlyArgs&, const SynthesizeVideoOnlyArgs&) = default;
};

struct SynthesizeWithSoundArgs {
  std::string frame_pack;
  std::string profile_template;
  std::string sound_pack;
  std::string sound_manifest;
  // Signed, unlike the other counts in this record, so it can hold a negative value. Absent
  // differs from 0, which is a value that was given.
  std::optional<int64_t> lead_pictures;
  bool silence_when_none_found = false;
  // Optional to the parser; the arm refuses a run without it before any work.
  std::optional<std::string> output;
  std::string report;
  uint64_t max_candidates = 0;
  uint64_t chunk_size = 0;
  uint64_t max_depth = 0;
  uint64_t max_atoms = 0;
  uint64_t max_indexed_samples = 0;
  OutputFormat format = OutputFormat::text;
  friend bool operator==(const SynthesizeWithSoundArgs&, const SynthesizeWithSoundArgs&) = default;
};

struct RebuildProresArgs {
  std::string source;
  uint64_t start = 0;
  // Absent must not be read as 0: with `start` at 4096 that would put the end before the start.
  // `start` itself holds a number at all times, 0 until set.
  std::optional<uint64_t> end;
  std::optional<std::string> reference;
  std::optional<FrameRate> frame_rate;
  std::string output;
  std::string report;
  uint64_t max_frames = 0;
  uint64_t max_fill_frames = 0;
  // Absent carries no number, while `max_output_bytes` in `ExtractDeviceGroupArgs` is a plain
  // value starting at 0. Code serving both must not turn an absent limit into a limit of 0 bytes.
  std::optional<uint64_t> max_output_bytes;
  bool only_if_damaged = false;
  OutputFormat format = OutputFormat::text;
  friend bool operator==(const RebuildProresArgs&, const RebuildProresArgs&) = default;
};

struct SampleProresFramesArgs {
  std::string source;
  std::optional<uint64_t> device_size;
  std::optional<std::string> catalog;
  // Emptiness is the only sign that no ids were given, where `ExtractFileArgs` calls for at least
  // one. A loop over this list simply does nothing then, so that case needs its own branch if it
  // is to mean something else.
  std::vector<uint64_t> file_id;  // empty without "--file-id"
  std::optional<std::string> carve_report;
  std::vector<uint64_t> carve_id;  // empty without "--carve-id"
  uint64_t frames = 0;
  std::string output_root;
  std::string report;
  uint64_t sector_size = 0;
  bool acknowledge_source_unmounted = false;
  OutputFormat format = OutputFormat::text;
  friend bool operator==(const SampleProresFramesArgs&, const SampleProresFramesArgs&) = default;
};

// Follows `RebuildProresArgs` member for member, except that its two count limits are named for
// pictures instead of frames. A template written against `max_frames` therefore does not compile
// with this record.
struct RebuildH26xArgs {
  std::string source;
  uint64_t start = 0;
  std::optional<uint64_t> end;
  std::optional<std::string> reference;
  std::optional<FrameRate> frame_rate;
  std::string output;
  std::string report;
  uint64_t max_pictures = 0;
  uint64_t max_fill_pictures = 0;
  std::optional<uint64_t> max_output_bytes;
  bool only_if_damaged = false;
  OutputFormat format = OutputFormat::text;
  friend bool operator==(const RebuildH26xArgs&, const RebuildH26xArgs&) = default;
};

// The three camera-RAW rebuilds share one shape but keep a record each.
struct RebuildR3dArgs {
  // Against `RebuildProresArgs` this shape lacks `frame_rate` and the fill limit. As long as the
  // member names and types stay alike in the three records, one function template can take each of
  // them.
  std::string source;
  uint64_t start = 0;
  std::optional<uint64_t> end;
  std::optional<std::string> reference;
  std::string output;
  std::string report;
  uint64_t max_frames = 0;
  std::optional<uint64_t> max_output_bytes;
  bool only_if_damaged = false;
  OutputFormat format = OutputFormat::text;
  friend bool operator==(const RebuildR3dArgs&, const RebuildR3dArgs&) = default;
};

// Equal member values do not make this equal to a `RebuildR3dArgs` inside `CommandArgs`:
// std::variant compares which alternative is held before it compares the contents.
struct RebuildCrmArgs {
  std::string source;
  uint64_t start = 0;
  std::optional<uint64_t> end;
  std::optional<std::string> reference;
  std::string output;
  std::string report;
  uint64_t max_frames = 0;
  std::optional<uint64_t> max_output_bytes;
  bool only_if_damaged = false;
  OutputFormat format = OutputFormat::text;
  friend bool operator==(const RebuildCrmArgs&, const RebuildCrmArgs&) = default;
};

// An option meant for all three rebuilds has to be added to each record by hand, since they share
// no base.
struct RebuildNevArgs {
  std::string source;
  uint64_t start = 0;
  std::optional<uint64_t> end;
  std::optional<std::string> reference;
  std::string output;
  std::string report;
  uint64_t max_frames = 0;
  std::optional<uint64_t> max_output_bytes;
  bool only_if_damaged = false;
  OutputFormat format = OutputFormat::text;
  friend bool operator==(const RebuildNevArgs&, const RebuildNevArgs&) = default;
};

struct ExecuteExtractionArgs {
  std::string source;
  std::string diagnosis_report;
  std::string output_root;
  // Cannot tell an id that was never set from a group whose id is 0; both read as 0 here.
  uint64_t expected_group_id = 0;
  std::string job_id;
  std::string operation_id;
  std::string output_role;
  uint64_t maximum_output_bytes = 0;
  std::string source_sha256;
  uint64_t source_size_bytes = 0;
  std::string embedded_catalog_sha256;
  // Starts as a regular file, so a source of another kind has to be set explicitly.
  SourceKind source_kind = SourceKind::regular_file;
  OutputFormat format = OutputFormat::text;
  friend bool operator==(const ExecuteExtractionArgs&, const ExecuteExtractionArgs&) = default;
};

struct ExecuteSynthesisArgs {
  std::string frame_pack;
  std::string extraction_manifest;
  std::string healthy_profile;
  std::string output_root;
  uint64_t expected_group_id = 0;
  std::string job_id;
  std::string operation_id;
  std::string output_role;
  uint64_t maximum_output_bytes = 0;
  // The digests pair with `extraction_manifest` and `healthy_profile` by name alone, so a renamed
  // path member should take its digest along.
  std::string extraction_manifest_sha256;
  std::string healthy_profile_sha256;
  bool acknowledge_video_only_output = false;
  OutputFormat format = OutputFormat::text;
  friend bool operator==(const ExecuteSynthesisArgs&, const ExecuteSynthesisArgs&) = default;
};

// Being an aggregate, this record can be brace-initialized by position, and its long runs of
// strings let two swapped values compile unnoticed. Designated initializers name each member but
// must follow the declaration order, so moving a member breaks them.
struct ExecuteSdkValidationArgs {
  std::string synthesized_braw;
  std::string synthesis_report;
  std::string sdk_helper;
  std::string output_root;
  std::string job_id;
  std::string operation_id;
  std::string output_role;
  std::string expected_sdk_version;
  uint64_t maximum_frame_checks = 0;
  uint64_t maximum_report_bytes = 0;
  uint64_t source_size_bytes = 0;
  std::string source_sha256;
  std::string synthesis_report_sha256;
  std::string sdk_helper_sha256;
  bool acknowledge_sdk_representative_validation = false;
  OutputFormat format = OutputFormat::text;
  friend bool operator==(const ExecuteSdkValidationArgs&, const ExecuteSdkValidationArgs&) = default;
};

struct RenderWatermarkedPreviewArgs {
  std::string synthesized_braw;
  std::string synthesis_report;
  std::string sdk_validation_report;
  std::string sdk_helper;
  std::string output_directory;
  uint64_t maximum_frames = 0;
  uint64_t maximum_output_bytes = 0;  // plain bytes: no units
  bool acknowledge_derived_watermarked_preview = false;
  OutputFormat format = OutputFormat::text;
  friend bool operator==(const RenderWatermarkedPreviewArgs&, const RenderWatermarkedPreviewArgs&) = default;
};

struct LocalJobCreateArgs {
  std::string jobs_root;
  std::string source;
  SourceKind source_kind = SourceKind::regular_file;
  uint64_t chunk_size = 0;
  uint64_t sector_size = 0;
  uint64_t max_candidates = 0;
  uint64_t max_frame_gap = 0;
  uint64_t min_selected_group_frames = 0;
  uint64_t max_selected_groups = 0;
  uint64_t max_preview_entries = 0;
  // Absent: recovery_job::default_job_report_bytes of max_candidates.
  std::optional<uint64_t> max_report_bytes;
  // Absent: a fresh random UUID for the job id, the job id for the plan id, "video-diagnosis"
  // and "diagnosis-report" for the operation id and the output role.
  std::optional<std::string> job_id;
  // Settle `job_id` before this one, because an absent plan id takes the final job id. With both
  // absent, one fresh UUID serves as both ids; drawing a second one here would split them.
  std::optional<std::string> plan_id;
  std::optional<std::string> operation_id;
  std::optional<std::string> output_role;
  OutputFormat format = OutputFormat::text;
  friend bool operator==(const LocalJobCreateArgs&, const LocalJobCreateArgs&) = default;
};

// Shared by "local-job-run", "-status", "-pause", "-resume" and "-cancel"; `Command::kind`
// tells them apart.
struct LocalJobPathArgs {
  std::string job_directory;
  OutputFormat format = OutputFormat::text;
  friend bool operator==(const LocalJobPathArgs&, const LocalJobPathArgs&) = default;
};

// The subcommands in their fixed declaration order: the order of the dispatch table and of
// the program's help.
enum class Subcommand {
  // Values start at 0 and run without gaps because each serves as an index into the name table:
  // `extract_device_group` is 10 and finds "extract-device-group" there. A new entry needs its
  // name at the same position in that table; two names of the table in swapped order would still
  // compile.
  probe_braw_profile,
  scan_device,
  catalog_files,
  extract_file,
  carve_files,
  extract_carved,
  physical_devices,
  physical_device_preflight,
  catalog_recovery_groups,
  rebind_device_evidence,
  extract_device_group,
  index,
  profile_reference_audio,
  synthesize_video_only,
  synthesize_with_sound,
  rebuild_prores,
  sample_prores_frames,
  rebuild_h26x,
  rebuild_r3d,
  rebuild_crm,
  rebuild_nev,
  execute_extraction,
  execute_synthesis,
  execute_sdk_validation,
  render_watermarked_preview,
  local_job_create,
  local_job_run,
  local_job_status,
  local_job_pause,
  local_job_resume,
  local_job_cancel,
};

// Derived from the last enumerator: `local_job_cancel` is 30, so the count is 31. An enumerator
// added after it must take its place here, or its index lies one past the name table and
// `subcommand_name` throws. The count also sizes that table, so a surplus name fails to compile.
inline constexpr size_t kSubcommandCount = static_cast<size_t>(Subcommand::local_job_cancel) + 1;

// Each record once; `LocalJobPathArgs` serves five subcommands.
using CommandArgs = std::variant<ProbeBrawProfileArgs, ScanDeviceArgs, CatalogFilesArgs, ExtractFileArgs,
                                 CarveFilesArgs, ExtractCarvedArgs, PhysicalDevicesArgs,
                                 PhysicalDevicePreflightArgs, CatalogRecoveryGroupsArgs,
                                 RebindDeviceEvidenceArgs, ExtractDeviceGroupArgs, IndexArgs,
                                 ProfileReferenceAudioArgs, SynthesizeVideoOnlyArgs, SynthesizeWithSoundArgs,
                                 RebuildProresArgs, SampleProresFramesArgs, RebuildH26xArgs, RebuildR3dArgs,
                                 RebuildCrmArgs, RebuildNevArgs, ExecuteExtractionArgs, ExecuteSynthesisArgs,
                                 ExecuteSdkValidationArgs, RenderWatermarkedPreviewArgs, LocalJobCreateArgs,
                                 LocalJobPathArgs>;

// One parsed subcommand: which one, and its record (always the record `kind` names).
struct Command {
  // Matches the default of `args`: a std::variant starts with its first alternative, here
  // `ProbeBrawProfileArgs`. Putting another record first in `CommandArgs` would make a fresh
  // `Command` disagree with itself.
  Subcommand kind = Subcommand::probe_braw_profile;
  // Set this together with `kind`, as the type does not tie them. Comparing `args` alone is not
  // enough to tell two commands apart: a run and a cancel of the same job directory, with the same
  // format, hold equal records.
  CommandArgs args;
};

// The command-line name of a subcommand: "scan-device".
std::string_view subcommand_name(Subcommand kind);
// The subcommand of a command-line name, if there is one.
std::optional<Subcommand> find_subcommand(std::string_view name);

}  // namespace cli
