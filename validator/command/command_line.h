// The validator's command line: the options of one frame run (`runSingleFrame`) and the entry
// that runs one frame, or a batch of up to nine frames in one process with each frame's report
// captured and all printed as one JSON array, the pictures in a folder or framed on standard
// output.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "validator/frame/frame_run.h"
#include "validator/preflight/sdk_preflight.h"

namespace frameverify {

// The most frames one batch runs.
inline constexpr size_t kMaxBatchFrames = 9;
// A captured report longer than this (or empty) stops the batch.
inline constexpr size_t kMaxCapturedReportBytes = 65536;

// The whole text as a decimal number: ASCII digits only (leading zeros allowed, "08" is 8),
// no base prefix, sign or white space. False when the text is empty, holds anything but a
// digit, or does not fit in 64 bits.
bool parseU64(const std::string& text, uint64_t& out);

// "Usage: <program> --clip reference.braw [...]\n". It lists fewer options than the program
// takes; callers do not parse it.
std::string usage_text(const std::string& program);

// The answer to "--help": the usage line, then what the program does, its batch options and
// its exit statuses.
std::string help_text(const std::string& program);

// The options of one frame run from its arguments (the program path first), each option
// followed by one value and a later one replacing an earlier; nothing when the command line is
// a usage error.
std::optional<Options> parse_options(const std::vector<std::string>& args);

// Where one frame run writes: its report, its messages, and (in stream mode) its pictures.
struct FrameStreams {
  std::ostream& out;
  std::ostream& err;
  int picture_fd = 1;
};

// One frame run from its arguments: the usage text on `err` and status 2 on a usage error,
// else the frame run with its report on `out` (statuses 0, 1, 2).
int runSingleFrame(const std::vector<std::string>& args, const sdk_preflight::Policy& policy,
                   sdk_preflight::LoadedFramework& loaded, const FrameStreams& streams);

// What the entry made of the command line.
struct EntryPlan {
  bool batch = false;                  // "--batch-frames" was given
  std::vector<uint64_t> frames;        // in the given order, distinct, at most 9
  std::string output_directory;        // "--output-directory"
  bool output_directory_given = false;
  bool stream = false;                 // "--output-stream"
  std::vector<std::string> forwarded;  // every argument not consumed, the program path first
};

// The entry's walk and its refusals; nothing when the program must end with status 2 and no
// output. A single-mode plan forwards the whole command line unchanged.
std::optional<EntryPlan> plan_entry(const std::vector<std::string>& args);

// The arguments of one batch frame: the forwarded ones, then "--reference-frame N" and
// "--output-ppm" with "standard output" (stream mode) or "<folder>/frame-N.ppm".
std::vector<std::string> batch_frame_arguments(const EntryPlan& plan, uint64_t frame);

// The whole program: "--help" (or "-h") alone prints the help text on `out` with status 0;
// otherwise single mode (the frame run's status) or a batch (each frame's report
// captured and kept when it holds 1 to 65,536 bytes, whatever the run's status; an empty or
// longer one stops the batch with the run's status, or 2 when that was 0; after the last
// frame "[", the reports joined by ",", "]\n" on `out` and status 0). Sets
// `gPicturesToStandardOutput` in stream mode and `gPictureFrame` before each batch frame.
int run_entry(const std::vector<std::string>& args, const sdk_preflight::Policy& policy,
              sdk_preflight::LoadedFramework& loaded, const FrameStreams& streams);

}  // namespace frameverify
