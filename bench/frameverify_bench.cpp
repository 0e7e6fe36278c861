// One frame run of the validator (a candidate picture read and placed in its reference frame,
// then read, decode and process through the RAW SDK stand-in, the fingerprint, the slice seam
// metrics and a 960-pixel PPM written to a file) of a coded 3840 x 2160 frame, against the
// stand-in's own read, decode and process of the same frame called directly, in the same run:
// the frame run must reach at least 0.85 of that throughput. Both open a fresh codec and the
// clip each round, as every frame run does. The peak resident size of a process that runs one
// frame must stay within five pictures (4 x W x H bytes each) and 32 MiB, measured in a
// process of its own. The movie lies in a warm file; best time of several rounds counts.
//
//   frameverify_bench [rounds, default 5] [folder, default /dev/shm or the temporary folder]
//
// Exits with status 1 when a target is missed, 2 when the bench could not run.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/braw_builder.h"
#include "support/limit_check.h"
#include "support/movie_builder.h"
#include "support/resident.h"
#include "support/run_program.h"
#include "support/standin_frame.h"
#include "validator/frame/frame_run.h"
#include "validator/sdk/raw_sdk.h"
#include "build_paths.h"

namespace {

using namespace raw_sdk;
using Clock = std::chrono::steady_clock;
using bench_support::FramePass;

constexpr uint32_t kWidth = 3840;
constexpr uint32_t kHeight = 2160;
constexpr double kMinRatio = 0.85;
constexpr uint64_t kMiB = 1 << 20;

using bench_support::seconds_since;

// A fresh factory, codec and clip, frame 0 through read, decode and process, all released.
bool direct_frame(const std::string& path) {
  IBlackmagicRawFactory* factory = CreateBlackmagicRawFactoryInstanceFromPath(DOVRIN_RAW_SDK_LIBRARY_FOLDER);
  IBlackmagicRaw* codec = nullptr;
  IBlackmagicRawConfigurationEx* configuration = nullptr;
  IBlackmagicRawResourceManager* resources = nullptr;
  IBlackmagicRawManualDecoderFlow1* flow = nullptr;
  IBlackmagicRawClip* clip = nullptr;
  IBlackmagicRawClipEx* clip_ex = nullptr;
  bool ok = factory != nullptr && factory->CreateCodec(&codec) == S_OK &&
            codec->QueryInterface(IID_IBlackmagicRawConfigurationEx, reinterpret_cast<void**>(&configuration)) == S_OK &&
            configuration->GetResourceManager(&resources) == S_OK &&
            codec->QueryInterface(IID_IBlackmagicRawManualDecoderFlow1, reinterpret_cast<void**>(&flow)) == S_OK &&
            codec->OpenClip(path.c_str(), &clip) == S_OK &&
            clip->QueryInterface(IID_IBlackmagicRawClipEx, reinterpret_cast<void**>(&clip_ex)) == S_OK;
  if (ok) {
    FramePass pass(resources, flow);
    IBlackmagicRawJob* read = nullptr;
    ok = clip_ex->GetBitstreamSizeBytes(0, &pass.bitstream_size) == S_OK &&
         pass.buffer(pass.bitstream, pass.bitstream_size) && codec->SetCallback(&pass) == S_OK &&
         clip_ex->CreateJobReadFrame(0, pass.bitstream, pass.bitstream_size, &read) == S_OK;
    if (ok && read->Submit() != S_OK) {
      read->Release();
      ok = false;
    }
    codec->FlushJobs();
    ok = ok && pass.processed_ok;
  }
  for (IUnknown* o : std::initializer_list<IUnknown*>{clip_ex, clip, flow, resources, configuration, codec, factory})
    if (o != nullptr) o->Release();
  return ok;
}

// One whole frame run of the validator on frame 0 with its candidate; the picture is removed.
bool validator_frame(const std::string& path, uint64_t sample_offset, const std::string& ppm) {
  frameverify::Options options;
  options.clip = path;
  options.candidate_source = path;
  options.sample_offset = sample_offset;
  options.custom_candidate = true;
  auto candidate = frameverify::read_candidate(path, sample_offset);
  if (!std::holds_alternative<frameverify::CandidatePicture>(candidate)) return false;
  frameverify::PictureTarget picture;
  picture.path = ppm;
  picture.max_dimension = 960;
  const frameverify::FrameResult result =
      frameverify::decode_frame(CreateBlackmagicRawFactoryInstanceFromPath(DOVRIN_RAW_SDK_LIBRARY_FOLDER), options,
                                &std::get<frameverify::CandidatePicture>(candidate), picture);
  std::filesystem::remove(ppm);
  return result.processed && result.slice.available && result.output_written;
}

}  // namespace

// The memory run: one frame run and nothing else; prints the process's peak resident size.
int frame_once(const std::string& path, uint64_t sample_offset, const std::string& ppm) {
  if (!validator_frame(path, sample_offset, ppm)) return 2;
  std::printf("%llu\n", static_cast<unsigned long long>(bench_support::status_bytes("VmHWM")));
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--frame-once") {
    return frame_once(argv[2], std::strtoull(argv[3], nullptr, 10), argv[4]);
  }
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const std::string folder = argc > 2 ? argv[2] : (std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp");
  const std::string stem = folder + "/frameverify-bench-" + std::to_string(::getpid());
  const std::string path = stem + ".braw";
  const std::string ppm = stem + ".ppm";

  braw_builder::FrameSpec frame;
  frame.picture.width = kWidth;
  frame.picture.height = kHeight;
  frame.picture.slice_columns = 8;
  frame.picture.slice_rows = 8;
  frame.picture.slice_height = 270;
  frame.picture.pixels = bench_support::camera_like_pixels(kWidth, kHeight);
  uint64_t sample_offset = 0;
  uint64_t coded_bytes = 0;
  {
    movie_builder::BrawMovieSpec spec;
    spec.frames = {frame};
    const movie_builder::Movie movie = movie_builder::braw_movie(spec);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(movie.bytes.data()), static_cast<std::streamsize>(movie.bytes.size()));
    if (!out.flush()) {
      std::fprintf(stderr, "error: cannot write %s\n", path.c_str());
      std::filesystem::remove(path);
      return 2;
    }
    sample_offset = movie.frame_offsets[0];
    coded_bytes = movie.sample_sizes[0];
  }

  int status = 0;
  double best_direct = 1e9, best_frame = 1e9;
  for (int r = 0; r <= rounds; ++r) {  // round 0 warms the file and the code
    auto start = Clock::now();
    if (!direct_frame(path)) status = 2;
    if (r > 0) best_direct = std::min(best_direct, seconds_since(start));
    start = Clock::now();
    if (!validator_frame(path, sample_offset, ppm)) status = 2;
    if (r > 0) best_frame = std::min(best_frame, seconds_since(start));
  }
  const auto once = bench_support::run_program({std::filesystem::read_symlink("/proc/self/exe").string(),
                                                "--frame-once", path, std::to_string(sample_offset), ppm});
  std::filesystem::remove(path);
  const uint64_t peak = once ? std::strtoull(once->c_str(), nullptr, 10) : 0;
  if (status != 0 || peak == 0) {
    std::fprintf(stderr, "error: a frame run failed\n");
    return 2;
  }

  const double ratio = best_direct / best_frame;
  const uint64_t limit = 5ull * 4 * kWidth * kHeight + 32 * kMiB;
  const double rgba_mb = 4.0 * kWidth * kHeight / 1e6;
  std::printf("frame %ux%u, 64 slices, %.1f MB coded, %.1f MB of RGBA\n", kWidth, kHeight, coded_bytes / 1e6, rgba_mb);
  std::printf("stand-in read, decode and process          %8.1f ms  %8.1f MB/s\n", best_direct * 1e3,
              rgba_mb / best_direct);
  std::printf("frame run (candidate, metrics, 960 px PPM)  %8.1f ms  %8.1f MB/s\n", best_frame * 1e3,
              rgba_mb / best_frame);
  std::printf("ratio %.3f (target at least %.2f): %s\n", ratio, kMinRatio, ratio >= kMinRatio ? "met" : "MISSED");
  std::printf("peak resident of a process running the frame %.1f MiB (limit %.1f MiB): %s\n", peak / double(kMiB),
              limit / double(kMiB), peak <= limit ? "met" : "MISSED");
  if (ratio < kMinRatio || peak > limit) return 1;
  return 0;
}
