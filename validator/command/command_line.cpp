#include "validator/command/command_line.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <utility>

#include "validator/frame/ppm.h"

namespace frameverify {

namespace {

constexpr uint64_t kMinPreviewDimension = 64;
// A stream-mode picture is written in one go; a pipe this large takes a 960-pixel preview
// whole, so the writer does not wait for the reader a dozen times a picture.
constexpr int kStreamPipeBytes = 1 << 20;
constexpr uint64_t kMaxPreviewDimension = 1920;

// The options a batch supplies per frame itself, refused among the forwarded arguments.
constexpr const char* kPerFrameOptions[] = {"--reference-frame", "--output-ppm", "--candidate-source",
                                            "--sample-offset"};

// The frame list of "--batch-frames": elements split at commas, each non-empty, not beginning
// with "-", a number, not a repeat, at most nine; a trailing comma is ignored.
bool parse_frame_list(const std::string& value, std::vector<uint64_t>& frames) {
  size_t start = 0;
  while (start < value.size()) {
    size_t comma = value.find(',', start);
    if (comma == std::string::npos) comma = value.size();
    const std::string element = value.substr(start, comma - start);
    start = comma + 1;
    if (element.empty() || element[0] == '-') return false;
    uint64_t frame = 0;
    if (!parseU64(element, frame)) return false;
    for (const uint64_t earlier : frames) {
      if (earlier == frame) return false;
    }
    if (frames.size() == kMaxBatchFrames) return false;
    frames.push_back(frame);
  }
  return true;
}

bool starts_with_slash(const std::string& text) { return !text.empty() && text[0] == '/'; }

}  // namespace

bool parseU64(const std::string& text, uint64_t& out) {
  // Decimal digits only, as the user wrote them: no base prefix, no sign, no white space, so
  // "010" is ten and "-1" is refused rather than read as the largest number.
  if (text.empty()) return false;
  uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    if (value > (UINT64_MAX - digit) / 10) return false;
    value = value * 10 + digit;
  }
  out = value;
  return true;
}

std::string usage_text(const std::string& program) {
  return "Usage: " + program +
         " --clip reference.braw [--reference-frame N] [--candidate-source damaged.braw --sample-offset N]"
         " [--output-ppm preview.ppm] [--sdk-libraries PATH]\n";
}

std::string help_text(const std::string& program) {
  return usage_text(program) +
         "\n"
         "Proves that a frame of a BRAW clip decodes through the installed RAW SDK and renders its picture.\n"
         "\n"
         "  --batch-frames N,M,...  up to nine frames in one process, their reports printed as one JSON array\n"
         "  --output-directory DIR  with a batch: each picture as DIR/frame-N.ppm (an absolute folder)\n"
         "  --output-stream         with a batch: each picture on standard output after \"PICTURE <frame> <bytes>\"\n"
         "  -h, --help              print this help and exit\n"
         "\n"
         "Exit status: 0 processed (every batch frame reported); 1 reported, not processed; 2 a usage error,\n"
         "a candidate error or a refused SDK.\n";
}

std::optional<Options> parse_options(const std::vector<std::string>& args) {
  if (args.size() < 2) return std::nullopt;
  Options options;
  for (size_t i = 1; i < args.size(); i += 2) {
    if (i + 1 >= args.size()) return std::nullopt;
    const std::string& name = args[i];
    const std::string& value = args[i + 1];
    if (name == "--clip") {
      options.clip = value;
    } else if (name == "--sdk-libraries") {
      options.sdk_libraries = value;
    } else if (name == "--reference-frame") {
      if (!parseU64(value, options.reference_frame)) return std::nullopt;
    } else if (name == "--candidate-source") {
      options.candidate_source = value;
      options.custom_candidate = true;
    } else if (name == "--sample-offset") {
      if (!parseU64(value, options.sample_offset)) return std::nullopt;
      options.custom_candidate = true;
    } else if (name == "--output-ppm") {
      options.output_ppm = value;
    } else if (name == "--preview-max-dimension") {
      uint64_t dimension = 0;
      if (!parseU64(value, dimension)) return std::nullopt;
      if (dimension < kMinPreviewDimension || dimension > kMaxPreviewDimension) return std::nullopt;
      options.preview_max_dimension = static_cast<uint32_t>(dimension);
    } else {
      return std::nullopt;
    }
  }
  if (options.clip.empty()) return std::nullopt;
  // "--candidate-source" alone takes the sample at offset 0; an offset alone names nothing.
  if (options.custom_candidate && options.candidate_source.empty()) return std::nullopt;
  return options;
}

int runSingleFrame(const std::vector<std::string>& args, const sdk_preflight::Policy& policy,
                   sdk_preflight::LoadedFramework& loaded, const FrameStreams& streams) {
  const std::optional<Options> options = parse_options(args);
  if (!options) {
    streams.err << usage_text(args.empty() ? std::string() : args[0]);
    streams.err.flush();
    return 2;
  }
  return run_frame(*options, policy, loaded, streams.out, streams.err, streams.picture_fd);
}

std::optional<EntryPlan> plan_entry(const std::vector<std::string>& args) {
  EntryPlan plan;
  // The program path is forwarded as it stands; the walk reads what follows it.
  if (!args.empty()) plan.forwarded.push_back(args[0]);
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& argument = args[i];
    const bool has_value = i + 1 < args.size();
    if (argument == "--batch-frames" && has_value) {
      if (plan.batch) return std::nullopt;
      plan.batch = true;
      if (!parse_frame_list(args[++i], plan.frames)) return std::nullopt;
    } else if (argument == "--output-directory" && has_value) {
      if (!plan.output_directory.empty()) return std::nullopt;
      plan.output_directory = args[++i];
      plan.output_directory_given = true;
    } else if (argument == "--output-stream") {
      if (plan.stream) return std::nullopt;
      plan.stream = true;
    } else {
      plan.forwarded.push_back(argument);
    }
  }
  if (!plan.batch) {
    if (plan.stream) return std::nullopt;
    // Single mode hands the frame run the command line unchanged, so that an output folder
    // there is an unknown option with its usage text.
    EntryPlan single;
    single.forwarded = args;
    return single;
  }
  if (plan.frames.empty()) return std::nullopt;
  if (plan.output_directory_given == plan.stream) return std::nullopt;
  if (!plan.stream && !starts_with_slash(plan.output_directory)) return std::nullopt;
  for (const std::string& argument : plan.forwarded) {
    for (const char* option : kPerFrameOptions) {
      if (argument == option) return std::nullopt;
    }
  }
  return plan;
}

std::vector<std::string> batch_frame_arguments(const EntryPlan& plan, uint64_t frame) {
  std::vector<std::string> args = plan.forwarded;
  const std::string number = std::to_string(frame);
  args.push_back("--reference-frame");
  args.push_back(number);
  args.push_back("--output-ppm");
  args.push_back(plan.stream ? "standard output" : plan.output_directory + "/frame-" + number + ".ppm");
  return args;
}

int run_entry(const std::vector<std::string>& args, const sdk_preflight::Policy& policy,
              sdk_preflight::LoadedFramework& loaded, const FrameStreams& streams) {
  if (args.size() == 2 && (args[1] == "--help" || args[1] == "-h")) {
    streams.out << help_text(args[0]);
    return 0;
  }
  const std::optional<EntryPlan> plan = plan_entry(args);
  if (!plan) return 2;
  if (!plan->batch) return runSingleFrame(plan->forwarded, policy, loaded, streams);

  if (plan->stream) {
    gPicturesToStandardOutput = true;
    // Only a pipe takes the size; on anything else, or above the system's cap, this fails and
    // the stream is written as it is.
    (void)::fcntl(streams.picture_fd, F_SETPIPE_SZ, kStreamPipeBytes);
  }
  std::vector<std::string> reports;
  reports.reserve(plan->frames.size());
  for (const uint64_t frame : plan->frames) {
    gPictureFrame = frame;
    // Only the report is captured: messages pass through to `err`, and stream-mode pictures
    // go to their descriptor directly, never into the capture.
    std::ostringstream capture;
    const int status =
        runSingleFrame(batch_frame_arguments(*plan, frame), policy, loaded, {capture, streams.err, streams.picture_fd});
    std::string report = std::move(capture).str();
    // A refusal report is still a report: the caller reads its failure stage. Only a run that
    // printed nothing (or more than any report holds) stops the batch.
    if (report.empty() || report.size() > kMaxCapturedReportBytes) return status != 0 ? status : 2;
    reports.push_back(std::move(report));
  }
  streams.out << "[";
  for (size_t i = 0; i < reports.size(); ++i) {
    if (i != 0) streams.out << ",";
    streams.out << reports[i];
  }
  streams.out << "]\n";
  streams.out.flush();
  return 0;
}

}  // namespace frameverify
