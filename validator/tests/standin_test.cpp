// The stand-in framework driven by hand through its interface, loaded from the framework
// folder of the build tree as the validator loads it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/braw_builder.h"
#include "support/external_tool.h"
#include "support/gz_fixture.h"
#include "support/movie_builder.h"
#include "support/scratch_dir.h"
#include "validator/tests/standin_driver.h"
#include "build_paths.h"

namespace {
namespace standin_cases {

using namespace raw_sdk;
using namespace standin_test;
using braw_builder::FrameSpec;
using test_support::ScratchDir;

FrameSpec coded(uint16_t width, uint16_t height, braw_builder::PixelFunction pixels) {
  FrameSpec spec;
  spec.picture.width = width;
  spec.picture.height = height;
  spec.picture.slice_columns = 4;
  spec.picture.slice_rows = static_cast<uint8_t>((height + 15) / 16);
  spec.picture.slice_height = 16;
  spec.picture.pixels = std::move(pixels);
  return spec;
}

// A clip of `count` frames, frame k the sample gradient of k, 64 x 40.
movie_builder::BrawMovieSpec gradient_clip(size_t count) {
  movie_builder::BrawMovieSpec spec;
  spec.frames.clear();
  for (size_t k = 0; k < count; ++k) spec.frames.push_back(coded(64, 40, braw_builder::sample_gradient(k)));
  return spec;
}

std::string write_movie(const ScratchDir& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
  return dir.write(name, bytes);
}

// Pixels of `a` and `b` (RGBA, `width` a row) that differ, by position.
std::vector<std::pair<uint32_t, uint32_t>> differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                                                     uint32_t width) {
  std::vector<std::pair<uint32_t, uint32_t>> out;
  for (size_t px = 0; px < std::min(a.size(), b.size()) / 4; ++px) {
    if (std::memcmp(&a[4 * px], &b[4 * px], 4) != 0) out.emplace_back(px % width, static_cast<uint32_t>(px / width));
  }
  return out;
}

TEST(Standin, FrameThreeOfAClipDecodesToItsPixels) {
  ScratchDir dir;
  movie_builder::BrawMovieSpec spec = gradient_clip(24);
  spec.video_timescale = 24000;
  spec.video_timing = {{24, 1001}};
  // Frame 3 is ffmpeg's test pattern.
  spec.frames[3] = coded(128, 72, braw_builder::pixels_from_rgb(load_gz_fixture("testsrc_128x72.rgb.gz"), 128));
  spec.frames[3].picture.slice_rows = 3;
  spec.frames[3].picture.slice_height = 24;
  const movie_builder::Movie movie = movie_builder::braw_movie(spec);
  const std::string path = write_movie(dir, "A001.braw", movie.bytes);

  Session s;
  ASSERT_NE(s.factory, nullptr) << "the stand-in framework did not load from " << DOVRIN_RAW_SDK_LIBRARY_FOLDER;
  IBlackmagicRawClip* clip = nullptr;
  ASSERT_EQ(s.codec->OpenClip(path.c_str(), &clip), S_OK);
  uint64_t frames = 0;
  uint32_t width = 0, height = 0;
  float rate = 0;
  EXPECT_EQ(clip->GetFrameCount(&frames), S_OK);
  EXPECT_EQ(clip->GetWidth(&width), S_OK);
  EXPECT_EQ(clip->GetHeight(&height), S_OK);
  EXPECT_EQ(clip->GetFrameRate(&rate), S_OK);
  EXPECT_EQ(frames, 24u);
  EXPECT_EQ(width, 64u);  // the first frame's picture
  EXPECT_EQ(height, 40u);
  EXPECT_NEAR(rate, 23.976f, 0.001f);
  auto* attributes = query<IBlackmagicRawClipProcessingAttributes>(clip, IID_IBlackmagicRawClipProcessingAttributes);
  IBlackmagicRawPost3DLUT* lut = reinterpret_cast<IBlackmagicRawPost3DLUT*>(1);
  EXPECT_EQ(attributes->GetPost3DLUT(&lut), S_OK);
  EXPECT_EQ(lut, nullptr);
  attributes->Release();
  IBlackmagicRawClipProcessingAttributes* clone = nullptr;
  EXPECT_EQ(clip->CloneClipProcessingAttributes(&clone), S_OK);
  clone->Release();
  auto* clip_ex = query<IBlackmagicRawClipEx>(clip, IID_IBlackmagicRawClipEx);
  uint32_t size = 0;
  EXPECT_EQ(clip_ex->GetBitstreamSizeBytes(3, &size), S_OK);
  EXPECT_EQ(size, movie.sample_sizes[3]);
  clip_ex->Release();
  clip->Release();

  const FrameRun run = s.decode(path, 3);
  EXPECT_EQ(run.read, S_OK);
  EXPECT_EQ(run.decode_setup, S_OK);
  EXPECT_EQ(run.decode, S_OK);
  EXPECT_EQ(run.process_setup, S_OK);
  EXPECT_EQ(run.process, S_OK);
  EXPECT_NEAR(run.sensor_rate, 23.976f, 0.001f);
  EXPECT_EQ(run.width, 128u);
  EXPECT_EQ(run.height, 72u);
  EXPECT_EQ(run.resource_size, 4u * 128 * 72);
  const std::vector<uint8_t> want = braw_builder::expected_rgba(spec.frames[3].picture);
  EXPECT_EQ(run.rgba, want);

  // One slice zeroed in the file: only that slice's pixels differ.
  std::vector<uint8_t> damaged = movie.bytes;
  const uint64_t picture = movie.frame_offsets[3] + braw_builder::build_frame(spec.frames[3]).picture_offset;
  const auto [begin, end] = braw_builder::slice_range(std::span<const uint8_t>(damaged).subspan(picture), 7);
  std::fill(damaged.begin() + picture + begin, damaged.begin() + picture + end, 0);
  const FrameRun hit = s.decode(write_movie(dir, "A001-damaged.braw", damaged), 3);
  EXPECT_EQ(hit.process, S_OK);
  const auto changed = differing(hit.rgba, want, 128);
  EXPECT_FALSE(changed.empty());
  for (const auto& [x, y] : changed) {
    // Slice 7, numbered column by column: column 2 (x 64..95) of row 1 (y 24..47).
    ASSERT_TRUE(x >= 64 && x < 96 && y >= 24 && y < 48) << x << "," << y;
  }

  s.expect_nothing_left_but_the_factory();
}

TEST(Standin, ReleasingTheCodecEndsEverythingItMade) {
  ScratchDir dir;
  const std::string path = write_movie(dir, "clip.braw", movie_builder::braw_movie(gradient_clip(2)).bytes);
  Session s;
  ASSERT_NE(s.factory, nullptr);
  const uint64_t before = s.counters->LiveObjects();
  IBlackmagicRawClip* clip = nullptr;
  ASSERT_EQ(s.codec->OpenClip(path.c_str(), &clip), S_OK);
  auto* clip_ex = query<IBlackmagicRawClipEx>(clip, IID_IBlackmagicRawClipEx);
  void* buffer = nullptr;
  ASSERT_EQ(s.resources->CreateResource(1 << 16, ResourceType::BufferCPU, ResourceUsage::ReadCPUWriteCPU, &buffer), S_OK);
  IBlackmagicRawJob* unsubmitted = nullptr;
  ASSERT_EQ(clip_ex->CreateJobReadFrame(0, buffer, 1 << 16, &unsubmitted), S_OK);
  IBlackmagicRawClipProcessingAttributes* attributes = nullptr;
  ASSERT_EQ(clip->CloneClipProcessingAttributes(&attributes), S_OK);
  EXPECT_GT(s.counters->LiveObjects(), before);
  EXPECT_EQ(s.counters->LiveResources(), 1u);
  // Nothing of it is released by hand.
  s.expect_nothing_left_but_the_factory();
}

// A callback that runs every job it is given and counts them, with hooks for what a caller
// might do from inside a completion call.
class Recorder final : public OwnedCallback {
 public:
  void ReadComplete(IBlackmagicRawJob* job, HRESULT, IBlackmagicRawFrame* frame) override {
    float rate = 0;
    order.push_back(frame != nullptr && frame->GetSensorRate(&rate) == S_OK ? static_cast<int>(rate) : -1);
    if (on_read) on_read();
    job->Release();
  }
  void DecodeComplete(IBlackmagicRawJob* job, HRESULT) override { job->Release(); }
  void ProcessComplete(IBlackmagicRawJob* job, HRESULT, IBlackmagicRawProcessedImage*) override { job->Release(); }
  std::vector<int> order;  // the sensor rate of each frame read, in the order the reads completed
  std::function<void()> on_read;
};

TEST(Standin, JobsRunInOrderAndFlushWaitsForThem) {
  ScratchDir dir;
  // Frame k carries the sensor rate k + 1, so the reads tell which frame they were.
  movie_builder::BrawMovieSpec spec = gradient_clip(3);
  for (uint32_t k = 0; k < 3; ++k) spec.frames[k].atoms = {braw_builder::srte_atom(k + 1, 1)};
  const std::string path = write_movie(dir, "clip.braw", movie_builder::braw_movie(spec).bytes);
  Session s;
  ASSERT_NE(s.factory, nullptr);
  IBlackmagicRawClip* clip = nullptr;
  ASSERT_EQ(s.codec->OpenClip(path.c_str(), &clip), S_OK);
  auto* clip_ex = query<IBlackmagicRawClipEx>(clip, IID_IBlackmagicRawClipEx);
  Recorder recorder;
  ASSERT_EQ(s.codec->SetCallback(&recorder), S_OK);
  HRESULT flush_inside = kNotRun;
  recorder.on_read = [&] {
    if (flush_inside == kNotRun) flush_inside = s.codec->FlushJobs();
  };
  void* buffer = nullptr;
  ASSERT_EQ(s.resources->CreateResource(1 << 16, ResourceType::BufferCPU, ResourceUsage::ReadCPUWriteCPU, &buffer), S_OK);
  for (uint64_t round = 0; round < 20; ++round) {
    IBlackmagicRawJob* job = nullptr;
    ASSERT_EQ(clip_ex->CreateJobReadFrame(round % 3, buffer, 1 << 16, &job), S_OK);
    // The completion call releases the job: held here for the second submission, which may come
    // after the job has run.
    if (round == 0) job->AddRef();
    ASSERT_EQ(job->Submit(), S_OK);
    if (round == 0) {
      EXPECT_EQ(job->Submit(), E_FAIL);  // a job runs once
      job->Release();
    }
  }
  EXPECT_EQ(s.codec->FlushJobs(), S_OK);
  std::vector<int> want;
  for (int round = 0; round < 20; ++round) want.push_back(round % 3 + 1);
  EXPECT_EQ(recorder.order, want);
  EXPECT_EQ(flush_inside, E_FAIL);  // a completion call cannot wait for itself
  s.codec->SetCallback(nullptr);
  EXPECT_EQ(s.resources->ReleaseResource(buffer, ResourceType::BufferCPU), S_OK);
  clip_ex->Release();
  clip->Release();
  s.expect_nothing_left_but_the_factory();
}

TEST(Standin, TheLastReleaseMayComeFromACompletionCall) {
  ScratchDir dir;
  const std::string path = write_movie(dir, "clip.braw", movie_builder::braw_movie(gradient_clip(1)).bytes);
  Session s;
  ASSERT_NE(s.factory, nullptr);
  IBlackmagicRawClip* clip = nullptr;
  ASSERT_EQ(s.codec->OpenClip(path.c_str(), &clip), S_OK);
  auto* clip_ex = query<IBlackmagicRawClipEx>(clip, IID_IBlackmagicRawClipEx);
  void* buffer = nullptr;
  ASSERT_EQ(s.resources->CreateResource(1 << 16, ResourceType::BufferCPU, ResourceUsage::ReadCPUWriteCPU, &buffer), S_OK);
  IBlackmagicRawJob* job = nullptr;
  ASSERT_EQ(clip_ex->CreateJobReadFrame(0, buffer, 1 << 16, &job), S_OK);
  clip_ex->Release();
  clip->Release();
  std::atomic<bool> done{false};
  Recorder recorder;
  IBlackmagicRaw* codec = s.codec;
  s.flow->Release();
  s.resources->Release();
  s.configuration->Release();
  s.flow = nullptr;
  s.resources = nullptr;
  s.configuration = nullptr;
  s.codec = nullptr;
  recorder.on_read = [&] {
    codec->Release();  // the caller's last reference, from the worker
    done = true;
  };
  ASSERT_EQ(codec->SetCallback(&recorder), S_OK);
  ASSERT_EQ(job->Submit(), S_OK);
  // The worker ends the codec once the call has returned; wait for the counts to fall.
  for (int k = 0; k < 500 && !(done && s.counters->LiveObjects() == 1); ++k) usleep(10'000);
  EXPECT_EQ(s.counters->LiveObjects(), 1u);
  EXPECT_EQ(s.counters->LiveResources(), 0u);
}

TEST(Standin, ClipsThatCannotBeOpenedOrRead) {
  ScratchDir dir;
  using movie_builder::Bytes;
  // A movie whose only video track is ProRes.
  movie_builder::TrackSpec prores;
  prores.sample_entries = {movie_builder::visual_entry("apch")};
  prores.tables = movie_builder::chunk_tables({{64}, {1}, {16}});
  const Bytes prores_movie = movie_builder::join({braw_builder::ftyp_atom("qt  "), movie_builder::atom("mdat", Bytes(16)),
                                                 movie_builder::movie_atom({movie_builder::track(prores)})});
  // A BRAW track with no samples.
  movie_builder::TrackSpec empty;
  empty.tables = movie_builder::chunk_tables({});
  const Bytes empty_movie = movie_builder::join({braw_builder::ftyp_atom("qt  "), movie_builder::movie_atom({movie_builder::track(empty)})});
  // A first frame whose picture has no sound header.
  movie_builder::BrawMovieSpec bad_first = gradient_clip(2);
  bad_first.frames[0].picture.width = 0;

  struct Case {
    std::string name;
    Bytes bytes;
  };
  const std::vector<Case> cases = {
      {"not QuickTime", test_support::pattern_bytes(4096)},
      {"empty file", {}},
      {"no BRAW track", prores_movie},
      {"a BRAW track without samples", empty_movie},
      {"a first frame without a picture header", movie_builder::braw_movie(bad_first).bytes},
  };
  Session s;
  ASSERT_NE(s.factory, nullptr);
  for (const Case& c : cases) {
    IBlackmagicRawClip* clip = reinterpret_cast<IBlackmagicRawClip*>(1);
    EXPECT_EQ(s.codec->OpenClip(write_movie(dir, "c.braw", c.bytes).c_str(), &clip), E_FAIL) << c.name;
    EXPECT_EQ(clip, nullptr) << c.name;
    std::filesystem::remove(dir.file("c.braw"));
  }
  IBlackmagicRawClip* clip = nullptr;
  EXPECT_EQ(s.codec->OpenClip(dir.file("missing.braw").c_str(), &clip), E_FAIL);
  EXPECT_EQ(s.codec->OpenClip(dir.path().c_str(), &clip), E_FAIL);  // a folder
}

TEST(Standin, SamplesTheFileCannotHoldFailTheirBitstreamSize) {
  ScratchDir dir;
  movie_builder::BrawMovieSpec spec = gradient_clip(3);
  movie_builder::Movie movie = movie_builder::braw_movie(spec);
  // Rewrite the stsz sizes of frames 1 and 2: one past the end of the file, one over 256 MiB.
  const std::vector<uint8_t> sizes = movie_builder::stsz(0, 3, movie.sample_sizes);
  auto at = std::search(movie.bytes.begin(), movie.bytes.end(), sizes.begin(), sizes.end());
  ASSERT_NE(at, movie.bytes.end());
  const size_t table = static_cast<size_t>(at - movie.bytes.begin()) + 20;
  braw_builder::put_be32(movie.bytes, table + 4, static_cast<uint32_t>(movie.bytes.size()));
  braw_builder::put_be32(movie.bytes, table + 8, 268'435'457u);
  const std::string path = write_movie(dir, "clip.braw", movie.bytes);

  Session s;
  ASSERT_NE(s.factory, nullptr);
  IBlackmagicRawClip* clip = nullptr;
  ASSERT_EQ(s.codec->OpenClip(path.c_str(), &clip), S_OK);
  auto* clip_ex = query<IBlackmagicRawClipEx>(clip, IID_IBlackmagicRawClipEx);
  uint32_t size = 0;
  EXPECT_EQ(clip_ex->GetBitstreamSizeBytes(0, &size), S_OK);
  EXPECT_EQ(clip_ex->GetBitstreamSizeBytes(1, &size), E_FAIL);
  EXPECT_EQ(clip_ex->GetBitstreamSizeBytes(2, &size), E_FAIL);
  EXPECT_EQ(clip_ex->GetBitstreamSizeBytes(3, &size), E_INVALIDARG);  // past the frame count
  void* buffer = nullptr;
  ASSERT_EQ(s.resources->CreateResource(1 << 16, ResourceType::BufferCPU, ResourceUsage::ReadCPUWriteCPU, &buffer), S_OK);
  IBlackmagicRawJob* job = nullptr;
  EXPECT_EQ(clip_ex->CreateJobReadFrame(1, buffer, 1 << 16, &job), E_FAIL);
  EXPECT_EQ(clip_ex->CreateJobReadFrame(3, buffer, 1 << 16, &job), E_INVALIDARG);
  EXPECT_EQ(clip_ex->CreateJobReadFrame(0, buffer, 8, &job), E_INVALIDARG);  // buffer smaller than the frame
  EXPECT_EQ(clip_ex->CreateJobReadFrame(0, buffer, (1 << 16) + 1, &job), E_INVALIDARG);  // more than the buffer
  int on_stack = 0;
  EXPECT_EQ(clip_ex->CreateJobReadFrame(0, &on_stack, 1 << 16, &job), E_INVALIDARG);  // not a resource
  EXPECT_EQ(job, nullptr);
  clip_ex->Release();
  clip->Release();
}

TEST(Standin, ArgumentsAreCheckedNotTrusted) {
  Session s;
  ASSERT_NE(s.factory, nullptr);
  void* out = nullptr;
  // Null out-pointers.
  EXPECT_EQ(s.factory->QueryInterface(IID_IBlackmagicRawFactory, nullptr), E_POINTER);
  EXPECT_EQ(s.factory->CreateCodec(nullptr), E_POINTER);
  EXPECT_EQ(s.codec->OpenClip("x", nullptr), E_POINTER);
  EXPECT_EQ(s.configuration->GetResourceManager(nullptr), E_POINTER);
  EXPECT_EQ(s.resources->CreateResource(16, ResourceType::BufferCPU, ResourceUsage::ReadCPUWriteCPU, nullptr), E_POINTER);
  EXPECT_EQ(s.flow->GetFrameStateSizeBytes(nullptr), E_POINTER);
  // Interfaces a object does not offer.
  EXPECT_EQ(s.factory->QueryInterface(IID_IBlackmagicRawClip, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(s.codec->QueryInterface(IID_IBlackmagicRawCallback, &out), E_NOINTERFACE);
  // IUnknown is answered by every object.
  ASSERT_EQ(s.codec->QueryInterface(IID_IUnknown, &out), S_OK);
  static_cast<IUnknown*>(out)->Release();

  // Resources: only CPU buffers for reading and writing, of at least one byte, released once.
  void* buffer = nullptr;
  EXPECT_EQ(s.resources->CreateResource(0, ResourceType::BufferCPU, ResourceUsage::ReadCPUWriteCPU, &buffer), E_INVALIDARG);
  EXPECT_EQ(s.resources->CreateResource(16, static_cast<ResourceType>(four_cc("gpub")), ResourceUsage::ReadCPUWriteCPU,
                                        &buffer), E_INVALIDARG);
  ASSERT_EQ(s.resources->CreateResource(16, ResourceType::BufferCPU, ResourceUsage::ReadCPUWriteCPU, &buffer), S_OK);
  EXPECT_TRUE(std::all_of(static_cast<uint8_t*>(buffer), static_cast<uint8_t*>(buffer) + 16, [](uint8_t b) { return b == 0; }));
  void* host = nullptr;
  EXPECT_EQ(s.resources->GetResourceHostPointer(buffer, ResourceType::BufferCPU, &host), S_OK);
  EXPECT_EQ(host, buffer);
  // A frame state that no frame filled is refused by every step that reads it.
  uint32_t size = 0;
  EXPECT_EQ(s.flow->GetDecodedSizeBytes(buffer, &size), E_INVALIDARG);
  IBlackmagicRawJob* job = nullptr;
  EXPECT_EQ(s.flow->CreateJobDecode(buffer, buffer, 16, buffer, 16, &job), E_INVALIDARG);
  EXPECT_EQ(s.flow->CreateJobProcess(buffer, buffer, 16, buffer, 16, nullptr, &job), E_INVALIDARG);
  EXPECT_EQ(s.flow->PopulateFrameStateBuffer(nullptr, nullptr, buffer, 16), E_POINTER);
  EXPECT_EQ(s.flow->PopulateFrameStateBuffer(reinterpret_cast<IBlackmagicRawFrame*>(buffer), nullptr, buffer, 64),
            E_INVALIDARG);  // not a frame of ours: looked up, never called
  EXPECT_EQ(s.resources->ReleaseResource(buffer, ResourceType::BufferCPU), S_OK);
  EXPECT_EQ(s.resources->ReleaseResource(buffer, ResourceType::BufferCPU), E_INVALIDARG);
  EXPECT_EQ(s.resources->GetResourceHostPointer(buffer, ResourceType::BufferCPU, &host), E_INVALIDARG);
}

TEST(Standin, APictureSubstitutedInTheBufferIsDecodedAsItStands) {
  ScratchDir dir;
  movie_builder::BrawMovieSpec spec = gradient_clip(2);
  // Frame 1 is noise, which codes into more bytes than frame 0's gradient.
  spec.frames[1].picture.pixels = braw_builder::pixels_from_rgb(test_support::pattern_bytes(64 * 40 * 3), 64);
  const movie_builder::Movie movie = movie_builder::braw_movie(spec);
  const std::string path = write_movie(dir, "clip.braw", movie.bytes);
  const uint64_t picture = braw_builder::build_frame(spec.frames[1]).picture_offset;
  Session s;
  ASSERT_NE(s.factory, nullptr);

  // Frame 0's picture put in place of frame 1's, behind frame 1's metadata.
  const std::vector<uint8_t> frame0 = braw_builder::build_frame(spec.frames[0]).bytes;
  ASSERT_LT(frame0.size(), movie.sample_sizes[1]);
  FrameRun run = s.decode(path, 1, [&](uint8_t* bytes, uint32_t) {
    std::memcpy(bytes + picture, frame0.data() + picture, frame0.size() - picture);
  });
  EXPECT_EQ(run.decode, S_OK);
  EXPECT_EQ(run.rgba, braw_builder::expected_rgba(spec.frames[0].picture));

  // A picture of other dimensions than the frame state's fails the decode.
  run = s.decode(path, 1, [&](uint8_t* bytes, uint32_t) {
    bytes[picture + 13] = 63;           // width 64 -> 63
    bytes[picture + 64 + 2 * 3 + 1] = 15;  // and the last of its four slice widths, so the layout stays sound
  });
  EXPECT_EQ(run.decode_setup, S_OK);
  EXPECT_EQ(run.decode, E_FAIL);
  EXPECT_EQ(run.process_setup, E_FAIL);

  // A layout broken after the frame state was made fails the decode too, reading nothing
  // outside the buffer.
  run = s.decode(path, 1, [&](uint8_t* bytes, uint32_t) {
    bytes[picture + 16] = 0;  // slice height 0
    bytes[picture + 17] = 0;
  });
  EXPECT_EQ(run.decode, E_FAIL);
}

// A frame whose picture header is not sound reads, but has nothing to decode.
TEST(Standin, AFrameWithoutASoundPictureCannotBeDecoded) {
  ScratchDir dir;
  movie_builder::BrawMovieSpec spec = gradient_clip(3);
  spec.frames[1].picture.slice_widths = std::vector<uint16_t>{20, 20, 20, 20};  // 80 != 64
  spec.frames[2].atoms = {braw_builder::atom("cmod", {0, 0, 0, 3})};             // no sensor rate
  const std::string path = write_movie(dir, "clip.braw", movie_builder::braw_movie(spec).bytes);
  Session s;
  ASSERT_NE(s.factory, nullptr);
  FrameRun run = s.decode(path, 1);
  EXPECT_EQ(run.read, S_OK);
  EXPECT_EQ(run.decode_setup, E_FAIL);
  EXPECT_EQ(run.decode, kNotRun);
  run = s.decode(path, 2);
  EXPECT_EQ(run.sensor_rate, -1.0f);  // the rate is unknown
  EXPECT_EQ(run.process, S_OK);       // but the picture decodes
  EXPECT_EQ(run.rgba, braw_builder::expected_rgba(spec.frames[2].picture));
}

TEST(Standin, TheFrameworkFolderExportsOneSymbolAndDescribesItself) {
  const std::string framework = std::string(DOVRIN_RAW_SDK_LIBRARY_FOLDER) + "/BlackmagicRawAPI.framework";
  const std::string info = test_support::read_file(framework + "/Resources/Info.json");
  EXPECT_NE(info.find("\"CFBundleIdentifier\": \"com.blackmagic-design.blackmagicraw.api\""), std::string::npos);
  EXPECT_NE(info.find("\"CFBundleShortVersionString\": \"5.1\""), std::string::npos);
  EXPECT_NE(info.find("\"CFBundleExecutable\": \"BlackmagicRawAPI.so\""), std::string::npos);
  EXPECT_EQ(CreateBlackmagicRawFactoryInstanceFromPath((framework + "/missing").c_str()), nullptr);
  EXPECT_EQ(CreateBlackmagicRawFactoryInstanceFromPath(nullptr), nullptr);

  if (!tool_available("nm")) GTEST_SKIP() << "nm (binutils) is not installed";
  const auto symbols = run_tool({"nm", "-D", "--defined-only", framework + "/BlackmagicRawAPI.so"});
  ASSERT_TRUE(symbols.has_value());
  std::vector<std::string> names;
  std::istringstream lines(*symbols);
  for (std::string line; std::getline(lines, line);) names.push_back(line.substr(line.rfind(' ') + 1));
  EXPECT_EQ(names, std::vector<std::string>{"CreateBlackmagicRawFactoryInstance"});
}

}  // namespace standin_cases
}  // namespace
