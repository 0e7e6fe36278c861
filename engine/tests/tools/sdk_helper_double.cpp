// A stand-in for the SDK frame validator in the tests: it takes the validator's command line
// (the validator's own parser judges it, so that it refuses what the validator refuses, with the
// same status and messages) and follows a scenario file that the test writes beside the clip
// ("<clip>.scenario"), one command a line, in order; a line "@N command" applies only to frame N.
//
// One frame (no "--batch-frames"): the scenario is required: beside the clip, or, for a clip in a
// folder that the code under test makes anew (under a random name), one folder up, under the
// clip's own name ("<folder>/../<clip name>.scenario").
//   print FILE          the file to standard output, "{clip}", "{frame}" and "{ppm}" replaced
//   copy FILE           the file to the "--output-ppm" path (picture mode)
//   mkdir-ppm           a folder at the "--output-ppm" path
//   stdout-bytes N      N spaces to standard output      stderr-bytes N   N bytes to standard error
//   slow-stdout N       N spaces in 4 KiB pieces, 2 ms apart
//   endless-stdout      spaces without end
//   sleep MS            append FILE (one byte to FILE)   poke FILE (its first byte changed)
//   kill (SIGKILL to itself)
//   fork-sleep MS FILE  a forked process, its pid written to FILE, that sleeps MS and goes
//                       (standard output and error closed, so it holds no pipe of the caller's)
//   exit N              exec PROGRAM<tab>ARG...  (PROGRAM with this command line and the ARGs
//                       added; tab-separated)
// Without an exit the program ends with status 0.
//
// A batch ("--batch-frames N,M,..." with "--output-directory DIR" or "--output-stream"): the
// scenario is found as for one frame; without one every frame is decoded and processed. Each
// frame's report is the validator's own report (schema 7) of a 1920x1080 clip (unless "size"
// says otherwise) at 25 frames a second; its picture is a test pattern
// (the largest that fits within "--preview-max-dimension", else the smallest; without one the
// largest), written as DIR/frame-N.ppm, created new with mode 0600 and never replacing a file
// (a picture that is there already leaves "output_written" false), or framed on standard output
// as the validator frames it. The reports are printed as one JSON array. Commands, in file order
// before the first frame; the @N forms apply to frame N alone:
//   sleep MS            (@N sleep MS: before frame N)
//   fail STATUS         end at once with STATUS, a message on standard error, no report
//   @N fail             frame N is not decoded: its report names the failed step, no picture
//   order N,M,...       the reports in this order of frames (frames it leaves out follow in
//                       their own order)
//   clip PATH           the reports (@N: frame N's) name PATH as their clip
//   schema N            the reports (@N: frame N's) carry schema version N
//   sdk-version V       the SDK version the reports name, compiled and at run time (6.0)
//   frame-count N       the clip's frame count (1000000); a frame past it fails as the
//                       validator's does
//   size W H            the clip's picture size, and the processed one (1920 x 1080)
//   pictures DIR        frame N's picture is DIR/frame-N.ppm where that file is (its size is
//                       the processed size reported), else the test pattern
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "validator/command/command_line.h"
#include "validator/frame/report.h"
#include "build_paths.h"

namespace {

void write_all(int fd, const std::string& text) {
  size_t at = 0;
  while (at < text.size()) {
    const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
    if (n <= 0) _exit(3);
    at += static_cast<size_t>(n);
  }
}

std::string replaced(std::string text, const std::string& key, const std::string& value) {
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
    text.replace(at, key.size(), value);
  return text;
}

// The test patterns a batch's pictures are copied from, smallest first.
struct Pattern {
  uint32_t width;
  uint32_t height;
  const char* file;
};
constexpr Pattern kPatterns[] = {{100, 50, "testsrc2-100x50.ppm"}, {1920, 1080, "testsrc2-1920x1080.ppm"}};

std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The largest pattern within `max_dimension` (0: no limit), else the smallest.
const Pattern& pattern_for(uint32_t max_dimension) {
  const Pattern* chosen = &kPatterns[0];
  for (const Pattern& p : kPatterns)
    if (max_dimension == 0 || std::max(p.width, p.height) <= max_dimension) chosen = &p;
  return *chosen;
}

// A picture file created new, as the validator creates it: never replacing a file nor
// following a link, removed again when it cannot be written whole.
bool write_new_file(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  size_t at = 0;
  while (at < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
    if (n <= 0) break;
    at += static_cast<size_t>(n);
  }
  const bool closed = ::close(fd) == 0;
  if (at == bytes.size() && closed) return true;
  ::unlink(path.c_str());
  return false;
}

// The clip's scenario: beside it, else one folder up under the clip's own name.
void open_scenario(const std::string& clip, std::ifstream& scenario) {
  scenario.open(clip + ".scenario");
  if (scenario) return;
  const size_t slash = clip.rfind('/');
  if (slash == std::string::npos || slash == 0) return;
  const std::string folder = clip.substr(0, slash);
  const size_t up = folder.rfind('/');
  if (up != std::string::npos) scenario.open(folder.substr(0, up + 1) + clip.substr(slash + 1) + ".scenario");
}

// What the scenario asks of one frame of a batch, or of all of them.
struct FrameAsk {
  long sleep_ms = 0;
  bool fail = false;
  std::optional<std::string> clip;
  std::optional<std::string> schema;
};

struct BatchAsk {
  FrameAsk all;
  std::map<uint64_t, FrameAsk> frames;
  std::vector<uint64_t> order;
  std::string sdk_version = "6.0";
  uint64_t frame_count = 1'000'000;
  uint32_t width = 1920, height = 1080;
  std::string pictures;
};

// Reads the batch's scenario (none: every frame processed); sleeps and fails of the whole
// batch happen as they are read.
BatchAsk read_batch_scenario(const std::string& clip) {
  BatchAsk ask;
  std::ifstream scenario;
  open_scenario(clip, scenario);
  for (std::string line; std::getline(scenario, line);) {
    std::istringstream words(line);
    std::string command;
    words >> command;
    FrameAsk* target = &ask.all;
    if (!command.empty() && command[0] == '@') {
      target = &ask.frames[std::strtoull(command.c_str() + 1, nullptr, 10)];
      words >> command;
    }
    std::string value;
    words >> value;
    if (command == "sleep" && target == &ask.all) {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(value.c_str())));
    } else if (command == "sleep") {
      target->sleep_ms = std::atol(value.c_str());
    } else if (command == "fail" && target == &ask.all) {
      std::fprintf(stderr, "sdk-helper-double: the batch fails as its scenario asks\n");
      std::exit(std::atoi(value.c_str()));
    } else if (command == "fail") {
      target->fail = true;
    } else if (command == "order") {
      for (std::stringstream list(value); std::getline(list, value, ',');)
        ask.order.push_back(std::strtoull(value.c_str(), nullptr, 10));
    } else if (command == "clip") {
      target->clip = value;
    } else if (command == "schema") {
      target->schema = value;
    } else if (command == "sdk-version") {
      ask.sdk_version = value;
    } else if (command == "pictures") {
      ask.pictures = value;
    } else if (command == "frame-count") {
      ask.frame_count = std::strtoull(value.c_str(), nullptr, 10);
    } else if (command == "size") {
      std::string height;
      words >> height;
      ask.width = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
      ask.height = static_cast<uint32_t>(std::strtoul(height.c_str(), nullptr, 10));
    }
  }
  return ask;
}

// One frame of a batch: the validator's report of it, its picture written as asked.
std::string batch_frame(const frameverify::Options& options, uint64_t frame, const BatchAsk& ask, bool stream) {
  const auto own = ask.frames.find(frame);
  const FrameAsk none;
  const FrameAsk& asked = own == ask.frames.end() ? none : own->second;
  if (asked.sleep_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(asked.sleep_ms));

  namespace sdk = raw_sdk;
  frameverify::FrameResult result;
  result.clip_frame_count = ask.frame_count;
  const bool in_clip = frame < ask.frame_count;
  if (!in_clip) {
    result.api_result = sdk::E_INVALIDARG;
    result.failure_stage = "validate_reference_frame_index";
  } else {
    result.clip_width = ask.width;
    result.clip_height = ask.height;
    result.clip_frame_rate = 25;
    result.indexed_bitstream_size = 262144;
    result.attributes_method = "query_interface";
    result.post_3d_lut = frameverify::LutStatus::not_present;
    result.read_result = sdk::S_OK;
    result.frame_sensor_rate_result = sdk::S_OK;
    result.frame_sensor_rate = 25;
  }
  if (in_clip && asked.fail) {
    result.api_result = sdk::E_FAIL;
    result.failure_stage = "submit_read_job";
  } else if (in_clip) {
    result.decode_setup_result = result.decode_result = sdk::S_OK;
    result.process_setup_result = result.process_result = sdk::S_OK;
    result.decode_callback_received = result.process_callback_received = true;
    result.decoded = result.processed = true;
    result.processed_width = ask.width;
    result.processed_height = ask.height;
    result.processed_resource_size = uint64_t{ask.width} * ask.height * 4;
    result.processed_fingerprint = 0xcbf29ce484222325ull ^ frame;
    const Pattern& pattern = pattern_for(options.preview_max_dimension);
    std::string picture = file_bytes(std::string(DOVRIN_DOUBLE_PICTURES) + "/" + pattern.file);
    if (!ask.pictures.empty()) {
      const std::string own = file_bytes(ask.pictures + "/frame-" + std::to_string(frame) + ".ppm");
      unsigned width = 0, height = 0;
      if (!own.empty() && std::sscanf(own.c_str(), "P6 %u %u", &width, &height) == 2) {
        picture = own;
        result.processed_width = width;
        result.processed_height = height;
        result.processed_resource_size = uint64_t{width} * height * 4;
      }
    }
    if (stream) {
      write_all(1, "PICTURE " + std::to_string(frame) + " " + std::to_string(picture.size()) + "\n" + picture);
      result.output_written = true;
    } else {
      result.output_written = write_new_file(options.output_ppm, picture);
    }
  }

  frameverify::FrameReportContext context;
  context.clip = asked.clip ? *asked.clip : ask.all.clip ? *ask.all.clip : options.clip;
  context.compiled_header_version = context.runtime_version = ask.sdk_version;
  context.framework_path = options.sdk_libraries;
  context.reference_frame = frame;
  context.output_ppm = options.output_ppm;
  std::ostringstream report;
  frameverify::write_frame_report(report, context, result);
  std::string text = std::move(report).str();
  const std::optional<std::string>& schema = asked.schema ? asked.schema : ask.all.schema;
  const std::string current = "\"schema_version\": " + std::to_string(frameverify::kReportSchemaVersion);
  if (schema) text.replace(text.find(current), current.size(), "\"schema_version\": " + *schema);
  return text;
}

int batch(const std::vector<std::string>& args, const frameverify::EntryPlan& plan) {
  std::vector<frameverify::Options> options;
  for (const uint64_t frame : plan.frames) {
    auto parsed = frameverify::parse_options(frameverify::batch_frame_arguments(plan, frame));
    if (!parsed) {
      // As the validator: its first frame's usage error ends the batch.
      std::fputs(frameverify::usage_text(args[0]).c_str(), stderr);
      return 2;
    }
    options.push_back(std::move(*parsed));
  }
  const BatchAsk ask = read_batch_scenario(options.front().clip);
  std::map<uint64_t, std::string> reports;
  for (size_t k = 0; k < plan.frames.size(); ++k)
    reports[plan.frames[k]] = batch_frame(options[k], plan.frames[k], ask, plan.stream);
  std::vector<uint64_t> order;
  for (const uint64_t frame : ask.order)
    if (reports.count(frame) != 0 && std::find(order.begin(), order.end(), frame) == order.end()) order.push_back(frame);
  for (const uint64_t frame : plan.frames)
    if (std::find(order.begin(), order.end(), frame) == order.end()) order.push_back(frame);
  std::string out = "[";
  for (size_t k = 0; k < order.size(); ++k) out += (k == 0 ? "" : ",") + reports[order[k]];
  write_all(1, out + "]\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  // Refused as the validator refuses: status 2, nothing printed.
  const std::optional<frameverify::EntryPlan> plan = frameverify::plan_entry(args);
  if (!plan) return 2;
  if (plan->batch) return batch(args, *plan);

  std::string clip, frame, ppm;
  for (int i = 1; i + 1 < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--clip") clip = argv[i + 1];
    if (a == "--reference-frame") frame = argv[i + 1];
    if (a == "--output-ppm") ppm = argv[i + 1];
  }
  std::ifstream scenario;
  open_scenario(clip, scenario);
  if (!scenario) {
    std::fprintf(stderr, "no scenario beside %s\n", clip.c_str());
    return 2;
  }
  std::string line;
  while (std::getline(scenario, line)) {
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (!command.empty() && command[0] == '@') {
      if (command.substr(1) != frame) continue;
      words >> command;
    }
    if (command == "print") {
      std::string file;
      words >> file;
      std::ifstream in(file, std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      write_all(1, replaced(replaced(replaced(text.str(), "{clip}", clip), "{frame}", frame), "{ppm}", ppm));
    } else if (command == "copy") {
      std::string file;
      words >> file;
      std::ifstream in(file, std::ios::binary);
      std::ofstream(ppm, std::ios::binary) << in.rdbuf();
    } else if (command == "mkdir-ppm") {
      ::mkdir(ppm.c_str(), 0755);
    } else if (command == "stdout-bytes" || command == "stderr-bytes") {
      size_t n = 0;
      words >> n;
      write_all(command == "stdout-bytes" ? 1 : 2, std::string(n, ' '));
    } else if (command == "slow-stdout") {
      size_t n = 0;
      words >> n;
      for (size_t done = 0; done < n; done += 4096) {
        write_all(1, std::string(std::min<size_t>(4096, n - done), ' '));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    } else if (command == "endless-stdout") {
      const std::string block(65536, ' ');
      for (;;) write_all(1, block);
    } else if (command == "sleep") {
      long ms = 0;
      words >> ms;
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    } else if (command == "append") {
      std::string file;
      words >> file;
      std::ofstream(file, std::ios::binary | std::ios::app) << 'x';
    } else if (command == "poke") {
      std::string file;
      words >> file;
      std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
      const char first = static_cast<char>(f.get());
      f.seekp(0);
      f.put(first == 'X' ? 'Y' : 'X');
    } else if (command == "fork-sleep") {
      long ms = 0;
      std::string file;
      words >> ms >> file;
      const pid_t forked = ::fork();
      if (forked == 0) {
        ::close(1);
        ::close(2);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        ::_exit(0);
      }
      std::ofstream(file) << forked;
    } else if (command == "kill") {
      ::raise(SIGKILL);
    } else if (command == "exit") {
      int status = 0;
      words >> status;
      return status;
    } else if (command == "exec") {
      // Tab-separated, since library folders hold blanks.
      std::string rest;
      std::getline(words, rest);
      std::vector<std::string> extra;
      for (size_t at = rest.find_first_not_of(" \t"); at != std::string::npos && at < rest.size();) {
        const size_t end = std::min(rest.find('\t', at), rest.size());
        extra.push_back(rest.substr(at, end - at));
        at = end + 1;
      }
      if (extra.empty()) return 4;
      std::vector<std::string> args(argv, argv + argc);
      args[0] = extra[0];
      args.insert(args.end(), extra.begin() + 1, extra.end());
      const std::string program = extra[0];
      std::vector<char*> raw;
      for (std::string& a : args) raw.push_back(a.data());
      raw.push_back(nullptr);
      ::execv(program.c_str(), raw.data());
      return 4;
    }
  }
  return 0;
}
