/*
 * Builds the option tables of the subcommands as plain values. A builder makes an option of one
 * kind, and small modifiers take it, set a field and hand it back, so that calls nest from the
 * inside out. Tables of the same shape come from one shared function, and the tables of the
 * recovery runs are joined from parts. The functions keep no state and may be called in any order.
 * They only declare what an option is: no value is parsed here, and ranges or digit counts named
 * in a help text are not part of the declaration.
 */
#include "engine/cli/options.h"

namespace cli {

namespace {

// Small modifiers over the builders of definitions.h, so that each table reads as a list.
OptionDef required(OptionDef o) {
  // `o` is this call's own copy, so the mark reaches neither another table nor the option that was
  // passed in. The result can go straight into the next modifier.
  o.required = true;
  return o;
}

// The default is kept as text in the form a user would type, whatever the kind of the option:
// "8MiB" for a size, "12" for a count. It is not checked against the kind here, so the two have to
// be matched by hand.
OptionDef defaulted(OptionDef o, std::string text) {
  o.default_value = std::move(text);
  return o;
}

// The option keeps its kind, its help and its place in the table; this only adds the mark.
OptionDef hidden(OptionDef o) {
  o.hidden = true;
  return o;
}

// Each occurrence takes every following value up to the next option; occurrences add up.
OptionDef list(OptionDef o) {
  // This says nothing about whether the option may be left out. Wrap it in required() as well when
  // at least one value is needed; the order of the two does not matter, since each sets its own
  // field.
  o.occurrence = Occurrence::list;
  return o;
}

// The ids are written as in the tables, with underscores and no dashes, and should name options of
// the same table. The list replaces an earlier one instead of adding to it, so all needed ids go
// into one call. The rule runs one way: the named option may still be given alone.
OptionDef requires_options(OptionDef o, std::vector<std::string> ids) {
  o.requires_ids = std::move(ids);
  return o;
}

// Three short forms of option() that differ only in the value kind they fix. Help that is left out
// stays empty.
OptionDef path(std::string id, std::string help = {}) { return option(std::move(id), ValueKind::path, std::move(help)); }
OptionDef size(std::string id, std::string help = {}) {
  return option(std::move(id), ValueKind::byte_size, std::move(help));
}
OptionDef count(std::string id, std::string help = {}) {
  return option(std::move(id), ValueKind::count, std::move(help));
}

// Each of these texts serves at least two tables, so a change of wording shows in several
// subcommands. Check that it still fits all of them before editing one.
const char* const kUnmountedHelp = "Confirm that every volume on the physical source has been unmounted";
const char* const kImageOrDeviceHelp = "Forensic image file, or a raw whole-device path when --device-size is given";
const char* const kNewReportHelp = "Create a new JSON report; existing files are never overwritten";
const char* const kProgressHelp = "Mutable, bounded progress JSON on separate analysis storage";
const char* const kDeviceSizeHelp = "Exact whole-device size in bytes, obtained independently from the OS";
const char* const kDamagedSourceHelp = "The damaged recording, or an image that holds it. It is only read";
const char* const kStartHelp = "Where in the source the recording begins";
const char* const kEndHelp = "Where in the source the recording ends: the end of the source when left out";
const char* const kOnlyIfDamagedHelp =
    "Write nothing when the recording is whole: for one that opens as it is, where only damage that the "
    "container does not show is looked for";
const char* const kApplicationOutputRootHelp =
    "Existing application-owned directory; output filenames are derived internally";
const char* const kExpectedGroupHelp = "Recording group chosen in the interface or by the operator";

const char* const kIndexedRawReferenceHelp =
    "A whole recording of the same camera and settings, for a recording whose index is gone: the index says how "
    "the tracks are described";
// Differs from kOnlyIfDamagedHelp in its last words: what is looked for is damage inside the
// recording, not damage that the container does not show.
const char* const kIndexedRawOnlyIfDamagedHelp =
    "Write nothing when the recording is whole: for one that opens as it is, where only damage inside it is "
    "looked for";

// The three camera-RAW rebuilds: one option set, three wordings of three help texts.
std::vector<OptionDef> camera_raw_rebuild_options(std::string reference_help, std::string output_help,
                                                  std::string only_if_damaged_help) {
  // With neither "start" nor "end" given, the range is the whole source: the start falls back to
  // byte 0, while the end has no default because it depends on the length of the source.
  // "max_output_bytes" has no default either, so a missing ceiling stays distinct from a given
  // one. The output and the report must both be named. The help strings are parameters held by
  // value and used once, so they are moved into the options.
  return {
      positional("source", ValueKind::path, kDamagedSourceHelp),
      defaulted(size("start", kStartHelp), "0"),
      size("end", kEndHelp),
      path("reference", std::move(reference_help)),
      required(path("output", std::move(output_help))),
      required(path("report", kNewReportHelp)),
      defaulted(count("max_frames"), "1000000"),
      size("max_output_bytes"),
      flag("only_if_damaged", std::move(only_if_damaged_help)),
      format_option(),
  };
}

// The three limits appear again, with the same defaults, in the two synthesis tables, which do not
// call this function. A new default here does not reach them.
std::vector<OptionDef> index_shape_options() {
  return {
      positional("file", ValueKind::path),
      defaulted(count("max_depth"), "12"),
      defaulted(count("max_atoms"), "100000"),
      defaulted(count("max_indexed_samples"), "1000000"),
      format_option(),
  };
}

}  // namespace

// One file and the output format: this table offers no limits to set and no report path.
std::vector<OptionDef> probe_braw_profile_options() {
  return {positional("file", ValueKind::path), format_option()};
}

std::vector<OptionDef> scan_device_options() {
  // The device size has no default and must be given, since this table is for whole devices only.
  // With the defaults, one chunk of 8MiB holds 8 entropy blocks of 1MiB or 16384 sectors of 512
  // bytes, so the sizes divide evenly; keep this in view when changing one of them. The
  // acknowledgements are flags without a required mark, so the table itself accepts a command line
  // that lacks them.
  return {
      positional("device", ValueKind::path),
      required(size("device_size", kDeviceSizeHelp)),
      required(path("report", "New report on separate analysis storage; existing files are never overwritten")),
      required(path("checkpoint", "Resumable checkpoint on separate analysis storage")),
      path("extend_checkpoint", "Extend a preserved completed scan; original evidence is never overwritten"),
      path("progress", kProgressHelp),
      path("signature_candidates",
           "New report of aligned container-signature candidates seen during this same read. Passing it to "
           "`carve-files` lets the carve skip its own full-source pass. Existing files are never overwritten"),
      hidden(option("expected_parent_pid", ValueKind::process_id,
                    "Optional supervising helper PID; scanning stops if that exact parent disappears")),
      defaulted(count("max_candidates"), "8000000"),
      defaulted(size("chunk_size"), "8MiB"),
      defaulted(size("entropy_block_size"), "1MiB"),
      defaulted(size("sector_size"), "512"),
      defaulted(size("max_frame_gap"), "64MiB"),
      flag("acknowledge_no_image", "Confirm that no forensic image exists and direct scanning is a fallback"),
      flag("acknowledge_source_unmounted", kUnmountedHelp),
      format_option(),
  };
}

std::vector<OptionDef> catalog_files_options() {
  // Unlike in scan_device_options, "device_size" may be left out here, because the source can also
  // be an image file. Its presence selects device access, so a default would take that choice
  // away. The tables for extracting, carving and sampling leave it optional in the same way.
  return {
      positional("source", ValueKind::path, kImageOrDeviceHelp),
      size("device_size", "Exact whole-device size in bytes; selects direct read-only device access"),
      required(path("report", "Create a new JSON catalog; existing files are never overwritten")),
      defaulted(size("sector_size"), "512"),
      flag("acknowledge_source_unmounted", kUnmountedHelp),
      path("read_check",
           "New JSON file for whether a device gives the same bytes twice, checked before anything else is "
           "read; written as soon as it is known"),
      format_option(),
  };
}

std::vector<OptionDef> extract_file_options() {
  // "file_id" is both required and a list: "--file-id 3 7 --file-id 9" gives the ids 3, 7 and 9,
  // and giving none is refused. Because a list takes each value up to the next option, a source
  // path typed right after the ids would be taken as one more id; put it before them. The ids
  // belong to the catalog named beside them, which is why the catalog is required too.
  return {
      positional("source", ValueKind::path, "The same image or raw device the catalog was built from"),
      size("device_size"),
      required(path("catalog", "Schema-1 file catalog produced by catalog-files")),
      required(list(count("file_id", "One or more catalog file IDs to extract"))),
      required(path("output_root", "Root directory that receives the recreated directory tree; files are create-new")),
      required(path("report", kNewReportHelp)),
      defaulted(size("sector_size"), "512"),
      flag("acknowledge_source_unmounted"),
      format_option(),
  };
}

std::vector<OptionDef> carve_files_options() {
  // "signature_candidates" names an input here, while in scan_device_options the same id names the
  // file to be written. A scan can thus hand its file to the carve under one option name. It stays
  // optional, as does the catalog, because the carver can sweep the source itself and the catalog
  // only serves to flag carves.
  return {
      positional("source", ValueKind::path, kImageOrDeviceHelp),
      size("device_size"),
      required(path("report", "Create a new JSON carve report; existing files are never overwritten")),
      path("catalog", "Optional schema-1 file catalog; carves that start at a cataloged file are flagged"),
      path("signature_candidates",
           "Signature candidates written by `scan-device` for this exact source. Supplying them skips the "
           "carver's own full-source sweep, which removes one complete read of the disk"),
      path("progress", kProgressHelp),
      defaulted(size("chunk_size"), "8MiB"),
      defaulted(size("sector_size"), "512"),
      flag("acknowledge_source_unmounted"),
      format_option(),
  };
}

std::vector<OptionDef> extract_carved_options() {
  // The counterpart of extract_file_options for carves: the report takes the place of the catalog
  // and "carve_id" that of "file_id". The ids are numbers within that one report, so neither is of
  // use without the other and both are required.
  return {
      positional("source", ValueKind::path),
      size("device_size"),
      required(path("carve_report", "Schema-1 carve report produced by carve-files")),
      required(list(count("carve_id", "One or more carve IDs to extract"))),
      required(path("output_root", "Root directory for the create-new outputs, grouped by category")),
      required(path("report")),
      defaulted(size("sector_size"), "512"),
      flag("acknowledge_source_unmounted"),
      format_option(),
  };
}

// No device is named here. The output of this subcommand supplies the identity that the next table
// asks for.
std::vector<OptionDef> physical_devices_options() { return {format_option()}; }

std::vector<OptionDef> physical_device_preflight_options() {
  // The identity is a digest and not a file name, hence the text kind instead of the path kind
  // used for the other positionals that name a source or a device.
  return {
      positional("identity_sha256", ValueKind::text,
                 "Stable identity returned by `physical-devices`; never pass a /dev path here"),
      format_option(),
  };
}

std::vector<OptionDef> catalog_recovery_groups_options() {
  // The flag may stand ahead of the positional, since it is given by name and takes up no
  // position; "scan_report" is still the first positional of the command line.
  return {
      flag("allow_partial",
           "Catalogue only retained candidates, without claiming complete discovery. Extraction still requires "
           "independent source-byte verification"),
      positional("scan_report", ValueKind::path, "Completed full physical-scan JSON report (schema 3 through 5)"),
      required(path("output", "New JSON catalog path; existing files are never overwritten")),
      path("progress", "Atomic phase progress on separate analysis storage; never a source path"),
      format_option(),
  };
}

// No "--format": the result is always one pretty JSON document.
std::vector<OptionDef> rebind_device_evidence_options() {
  // The device identity is required here without condition, whereas extract_device_group_options
  // asks for it only together with "verify_scan_blocks". "expected_parent_pid" is not hidden, as
  // it is in scan_device_options. None of the options of this table has a help text.
  return {
      positional("device", ValueKind::path),
      required(size("device_size")),
      defaulted(size("sector_size"), "512"),
      required(option("expected_device_identity", ValueKind::text)),
      option("expected_parent_pid", ValueKind::process_id),
      required(path("checkpoint")),
      required(path("catalog")),
      required(path("output_directory")),
      flag("acknowledge_source_unmounted"),
  };
}

std::vector<OptionDef> extract_device_group_options() {
  // "verify_scan_blocks" cannot be given without the device identity, but the identity can be
  // given without the flag. A frame range counts positions within the group and leaves out its
  // end: 0:4000 takes the 4000 frames at positions 0 to 3999. The frame pack and the sound output
  // have separate ceilings, 4GiB and 1GiB by default, so raising one leaves the other as it was.
  // "sound_output" is optional, while its ceiling always has a value.
  return {
      positional("device", ValueKind::path),
      requires_options(flag("verify_scan_blocks", "Verify every returned byte against original scan block hashes"),
                       {"expected_device_identity"}),
      option("expected_device_identity", ValueKind::text),
      option("expected_parent_pid", ValueKind::process_id),
      required(size("device_size", kDeviceSizeHelp)),
      required(path("checkpoint", "Completed source-bound BMDF marker checkpoint")),
      required(path("catalog", "Recovery group catalog generated from the completed physical scan")),
      // Extraction always names the one group it takes out of the catalog.
      required(count("group_id")),
      count("preview_samples", "Read only deterministic preview samples; never a complete recovery"),
      option("frame_range", ValueKind::frame_range,
             "Extract only group frames START..END (positions, END exclusive), e.g. 0:4000"),
      required(path("output", "New non-playable exact-frame pack; existing files are never overwritten")),
      required(path("report", "New extraction manifest; existing files are never overwritten")),
      defaulted(size("max_output_bytes", "Hard safety ceiling for bytes written; increase explicitly for large groups"),
                "4GiB"),
      flag("include_inter_frame_bytes",
           "Preserve the entire physical group span, including unclassified inter-frame bytes"),
      path("sound_output",
           "New file for what lies between the extracted frames where it can be sound; existing files are never "
           "overwritten"),
      defaulted(size("max_sound_bytes", "The most that is laid in the sound output"), "1GiB"),
      defaulted(size("sector_size"), "512"),
      flag("acknowledge_source_unmounted", kUnmountedHelp),
      format_option(),
  };
}

// This and the next table are the same by construction. An option that only one of them needs has
// to be added here, to the returned list, and not in the shared function.
std::vector<OptionDef> index_options() { return index_shape_options(); }
std::vector<OptionDef> profile_reference_audio_options() { return index_shape_options(); }

std::vector<OptionDef> synthesize_video_only_options() {
  // The output is required here, but optional in the table with sound. The limits on depth, atoms
  // and indexed samples are written out instead of taken from index_shape_options, so they have to
  // be changed by hand if they are to stay equal.
  return {
      positional("frame_pack", ValueKind::path, "Exact-frame pack written by extract-device-group"),
      required(path("profile_template", "Structurally complete BRAW with compatible codec geometry and frame rate")),
      required(path("output", "New video-only BRAW output; existing files are never overwritten")),
      required(path("report", "Create a new JSON provenance report; existing files are never overwritten")),
      defaulted(count("max_candidates"), "8000000"),
      defaulted(size("chunk_size"), "8MiB"),
      defaulted(count("max_depth"), "12"),
      defaulted(count("max_atoms"), "100000"),
      defaulted(count("max_indexed_samples"), "1000000"),
      format_option(),
  };
}

std::vector<OptionDef> synthesize_with_sound_options() {
  // Built ahead of the list because no modifier sets allow_hyphen_values. The count is signed,
  // since a buffer of sound may also end before the picture it is measured from. No default is
  // given: leaving the option out has a meaning of its own, namely that the profile's index
  // decides.
  OptionDef lead = option("lead_pictures", ValueKind::signed_count,
                          "How many pictures beyond the frame before it a buffer of sound ends, as read from the "
                          "whole recording that a profile of one frame was made from. Without it the profile's "
                          "own index says it");
  // "-2" is a value here, never an option.
  lead.allow_hyphen_values = true;
  // The sound pack holds bare bytes and the manifest says where they belong, so both are required.
  // A gap with "after_frame" 10, "output_offset" 8192 and "length_bytes" 4096 means that bytes
  // 8192 to 12287 of the pack follow frame 10. The output may be left out but the report may not,
  // so the table accepts a command line that asks for the report alone.
  return {
      positional("frame_pack", ValueKind::path, "Exact-frame pack produced by extract-device-group"),
      required(path("profile_template",
                    "Structurally complete BRAW of the same camera and settings. Its sound says how long a buffer "
                    "of sound is and of how many channels")),
      required(path("sound_pack", "What lay between the frames, as the extraction copied it")),
      required(path("sound_manifest",
                    "Which frame each stretch of the sound pack follows and where it lies in the pack: "
                    "`{\"gaps\": [{\"after_frame\", \"length_bytes\", \"output_offset\"}]}`, or the report of "
                    "the extraction itself")),
      lead,
      flag("silence_when_none_found",
           "Write the sound as silence when none is found between the frames, instead of leaving it out: for a "
           "profile of one frame made from a whole recording, which then still says how its sound is described"),
      path("output", "New BRAW output; existing files are never overwritten"),
      required(path("report", "Create a new JSON provenance report; existing files are never overwritten")),
      defaulted(count("max_candidates"), "8000000"),
      defaulted(size("chunk_size"), "8MiB"),
      defaulted(count("max_depth"), "12"),
      defaulted(count("max_atoms"), "100000"),
      defaulted(count("max_indexed_samples"), "1000000"),
      format_option(),
  };
}

std::vector<OptionDef> rebuild_prores_options() {
  // The frame rate can come from the reference or from "frame_rate", so neither is required by
  // itself. The fill limit is inclusive: with the default, a gap of 1500 missing frames, one
  // minute at 25 frames per second, is still filled, and one of 1501 is closed.
  return {
      positional("source", ValueKind::path, kDamagedSourceHelp),
      defaulted(size("start", kStartHelp), "0"),
      size("end", kEndHelp),
      path("reference",
           "A whole recording of the same camera and settings. It tells the frame rate and how the camera "
           "describes the picture track"),
      option("frame_rate", ValueKind::frame_rate, "The frame rate recorded at, as `25` or `24000/1001`"),
      required(path("output", "New QuickTime file; existing files are never overwritten")),
      required(path("report", kNewReportHelp)),
      defaulted(count("max_frames"), "1000000"),
      defaulted(count("max_fill_frames", "A gap with more missing frames than this is closed instead of filled"),
                "1500"),
      size("max_output_bytes"),
      flag("only_if_damaged", kOnlyIfDamagedHelp),
      format_option(),
  };
}

std::vector<OptionDef> sample_prores_frames_options() {
  // A named local, because no modifier sets conflicts_ids, which is filled in below. The
  // requirement on "file_id" is met by its reverse in the table, so the catalog and its ids come
  // together or not at all.
  OptionDef catalog = requires_options(path("catalog", "File catalog produced by catalog-files, with the files to sample"),
                                       {"file_id"});
  // Files of a catalog or carves of a carve report, never both.
  catalog.conflicts_ids = {"carve_report"};
  // The carve report and its ids are bound to each other in the same way. The conflict stands on
  // the catalog alone, and that is enough: "carve_id" cannot come without "carve_report", and
  // "carve_report" cannot come with the catalog. Neither pair is marked required, because a
  // required catalog would shut out the carve report. "frames" counts for each recording: three
  // ids with the default 9 ask for up to 27 frames in three files.
  return {
      positional("source", ValueKind::path, "The same image or raw device the catalog or carve report was built from"),
      size("device_size"),
      catalog,
      requires_options(list(count("file_id")), {"catalog"}),
      requires_options(path("carve_report", "Carve report produced by carve-files, with the carves to sample"),
                       {"carve_id"}),
      requires_options(list(count("carve_id")), {"carve_report"}),
      defaulted(count("frames", "How many frames to take of each recording, spread over its length"), "9"),
      required(path("output_root", "Directory that receives one small QuickTime file per recording; files are create-new")),
      required(path("report", kNewReportHelp)),
      defaulted(size("sector_size"), "512"),
      flag("acknowledge_source_unmounted"),
      format_option(),
  };
}

std::vector<OptionDef> rebuild_h26x_options() {
  // The limits count pictures here, so their ids differ from those of rebuild_prores_options,
  // "max_pictures" against "max_frames", and the option names cannot be carried over from one
  // command line to the other. The reference is optional in the table, although some recordings
  // cannot be read without one, because that depends on the source and not on the command line.
  return {
      positional("source", ValueKind::path, kDamagedSourceHelp),
      defaulted(size("start", kStartHelp), "0"),
      size("end", kEndHelp),
      path("reference",
           "A whole recording of the same camera and settings. A recording that lost its index cannot be read "
           "without one: the parameter sets of its pictures are only in the index. Nor can a recording in MXF "
           "whose pictures carry no parameter sets"),
      option("frame_rate", ValueKind::frame_rate,
             "The frame rate recorded at, as `25` or `24000/1001`, for a recording that lost its index"),
      required(path("output", "New file; existing files are never overwritten")),
      required(path("report", kNewReportHelp)),
      defaulted(count("max_pictures"), "1000000"),
      defaulted(count("max_fill_pictures", "A gap estimated at more missing pictures than this is closed instead of held"),
                "1500"),
      size("max_output_bytes"),
      flag("only_if_damaged", kOnlyIfDamagedHelp),
      format_option(),
  };
}

std::vector<OptionDef> rebuild_r3d_options() {
  // The three arguments are all strings, so the compiler would not notice if two of them changed
  // places. The order is reference, output, then only-if-damaged.
  return camera_raw_rebuild_options(
      "A whole recording of the same camera and settings, for a recording whose first chunk is gone: that chunk "
      "says how the camera was set",
      "New R3D file; existing files are never overwritten",
      "Write nothing when the recording is whole and closed: for one that opens as it is, where only damage "
      "inside it is looked for");
}

std::vector<OptionDef> rebuild_crm_options() {
  // CRM and NEV share the texts about a lost index and differ only in the output help. R3D has its
  // own wording, since there it is the first chunk that can be missing.
  return camera_raw_rebuild_options(kIndexedRawReferenceHelp, "New CRM file; existing files are never overwritten",
                                    kIndexedRawOnlyIfDamagedHelp);
}

std::vector<OptionDef> rebuild_nev_options() {
  return camera_raw_rebuild_options(kIndexedRawReferenceHelp, "New NEV file; existing files are never overwritten",
                                    kIndexedRawOnlyIfDamagedHelp);
}

namespace {

// The ceiling of the extraction and synthesis runs: far above any recording, so that only a
// caller's own, lower ceiling ever refuses one.
const char* const kRunOutputCeiling = "16384GiB";

// The three names every recovery run derives its file names from.
std::vector<OptionDef> run_name_options(const char* role_help) {
  // Only the help of the role differs between the runs, because the role names another product in
  // each. All three names are required here, while local_job_create_options lets the same ids be
  // left out and states what stands in for them.
  return {
      required(option("job_id", ValueKind::text, "Job the run belongs to; the first part of its file names")),
      required(option("operation_id", ValueKind::text, "This operation within the job; the second part of its file names")),
      required(option("output_role", ValueKind::text, role_help)),
  };
}

// Sets the required mark itself, so callers need not wrap it again. To the table a digest is
// ordinary text; that it has 64 lower-case hexadecimal digits is said only in the help.
OptionDef digest(std::string id, std::string help) {
  return required(option(std::move(id), ValueKind::text, std::move(help)));
}

// Takes the parts as one nested list, so that a braced group and a call such as run_name_options
// can stand side by side. The order is kept, and an id that occurs in two parts is not merged. For
// execute_extraction_options, 4, 3 and 6 options become 13.
std::vector<OptionDef> joined(std::vector<std::vector<OptionDef>> parts) {
  std::vector<OptionDef> out;
  // The reference is not const, so that std::move really moves the options; through a const one
  // they would be copied without a warning. Emptying them is harmless, because `parts` belongs to
  // this call.
  for (auto& part : parts)
    for (auto& o : part) out.push_back(std::move(o));
  return out;
}

}  // namespace

std::vector<OptionDef> execute_extraction_options() {
  // The source is tied to an expected length and digest, and the diagnosis report to an expected
  // catalog identity. None of these has a default, so the caller must know them beforehand. The
  // default ceiling of 16384GiB is 2 to the power of 44 bytes, which needs more than 32 bits to
  // hold.
  return joined({
      {
          positional("source", ValueKind::path, "Regular file or forensic image bound by complete size and SHA-256"),
          positional("diagnosis_report", ValueKind::path,
                     "Completed diagnosis report (schema 2) that holds the catalog identity"),
          positional("output_root", ValueKind::path, kApplicationOutputRootHelp),
          required(count("expected_group_id", kExpectedGroupHelp)),
      },
      run_name_options("Role of the frame pack; the third part of its file names"),
      {
          defaulted(size("maximum_output_bytes", "The most bytes the frame pack may hold"), kRunOutputCeiling),
          digest("source_sha256", "Expected SHA-256 of the whole source, 64 lower-case hexadecimal digits"),
          required(size("source_size_bytes", "Expected length of the source in bytes")),
          digest("embedded_catalog_sha256",
                 "Expected catalog identity of the diagnosis report, 64 lower-case hexadecimal digits"),
          source_kind_option(),
          format_option(),
      },
  });
}

std::vector<OptionDef> execute_synthesis_options() {
  // All four positionals are paths, so the kind does not show when two are given in the wrong
  // order. The expected digests of the manifest and of the profile are required.
  return joined({
      {
          positional("frame_pack", ValueKind::path, "Exact frame pack of the group, written by execute-extraction"),
          positional("extraction_manifest", ValueKind::path,
                     "Extraction report (schema 1) written with the frame pack"),
          positional("healthy_profile", ValueKind::path, "Healthy BRAW recording of compatible geometry (the profile)"),
          positional("output_root", ValueKind::path, kApplicationOutputRootHelp),
          required(count("expected_group_id", kExpectedGroupHelp)),
      },
      run_name_options("Role of the synthesized recording; the third part of its file names"),
      {
          defaulted(size("maximum_output_bytes", "The most bytes the synthesized recording may hold"),
                    kRunOutputCeiling),
          digest("extraction_manifest_sha256",
                 "Expected SHA-256 of the extraction manifest, 64 lower-case hexadecimal digits"),
          digest("healthy_profile_sha256",
                 "Expected SHA-256 of the healthy profile, 64 lower-case hexadecimal digits"),
          flag("acknowledge_video_only_output", "Confirm that the output deliberately contains video only"),
          format_option(),
      },
  });
}

std::vector<OptionDef> execute_sdk_validation_options() {
  // "source_sha256" and "source_size_bytes" describe the synthesized BRAW here, not the damaged
  // source that the same ids stand for in execute_extraction_options. The SDK version is text, so
  // that 5.1 and 5.10 stay different, which they would not as numbers. The default of 3 frame
  // checks is already the top of the range given in its help.
  return joined({
      {
          positional("synthesized_braw", ValueKind::path, "Synthesized BRAW recording written by execute-synthesis"),
          positional("synthesis_report", ValueKind::path,
                     "Synthesis report (schema 1) written with the synthesized BRAW"),
          positional("sdk_helper", ValueKind::path, "SDK frame validator executable that decodes the frames"),
          positional("output_root", ValueKind::path,
                     "Existing application-owned directory; only a bounded JSON report is created"),
      },
      run_name_options("Role of the report; the third part of its file name"),
      {
          defaulted(option("expected_sdk_version", ValueKind::text,
                           "SDK version the frame validator must report, such as 5.1"),
                    "5.1"),
          defaulted(count("maximum_frame_checks", "The most frames the run decodes (1-3)"), "3"),
          defaulted(size("maximum_report_bytes", "The most bytes the report may hold (1KiB-16GiB)"), "16MiB"),
          required(size("source_size_bytes", "Expected length of the synthesized BRAW in bytes")),
          digest("source_sha256", "Expected SHA-256 of the synthesized BRAW, 64 lower-case hexadecimal digits"),
          digest("synthesis_report_sha256",
                 "Expected SHA-256 of the synthesis report, 64 lower-case hexadecimal digits"),
          digest("sdk_helper_sha256",
                 "Expected SHA-256 of the SDK frame validator, 64 lower-case hexadecimal digits"),
          flag("acknowledge_sdk_representative_validation",
               "Confirm a bounded, read-only official-SDK decode of representative frames"),
          format_option(),
      },
  });
}

std::vector<OptionDef> render_watermarked_preview_options() {
  // The output directory must be new, while the "output_root" of the execute tables must already
  // exist. The byte limit is a count, so its default is written out in digits: 67108864 is 64
  // times 1024 times 1024, or 64MiB.
  return {
      positional("synthesized_braw", ValueKind::path,
                 "Exact synthesized BRAW recorded by the synthesis and SDK-validation reports"),
      positional("synthesis_report", ValueKind::path, "Synthesis report (schema 1) of this BRAW"),
      positional("sdk_validation_report", ValueKind::path, "Passing SDK-validation report (schema 1) of this BRAW"),
      positional("sdk_helper", ValueKind::path, "SDK frame validator executable that the SDK-validation report records"),
      positional("output_directory", ValueKind::path, "New preview directory. Existing paths are never overwritten"),
      defaulted(count("maximum_frames", "Maximum evenly spaced watermarked preview frames (1-12)"), "9"),
      // A plain number of bytes, unlike the byte-size "--max-output-bytes" of other subcommands.
      defaulted(count("maximum_output_bytes", "Maximum combined PNG and report bytes"), "67108864"),
      flag("acknowledge_derived_watermarked_preview",
           "Confirm that previews are derived, watermarked media and not forensic evidence"),
      format_option(),
  };
}

std::vector<OptionDef> local_job_create_options() {
  // Only the two positionals are needed; the scan settings start from the same defaults as in
  // scan_device_options. The fallbacks of the ids and the role stand in their help and not in a
  // default value, because some of them depend on each other: with both "job_id" and "plan_id"
  // left out, the plan takes the UUID made for the job. Change such a help text together with the
  // code that fills the value in.
  return {
      positional("jobs_root", ValueKind::path,
                 "Existing application-owned root; a jobs/<job-id> directory is created below it"),
      positional("source", ValueKind::path, "Regular file or forensic image to diagnose"),
      source_kind_option(),
      defaulted(size("chunk_size", "Bytes read at a time by the job's scan"), "8MiB"),
      defaulted(size("sector_size", "Sector size of the job's scan"), "512"),
      defaulted(count("max_candidates", "The most frame candidates the job's scan keeps"), "8000000"),
      defaulted(size("max_frame_gap", "The largest gap between two frames of one group"), "64MiB"),
      defaulted(count("min_selected_group_frames", "The fewest frames a group needs to be selected"), "1"),
      defaulted(count("max_selected_groups", "The most groups the job selects"), "16"),
      defaulted(count("max_preview_entries", "The most preview evidence entries the job records"), "48"),
      // Left out, the ceiling is what the candidate limit needs, so the two defaults agree.
      size("max_report_bytes",
           "Ceiling on the bytes of the job's report; when left out, 16MiB and room for every candidate"),
      option("job_id", ValueKind::text, "Identifier of the new job; a fresh random UUID when left out"),
      option("plan_id", ValueKind::text, "Plan of work the job belongs to; the job id when left out"),
      option("operation_id", ValueKind::text, "Identifier of this operation; video-diagnosis when left out"),
      option("output_role", ValueKind::text, "Role of the job's report; diagnosis-report when left out"),
      format_option(),
  };
}

std::vector<OptionDef> local_job_path_options() {
  // Fits the commands that take LocalJobPathArgs, among them run, status and resume. An option
  // added here needs a field in that shared record.
  return {
      positional("job_directory", ValueKind::path, "Existing durable jobs/<job-id> directory"),
      format_option(),
  };
}

}  // namespace cli
