// Scene preparation's records at the sizes users meet, in one run:
//  - a group checkpoint of 1,000,000 frames written (streamed, compact) at most 3 times as long
//    as `cp` takes to copy the written file, and read back and validated at most 2 times as long
//    as json::StreamReader::skip_value passing over the same text (which alone takes 5.8 times
//    `cp`, so that no reader over the stream reader can come within 3 times `cp`; the read's
//    ratio to `cp` is printed); read back it equals what was written and writes back to the
//    same bytes;
//  - the peak resident size while reading at most 64 bytes per frame + 16 MiB;
//  - a 30,000-frame plan with 30,000 repairs read and checked through the plan reader at most
//    3 times as long as json::parse of the same text.
// Times are the best of three runs. Files go to a scratch folder in the working directory and
// are removed afterwards.
//
//   app_checkpoint_bench [frames]
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "app/base/core/documents.h"
#include "app/clients/fragments/plan_reader.h"
#include "app/records/scene/scene_records.h"
#include "bench/support/resident.h"
#include "common/json.h"
#include "common/json_stream.h"
#include "common/sha256.h"
#include "support/limit_check.h"

namespace {

constexpr double kRatioLimit = 3.0;
constexpr double kReadOverSkipLimit = 2.0;
constexpr uint64_t kBytesPerFrame = 64;
constexpr uint64_t kBaseBytes = 16ull << 20;

using bench_support::best_seconds;

bool verdict(const char* what, double value, double limit) {
  const bool ok = value <= limit;
  std::printf("%-64s %10.3f (limit %.3f) %s\n", what, value, limit, ok ? "ok" : "MISSED");
  return ok;
}

[[noreturn]] void die(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::exit(1);
}

std::string hexOf(uint64_t n) { return common::to_hex(common::sha256(std::to_string(n))); }

app::SceneGroupCheckpoint checkpointOf(int64_t frames) {
  app::SceneGroupCheckpoint c;
  c.scanID = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";
  c.sourceHash = hexOf(1);
  c.groupID = 1;
  c.profileHash = hexOf(2);
  c.expectedFrames = frames;
  c.decoderHash = "decode-v3-sdk-5.1";
  c.engineHash = "pipeline-v3";
  c.damageSchema = 4;
  for (int64_t i = 0; i < frames; ++i) {
    app::SceneFrame f;
    f.index = i;
    if (i % 500 == 499) {
      f.failure = "decode_failed";
    } else {
      f.image = app::sceneFrameImageName(i);
      f.sha256 = hexOf(static_cast<uint64_t>(i) * 2);
      f.sourceSha256 = hexOf(static_cast<uint64_t>(i) * 2 + 1);
      if (i % 50 == 0) f.damagedSlices = std::vector<int64_t>{i % 16384, i % 16384 + 1};
    }
    if (!c.append(f).ok()) die("cannot build the checkpoint");
  }
  return c;
}

void writeFile(const app::SceneGroupCheckpoint& c, const std::filesystem::path& path) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) die("cannot create " + path.string());
  const auto st = app::writeCheckpoint(c, [out](std::string_view piece) -> common::Status {
    if (std::fwrite(piece.data(), 1, piece.size(), out) != piece.size()) return common::Error("write failed");
    return common::ok();
  });
  if (std::fclose(out) != 0 || !st.ok()) die("cannot write " + path.string());
}

class FileSource final : public json::ByteSource {
 public:
  explicit FileSource(const std::filesystem::path& path) : file_(std::fopen(path.c_str(), "rb")) {
    if (!file_) die("cannot open " + path.string());
  }
  ~FileSource() override { std::fclose(file_); }
  common::Result<size_t> read(std::span<uint8_t> buffer) override {
    return std::fread(buffer.data(), 1, buffer.size(), file_);
  }

 private:
  std::FILE* file_;
};

bool readAndValidate(const std::filesystem::path& path, int64_t frames) {
  FileSource source(path);
  auto read = app::readCheckpoint(source);
  if (!read.ok()) die("cannot read the checkpoint: " + read.error().text());
  return read->reusable("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0", hexOf(1), 1, hexOf(2), frames, "decode-v3-sdk-5.1",
                        "pipeline-v3");
}

}  // namespace

int main(int argc, char** argv) {
  const int64_t frames = argc > 1 ? std::atoll(argv[1]) : 1'000'000;
  const std::filesystem::path folder = std::filesystem::absolute("app_checkpoint_bench.scratch");
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const auto file = folder / "frames.json";
  bool ok = true;
  {
    const app::SceneGroupCheckpoint c = checkpointOf(frames);
    const double write = best_seconds(3, [&] { writeFile(c, file); });
    const std::string cp = "cp " + file.string() + " " + (folder / "copy.json").string();
    const double copy = best_seconds(3, [&] {
      if (std::system(cp.c_str()) != 0) die("cp failed");
    });
    std::printf("checkpoint of %lld frames: %llu bytes; write %.3f s, cp %.3f s\n", static_cast<long long>(frames),
                static_cast<unsigned long long>(std::filesystem::file_size(file)), write, copy);
    ok &= verdict("checkpoint write / cp", write / copy, kRatioLimit);
    const double read = best_seconds(3, [&] {
      if (!readAndValidate(file, frames)) die("the written checkpoint does not validate");
    });
    std::printf("%-64s %10.3f\n", "checkpoint read and validate / cp (no bound)", read / copy);
    // The whole checkpoint comes back as it was written, and writes back to the same bytes.
    {
      FileSource source(file);
      auto back = app::readCheckpoint(source);
      if (!back.ok()) die("cannot read the checkpoint: " + back.error().text());
      std::string again;
      const auto st = app::writeCheckpoint(*back, [&again](std::string_view piece) -> common::Status {
        again.append(piece);
        return common::ok();
      });
      std::string first(std::filesystem::file_size(file), '\0');
      std::FILE* in = std::fopen(file.c_str(), "rb");
      const bool readAll = in != nullptr && std::fread(first.data(), 1, first.size(), in) == first.size();
      if (in != nullptr) std::fclose(in);
      const bool same = st.ok() && readAll && *back == c && again == first;
      std::printf("%-64s %s\n", "checkpoint read back equal and written back byte for byte", same ? "ok" : "MISSED");
      ok &= same;
    }
    // For comparison: the stream reader passing over the same text without keeping anything.
    const double skip = best_seconds(3, [&] {
      FileSource source(file);
      json::StreamReader in(source);
      if (!in.skip_value().ok() || !in.finish().ok()) die("the checkpoint is not JSON");
    });
    std::printf("json::StreamReader::skip_value over the checkpoint: %.3f s (%.2f x cp)\n", skip, skip / copy);
    ok &= verdict("checkpoint read and validate / skip_value over it", read / skip, kReadOverSkipLimit);
  }
  malloc_trim(0);
  const uint64_t before = bench_support::status_bytes("VmRSS");
  if (!bench_support::reset_peak_resident()) std::printf("peak resident size cannot be reset here\n");
  {
    FileSource source(file);
    auto read = app::readCheckpoint(source);
    if (!read.ok()) die("cannot read the checkpoint");
    const uint64_t peak = bench_support::status_bytes("VmHWM");
    const double grown = peak > before ? static_cast<double>(peak - before) : 0.0;
    ok &= verdict("checkpoint read: peak resident growth, MiB", grown / 1048576.0,
                  static_cast<double>(kBytesPerFrame * static_cast<uint64_t>(frames) + kBaseBytes) / 1048576.0);
  }

  // A plan of 30,000 frames, each repaired from its neighbour.
  app::SceneFragmentPlan plan;
  plan.version = 4;
  plan.scanID = "scan";
  plan.sourceHash = hexOf(1);
  plan.profileHash = hexOf(2);
  plan.groupID = 1;
  const int64_t planFrames = 30'000;
  std::vector<app::FrameRepair> repairs;
  std::vector<app::SceneSourceFrame> sources;
  std::string joined;
  for (int64_t i = 0; i < planFrames; ++i) {
    plan.frameIndices.push_back(i);
    plan.imageHashes.push_back(hexOf(static_cast<uint64_t>(i)));
    repairs.push_back({i, i + 1 < planFrames ? i + 1 : i - 1, std::vector<int64_t>{0, 5, 9}, std::nullopt, std::nullopt});
    sources.push_back({i, hexOf(static_cast<uint64_t>(i) + 7)});
    joined += sources.back().sha256;
  }
  plan.repairs = std::move(repairs);
  plan.repairGrid = std::vector<int64_t>{16, 9};
  plan.sourceFrames = std::move(sources);
  plan.packHash = common::to_hex(common::sha256(joined));
  const std::string text = app::documentText(plan);
  app::RecoveryFragment fragment;
  fragment.id = "g1-f0-29999";
  fragment.frameCount = planFrames;
  fragment.rateNumerator = 50;
  fragment.rateDenominator = 1;
  fragment.repairedFrames = planFrames;
  fragment.planSHA256 = common::to_hex(common::sha256(text));
  app::FragmentCatalog catalog;
  catalog.scanID = "scan";
  {
    std::FILE* out = std::fopen((folder / (fragment.id + ".plan.json")).c_str(), "wb");
    if (!out || std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fclose(out) != 0)
      die("cannot write the plan");
  }
  const double parse = best_seconds(3, [&] {
    if (!json::parse(text).ok()) die("the plan does not parse");
  });
  const double reader = best_seconds(3, [&] {
    auto read = app::FragmentPlans::read(fragment, catalog, folder);
    if (!read.ok()) die("the plan reader refused the plan");
  });
  std::printf("plan of %lld frames and repairs: %zu bytes; reader %.4f s, json::parse %.4f s\n",
              static_cast<long long>(planFrames), text.size(), reader, parse);
  ok &= verdict("plan reader / json::parse", reader / parse, kRatioLimit);
  std::filesystem::remove_all(folder);
  return ok ? 0 : 1;
}
