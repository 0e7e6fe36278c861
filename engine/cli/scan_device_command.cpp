#include "engine/cli/scan_device_command.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <utility>
#include <vector>

#include "common/random.h"
#include "engine/braw/braw.h"
#include "engine/scan/checkpoint_extension.h"
#include "engine/scan/combined_scan.h"
#include "engine/scan/continuity.h"
#include "engine/scan/device_progress.h"
#include "engine/scan/device_scan_report.h"
#include "engine/scan/group_pages.h"
#include "engine/scan/recording_groups.h"
#include "engine/scan/scan_limits.h"
#include "engine/scan/signature_candidates.h"
#include "engine/scan/validation_check_file.h"
#include "engine/sources/artifact.h"
#include "engine/sources/file_bytes.h"

namespace cli {

using common::Error;
using common::ErrorKind;
using common::Result;
using common::Status;

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint64_t kMaxCandidateLimit = 8'000'000;
// The exFAT allocation analysis reads whole sectors of at least this size.
constexpr uint64_t kMinScanSectorBytes = 512;
// Random bytes in the validation-check file's name (16 hexadecimal digits).
constexpr size_t kRunSuffixBytes = 8;

// Whole seconds plus nanoseconds over 10^9, as the report writes every duration.
double seconds_between(Clock::time_point from, Clock::time_point to) {
  const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(to - from).count();
  return static_cast<double>(elapsed / 1'000'000'000) + static_cast<double>(elapsed % 1'000'000'000) / 1e9;
}

struct WrittenComponents {
  bool absolute = false;
  std::vector<std::string> parts;
};

// Empty and "." components are dropped, except a "." that starts a relative path.
WrittenComponents written_components(const std::string& path) {
  WrittenComponents out;
  out.absolute = !path.empty() && path.front() == '/';
  size_t at = 0;
  bool first = true;
  while (at <= path.size()) {
    size_t slash = path.find('/', at);
    if (slash == std::string::npos) slash = path.size();
    const std::string part = path.substr(at, slash - at);
    if (!part.empty() && (part != "." || (first && !out.absolute))) out.parts.push_back(part);
    if (!part.empty()) first = false;
    at = slash + 1;
  }
  return out;
}

// One file of the run that must not be the same as another.
struct NamedPath {
  const std::string* written = nullptr;
  std::optional<std::string> resolved;
  std::optional<std::pair<dev_t, ino_t>> existing;  // the file there now, links followed
};

NamedPath named(const std::string& path) {
  NamedPath n;
  n.written = &path;
  n.resolved = resolved_output_path(path);
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) n.existing = std::make_pair(st.st_dev, st.st_ino);
  return n;
}

// Two spellings of one file are the same path too: a relative and an absolute path, a "..",
// a linked folder or a second link to the file would otherwise let one output (the progress
// file above all, replaced many times) take the place of another, such as the checkpoint.
bool same_file(const NamedPath& a, const NamedPath& b) {
  if (same_path_as_written(*a.written, *b.written)) return true;
  if (a.resolved && b.resolved && *a.resolved == *b.resolved) return true;
  return a.existing && b.existing && *a.existing == *b.existing;
}

bool is_group_page_beside(const NamedPath& path, const NamedPath& progress) {
  if (!path.resolved || !progress.resolved) return false;
  const size_t slash = path.resolved->rfind('/');
  const size_t progress_slash = progress.resolved->rfind('/');
  return path.resolved->compare(0, slash, *progress.resolved, 0, progress_slash) == 0 &&
         slash == progress_slash && group_pages::is_page_file_name(path.resolved->substr(slash + 1));
}

Status refuse(const char* message) { return Error(message, ErrorKind::invalid_input); }

Status check_distinct_outputs(const ScanDeviceArgs& args) {
  const NamedPath report = named(args.report);
  const NamedPath checkpoint = named(args.checkpoint);
  if (same_file(report, checkpoint)) return refuse("device report and checkpoint paths must differ");

  std::optional<NamedPath> progress;
  if (args.progress) {
    progress = named(*args.progress);
    if (same_file(*progress, report) || same_file(*progress, checkpoint))
      return refuse("device report, checkpoint, and progress paths must differ");
  }
  std::optional<NamedPath> candidates;
  if (args.signature_candidates) {
    candidates = named(*args.signature_candidates);
    if (same_file(*candidates, report) || same_file(*candidates, checkpoint) ||
        (progress && same_file(*candidates, *progress)))
      return refuse("device report, checkpoint, progress, and signature candidate paths must differ");
  }
  if (progress) {
    // The group pages are replaced beside the progress file at the end of the scan.
    std::vector<const NamedPath*> kept = {&report, &checkpoint};
    if (candidates) kept.push_back(&*candidates);
    std::optional<NamedPath> preserved;
    if (args.extend_checkpoint) {
      preserved = named(*args.extend_checkpoint);
      if (same_file(*progress, *preserved))
        return refuse("the progress path must differ from the preserved checkpoint of --extend-checkpoint");
      kept.push_back(&*preserved);
    }
    for (const NamedPath* path : kept)
      if (is_group_page_beside(*path, *progress))
        return refuse("no report, checkpoint or signature candidate path may name a group page "
                      "(groups-page-N.json) beside the progress file");
  }
  return common::ok();
}

bool something_at(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

std::string folder_of(const std::string& final_path) {
  const size_t slash = final_path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : final_path.substr(0, slash);
}

std::string join(const std::string& folder, const std::string& name) {
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string name_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The group pages already beside the progress file are replaced at the end: each must be a
// regular file, or the scan would fail only after its report.
Status check_group_pages_beside(const std::string& progress_final) {
  const std::string folder = folder_of(progress_final);
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return common::ok();  // the progress check has proved the folder; nothing to list
  Status found = common::ok();
  while (const dirent* e = ::readdir(dir)) {
    if (!group_pages::is_page_file_name(e->d_name)) continue;
    const std::string page = join(folder, e->d_name);
    struct stat st {};
    if (::lstat(page.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      found = Error("refusing to replace " + std::string(group_pages::kGroupPageLabel) + " " + json::lossy_utf8(page) +
                        ": it is " + std::string(artifact::kind_of_file(st.st_mode)) + ", not a regular file",
                    ErrorKind::invalid_input);
      break;
    }
  }
  ::closedir(dir);
  return found;
}

// Removes what stopped runs left at the names this run writes: temporaries of the report,
// the checkpoint, the progress file and its pages, the candidates and the extension's progress.
Status remove_abandoned(const ScanDeviceArgs& args) {
  std::vector<std::string> finals;
  for (const std::optional<std::string>& path :
       {std::optional<std::string>(args.report), std::optional<std::string>(args.checkpoint), args.progress,
        args.signature_candidates})
    if (path)
      if (auto final = resolved_output_path(*path)) finals.push_back(*final);
  if (auto checkpoint = resolved_output_path(args.checkpoint))
    finals.push_back(combined_scan::extension_paths(*checkpoint).progress);
  for (const std::string& final : finals) TRY(artifact::remove_abandoned_temporaries(final));
  if (args.progress)
    if (auto progress = resolved_output_path(*args.progress))
      TRY(artifact::remove_abandoned_temporaries(folder_of(*progress), group_pages::is_page_file_name));
  return common::ok();
}

// Every path the scan writes or reads besides the device, checked before the device is
// opened: nothing of the device is read for a run that could not finish.
Result<std::string> check_scan_paths(const ScanDeviceArgs& args) {
  TRY(remove_abandoned(args));
  const std::string report = TRY(artifact::check_new_output(args.report, kDeviceScanReportLabel));
  std::vector<artifact::RunPath> others = {{args.device, "source device"}, {report, "device scan report"}};
  if (args.extend_checkpoint) {
    TRY(source::open_document(*args.extend_checkpoint, combined_scan::kParentCheckpointDocument));
    others.push_back({*args.extend_checkpoint, "completed checkpoint of --extend-checkpoint"});
  }
  const std::string checkpoint = TRY(artifact::check_mutable_path(args.checkpoint, "checkpoint", others));
  if (args.extend_checkpoint) {
    const combined_scan::ExtensionPaths side = combined_scan::extension_paths(checkpoint);
    for (const std::string* path : {&side.progress, &side.hits, &side.proofs})
      if (name_of(*path).size() > artifact::kMaxFileNameBytes)
        return Error("the extension's side file " + json::lossy_utf8(name_of(*path)) + " would be longer than " +
                         std::to_string(artifact::kMaxFileNameBytes) + " bytes; choose a shorter checkpoint name",
                     ErrorKind::invalid_input);
  }
  others.push_back({checkpoint, "checkpoint"});
  if (args.signature_candidates) {
    const std::string candidates =
        TRY(artifact::check_mutable_path(*args.signature_candidates, combined_scan::kSignatureCandidateReportLabel, others));
    others.push_back({candidates, "signature candidate report"});
  }
  if (args.progress) {
    const std::string progress = TRY(artifact::check_mutable_path(*args.progress, DeviceProgressWriter::kLabel, others));
    TRY(check_group_pages_beside(progress));
  }
  return report;
}

}  // namespace

bool same_path_as_written(const std::string& a, const std::string& b) {
  const WrittenComponents x = written_components(a), y = written_components(b);
  return x.absolute == y.absolute && x.parts == y.parts;
}

std::optional<std::string> resolved_output_path(const std::string& path) {
  WrittenComponents c = written_components(path);
  if (!c.parts.empty() && c.parts.front() == ".") c.parts.erase(c.parts.begin());
  if (c.parts.empty() || c.parts.back() == "..") return std::nullopt;
  const std::string name = c.parts.back();
  c.parts.pop_back();
  std::string parent = c.absolute ? "/" : "";
  for (size_t i = 0; i < c.parts.size(); ++i) parent += (i ? "/" : "") + c.parts[i];
  if (parent.empty()) parent = ".";
  char* canonical = ::realpath(parent.c_str(), nullptr);
  if (!canonical) return std::nullopt;
  const std::string folder = canonical;
  ::free(canonical);
  return join(folder, name);
}

Status check_scan_device_options(const ScanDeviceArgs& args, process_guard::ParentPidFn parent_pid) {
  TRY(process_guard::ensure_expected_parent(args.expected_parent_pid, parent_pid));
  TRY(scan_limits::validate_scan_limits(args.chunk_size, 0));
  if (args.max_candidates < 1 || args.max_candidates > kMaxCandidateLimit)
    return refuse("physical scan candidate limit must be between 1 and 8000000");
  if (!args.acknowledge_no_image) return refuse("direct scanning requires --acknowledge-no-image");
  if (!args.acknowledge_source_unmounted) return refuse("direct scanning requires --acknowledge-source-unmounted");
  const uint64_t s = args.sector_size;
  if (!((s ^ (s - 1)) > s - 1)) return refuse("sector size must be a non-zero power of two");
  // Refused here rather than after hours of reading: the allocation analysis, the last stage,
  // cannot use a smaller sector, and every read of the scan is widened to whole sectors, so a
  // sector larger than a chunk would make each read larger than the chunk it serves.
  if (s < kMinScanSectorBytes) return refuse("sector size must be at least 512 bytes");
  if (s > args.chunk_size) return refuse("sector size must not exceed the chunk size");
  return check_distinct_outputs(args);
}

Status run_scan_device(const ScanDeviceArgs& args, const ScanDeviceServices& services, const Printer& print) {
  TRY(check_scan_device_options(args, services.parent_pid));
  const std::string report_path = TRY(check_scan_paths(args));
  // The file that every stage looks up, reads and replaces: "c.json/" names the file c.json,
  // which a look-up of the path as written misses. The report shows the path as given.
  const std::string checkpoint_path = resolved_output_path(args.checkpoint).value_or(args.checkpoint);

  const auto run_started = Clock::now();
  source::FileSource source =
      TRY(services.source_system
              ? source::FileSource::open_device(args.device, args.device_size, args.sector_size,
                                                services.source_system)
              : source::FileSource::open_device(args.device, args.device_size, args.sector_size));
  const uint64_t length = source.len();

  DeviceProgressWriter writer;
  writer.progress_path = args.progress;
  const auto stop_requested = [&]() -> Status {
    if (services.pass.stop_requested && services.pass.stop_requested->load())
      return Error(std::string(combined_scan::kStopRequestedMessage), ErrorKind::interrupted);
    return common::ok();
  };
  const auto check_parent = [&]() -> Status {
    TRY(process_guard::ensure_expected_parent(args.expected_parent_pid, services.parent_pid));
    return stop_requested();
  };

  // The read check only informs; its own failures are dropped, a lost parent is not.
  const auto stability = TRY(run_scan_read_check(writer, source, args.sector_size, check_parent));
  if (!stability) TRY(check_parent());

  writer.last_published = 0;
  TRY(writer.publish(DeviceProgressWriter::record(scan_phase::single_pass, 0, length, 0)));

  combined_scan::CombinedScanOptions options;
  options.checkpoint_path = checkpoint_path;
  options.entropy_block_size_bytes = args.entropy_block_size;
  options.chunk_size_bytes = args.chunk_size;
  options.maximum_hits_per_pattern = args.max_candidates;
  options.checkpoint_interval_bytes = services.checkpoint_interval_bytes;
  options.collect_signature_candidates = args.signature_candidates.has_value();

  // With something already at the checkpoint path (an extension made earlier, or a scan of it
  // under way) no new extension is made: the single pass works from what it finds there.
  if (args.extend_checkpoint && !something_at(checkpoint_path)) {
    combined_scan::ExtensionSettings settings;
    settings.parent_pid = services.parent_pid;
    TRY(combined_scan::extend_completed_checkpoint(source, *args.extend_checkpoint, checkpoint_path,
                                                   args.max_candidates, args.expected_parent_pid, writer, settings));
  }

  analysis::MultiPatternStreamAnalysis pass = TRY(combined_scan::combined_scan_with_progress(
      source, options, args.expected_parent_pid, writer, services.parent_pid, services.pass));
  if (args.extend_checkpoint) source = TRY(std::move(source).verify_reads_against_scan(checkpoint_path));

  if (pass.pattern_hits.size() != combined_scan::kMarkerPatterns.size())
    return Error("the single pass returned no hit list for a marker", ErrorKind::other);
  analysis::PatternHits frame_hits = std::move(pass.pattern_hits[0]);
  analysis::PatternHits picture_hits = std::move(pass.pattern_hits[1]);
  pass.pattern_hits.clear();

  TRY(writer.analysis(9100));
  TRY(check_parent());

  if (args.signature_candidates) {
    TRY(combined_scan::write_signature_candidate_report(
        *args.signature_candidates,
        combined_scan::signature_candidate_report(args.device, length, std::move(pass.signature_candidates),
                                                  pass.signature_candidate_limit_reached)));
  }
  pass.signature_candidates.clear();
  pass.signature_candidates.shrink_to_fit();

  DeviceScanOutput report;
  const std::string run_suffix =
      TRY_CTX(common::random_hex(kRunSuffixBytes), "cannot draw a name for the validation-check file");
  report.validation_checks_path = join(folder_of(report_path),
                                       braw::validation_checks_file_name(static_cast<uint32_t>(::getpid()), run_suffix));
  const std::string checks_shown = "validation-check file " + json::lossy_utf8(report.validation_checks_path);
  braw::CheckLineFile checks =
      TRY_CTX(braw::CheckLineFile::create_new(report.validation_checks_path), "cannot create " + checks_shown);

  braw::ValidationObserver observer;
  observer.expected_parent_pid = args.expected_parent_pid;
  observer.ensure_expected_parent = [&](std::optional<uint32_t> expected) -> Status {
    TRY(process_guard::ensure_expected_parent(expected, services.parent_pid));
    return stop_requested();
  };
  // Called for every candidate: the context is made only for a failure.
  observer.write_line = [&](std::string_view line) -> Status {
    Status written = checks.write(line);
    if (!written.ok()) return std::move(written).context("writing " + checks_shown);
    return written;
  };
  // The validations offer a record every 1,024 candidates; the file takes one about once a
  // second, and always the phase's last.
  observer.publish_progress = [&](const braw::ValidationProgress& p) -> Status {
    const bool last = p.phase_completed >= p.phase_total;
    if (!last && !writer.interval_elapsed()) return common::ok();
    return writer.publish(
        DeviceProgressWriter::record(p.phase, p.phase_completed, p.phase_total, p.overall_basis_points));
  };

  DeviceScanTimings timings;
  timings.single_pass = single_pass_timings(pass);

  TRY(writer.pass(scan_phase::validating_frames, frame_hits.hits.size(), 9100, 9300));
  observer.total_candidates = frame_hits.hits.size();
  auto started = Clock::now();
  report.frame_scan = TRY(braw::validate_frame_markers_observed(source, frame_hits.hits, frame_hits.limit_reached,
                                                               observer, &pass.prevalidated_frames));
  timings.frame_validation_seconds = seconds_between(started, Clock::now());

  TRY(writer.analysis(9300));
  TRY(check_parent());

  TRY(writer.pass(scan_phase::validating_pictures, picture_hits.hits.size(), 9300, 9600));
  observer.total_candidates = picture_hits.hits.size();
  started = Clock::now();
  report.picture_scan = TRY(braw::validate_picture_markers_observed(source, picture_hits.hits,
                                                                   picture_hits.limit_reached,
                                                                   report.frame_scan.candidates, observer,
                                                                   &pass.prevalidated_pictures));
  timings.picture_validation_seconds = seconds_between(started, Clock::now());
  TRY_CTX(checks.finish(), "writing " + checks_shown);
  // Every position is now in its candidate: the lists are not needed beside them.
  frame_hits.hits = decltype(frame_hits.hits)();
  picture_hits.hits = decltype(picture_hits.hits)();

  started = Clock::now();
  report.metadata_continuity = image_scan::analyze_metadata_continuity(report.frame_scan.candidates);
  report.container_boundaries =
      TRY(image_scan::discover_container_boundaries(source, report.frame_scan.candidates,
                                                    &pass.frames_starting_no_container));
  pass.frames_starting_no_container = std::vector<bool>();
  report.grouping = TRY(image_scan::group_image_candidates(
      report.frame_scan, report.container_boundaries.boundaries, args.sector_size, args.max_frame_gap));
  timings.boundaries_and_grouping_seconds = seconds_between(started, Clock::now());
  // The report keeps every group; the progress file and the pages carry what the helper can relay.
  if (const uint64_t unrelayable = group_pages::unrelayable_group_count(report.grouping.groups); unrelayable > 0)
    report.grouping.limitations.push_back(group_pages::unrelayable_groups_limitation(unrelayable));

  TRY(writer.analysis(9700));
  TRY(check_parent());

  started = Clock::now();
  image_scan::AllocationCorrelation allocation = TRY(image_scan::correlate_allocation(
      source, report.frame_scan, report.grouping, args.sector_size, services.allocation_analysis));
  const auto analyses_ended = Clock::now();
  timings.allocation_analysis_seconds = seconds_between(started, analyses_ended);
  timings.total_before_report_seconds = seconds_between(run_started, analyses_ended);
  timings.process = process_guard::process_resource_usage();

  report.execution.resumed_from_offset = pass.resumed_from_offset;
  report.execution.final_marker_scan_offset = pass.final_offset;
  report.execution.timings = std::move(timings);
  report.source.path = json::lossy_utf8(args.device);
  report.source.size_bytes = length;
  report.source.is_regular_file = source.is_regular_file();
  report.geometry = device_scan_geometry(length, args.sector_size);
  report.exfat_allocation = std::move(allocation.exfat_allocation);
  report.stream_analysis = stream_analysis_summary(pass);
  report.validation_checks_path = json::lossy_utf8(report.validation_checks_path);
  report.execution.checkpoint_path = json::lossy_utf8(args.checkpoint);

  // The report grows with the candidates: it goes from the records straight into the file, and
  // for "--format json" once more from the same records to standard output, the same bytes.
  const auto write_report = [&](json::DocumentWriter& document) { return json::write(document, report); };
  TRY(artifact::write_new_json_stream(report_path, kDeviceScanReportLabel, write_report));
  TRY(writer.complete(report));

  if (args.format != OutputFormat::json) return print(print_device_scan(report));
  json::PrettyWriter printed(print);
  TRY(write_report(printed));
  return printed.finish();
}

Status run_scan_device(const ScanDeviceArgs& args, const ScanDeviceServices& services, std::string& out) {
  return run_scan_device(args, services, [&out](std::string_view piece) {
    out.append(piece);
    return common::ok();
  });
}

namespace {

std::atomic<bool> g_stop_requested{false};

extern "C" void request_stop(int) { g_stop_requested.store(true); }

}  // namespace

Status scan_device_arm(const Command& command, const Printer& print) {
  // The supervising helper stops a scan with SIGTERM and kills it a few seconds later: the
  // request lets the pass save its checkpoint first. A second request ends the process at once.
  struct sigaction action {}, previous {};
  action.sa_handler = request_stop;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  const bool installed = ::sigaction(SIGTERM, &action, &previous) == 0;
  ScanDeviceServices services;
  if (installed) services.pass.stop_requested = &g_stop_requested;
  Status status = run_scan_device(std::get<ScanDeviceArgs>(command.args), services, print);
  if (installed) ::sigaction(SIGTERM, &previous, nullptr);
  return status;
}

}  // namespace cli
