/*
 * Builds the table of subcommands that a command line is parsed against. build_definitions appends
 * the entries through a local helper and takes their options from functions that in turn can use
 * the small builders here. A builder sets only what differs from the defaults of OptionDef and
 * returns by value, so its caller can adjust the result. Displayed names are derived from the
 * identifier on demand instead of being stored. The order of the options matters beyond help text,
 * because convert_command compares it with the order in which the record reads its fields.
 */
#include "engine/cli/definitions.h"

#include "engine/cli/options.h"

namespace cli {

// Only the returned copy gets dashes. The identifier keeps its underscores because the parsed
// values are looked up by it.
std::string OptionDef::long_name() const {
  std::string out = "--" + id;
  for (auto& c : out)
    if (c == '_') c = '-';
  return out;
}

std::string OptionDef::value_name() const {
  std::string out = id;
  // Shifts a to z by a fixed distance, independent of the locale, and leaves digits and
  // underscores alone: identity_sha256 becomes IDENTITY_SHA256.
  for (auto& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// Matches the whole name, case included, and returns null when there is none. The pointer refers
// to an element of this object's vector, so it dangles once the ProgramDef is destroyed or the
// vector reallocates.
const SubcommandDef* ProgramDef::find(std::string_view wanted) const {
  for (const auto& s : subcommands)
    if (s.name == wanted) return &s;
  return nullptr;
}

// Marks the argument as required from the start; one that may be left out needs the flag cleared
// by the caller.
OptionDef positional(std::string id, ValueKind kind, std::string help) {
  OptionDef o;
  o.id = std::move(id);
  o.kind = kind;
  o.positional = true;
  o.required = true;
  o.help = std::move(help);
  return o;
}

// Leaves the option neither required nor defaulted. If its record field is a plain T, the caller
// must add one of the two, or convert_command reports a missing argument whenever the option is
// left out. A std::optional or vector field needs neither.
OptionDef option(std::string id, ValueKind kind, std::string help) {
  OptionDef o;
  o.id = std::move(id);
  o.kind = kind;
  o.help = std::move(help);
  return o;
}

// Kind and occurrence are set together: a flag takes no value, and its bool record field accepts
// only an empty list of values.
OptionDef flag(std::string id, std::string help) {
  OptionDef o;
  o.id = std::move(id);
  o.kind = ValueKind::none;
  o.occurrence = Occurrence::flag;
  o.help = std::move(help);
  return o;
}

OptionDef format_option() {
  OptionDef o = option("format", ValueKind::output_format);
  // The default is text that goes through the same value parser as user input, so it must be a
  // spelling that parser accepts. It also lets the record field be a plain type instead of an
  // optional.
  o.default_value = "text";
  return o;
}

OptionDef source_kind_option() {
  OptionDef o = option("source_kind", ValueKind::source_kind);
  o.default_value = "regular-file";
  return o;
}

ProgramDef build_definitions() {
  ProgramDef def;
  auto add = [&](std::string name, std::string record, std::string description, std::vector<OptionDef> options) {
    // The helper takes the record name before the description, while SubcommandDef declares the
    // description first, so the two are exchanged here. Both are strings, and the compiler would
    // not notice if they were swapped.
    def.subcommands.push_back(SubcommandDef{std::move(name), std::move(description), std::move(record), std::move(options)});
  };
  // The record name is plain text, which convert_command uses only in its error message. The type
  // is really chosen by the switch in build_record, so a new subcommand needs an entry here, an
  // enumerator and a case there.
  add("probe-braw-profile", "ProbeBrawProfileArgs",
      "Probe the coded geometry of a recording from one indexed BRAW frame, without scanning or hashing the whole recording",
      probe_braw_profile_options());
  add("scan-device", "ScanDeviceArgs", "Emergency read-only scan of an explicitly sized, unmounted physical device",
      scan_device_options());
  add("catalog-files", "CatalogFilesArgs",
      "Catalog every file (all types, active and deleted) on the exFAT, FAT16, FAT32, NTFS and HFS+/HFSX volumes and APFS containers of an image or unmounted device",
      catalog_files_options());
  add("extract-file", "ExtractFileArgs", "Copy one cataloged file into a create-new output and validate it per file type",
      extract_file_options());
  add("carve-files", "CarveFilesArgs",
      "Carve MOV/MP4, MXF, R3D, AVI, MKV, MPEG-TS, JPEG, PNG, PDF, ZIP and WAV files without directory entries",
      carve_files_options());
  add("extract-carved", "ExtractCarvedArgs", "Copy carved ranges into create-new files and validate them",
      extract_carved_options());
  add("physical-devices", "PhysicalDevicesArgs",
      "Discover external physical disks through the system's disk tool without opening their media bytes",
      physical_devices_options());
  add("physical-device-preflight", "PhysicalDevicePreflightArgs",
      "Re-resolve one discovered physical disk identity and report whether it is safe to open",
      physical_device_preflight_options());
  add("catalog-recovery-groups", "CatalogRecoveryGroupsArgs",
      "Rank physical BRAW frame groups from a completed scan report for recovery triage",
      catalog_recovery_groups_options());
  add("rebind-device-evidence", "RebindDeviceEvidenceArgs",
      "Reattach completed evidence only after full-source SHA-256 verification", rebind_device_evidence_options());
  add("extract-device-group", "ExtractDeviceGroupArgs",
      "Safely extract one cataloged group from an unmounted physical device into a frame pack",
      extract_device_group_options());
  // This command and profile-reference-audio are read by one template, so their option functions
  // must list the same identifiers in the same order.
  add("index", "IndexArgs", "Normalize QuickTime sample tables without scanning the complete media payload",
      index_options());
  add("profile-reference-audio", "ProfileReferenceAudioArgs",
      "Derive a deterministic audio-parameter profile from one healthy BRAW reference",
      profile_reference_audio_options());
  add("synthesize-video-only", "SynthesizeVideoOnlyArgs",
      "Wrap an exact frame pack in a minimal video-only BRAW container using a compatible profile",
      synthesize_video_only_options());
  add("synthesize-with-sound", "SynthesizeWithSoundArgs",
      "Wrap an exact frame pack in a BRAW container with the sound that is found between its frames; without sound where none is found",
      synthesize_with_sound_options());
  add("rebuild-prores", "RebuildProresArgs",
      "Rebuild a damaged ProRes recording frame by frame into a QuickTime file that plays", rebuild_prores_options());
  add("sample-prores-frames", "SampleProresFramesArgs",
      "Take a few whole frames of recordings to show before they are restored: ProRes frames, or the H.264/H.265 pictures at which decoding can begin",
      sample_prores_frames_options());
  add("rebuild-h26x", "RebuildH26xArgs",
      "Rebuild a damaged H.264 or H.265 recording, or one of MPEG-2 in MXF, into a file that plays: every picture that can still be decoded",
      rebuild_h26x_options());
  // The same holds for rebuild-r3d, rebuild-crm and rebuild-nev: an option added to just one of
  // them makes that command fail in convert_command on every run.
  add("rebuild-r3d", "RebuildR3dArgs",
      "Rebuild a damaged RED recording (R3D) into a new R3D file: every frame that is whole, closed as a camera closes a recording",
      rebuild_r3d_options());
  add("rebuild-crm", "RebuildCrmArgs",
      "Rebuild a damaged Canon Cinema RAW Light recording (CRM) into a new CRM file whose index lists what the file holds",
      rebuild_crm_options());
  add("rebuild-nev", "RebuildNevArgs",
      "Rebuild a damaged Nikon N-RAW recording (NEV) into a new NEV file whose index lists what the file holds",
      rebuild_nev_options());
  add("execute-extraction", "ExecuteExtractionArgs",
      "Run the extraction step of a recovery job: one group's exact frames from a completed diagnosis report into a frame pack with a bounded report",
      execute_extraction_options());
  add("execute-synthesis", "ExecuteSynthesisArgs",
      "Run the synthesis step of a recovery job: wrap the extracted frame pack in a video-only BRAW container from a compatible profile",
      execute_synthesis_options());
  add("execute-sdk-validation", "ExecuteSdkValidationArgs",
      "Run the SDK-validation step of a recovery job: decode representative frames of the synthesized BRAW with the SDK frame validator",
      execute_sdk_validation_options());
  add("render-watermarked-preview", "RenderWatermarkedPreviewArgs",
      "Render bounded, visibly watermarked customer-preview frames from an SDK-validated BRAW",
      render_watermarked_preview_options());
  add("local-job-create", "LocalJobCreateArgs", "Create a durable local v2 diagnosis job for the GUI/controller boundary",
      local_job_create_options());
  // The five commands from here on share one option function and one record, so an option added
  // for one of them appears in all five.
  add("local-job-run", "LocalJobPathArgs", "Run or safely restart a durable local diagnosis job", local_job_path_options());
  add("local-job-status", "LocalJobPathArgs", "Read authoritative durable job status without running work",
      local_job_path_options());
  add("local-job-pause", "LocalJobPathArgs", "Request cooperative pause at the next bounded safe poll point",
      local_job_path_options());
  add("local-job-resume", "LocalJobPathArgs", "Clear a pause request so a running job can continue",
      local_job_path_options());
  add("local-job-cancel", "LocalJobPathArgs", "Request cooperative cancellation at the next bounded safe poll point",
      local_job_path_options());
  return def;
}

}  // namespace cli
