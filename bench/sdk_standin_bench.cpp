// The RAW SDK stand-in's read, decode and process of one coded 3840 x 2160 frame, through its
// interface as the frame validator drives it, against plain zlib inflating the same slice
// payloads into a picture on one thread in the same run. Inflating is the work no decoder of
// these slices can avoid, so the stand-in (which decodes a picture's slices on several cores)
// must reach at least 0.8 of that throughput; its peak resident size while it decodes a frame
// must stay within three pictures (4 x W x H bytes each) and 16 MiB, measured in a process of
// its own. The movie lies in a warm file; best time of several rounds counts.
//
//   sdk_standin_bench [rounds, default 5] [folder, default /dev/shm or the temporary folder]
//
// Exits with status 1 when a target is missed, 2 when the bench could not run.
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
#include "validator/sdk/raw_sdk.h"
#include "build_paths.h"

namespace {

using namespace raw_sdk;
using Clock = std::chrono::steady_clock;
using bench_support::FramePass;

constexpr uint32_t kWidth = 3840;
constexpr uint32_t kHeight = 2160;
constexpr double kMinRatio = 0.8;
constexpr uint64_t kMiB = 1 << 20;

using bench_support::seconds_since;

// A codec with one open clip, released in the validator's order.
struct Standin {
  IBlackmagicRawFactory* factory = nullptr;
  IBlackmagicRaw* codec = nullptr;
  IBlackmagicRawConfigurationEx* configuration = nullptr;
  IBlackmagicRawResourceManager* resources = nullptr;
  IBlackmagicRawManualDecoderFlow1* flow = nullptr;
  IBlackmagicRawClip* clip = nullptr;
  IBlackmagicRawClipEx* clip_ex = nullptr;

  bool open(const std::string& path) {
    factory = CreateBlackmagicRawFactoryInstanceFromPath(DOVRIN_RAW_SDK_LIBRARY_FOLDER);
    return factory != nullptr && factory->CreateCodec(&codec) == S_OK &&
           codec->QueryInterface(IID_IBlackmagicRawConfigurationEx, reinterpret_cast<void**>(&configuration)) == S_OK &&
           configuration->GetResourceManager(&resources) == S_OK &&
           codec->QueryInterface(IID_IBlackmagicRawManualDecoderFlow1, reinterpret_cast<void**>(&flow)) == S_OK &&
           codec->OpenClip(path.c_str(), &clip) == S_OK &&
           clip->QueryInterface(IID_IBlackmagicRawClipEx, reinterpret_cast<void**>(&clip_ex)) == S_OK;
  }
  ~Standin() {
    for (IUnknown* o : std::initializer_list<IUnknown*>{clip_ex, clip, flow, resources, configuration, codec, factory})
      if (o != nullptr) o->Release();
  }

  // One frame through read, decode and process; false when a step failed.
  bool pass(FramePass& frame) {
    if (frame.bitstream_size == 0 && clip_ex->GetBitstreamSizeBytes(0, &frame.bitstream_size) != S_OK) return false;
    if (!frame.buffer(frame.bitstream, frame.bitstream_size)) return false;
    frame.processed_ok = false;
    IBlackmagicRawJob* read = nullptr;
    if (codec->SetCallback(&frame) != S_OK ||
        clip_ex->CreateJobReadFrame(0, frame.bitstream, frame.bitstream_size, &read) != S_OK)
      return false;
    if (read->Submit() != S_OK) {
      read->Release();
      return false;
    }
    codec->FlushJobs();
    codec->SetCallback(nullptr);
    return frame.processed_ok;
  }
};

// Plain zlib over the slice payloads, each into its place in one RGB picture.
struct Inflater {
  z_stream stream{};
  std::vector<uint8_t> picture = std::vector<uint8_t>(size_t{kWidth} * kHeight * 3, 1);
  Inflater() { inflateInit(&stream); }
  ~Inflater() { inflateEnd(&stream); }
  bool run(const std::vector<std::vector<uint8_t>>& payloads) {
    size_t at = 0;
    for (const auto& payload : payloads) {
      inflateReset(&stream);
      stream.next_in = const_cast<Bytef*>(payload.data());
      stream.avail_in = static_cast<uInt>(payload.size());
      stream.next_out = picture.data() + at;
      stream.avail_out = static_cast<uInt>(picture.size() - at);
      if (inflate(&stream, Z_FINISH) != Z_STREAM_END) return false;
      at = picture.size() - stream.avail_out;
    }
    return at == picture.size();
  }
};

uint32_t be32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

}  // namespace

// The memory run: the movie at `path` opened and its frame decoded once, nothing else; prints
// the process's peak resident size in bytes. (The peak a parent sees for its child would
// include the parent's own: a spawned child shares its parent's memory until it runs its
// program.)
int decode_once(const std::string& path) {
  {
    Standin standin;
    if (!standin.open(path)) return 2;
    FramePass pass(standin.resources, standin.flow);
    if (!standin.pass(pass)) return 2;
  }
  std::printf("%llu\n", static_cast<unsigned long long>(bench_support::status_bytes("VmHWM")));
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--decode-once") return decode_once(argv[2]);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const std::string folder = argc > 2 ? argv[2] : (std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp");
  const std::string path = folder + "/sdk-standin-bench-" + std::to_string(::getpid()) + ".braw";

  // One frame of 8 x 8 slices, rows of 270, in a movie.
  braw_builder::FrameSpec frame;
  frame.picture.width = kWidth;
  frame.picture.height = kHeight;
  frame.picture.slice_columns = 8;
  frame.picture.slice_rows = 8;
  frame.picture.slice_height = 270;
  frame.picture.pixels = bench_support::camera_like_pixels(kWidth, kHeight);
  std::vector<std::vector<uint8_t>> payloads;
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
    const uint8_t* picture = movie.bytes.data() + movie.frame_offsets[0] + be32(movie.bytes.data() + movie.frame_offsets[0]);
    const std::span<const uint8_t> bytes(picture, movie.sample_sizes[0]);
    for (size_t k = 0; k < 64; ++k) {
      const uint8_t* slice = picture + braw_builder::slice_range(bytes, k).first;
      payloads.emplace_back(slice + 12, slice + 12 + be32(slice + 4));  // the payload behind the slice header
    }
    coded_bytes = movie.sample_sizes[0];
  }
  const double rgb_mb = kWidth * kHeight * 3 / 1e6;

  int status = 0;
  double best_zlib = 1e9, best_standin = 1e9;
  {
    Inflater inflater;
    Standin standin;
    if (!standin.open(path)) {
      std::fprintf(stderr, "error: the stand-in could not open %s from %s\n", path.c_str(), DOVRIN_RAW_SDK_LIBRARY_FOLDER);
      std::filesystem::remove(path);
      return 2;
    }
    FramePass pass(standin.resources, standin.flow);  // its buffers go before the codec
    for (int r = 0; r <= rounds; ++r) {  // round 0 warms the file, the buffers and the code
      auto start = Clock::now();
      if (!inflater.run(payloads)) status = 2;
      if (r > 0) best_zlib = std::min(best_zlib, seconds_since(start));
      start = Clock::now();
      if (!standin.pass(pass)) status = 2;
      if (r > 0) best_standin = std::min(best_standin, seconds_since(start));
    }
    // The processed picture is the coded one, pixel for pixel.
    const std::vector<uint8_t> want = braw_builder::expected_rgba(frame.picture);
    if (pass.processed == nullptr || std::memcmp(pass.processed, want.data(), want.size()) != 0) {
      std::fprintf(stderr, "error: the processed picture is not the coded one\n");
      status = 2;
    }
  }
  payloads.clear();

  // Memory: one frame as the validator decodes it, every buffer made for it, in a process of
  // its own that holds nothing else (this one still holds what building the movie left).
  const auto once = bench_support::run_program({std::filesystem::read_symlink("/proc/self/exe").string(),
                                                "--decode-once", path});
  std::filesystem::remove(path);
  const uint64_t peak = once ? std::strtoull(once->c_str(), nullptr, 10) : 0;
  if (status != 0 || peak == 0) {
    std::fprintf(stderr, "error: a decode failed\n");
    return 2;
  }

  const double ratio = best_zlib / best_standin;
  const uint64_t limit = 3ull * 4 * kWidth * kHeight + 16 * kMiB;
  std::printf("frame %ux%u, 64 slices, %.1f MB coded, %.1f MB of RGB\n", kWidth, kHeight, coded_bytes / 1e6, rgb_mb);
  std::printf("zlib inflating the slice payloads  %8.1f ms  %8.1f MB/s\n", best_zlib * 1e3, rgb_mb / best_zlib);
  std::printf("stand-in read, decode and process  %8.1f ms  %8.1f MB/s\n", best_standin * 1e3, rgb_mb / best_standin);
  std::printf("ratio %.3f (target at least %.1f): %s\n", ratio, kMinRatio, ratio >= kMinRatio ? "met" : "MISSED");
  std::printf("peak resident of a process decoding the frame %.1f MiB (limit %.1f MiB): %s\n", peak / double(kMiB),
              limit / double(kMiB), peak <= limit ? "met" : "MISSED");
  if (ratio < kMinRatio || peak > limit) return 1;
  return 0;
}
