/*
 * Renders a limited number of watermarked preview frames from a synthesized BRAW into a folder of
 * its own. Each input is resolved to a path, opened and hashed once into a Held, and the renderer
 * later gets a pointer to that same open file with its digest. The synthesis report is read before
 * the SDK report's chain is checked, because its frame count feeds both that check and the choice
 * of frame indices. The output folder is created after the checks, so a refused input leaves
 * nothing to clean up.
 */
#include "engine/cli/render_watermarked_preview_command.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "engine/sources/analysis.h"

namespace cli {

namespace {

namespace rp = recovery_preview;
using common::Error;

constexpr uint64_t kMaxFrames = 12;
// The output ceiling may lie anywhere from 64 KiB to 256 MiB, both ends included.
constexpr uint64_t kMinOutputBytes = 65'536;
constexpr uint64_t kMaxOutputBytes = 268'435'456;

Error refused(std::string message) { return Error(std::move(message), common::ErrorKind::invalid_input); }

common::Result<struct stat> status_of(const std::string& path) {
  struct stat st {};
  // errno is read at once, before another call can overwrite it.
  if (::stat(path.c_str(), &st) != 0) return Error::from_errno(errno);
  return st;
}

// An input held open read-only from its first hash to the last.
struct Held {
  source::FileSource file;
  std::string sha256;
};

common::Result<Held> hold(const std::string& canonical_path) {
  source::FileSource file = TRY(source::FileSource::open(canonical_path));
  // The digest is computed through the handle that is then moved into the result, so digest and
  // handle belong to the same open file even if the path is later replaced.
  std::string sha256 = TRY(analysis::sha256(file));
  return Held{std::move(file), std::move(sha256)};
}

}  // namespace

common::Status render_watermarked_preview_command(const RenderWatermarkedPreviewArgs& args, std::string& out,
                                                  const PreviewLimits& limits) {
  // 1-3. The caller's acknowledgement and limits, before any path is looked at.
  if (!args.acknowledge_derived_watermarked_preview)
    return refused("preview rendering requires --acknowledge-derived-watermarked-preview");
  if (args.maximum_frames < 1 || args.maximum_frames > kMaxFrames)
    return refused("maximum preview frames must be between 1 and " + std::to_string(kMaxFrames));
  if (args.maximum_output_bytes < kMinOutputBytes || args.maximum_output_bytes > kMaxOutputBytes)
    return refused("preview output ceiling is outside the supported bounds");

  // 4. The synthesized BRAW.
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(args.synthesized_braw.c_str(), nullptr), &std::free);
  // realpath allocates its result when given a null buffer, hence the free deleter; a null result
  // means failure, with the reason in errno.
  if (!resolved) return Error::from_errno(errno, "cannot resolve synthesized BRAW for preview");
  const std::string braw_path = resolved.get();
  const struct stat braw_status = TRY(status_of(braw_path));
  // This comes before the open, so a directory, pipe or device is refused without being opened or
  // hashed.
  if (!S_ISREG(braw_status.st_mode)) return refused("preview source is not a regular file");
  const Held braw = TRY(hold(braw_path));
  // Path, size and digest travel together as the identity that both reports are checked against
  // below.
  const rp::BrawIdentity identity{braw_path, static_cast<uint64_t>(braw_status.st_size), braw.sha256};

  // 5-6. The synthesis run report, parsed through the handle that was hashed.
  const std::string synthesis_path = TRY(rp::bounded_regular_file(args.synthesis_report, rp::kSynthesisReportMaxBytes));
  const Held synthesis = TRY(hold(synthesis_path));
  const rp::SynthesisReportInput synthesis_view = TRY(rp::read_synthesis_report(synthesis.file, synthesis.sha256));
  TRY(rp::validate_synthesis(synthesis_view, identity));

  // 7. The SDK validation run report.
  const std::string sdk_path = TRY(rp::bounded_regular_file(args.sdk_validation_report, rp::kSdkReportMaxBytes));
  const Held sdk = TRY(hold(sdk_path));
  const rp::SdkValidationReportInput sdk_view = TRY(rp::read_sdk_validation_report(sdk.file, sdk.sha256));

  // 8. The validator, started later from this very handle.
  const std::string helper_path = TRY(rp::bounded_regular_file(args.sdk_helper, rp::kHelperMaxBytes));
  const struct stat helper_status = TRY(status_of(helper_path));
  // One execute bit is enough, whether for owner, group or others: mode 0644 is refused, 0744
  // passes.
  if ((helper_status.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) == 0) return refused("SDK helper is not executable");
  const Held helper = TRY(hold(helper_path));

  // 9-10. The chain, then the frames.
  const uint64_t frames = synthesis_view.synthesis.video_frames;
  // The chain check gets the paths and digests computed here, so what the SDK report says is
  // compared with the files actually opened in this run.
  TRY(rp::validate_sdk_chain(sdk_view, identity, {synthesis_path, synthesis.sha256}, {helper_path, helper.sha256},
                             frames));
  std::vector<uint64_t> indices = rp::evenly_spaced_indices(frames, args.maximum_frames);

  // 11-12. The new folder, the rendering; a failure leaves no folder behind.
  const std::string folder = TRY(rp::create_new_output_directory(args.output_directory));
  rp::RenderInputs inputs;
  // The inputs borrow the addresses of the local Held values and of sdk_view, so those locals must
  // stay alive and unmoved until render_into_directory returns.
  inputs.braw = {braw_path, &braw.file, braw.sha256};
  inputs.synthesis_report = {synthesis_path, &synthesis.file, synthesis.sha256};
  inputs.sdk_validation_report = {sdk_path, &sdk.file, sdk.sha256};
  inputs.sdk_helper = {helper_path, &helper.file, helper.sha256};
  inputs.sdk_report = &sdk_view;
  inputs.group_id = synthesis_view.execution.group_id;
  inputs.frame_count = frames;
  inputs.indices = std::move(indices);
  inputs.output_directory = folder;
  inputs.maximum_output_bytes = args.maximum_output_bytes;
  inputs.timing = limits.timing;
  // TRY would return at once and leave the folder behind, so the result is tested by hand and the
  // folder removed before the error is passed on.
  auto rendered = rp::render_into_directory(inputs);
  if (!rendered.ok()) {
    rp::remove_preview_directory(folder);
    return std::move(rendered).error();
  }

  // 13. The very document stored, or the text lines.
  const rp::WatermarkedPreviewReport& report = rendered.value();
  // The output text is assigned only here, so a failed run leaves the caller's string as it was.
  out = args.format == OutputFormat::json ? json::write_pretty(json::to_json(report))
                                          : rp::print_watermarked_preview(report);
  return common::ok();
}

common::Status render_watermarked_preview_arm(const Command& command, std::string& out) {
  // The command must already hold this argument type, since std::get throws on another
  // alternative; the limits take their defaults.
  return render_watermarked_preview_command(std::get<RenderWatermarkedPreviewArgs>(command.args), out);
}

}  // namespace cli
