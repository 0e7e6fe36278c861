/*
 * Copies one catalogued group of frames from a device into a new frame pack, optionally with a
 * sound output, writes a JSON report and prints either a summary or that report. Arguments and
 * output paths are checked first; then the catalog is hashed and parsed from one descriptor, and
 * the group is selected and certified before any output is written. The outputs follow in a fixed
 * order: pack, sound, report. Each one is noted in a shared list once it is in place, so a later
 * failure before printing can unlink them together.
 */
#include "engine/cli/extract_device_group_command.h"

#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "common/json_stream.h"
#include "common/sha256.h"
#include "engine/sources/analysis.h"
#include "engine/sources/artifact.h"

namespace cli {

using common::Error;
using common::ErrorKind;
using common::Result;
using common::Status;

namespace {

constexpr size_t kCatalogReadBufferBytes = 262'144;

// A path split the ordinary way: separators repeated or trailing and "." components dropped.
std::vector<std::string> components(const std::string& path) {
  // "/dev//disk4/./" and "/dev/disk4" both give "/", "dev", "disk4". The split is purely textual:
  // ".." is kept as a part and no link is followed.
  std::vector<std::string> out;
  // The root is kept as a part of its own, so that "/dev/x" and the relative "dev/x" do not
  // compare equal.
  if (!path.empty() && path.front() == '/') out.push_back("/");
  size_t at = 0;
  // The bound includes the size itself: after "a/" the scan restarts at 2, finds an empty part,
  // drops it and moves to 3, which ends the loop.
  while (at <= path.size()) {
    size_t slash = path.find('/', at);
    if (slash == std::string::npos) slash = path.size();
    std::string part = path.substr(at, slash - at);
    if (!part.empty() && part != ".") out.push_back(std::move(part));
    at = slash + 1;
  }
  return out;
}

// Whether the device that was scanned is still the one at the path given, and the helper that
// started the run is still its parent.
Status revalidate(const ExtractDeviceGroupArgs& args, const ExtractDeviceGroupServices& services) {
  // Without an expected identity the device part is skipped and only the parent process is
  // checked.
  if (args.expected_device_identity) {
    const std::string& identity = *args.expected_device_identity;
    physical_device::PhysicalDevicePreflight preflight =
        services.preflight ? TRY(services.preflight(identity))
                           : TRY(physical_device::preflight_physical_device(identity));
    // Several matches are refused just like none, since the identity must point to exactly one
    // device.
    if (preflight.match_count != 1 || !preflight.device)
      return Error("original physical source is not present", ErrorKind::not_found);
    const physical_device::PhysicalDeviceDescriptor& device = *preflight.device;
    // The identity alone is not enough: the device must also keep the size, sector size and node
    // path that the command line gave, because the open uses those values. Paths are compared by
    // parts, so a doubled or trailing slash does not count as a change.
    if (preflight.status != "ready" || !preflight.ready_for_privileged_read_only_open ||
        device.size_bytes != args.device_size || device.logical_sector_size_bytes != args.sector_size ||
        components(device.raw_device_path) != components(args.device))
      return Error("source identity changed during selected-group extraction", ErrorKind::invalid_input);
  }
  return process_guard::ensure_expected_parent(args.expected_parent_pid, services.parent_pid);
}

// Sampling and a frame range exclude each other, and neither goes with intervening bytes. With
// neither option given, `kind` keeps its default.
Result<extract::Selection> selection_of(const ExtractDeviceGroupArgs& args) {
  extract::Selection s;
  s.include_inter_frame_bytes = args.include_inter_frame_bytes;
  s.max_output_bytes = args.max_output_bytes;
  if (args.preview_samples) {
    const uint64_t k = *args.preview_samples;
    if (k < 1 || k > extract::kMaxPreviewSamples || args.include_inter_frame_bytes)
      return Error("preview sampling permits 1 through 9 frames and no intervening bytes",
                   ErrorKind::invalid_input);
    s.kind = extract::SelectionKind::samples;
    s.samples = k;
  }
  if (args.frame_range) {
    // A range from 5 to 5 is refused as empty, while 5 to 6 passes. Whether the range fits the
    // group cannot be told here, because the catalog has not been read yet.
    if (args.frame_range->start >= args.frame_range->end || args.preview_samples ||
        args.include_inter_frame_bytes)
      return Error("a frame range must be non-empty and excludes preview sampling and intervening bytes",
                   ErrorKind::invalid_input);
    s.kind = extract::SelectionKind::range;
    s.range_start = args.frame_range->start;
    s.range_end = args.frame_range->end;
  }
  // Zero is refused rather than taken to mean no limit.
  if (args.max_output_bytes == 0)
    return Error("maximum output bytes must be greater than zero", ErrorKind::invalid_input);
  // A frame range is absent from this test on purpose of the rule: it may be combined with a sound
  // output, unlike samples or intervening bytes.
  if (args.sound_output && (args.preview_samples || args.include_inter_frame_bytes))
    return Error("what lies between frames is copied only for a whole group or a range of it",
                 ErrorKind::invalid_input);
  return s;
}

// The catalog file's bytes as the JSON reader pulls them, from the start of the descriptor
// that was hashed, counted and hashed again on the way.
class HashingReader final : public json::ByteSource {
 public:
  // The descriptor is borrowed, so the file it belongs to must stay open as long as this reader is
  // used.
  HashingReader(int fd, uint64_t expected) : fd_(fd), expected_(expected) {}

  Result<size_t> read(std::span<uint8_t> buffer) override {
    ssize_t n = 0;
    do {
      // Reading at an explicit offset neither uses nor moves the descriptor's own position, so the
      // earlier hashing pass cannot affect where this one starts.
      n = ::pread(fd_, buffer.data(), buffer.size(), static_cast<off_t>(total_));
    } while (n < 0 && errno == EINTR);
    if (n < 0) return Error::from_errno(errno);
    const uint64_t got = static_cast<uint64_t>(n);
    // `total_` never passes `expected_`, so the subtraction cannot wrap. With 1000 bytes expected
    // and 900 read, a read that returns 150 shows that the file has grown.
    if (got > expected_ - total_) return changed();
    // Zero bytes is the normal end only once the expected length is reached; earlier, it means the
    // file was cut short.
    if (got == 0 && total_ != expected_) return changed();
    total_ += got;
    digest_.update(buffer.data(), static_cast<size_t>(got));
    return static_cast<size_t>(got);
  }

  // Covers only the bytes pulled so far, so it equals the whole file's digest only after the
  // parser has consumed everything.
  std::string finish() { return common::to_hex(digest_.finish()); }

 private:
  static Error changed() {
    return Error("recovery catalog changed while it was being read", ErrorKind::invalid_data);
  }
  int fd_;
  uint64_t expected_;
  uint64_t total_ = 0;
  common::Sha256 digest_;
};

struct ReadCatalog {
  std::string canonical_path;
  std::string sha256;
  extract::CatalogInput input;
};

// The catalog hashed and read from one open file, so that the digest in the report is the
// digest of exactly what was read, even if the file is replaced meanwhile.
Result<ReadCatalog> read_catalog(const std::string& path) {
  // With a null buffer, realpath allocates the result, which has to be freed once it is copied.
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (!resolved) return Error::from_errno(errno, "cannot resolve recovery catalog " + json::lossy_utf8(path));
  ReadCatalog out;
  out.canonical_path = resolved;
  ::free(resolved);

  source::FileSource file = TRY_CTX(source::FileSource::open(out.canonical_path),
                                    "cannot open recovery catalog " + json::lossy_utf8(out.canonical_path));
  // First of two passes over the same descriptor; the second is hashed while it is parsed, and the
  // two digests must agree.
  out.sha256 = TRY(analysis::sha256(file));
  HashingReader reader(file.descriptor(), file.len());
  json::StreamReader in(reader, kCatalogReadBufferBytes);
  out.input = TRY_CTX(extract::read_catalog(in), "recovery catalog is not compatible schema-1 JSON");
  // Catches bytes altered in place between the passes even when the length stayed the same, which
  // the reader's own length checks cannot see.
  if (reader.finish() != out.sha256)
    return Error("recovery catalog changed while it was being read", ErrorKind::invalid_data);
  return out;
}

// What the run has published so far, by resolved path, removed together when a later step
// fails. Errors of the removal itself are ignored: the first error is the one reported.
struct Published {
  std::vector<std::string> paths;
  // Hands the same error back so that a caller can return it directly, and empties the list so
  // that nothing is unlinked twice.
  Error fail(Error error) {
    for (const auto& path : paths) ::unlink(path.c_str());
    paths.clear();
    return error;
  }
};

// An empty `existing_` member means the output has to be created; a filled one is handed to the
// writing step as the earlier copy.
struct Outputs {
  std::string frame_pack;
  std::string report;
  std::optional<std::string> sound;
  // Published by an earlier run of this extraction that stopped before its report.
  std::optional<extract::ExistingOutput> existing_pack;
  std::optional<extract::ExistingOutput> existing_sound;
};

// A create-new output of the run, or the same output left by an earlier run that was stopped
// before its report: that one is taken up to be proved, anything else at the name refused.
Result<std::optional<extract::ExistingOutput>> check_output(const std::string& final_path, std::string_view label,
                                                            bool report_exists) {
  // Once a report exists, a pack or sound file at its name belongs to a finished run and is not
  // taken up; the create-new check below decides instead.
  if (!report_exists) {
    auto existing = TRY(extract::open_existing_output(final_path, label));
    if (existing) return existing;
  }
  TRY(artifact::check_new_output(final_path, label));
  return std::optional<extract::ExistingOutput>();
}

// The output paths checked in their order, after the temporaries that stopped runs left at
// their names are removed.
Result<Outputs> check_outputs(const ExtractDeviceGroupArgs& args) {
  Outputs out;
  out.frame_pack = TRY(artifact::resolve_final_path(args.output, extract::kFramePackLabel)).path;
  out.report = TRY(artifact::resolve_final_path(args.report, extract::kReportLabel)).path;
  if (args.sound_output) out.sound = TRY(artifact::resolve_final_path(*args.sound_output, extract::kSoundLabel)).path;
  // The null entry stands for a sound output that was not requested.
  for (const std::string* path : {&out.frame_pack, &out.report, out.sound ? &*out.sound : nullptr})
    if (path) TRY(artifact::remove_abandoned_temporaries(*path));

  struct stat there {};
  // lstat does not follow links, so even a dangling link at the report path counts as a report
  // being there.
  const bool report_exists = ::lstat(out.report.c_str(), &there) == 0;
  if (!extract::valid_utf8_file_name(out.frame_pack))
    return Error("frame-pack filename is not valid UTF-8", ErrorKind::invalid_input);
  out.existing_pack = TRY(check_output(out.frame_pack, extract::kFramePackLabel, report_exists));
  TRY(artifact::check_new_output(out.report, extract::kReportLabel));
  // Resolved paths are compared rather than the arguments as typed, so different spellings of one
  // place can be recognised as a clash.
  if (out.frame_pack == out.report)
    return Error("frame-pack output and extraction report paths must differ", ErrorKind::invalid_input);
  if (out.sound) {
    if (!extract::valid_utf8_file_name(*out.sound))
      return Error("sound output filename is not valid UTF-8", ErrorKind::invalid_input);
    out.existing_sound = TRY(check_output(*out.sound, extract::kSoundLabel, report_exists));
    if (*out.sound == out.frame_pack || *out.sound == out.report)
      return Error("sound output must differ from the frame pack and the report", ErrorKind::invalid_input);
  }
  return out;
}

}  // namespace

// Until the pack is written, a failure simply returns, since `published` does not exist yet. From
// there to the second revalidation, each failure must go through `published.fail`, and a new step
// added in between has to do the same.
Status run_extract_device_group(const ExtractDeviceGroupArgs& args,
                                const ExtractDeviceGroupServices& services, const Printer& print) {
  if (!args.acknowledge_source_unmounted)
    return Error("direct extraction requires --acknowledge-source-unmounted", ErrorKind::invalid_input);
  // A power of two shares no bit with the number below it: 512 & 511 is 0, while 520 & 519 is 512
  // and is refused. Zero would pass the bit test, hence its own condition.
  if (args.sector_size == 0 || (args.sector_size & (args.sector_size - 1)) != 0)
    return Error("sector size must be a non-zero power of two", ErrorKind::invalid_input);
  TRY(revalidate(args, services));

  source::FileSource source = TRY(source::FileSource::open_device(args.device, args.device_size,
                                                                  args.sector_size, services.source_system));
  // The source is consumed and replaced here, ahead of certification and copying, so that both use
  // the replacement.
  if (args.verify_scan_blocks) source = TRY(std::move(source).verify_reads_against_scan(args.checkpoint));

  // Runs before the output checks, so a bad combination of options fails before any abandoned
  // temporary is removed.
  const extract::Selection selection = TRY(selection_of(args));

  // Resolved paths from here on: a later removal must hit the files this run created even when
  // a folder named on the command line is a link that was moved meanwhile.
  Outputs outputs = TRY(check_outputs(args));
  // These names refer into `outputs`, which must stay unchanged for the rest of the run.
  const std::string& output = outputs.frame_pack;
  const std::string& report_path = outputs.report;
  const std::optional<std::string>& sound_path = outputs.sound;

  ReadCatalog catalog = TRY(read_catalog(args.catalog));
  TRY(extract::validate_catalog(catalog.input, source));
  // The group is held by reference, so `catalog` must stay alive and unmodified until the report
  // has been filled.
  const extract::CatalogGroupInput& group = *TRY(extract::select_group(catalog.input.groups, args.group_id));
  extract::CertifiedGroup certified =
      TRY(extract::certify_group(catalog.input, group, source, args.checkpoint, selection));

  source.read_ahead(extract::frame_pack_reads(group, certified, selection));
  extract::WrittenOutput written =
      TRY(extract::write_frame_pack(source, group, certified, selection, output, services.output,
                                    outputs.existing_pack ? &*outputs.existing_pack : nullptr));
  // A pack proved equal counts as published by this run: later failures remove it as they
  // would have removed it in the run that wrote it.
  Published published{{output}};

  std::optional<extract::ExtractedSound> sound;
  if (sound_path) {
    auto next = extract::next_frame_offset(source, certified);
    if (!next.ok()) return published.fail(std::move(next).error());
    auto copied = extract::write_gaps(source, written.frames, *next, *sound_path, args.max_sound_bytes,
                                      services.output,
                                      outputs.existing_sound ? &*outputs.existing_sound : nullptr);
    if (!copied.ok()) return published.fail(std::move(copied).error());
    // Added only after the sound output succeeded. The list keeps the raw path, because the lossy
    // UTF-8 form put into the report might not name the same file for unlink.
    published.paths.push_back(*sound_path);
    sound = std::move(copied).value();
    sound->path = json::lossy_utf8(*sound_path);
  }

  const bool whole = selection.kind == extract::SelectionKind::whole_group;
  extract::GroupExtractionReport report;
  if (certified.selected_positions) {
    std::vector<uint64_t> indices;
    // Positions count from the start of the group, while the report uses catalog-wide indices:
    // with a first index of 1200, positions 0 and 50 become 1200 and 1250.
    for (uint64_t p : *certified.selected_positions) indices.push_back(group.first_candidate_index + p);
    report.preview_sample_candidate_indices = std::move(indices);
  }
  if (args.frame_range) report.frame_range = std::make_pair(args.frame_range->start, args.frame_range->end);
  report.source.current_path = json::lossy_utf8(args.device);
  report.source.size_bytes = args.device_size;
  report.source.full_source_sha256_inherited_from_scan = catalog.input.source_device.full_source_sha256;
  report.source.scan_block_verification = source.scan_block_verification();
  // Derived from the field above, so the flag and the details cannot disagree.
  report.scan_blocks_verified = report.source.scan_block_verification.has_value();
  report.catalog.path = json::lossy_utf8(catalog.canonical_path);
  report.catalog.sha256 = catalog.sha256;
  report.catalog.source_scan_report_sha256 = catalog.input.source_scan_report.sha256;
  report.checkpoint_audit = certified.checkpoint;
  report.selected_group = group;
  // Drops the index list from the report's copy only; the catalog's group keeps it.
  report.selected_group.validated_candidate_indices.reset();
  const braw::FrameScanReport& revalidation = certified.revalidation;
  report.validation.marker_range_first_candidate_index = group.first_candidate_index;
  report.validation.marker_range_last_candidate_index = group.last_candidate_index;
  report.validation.markers_revalidated = revalidation.candidate_count;
  report.validation.valid_frames_revalidated = revalidation.validated_count;
  // With 1005 markers found and 1000 validated, 5 are reported as rejected.
  report.validation.rejected_markers_in_range = revalidation.candidate_count - revalidation.validated_count;
  report.validation.adjacent_validated_overlap_count = revalidation.adjacent_validated_overlap_count;
  // Samples and ranges are not whole-group copies, so both flags are false for them.
  report.validation.exact_group_frame_count_match = whole;
  report.validation.exact_group_byte_count_match = whole;
  report.output.path = json::lossy_utf8(output);
  // A frame range is labelled with the sampled format too. Intervening bytes matter only for a
  // whole group, as `selection_of` refuses them otherwise.
  report.output.format = !whole ? extract::kSampledFormat
                         : selection.include_inter_frame_bytes ? extract::kExtentFormat
                                                               : extract::kWholeGroupFormat;
  report.output.size_bytes = written.bytes_written;
  report.output.sha256 = written.sha256;
  report.output.validated_frame_bytes = whole ? group.total_validated_frame_bytes : certified.expected_output_bytes;
  // The comparison keeps the unsigned subtraction from wrapping: 1,050,000 bytes written for
  // 1,000,000 frame bytes gives 50,000, and equal sizes give 0.
  report.output.included_inter_frame_bytes =
      selection.include_inter_frame_bytes && written.bytes_written > group.total_validated_frame_bytes
          ? written.bytes_written - group.total_validated_frame_bytes
          : 0;
  report.sound = std::move(sound);
  // Moved only now because `write_gaps` above still needed the frame list.
  report.frames = std::move(written.frames);

  // Shared by the saved file and the JSON printout, so `report` must not change between the two
  // uses.
  const auto write_report = [&](json::DocumentWriter& document) { return extract::write_report(document, report); };
  auto saved = artifact::write_new_json_stream(report_path, extract::kReportLabel, write_report, *services.output.fs);
  if (!saved.ok()) return published.fail(std::move(saved).error());
  published.paths.push_back(report_path);

  Status still_attached = revalidate(args, services);
  if (!still_attached.ok()) return published.fail(std::move(still_attached).error());

  // From here on a failed print returns its error but leaves the published files in place.
  if (args.format != OutputFormat::json) return print(extract::print_group_extraction(report, args.report));
  json::PrettyWriter printed(print);
  TRY(write_report(printed));
  return printed.finish();
}

Status run_extract_device_group(const ExtractDeviceGroupArgs& args, const ExtractDeviceGroupServices& services,
                                std::string& out) {
  // The lambda serves as a Printer, which selects the streaming overload rather than this one.
  // Pieces are appended, so text already in `out` is kept.
  return run_extract_device_group(args, services, [&out](std::string_view piece) {
    out.append(piece);
    return common::ok();
  });
}

Status extract_device_group_arm(const Command& command, const Printer& print) {
  // The command must already hold this argument type, since std::get throws on any other.
  return run_extract_device_group(std::get<ExtractDeviceGroupArgs>(command.args), ExtractDeviceGroupServices{},
                                  print);
}

}  // namespace cli
