/*
 * Turns the parsed values of a command line, keyed by option identifier, into the typed record of
 * one subcommand. convert_command resolves the subcommand, build_record picks the record type, and
 * that type's read overload pulls its fields through one shared FieldReader. The reader carries
 * two results back beside the record: the first failure, and the identifiers asked for.
 * convert_command looks at the failure first and compares the identifiers with the definition's
 * options only when there is none. The order of the field calls in a read overload is therefore a
 * contract with the option tables, not a matter of style.
 */
#include "engine/cli/convert.h"

#include <limits>

namespace cli {

namespace {

using common::Error;
using common::ErrorKind;

// Reads the fields of one record from the parsed values, in field order. The first failure
// is kept and later reads do nothing; the identifiers read are kept so that the record can
// be checked against its definition afterwards.
struct FieldReader {
  // Held by reference, so the parsed arguments must outlive the reader. Values are copied out of
  // them and never moved, which leaves them unchanged.
  const ParsedArgs& parsed;
  std::vector<std::string> read_ids;
  std::optional<Error> failure;

  // Notes the identifier before looking it up, so an optional field that was not given still takes
  // its place in the later order check. A null result means the option is absent; a pointer to an
  // empty list means a flag that was given. The two must not be merged.
  const std::vector<ParsedValue>* values(const char* id) {
    read_ids.emplace_back(id);
    auto it = parsed.values.find(id);
    return it == parsed.values.end() ? nullptr : &it->second;
  }

  // Does not stop the read overload that is running: its remaining field calls still happen, but
  // each returns at once because a failure is set.
  void fail(Error e) {
    if (!failure) failure = std::move(e);
  }

  // No error kind is passed, which sets this apart from the usage errors marked invalid_input. It
  // says that the option's definition and its record field disagree about the type.
  void mismatch(const char* id) {
    fail(Error("the value of '" + std::string(id) + "' does not have the type its record field expects"));
  }

  // Copies the value only if the variant holds exactly T. get_if converts nothing, so a signed
  // count does not fill a uint64_t field even when the number would fit. On a mismatch, out is
  // left as it was.
  template <typename T>
  bool take(const char* id, const ParsedValue& v, T& out) {
    if constexpr (std::is_same_v<T, uint32_t>) {
      // Process ids are parsed as 64-bit counts capped at 32 bits.
      const uint64_t* n = std::get_if<uint64_t>(&v);
      // Without the range test the cast would wrap: 4294967295 is taken as it is, while 4294967296
      // would become process id 0. The comma expression records the mismatch and then yields
      // false.
      if (!n || *n > std::numeric_limits<uint32_t>::max()) return mismatch(id), false;
      out = static_cast<uint32_t>(*n);
      return true;
    } else {
      const T* p = std::get_if<T>(&v);
      if (!p) return mismatch(id), false;
      out = *p;
      return true;
    }
  }

  // A field that is always present: given, or filled from its default.
  template <typename T>
  void field(const char* id, T& out) {
    // Returning before values() also keeps the identifier out of read_ids, so after a failure that
    // list is short and says nothing about the record's order.
    if (failure) return;
    const auto* vs = values(id);
    // A plain T has no state for "not given", so absence is an error here, while the optional,
    // vector and bool overloads accept it.
    if (!vs) return fail(Error("the following required argument was not provided: " + std::string(id),
                               ErrorKind::invalid_input));
    // Guards front(), which is undefined on an empty list. It also refuses an option defined as a
    // flag or a list whose record field holds a single value.
    if (vs->size() != 1) return mismatch(id);
    take(id, vs->front(), out);
  }

  // The declared type of the record field selects the overload: std::optional<T>& is more
  // specialized than T&, so it wins. Changing a field from T to std::optional<T> thus makes its
  // argument optional without an edit to the read overload.
  template <typename T>
  void field(const char* id, std::optional<T>& out) {
    if (failure) return;
    const auto* vs = values(id);
    if (!vs) return;
    if (vs->size() != 1) return mismatch(id);
    T value{};
    // The value goes through a local, so a mismatch leaves the field empty instead of engaged with
    // a default value.
    if (take(id, vs->front(), value)) out = std::move(value);
  }

  template <typename T>
  void field(const char* id, std::vector<T>& out) {
    if (failure) return;
    const auto* vs = values(id);
    // An option that was not given leaves the vector as it was, which is empty in a new record.
    // The record cannot tell this from a list given with no values.
    if (!vs) return;
    for (const auto& v : *vs) {
      T value{};
      // Values are appended in the order given. If the third of four has the wrong type, the first
      // two stay in the vector, but the failure makes convert_command discard the whole record.
      if (!take(id, v, value)) return;
      out.push_back(std::move(value));
    }
  }

  // A flag is given as an empty list of values.
  void field(const char* id, bool& out) {
    // For a bool field this non-template overload is preferred to the template taking T&, so a
    // bool never passes through take().
    if (failure) return;
    const auto* vs = values(id);
    // Null gives false and an empty list gives true. A list that holds values means the option is
    // not defined as a flag, and silently reading it as true would lose those values.
    if (vs && !vs->empty()) return mismatch(id);
    out = vs != nullptr;
  }
};

// Each record has a read overload like this one. The strings are identifiers with underscores, as
// in OptionDef::id, not the dashed names typed on the command line, and the compiler cannot check
// them against the member beside them.
void read(FieldReader& r, ProbeBrawProfileArgs& a) {
  r.field("file", a.file);
  r.field("format", a.format);
}

// An example of the order rule: if the definition lists device_size second and this function read
// report there, every scan-device command would fail with "declares 'device_size' where its record
// ScanDeviceArgs reads 'report'", whatever the user typed. A new option therefore goes into both
// places at the same position.
void read(FieldReader& r, ScanDeviceArgs& a) {
  r.field("device", a.device);
  r.field("device_size", a.device_size);
  r.field("report", a.report);
  r.field("checkpoint", a.checkpoint);
  r.field("extend_checkpoint", a.extend_checkpoint);
  r.field("progress", a.progress);
  r.field("signature_candidates", a.signature_candidates);
  r.field("expected_parent_pid", a.expected_parent_pid);
  r.field("max_candidates", a.max_candidates);
  r.field("chunk_size", a.chunk_size);
  r.field("entropy_block_size", a.entropy_block_size);
  r.field("sector_size", a.sector_size);
  r.field("max_frame_gap", a.max_frame_gap);
  r.field("acknowledge_no_image", a.acknowledge_no_image);
  r.field("acknowledge_source_unmounted", a.acknowledge_source_unmounted);
  r.field("format", a.format);
}

void read(FieldReader& r, CatalogFilesArgs& a) {
  r.field("source", a.source);
  r.field("device_size", a.device_size);
  r.field("report", a.report);
  r.field("sector_size", a.sector_size);
  r.field("acknowledge_source_unmounted", a.acknowledge_source_unmounted);
  r.field("read_check", a.read_check);
  r.field("format", a.format);
}

void read(FieldReader& r, ExtractFileArgs& a) {
  r.field("source", a.source);
  r.field("device_size", a.device_size);
  r.field("catalog", a.catalog);
  r.field("file_id", a.file_id);
  r.field("output_root", a.output_root);
  r.field("report", a.report);
  r.field("sector_size", a.sector_size);
  r.field("acknowledge_source_unmounted", a.acknowledge_source_unmounted);
  r.field("format", a.format);
}

void read(FieldReader& r, CarveFilesArgs& a) {
  r.field("source", a.source);
  r.field("device_size", a.device_size);
  r.field("report", a.report);
  r.field("catalog", a.catalog);
  r.field("signature_candidates", a.signature_candidates);
  r.field("progress", a.progress);
  r.field("chunk_size", a.chunk_size);
  r.field("sector_size", a.sector_size);
  r.field("acknowledge_source_unmounted", a.acknowledge_source_unmounted);
  r.field("format", a.format);
}

void read(FieldReader& r, ExtractCarvedArgs& a) {
  r.field("source", a.source);
  r.field("device_size", a.device_size);
  r.field("carve_report", a.carve_report);
  r.field("carve_id", a.carve_id);
  r.field("output_root", a.output_root);
  r.field("report", a.report);
  r.field("sector_size", a.sector_size);
  r.field("acknowledge_source_unmounted", a.acknowledge_source_unmounted);
  r.field("format", a.format);
}

void read(FieldReader& r, PhysicalDevicesArgs& a) { r.field("format", a.format); }

void read(FieldReader& r, PhysicalDevicePreflightArgs& a) {
  r.field("identity_sha256", a.identity_sha256);
  r.field("format", a.format);
}

void read(FieldReader& r, CatalogRecoveryGroupsArgs& a) {
  r.field("allow_partial", a.allow_partial);
  r.field("scan_report", a.scan_report);
  r.field("output", a.output);
  r.field("progress", a.progress);
  r.field("format", a.format);
}

// The one record here without a format field. If format_option() were appended to its option table
// alone, the order check would find 'format' declared where the record reads '(none)'.
void read(FieldReader& r, RebindDeviceEvidenceArgs& a) {
  r.field("device", a.device);
  r.field("device_size", a.device_size);
  r.field("sector_size", a.sector_size);
  r.field("expected_device_identity", a.expected_device_identity);
  r.field("expected_parent_pid", a.expected_parent_pid);
  r.field("checkpoint", a.checkpoint);
  r.field("catalog", a.catalog);
  r.field("output_directory", a.output_directory);
  r.field("acknowledge_source_unmounted", a.acknowledge_source_unmounted);
}

// The order cannot be copied from the other device records: device_size comes second in
// ScanDeviceArgs but fifth here, after the two expected_ fields.
void read(FieldReader& r, ExtractDeviceGroupArgs& a) {
  r.field("device", a.device);
  r.field("verify_scan_blocks", a.verify_scan_blocks);
  r.field("expected_device_identity", a.expected_device_identity);
  r.field("expected_parent_pid", a.expected_parent_pid);
  r.field("device_size", a.device_size);
  r.field("checkpoint", a.checkpoint);
  r.field("catalog", a.catalog);
  r.field("group_id", a.group_id);
  r.field("preview_samples", a.preview_samples);
  r.field("frame_range", a.frame_range);
  r.field("output", a.output);
  r.field("report", a.report);
  r.field("max_output_bytes", a.max_output_bytes);
  r.field("include_inter_frame_bytes", a.include_inter_frame_bytes);
  r.field("sound_output", a.sound_output);
  r.field("max_sound_bytes", a.max_sound_bytes);
  r.field("sector_size", a.sector_size);
  r.field("acknowledge_source_unmounted", a.acknowledge_source_unmounted);
  r.field("format", a.format);
}

// IndexArgs and ProfileReferenceAudioArgs.
template <typename Args>
void read_index_shape(FieldReader& r, Args& a) {
  r.field("file", a.file);
  r.field("max_depth", a.max_depth);
  r.field("max_atoms", a.max_atoms);
  r.field("max_indexed_samples", a.max_indexed_samples);
  r.field("format", a.format);
}
// build() finds a reader through these overloads. Because the shared template has a name of its
// own, a new record without a read overload fails to compile instead of being taken for this
// shape.
void read(FieldReader& r, IndexArgs& a) { read_index_shape(r, a); }
void read(FieldReader& r, ProfileReferenceAudioArgs& a) { read_index_shape(r, a); }

void read(FieldReader& r, SynthesizeVideoOnlyArgs& a) {
  r.field("frame_pack", a.frame_pack);
  r.field("profile_template", a.profile_template);
  r.field("output", a.output);
  r.field("report", a.report);
  r.field("max_candidates", a.max_candidates);
  r.field("chunk_size", a.chunk_size);
  r.field("max_depth", a.max_depth);
  r.field("max_atoms", a.max_atoms);
  r.field("max_indexed_samples", a.max_indexed_samples);
  r.field("format", a.format);
}

// Reads what SynthesizeVideoOnlyArgs reads, with four sound fields between profile_template and
// output. An option added to both commands needs a line in both functions.
void read(FieldReader& r, SynthesizeWithSoundArgs& a) {
  r.field("frame_pack", a.frame_pack);
  r.field("profile_template", a.profile_template);
  r.field("sound_pack", a.sound_pack);
  r.field("sound_manifest", a.sound_manifest);
  r.field("lead_pictures", a.lead_pictures);
  r.field("silence_when_none_found", a.silence_when_none_found);
  r.field("output", a.output);
  r.field("report", a.report);
  r.field("max_candidates", a.max_candidates);
  r.field("chunk_size", a.chunk_size);
  r.field("max_depth", a.max_depth);
  r.field("max_atoms", a.max_atoms);
  r.field("max_indexed_samples", a.max_indexed_samples);
  r.field("format", a.format);
}

void read(FieldReader& r, RebuildProresArgs& a) {
  r.field("source", a.source);
  r.field("start", a.start);
  r.field("end", a.end);
  r.field("reference", a.reference);
  r.field("frame_rate", a.frame_rate);
  r.field("output", a.output);
  r.field("report", a.report);
  r.field("max_frames", a.max_frames);
  r.field("max_fill_frames", a.max_fill_frames);
  r.field("max_output_bytes", a.max_output_bytes);
  r.field("only_if_damaged", a.only_if_damaged);
  r.field("format", a.format);
}

void read(FieldReader& r, SampleProresFramesArgs& a) {
  r.field("source", a.source);
  r.field("device_size", a.device_size);
  r.field("catalog", a.catalog);
  r.field("file_id", a.file_id);
  r.field("carve_report", a.carve_report);
  r.field("carve_id", a.carve_id);
  r.field("frames", a.frames);
  r.field("output_root", a.output_root);
  r.field("report", a.report);
  r.field("sector_size", a.sector_size);
  r.field("acknowledge_source_unmounted", a.acknowledge_source_unmounted);
  r.field("format", a.format);
}

// Runs parallel to RebuildProresArgs except that max_pictures and max_fill_pictures stand where
// that record has max_frames and max_fill_frames. The order check compares identifiers as text, so
// one reader with fixed strings could not serve both.
void read(FieldReader& r, RebuildH26xArgs& a) {
  r.field("source", a.source);
  r.field("start", a.start);
  r.field("end", a.end);
  r.field("reference", a.reference);
  r.field("frame_rate", a.frame_rate);
  r.field("output", a.output);
  r.field("report", a.report);
  r.field("max_pictures", a.max_pictures);
  r.field("max_fill_pictures", a.max_fill_pictures);
  r.field("max_output_bytes", a.max_output_bytes);
  r.field("only_if_damaged", a.only_if_damaged);
  r.field("format", a.format);
}

// RebuildR3dArgs, RebuildCrmArgs and RebuildNevArgs.
template <typename Args>
void read_camera_raw_shape(FieldReader& r, Args& a) {
  r.field("source", a.source);
  r.field("start", a.start);
  r.field("end", a.end);
  r.field("reference", a.reference);
  r.field("output", a.output);
  r.field("report", a.report);
  r.field("max_frames", a.max_frames);
  r.field("max_output_bytes", a.max_output_bytes);
  r.field("only_if_damaged", a.only_if_damaged);
  r.field("format", a.format);
}
// The three records share one reader, so a field added to it must exist in all three types, and
// its option must appear in all three definitions at the same position. Compared with
// RebuildProresArgs, frame_rate and max_fill_frames are absent.
void read(FieldReader& r, RebuildR3dArgs& a) { read_camera_raw_shape(r, a); }
void read(FieldReader& r, RebuildCrmArgs& a) { read_camera_raw_shape(r, a); }
void read(FieldReader& r, RebuildNevArgs& a) { read_camera_raw_shape(r, a); }

void read(FieldReader& r, ExecuteExtractionArgs& a) {
  r.field("source", a.source);
  r.field("diagnosis_report", a.diagnosis_report);
  r.field("output_root", a.output_root);
  r.field("expected_group_id", a.expected_group_id);
  r.field("source_kind", a.source_kind);
  r.field("max_output_bytes", a.max_output_bytes);
  r.field("format", a.format);
}

void read(FieldReader& r, ExecuteSynthesisArgs& a) {
  r.field("frame_pack", a.frame_pack);
  r.field("extraction_manifest", a.extraction_manifest);
  r.field("healthy_profile", a.healthy_profile);
  r.field("output_root", a.output_root);
  r.field("expected_group_id", a.expected_group_id);
  r.field("acknowledge_video_only_output", a.acknowledge_video_only_output);
  r.field("max_output_bytes", a.max_output_bytes);
  r.field("format", a.format);
}

void read(FieldReader& r, ExecuteSdkValidationArgs& a) {
  r.field("synthesized_braw", a.synthesized_braw);
  r.field("synthesis_report", a.synthesis_report);
  r.field("sdk_helper", a.sdk_helper);
  r.field("output_root", a.output_root);
  r.field("job_id", a.job_id);
  r.field("operation_id", a.operation_id);
  r.field("output_role", a.output_role);
  r.field("acknowledge_sdk_representative_validation", a.acknowledge_sdk_representative_validation);
  r.field("expected_sdk_version", a.expected_sdk_version);
  r.field("maximum_frame_checks", a.maximum_frame_checks);
  r.field("maximum_report_bytes", a.maximum_report_bytes);
  r.field("source_size_bytes", a.source_size_bytes);
  r.field("source_sha256", a.source_sha256);
  r.field("synthesis_report_sha256", a.synthesis_report_sha256);
  r.field("sdk_helper_sha256", a.sdk_helper_sha256);
  r.field("format", a.format);
}

void read(FieldReader& r, RenderWatermarkedPreviewArgs& a) {
  r.field("synthesized_braw", a.synthesized_braw);
  r.field("synthesis_report", a.synthesis_report);
  r.field("sdk_validation_report", a.sdk_validation_report);
  r.field("sdk_helper", a.sdk_helper);
  r.field("output_directory", a.output_directory);
  r.field("maximum_frames", a.maximum_frames);
  r.field("maximum_output_bytes", a.maximum_output_bytes);
  r.field("acknowledge_derived_watermarked_preview", a.acknowledge_derived_watermarked_preview);
  r.field("format", a.format);
}

void read(FieldReader& r, LocalJobCreateArgs& a) {
  r.field("jobs_root", a.jobs_root);
  r.field("source", a.source);
  r.field("source_kind", a.source_kind);
  r.field("chunk_size", a.chunk_size);
  r.field("sector_size", a.sector_size);
  r.field("max_candidates", a.max_candidates);
  r.field("max_frame_gap", a.max_frame_gap);
  r.field("min_selected_group_frames", a.min_selected_group_frames);
  r.field("max_selected_groups", a.max_selected_groups);
  r.field("max_preview_entries", a.max_preview_entries);
  r.field("max_report_bytes", a.max_report_bytes);
  r.field("job_id", a.job_id);
  r.field("plan_id", a.plan_id);
  r.field("operation_id", a.operation_id);
  r.field("output_role", a.output_role);
  r.field("format", a.format);
}

void read(FieldReader& r, LocalJobPathArgs& a) {
  r.field("job_directory", a.job_directory);
  r.field("format", a.format);
}

// Creates an empty record, fills it and converts it to CommandArgs. After a failure it still
// returns a record whose remaining fields are untouched, so the result may be used only once
// reader.failure is known to be empty.
template <typename Args>
CommandArgs build(FieldReader& r) {
  Args a;
  read(r, a);
  return a;
}

CommandArgs build_record(Subcommand kind, FieldReader& r) {
  // There is no default label, so a compiler that warns about unhandled enumerators can point to a
  // Subcommand added without a case.
  switch (kind) {
    case Subcommand::probe_braw_profile: return build<ProbeBrawProfileArgs>(r);
    case Subcommand::scan_device: return build<ScanDeviceArgs>(r);
    case Subcommand::catalog_files: return build<CatalogFilesArgs>(r);
    case Subcommand::extract_file: return build<ExtractFileArgs>(r);
    case Subcommand::carve_files: return build<CarveFilesArgs>(r);
    case Subcommand::extract_carved: return build<ExtractCarvedArgs>(r);
    case Subcommand::physical_devices: return build<PhysicalDevicesArgs>(r);
    case Subcommand::physical_device_preflight: return build<PhysicalDevicePreflightArgs>(r);
    case Subcommand::catalog_recovery_groups: return build<CatalogRecoveryGroupsArgs>(r);
    case Subcommand::rebind_device_evidence: return build<RebindDeviceEvidenceArgs>(r);
    case Subcommand::extract_device_group: return build<ExtractDeviceGroupArgs>(r);
    case Subcommand::index: return build<IndexArgs>(r);
    case Subcommand::profile_reference_audio: return build<ProfileReferenceAudioArgs>(r);
    case Subcommand::synthesize_video_only: return build<SynthesizeVideoOnlyArgs>(r);
    case Subcommand::synthesize_with_sound: return build<SynthesizeWithSoundArgs>(r);
    case Subcommand::rebuild_prores: return build<RebuildProresArgs>(r);
    case Subcommand::sample_prores_frames: return build<SampleProresFramesArgs>(r);
    case Subcommand::rebuild_h26x: return build<RebuildH26xArgs>(r);
    case Subcommand::rebuild_r3d: return build<RebuildR3dArgs>(r);
    case Subcommand::rebuild_crm: return build<RebuildCrmArgs>(r);
    case Subcommand::rebuild_nev: return build<RebuildNevArgs>(r);
    case Subcommand::execute_extraction: return build<ExecuteExtractionArgs>(r);
    case Subcommand::execute_synthesis: return build<ExecuteSynthesisArgs>(r);
    case Subcommand::execute_sdk_validation: return build<ExecuteSdkValidationArgs>(r);
    case Subcommand::render_watermarked_preview: return build<RenderWatermarkedPreviewArgs>(r);
    case Subcommand::local_job_create: return build<LocalJobCreateArgs>(r);
    // These five subcommands yield the same record type. The record alone does not say which was
    // asked for; the kind stored beside it in Command does.
    case Subcommand::local_job_run:
    case Subcommand::local_job_status:
    case Subcommand::local_job_pause:
    case Subcommand::local_job_resume:
    case Subcommand::local_job_cancel: return build<LocalJobPathArgs>(r);
  }
  // Reached only for a kind without a case above. The function must still return something, and
  // the empty record is never handed out because the failure set here makes convert_command return
  // the error.
  r.fail(Error("no record for subcommand number " + std::to_string(static_cast<int>(kind))));
  return ProbeBrawProfileArgs{};
}

}  // namespace

common::Result<Command> convert_command(const ParsedArgs& parsed) {
  if (!parsed.subcommand)
    return Error("a subcommand is required but one was not provided", ErrorKind::invalid_input);
  const SubcommandDef& def = *parsed.subcommand;
  // The definition carries only text, so its name is looked up again to get the enumerator that
  // build_record switches on. A definition whose name find_subcommand does not know ends here,
  // even though the parser accepted it.
  std::optional<Subcommand> kind = find_subcommand(def.name);
  if (!kind) return Error("the subcommand '" + def.name + "' wasn't recognized", ErrorKind::invalid_input);

  // Aggregate initialization in member order: the parsed arguments, no identifiers read yet, no
  // failure yet. A reader serves one record only, since both lists and failure carry over between
  // reads.
  FieldReader reader{parsed, {}, std::nullopt};
  Command command{*kind, build_record(*kind, reader)};
  // This has to come before the order check. Reading stops at the first failure, so a missing
  // required argument would otherwise show up as a disagreement between definition and record, an
  // internal error in place of a usage error.
  if (reader.failure) return std::move(*reader.failure);

  // The record must read exactly the options its definition declares, in the same order;
  // otherwise a value could be parsed and then silently dropped.
  for (size_t k = 0; k < def.options.size() || k < reader.read_ids.size(); ++k) {
    // The loop runs to the end of the longer list, and "(none)" stands in once the shorter one is
    // used up. With three options and two fields read, k = 2 compares the third identifier with
    // "(none)" and fails, so a surplus on either side is caught. Comparing by position also
    // catches two swapped fields, which a comparison of sets would miss.
    std::string defined = k < def.options.size() ? def.options[k].id : "(none)";
    std::string read = k < reader.read_ids.size() ? reader.read_ids[k] : "(none)";
    if (defined != read)
      return Error("the definition of '" + def.name + "' declares '" + defined + "' where its record " +
                   def.record + " reads '" + read + "'");
  }
  return command;
}

}  // namespace cli
