// The two halves of BRAW synthesis that grow with the recording, at the sizes users meet:
//
//   - slice_damage::damage_report over a 2 GiB pack of pictures of pseudo-random slice data
//     (8 x 32 slices of about 8 KiB, each with a picture table) with a reference table, on the
//     warm file: its time at most 2.0 x "openssl dgst -sha256" of the same file in the same
//     run, its peak resident size at most 64 MiB + 64 bytes per picture + 1 byte per slice of
//     every picture;
//   - synthesize::rebuild_movie_atom of a reference clip's movie atom for 1,000,000 frames
//     (sound in chunks of 24 frames, offsets past 4 GiB): the memory it adds at most its result
//     plus the template's movie atom, with 1 MiB for the allocator's and the pages' rounding.
//
// Each timed program runs three times, in turn with the one it is compared with, and its best
// time counts. Prints the figures and exits with status 1 on a miss (2 when the pack cannot be
// made or a program does not run).
//
//   slice_damage_bench [pack MiB, default 2048] [folder, default /dev/shm]
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/quicktime/container.h"
#include "engine/quicktime/sample_table.h"
#include "engine/sources/source.h"
#include "engine/synthesis/slice_damage.h"
#include "engine/synthesis/synthesize_atom.h"
#include "engine/tests/support/memory_source.h"
#include "engine/tests/support/movie_builder.h"
#include "support/limit_check.h"
#include "support/pattern_file.h"
#include "support/resident.h"
#include "support/run_program.h"

namespace {

namespace mb = movie_builder;

constexpr double kTimeRatioLimit = 2.0;
constexpr uint64_t kMemoryBaseBytes = 64ull << 20;
constexpr uint64_t kMemoryBytesPerPicture = 64;
constexpr uint64_t kRebuildSlackBytes = 1ull << 20;
constexpr int kRuns = 3;
constexpr uint8_t kColumns = 8;
constexpr uint8_t kRows = 32;
constexpr uint32_t kSlices = uint32_t{kColumns} * kRows;
constexpr uint32_t kTableBytes = 64;
constexpr uint32_t kSliceBytes = 8192 - 37;  // not a multiple of the text blocks

uint64_t next_random(uint64_t& state) {
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  return state;
}

// One picture: the fixed prefix, the offset table, a picture table and the slices.
std::vector<uint8_t> picture_bytes(uint64_t& state) {
  const uint32_t first = 128 + 4 * kSlices + kTableBytes + 16;
  std::vector<uint8_t> p(first + uint64_t{kSlices} * kSliceBytes);
  for (size_t i = first; i + 8 <= p.size(); i += 8) {
    const uint64_t r = next_random(state);
    std::memcpy(&p[i], &r, 8);
  }
  const auto be = [&](size_t at, uint64_t v, int bytes) {
    for (int k = 0; k < bytes; ++k) p[at + k] = static_cast<uint8_t>(v >> (8 * (bytes - 1 - k)));
  };
  std::memcpy(p.data(), "braw", 4);
  be(4, p.size(), 4);
  p[10] = kColumns;
  p[11] = kRows;
  be(12, 8192, 2);
  be(14, 4096, 2);
  be(16, 128, 2);
  for (int c = 0; c < kColumns; ++c) be(64 + 2 * c, 1024, 2);
  for (uint32_t s = 0; s < kSlices; ++s) {
    be(128 + 4 * s, first + uint64_t{s} * kSliceBytes, 4);
    p[first + uint64_t{s} * kSliceBytes] |= 0x80;
  }
  for (uint32_t i = 0; i < kTableBytes; ++i) p[128 + 4 * kSlices + i] = static_cast<uint8_t>(i % 3 == 0 ? 0 : i);
  return p;
}

bool write_pack(const std::string& path, uint64_t bytes, std::vector<slice_damage::PictureExtent>& pictures) {
  std::FILE* f = std::fopen(path.c_str(), "wx");
  if (!f) return false;
  uint64_t state = 0x9E3779B97F4A7C15ull;
  uint64_t at = 0;
  bool ok = true;
  while (ok && at < bytes) {
    const std::vector<uint8_t> p = picture_bytes(state);
    ok = std::fwrite(p.data(), 1, p.size(), f) == p.size();
    pictures.push_back({at, p.size()});
    at += p.size();
  }
  return std::fclose(f) == 0 && ok;
}

using bench_support::seconds_since;

// The memory rebuild_movie_atom adds for a million frames, against its result and the template.
int rebuild_memory(uint64_t frames) {
  mb::ReferenceClipSpec clip;
  const mb::Bytes bytes = mb::braw_movie(mb::reference_clip(clip)).bytes;
  const test_support::MemorySource source(bytes);
  auto atoms = container::parse_atoms(source, 12, 100'000);
  auto tables = atoms.ok() ? sample_table::parse_sample_tables(source, atoms->atoms, 1'000'000)
                           : common::Result<sample_table::SampleTableReport>(common::Error("no atoms"));
  if (!tables.ok()) return 2;
  const container::Atom* moov = nullptr;
  for (const auto& a : atoms->atoms)
    if (container::has_type(a, "moov")) moov = &a;
  synthesize::RebuildContext c;
  for (const auto& t : tables->tracks) c.track_handlers[t.track_atom_offset] = t.handler_type.value_or("");
  auto identity = synthesize::recording_identity_item_replacements(source, moov->children);
  if (!identity.ok()) return 2;
  c.recording_identity_replacements = *identity;
  c.keep_video_and_sound = true;
  c.timecode_present = true;
  c.movie_timescale = 1000;
  c.video_timescale = 24000;
  c.video_sample_delta = 1000;
  c.video_sample_count = frames;
  c.video_media_duration = frames * 1000;
  c.audio_timescale = 48000;
  c.audio_indexed_sample_size = 6;
  uint64_t at = 48;
  for (uint64_t k = 0; k < frames; ++k) {
    c.video_chunk_offsets.push_back(at);
    c.video_sample_sizes.push_back(6000 + k % 1000);
    at += 6000 + k % 1000;
    if (k % 24 == 23) {
      c.audio_chunk_offsets.push_back(at);
      c.audio_chunk_sample_counts.push_back(48000);
      c.total_audio_samples += 48000;
      at += 48000 * 6;
    }
  }
  const uint64_t before = bench_support::status_bytes("VmRSS");
  if (!bench_support::reset_peak_resident()) {
    std::fprintf(stderr, "the system refuses to reset the peak resident size\n");
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  auto rebuilt = synthesize::rebuild_movie_atom(source, *moov, c);
  const double seconds = seconds_since(start);
  const uint64_t peak = bench_support::status_bytes("VmHWM");
  if (!rebuilt.ok()) {
    std::fprintf(stderr, "rebuild failed: %s\n", rebuilt.error().text().c_str());
    return 2;
  }
  const uint64_t added = peak > before ? peak - before : 0;
  const uint64_t limit = rebuilt->size() + moov->observed_size + kRebuildSlackBytes;
  std::printf("rebuild_movie_atom for %llu frames: %.3f s, result %.1f MiB, template movie atom %.1f KiB\n",
              static_cast<unsigned long long>(frames), seconds, static_cast<double>(rebuilt->size()) / (1 << 20),
              static_cast<double>(moov->observed_size) / 1024);
  std::printf("memory: the rebuild added %.1f MiB of at most %.1f MiB (result + template + 1 MiB): %s\n",
              static_cast<double>(added) / (1 << 20), static_cast<double>(limit) / (1 << 20),
              added <= limit ? "met" : "MISSED");
  return added <= limit ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const uint64_t mib = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 2048;
  const std::filesystem::path folder = bench_support::scratch_folder(argc, argv, 2);
  const std::string path = (folder / ("dovrin-slice-damage-bench-" + std::to_string(::getpid()) + ".pack")).string();
  std::vector<slice_damage::PictureExtent> pictures;
  pictures.reserve(mib * 1024 * 1024 / (uint64_t{kSlices} * kSliceBytes) + 2);
  if (!write_pack(path, mib << 20, pictures)) {
    std::fprintf(stderr, "cannot write the pack at %s\n", path.c_str());
    std::filesystem::remove(path);
    return 2;
  }
  int status = 0;
  auto source = source::FileSource::open(path);
  if (!source.ok()) {
    std::filesystem::remove(path);
    return 2;
  }
  std::vector<uint8_t> first(pictures[0].size);
  if (!source->read_exact_at(0, first).ok()) return 2;
  const auto reference = slice_damage::PictureTable::of(first);
  first = {};

  double best_report = 1e9;
  double best_openssl = 1e9;
  uint64_t peak = 0;
  size_t restored = 0;
  for (int run = 0; run < kRuns; ++run) {
    const auto openssl = bench_support::run_timed({"openssl", "dgst", "-sha256", path});
    if (!openssl) {
      std::filesystem::remove(path);
      std::fprintf(stderr, "openssl dgst failed\n");
      return 2;
    }
    best_openssl = std::min(best_openssl, openssl->seconds);
    bench_support::reset_peak_resident();
    const auto start = std::chrono::steady_clock::now();
    auto report = slice_damage::damage_report(*source, pictures, reference);
    best_report = std::min(best_report, seconds_since(start));
    peak = std::max(peak, bench_support::status_bytes("VmHWM"));
    if (!report.ok() || !*report) {
      std::filesystem::remove(path);
      std::fprintf(stderr, "the report failed\n");
      return 2;
    }
    restored = (*report)->restored_picture_tables.size();
  }
  std::filesystem::remove(path);
  const uint64_t memory_limit = kMemoryBaseBytes + pictures.size() * (kMemoryBytesPerPicture + kSlices);
  const double ratio = best_report / best_openssl;
  std::printf("damage_report over %zu pictures (%llu MiB, %u slices each): %.3f s, openssl dgst -sha256 %.3f s (best of %d); %zu tables restored\n",
              pictures.size(), static_cast<unsigned long long>(mib), kSlices, best_report, best_openssl, kRuns, restored);
  std::printf("time: ratio %.2f of at most %.1f: %s\n", ratio, kTimeRatioLimit, ratio <= kTimeRatioLimit ? "met" : "MISSED");
  std::printf("memory: peak resident %.1f MiB of at most %.1f MiB (64 MiB + 64 B per picture + 1 B per slice): %s\n",
              static_cast<double>(peak) / (1 << 20), static_cast<double>(memory_limit) / (1 << 20),
              peak <= memory_limit ? "met" : "MISSED");
  if (ratio > kTimeRatioLimit || peak > memory_limit) status = 1;

  const int rebuild = rebuild_memory(1'000'000);
  if (rebuild == 2) return 2;
  return rebuild != 0 ? 1 : status;
}
