// The catalog's recording checks over a card of ffmpeg-made H.264 MP4 recordings of about 10 MB
// each (200 whole ones, then 20 whose index was cut), laid one after another in an image under
// /var/tmp and read warm. Measured against reading each whole recording's moov atom in one read,
// on the same image in the same run: what parsing the atoms and the sample tables adds to the
// index's own I/O.
//
// Targets, over the 200 whole recordings: the check pass takes at most 2 x the moov reads; the
// bytes it reads stay below 1 % of the recordings' bytes; the peak resident size stays within
// 64 MiB + 8 x one moov (the sample tables of one file in memory). The pass over all 220, whose
// cut copies are searched for their pictures (the estimate reads their media by design), is
// printed for information.
//
//   recording_checks_bench [recordings, default 200]
//
// Exits with status 1 when a target is missed, 2 when the bench could not run (no ffmpeg).
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/catalog/assembly.h"
#include "engine/catalog/recording_checks.h"
#include "engine/sources/source.h"
#include "support/bench_folder.h"
#include "support/limit_check.h"
#include "support/read_file.h"
#include "support/resident.h"
#include "support/run_program.h"

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

constexpr double kRatioLimit = 2.0;
constexpr double kReadShareLimit = 0.01;
constexpr uint64_t kResidentAllowance = 64ull << 20;
constexpr uint64_t kDamaged = 20;

using bench_support::seconds_since;

// Every read the pass makes, counted.
class CountingSource : public source::ReadAt {
 public:
  explicit CountingSource(const source::ReadAt& inner) : inner_(inner) {}
  common::Status read_exact_at(uint64_t offset, std::span<uint8_t> buffer) const override {
    bytes += buffer.size();
    ++reads;
    return inner_.read_exact_at(offset, buffer);
  }
  uint64_t len() const override { return inner_.len(); }
  mutable uint64_t bytes = 0;
  mutable uint64_t reads = 0;

 private:
  const source::ReadAt& inner_;
};

struct Atom {
  uint64_t offset = 0, size = 0;
  std::string type;
};

std::vector<Atom> top_level(const Bytes& b) {
  std::vector<Atom> out;
  uint64_t at = 0;
  while (at + 8 <= b.size()) {
    uint64_t size = uint64_t{b[at]} << 24 | uint64_t{b[at + 1]} << 16 | uint64_t{b[at + 2]} << 8 | b[at + 3];
    if (size == 1 && at + 16 <= b.size()) {
      size = 0;
      for (int k = 8; k < 16; ++k) size = size << 8 | b[at + k];
    }
    if (size < 8 || size > b.size() - at) break;
    out.push_back({at, size, std::string(b.begin() + at + 4, b.begin() + at + 8)});
    at += size;
  }
  return out;
}

file_catalog::CatalogedFile file_at(uint64_t id, uint64_t offset, uint64_t length) {
  file_catalog::CatalogedFile f;
  f.file_id = id;
  f.file_name = "C" + std::to_string(id) + ".MP4";
  f.extension = "mp4";
  f.category = file_catalog::FileCategory::video;
  f.signature_status = file_catalog::SignatureStatus::matches;
  f.extractable = true;
  f.data_length_bytes = f.valid_data_length_bytes = length;
  f.extents = {{offset, offset + length}};
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const uint64_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 200;
  const auto made = bench_support::make_bench_folder("/var/tmp", "recording-checks-bench");
  if (!made) return 2;
  const std::filesystem::path folder(*made);
  struct Cleanup {
    std::filesystem::path path;
    ~Cleanup() { std::filesystem::remove_all(path); }
  } cleanup{folder};

  const std::string clip = (folder / "clip.mp4").string();
  if (!bench_support::run_program({"/usr/bin/ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-f", "lavfi",
                                   "-i", "testsrc2=size=640x360:rate=25", "-t", "30", "-c:v", "libx264", "-preset",
                                   "ultrafast", "-b:v", "2700k", "-x264-params", "keyint=25", "-f", "mp4", clip})) {
    std::fprintf(stderr, "ffmpeg could not make the recording (scripts/setup installs it)\n");
    return 2;
  }
  const Bytes movie = bench_support::read_file<Bytes>(clip).value_or(Bytes());
  const std::vector<Atom> atoms = top_level(movie);
  if (atoms.empty() || atoms.back().type != "moov") {
    std::fprintf(stderr, "the recording does not end with its moov\n");
    return 2;
  }
  const Atom moov = atoms.back();
  const uint64_t damaged_length = moov.offset + 40;

  // The card: every file on a 4 KiB boundary, the whole ones first.
  const std::string image = (folder / "card.img").string();
  std::vector<file_catalog::CatalogedFile> whole, all;
  {
    std::ofstream out(image, std::ios::binary);
    uint64_t at = 0;
    for (uint64_t k = 0; k < count + kDamaged; ++k) {
      const uint64_t length = k < count ? movie.size() : damaged_length;
      out.write(reinterpret_cast<const char*>(movie.data()), static_cast<std::streamsize>(length));
      const uint64_t padded = (length + 4095) / 4096 * 4096;
      out.write(std::string(padded - length, '\0').data(), static_cast<std::streamsize>(padded - length));
      all.push_back(file_at(k, at, length));
      if (k < count) whole.push_back(all.back());
      at += padded;
    }
    if (!out) return std::fprintf(stderr, "cannot write %s\n", image.c_str()), 2;
  }
  auto opened = source::FileSource::open(image);
  if (!opened) return std::fprintf(stderr, "%s\n", opened.error().text().c_str()), 2;
  const source::FileSource& card = *opened;
  {
    Bytes warm(8 << 20);
    for (uint64_t at = 0; at < card.len(); at += warm.size()) {
      const uint64_t n = std::min<uint64_t>(warm.size(), card.len() - at);
      if (!card.read_exact_at(at, std::span<uint8_t>(warm.data(), n)).ok()) return 2;
    }
  }

  // Best of many short rounds of each, taken in turn, so that the stalls of a shared machine
  // fall on all of them alike and none decides; a round of each lasts about a millisecond. The
  // timed passes read the card itself, as the moov reads do; the reads are counted, and the
  // peak taken, in a pass of their own. Beside the moov reads, the least any check of these
  // files can read: the first 512 bytes (where the top-level atoms start) and the moov, two
  // reads per file, printed as the floor the system calls set.
  constexpr int kRounds = 60;
  double t_moov = 1e9, t_floor = 1e9, t_pass = 1e9, t_plain = 1e9;
  Bytes index(moov.size), head(512);
  bool all_complete = true;
  for (int round = 0; round < kRounds; ++round) {
    auto start = Clock::now();
    for (const auto& f : whole)
      if (!card.read_exact_at(f.extents[0].start_offset + moov.offset, index).ok()) return 2;
    t_moov = std::min(t_moov, seconds_since(start));

    start = Clock::now();
    for (const auto& f : whole)
      if (!card.read_exact_at(f.extents[0].start_offset, head).ok() ||
          !card.read_exact_at(f.extents[0].start_offset + moov.offset, index).ok())
        return 2;
    t_floor = std::min(t_floor, seconds_since(start));

    std::vector<file_catalog::CatalogedFile> files = whole;
    std::vector<std::string> limits;
    start = Clock::now();
    file_catalog::check_recordings_within(card, files, limits);
    t_pass = std::min(t_pass, seconds_since(start));
    for (const auto& f : files)
      all_complete = all_complete && f.recording_check &&
                     f.recording_check->state == file_catalog::RecordingState::complete;

    // The same pass with no reference kept: what the checks themselves cost, without the
    // reading of a picture track that a damaged recording would wait for.
    files = whole;
    limits.clear();
    start = Clock::now();
    file_catalog::check_recordings_within(card, files, limits, {.references = 0});
    t_plain = std::min(t_plain, seconds_since(start));
  }
  CountingSource counted(card);
  uint64_t peak = 0;
  {
    std::vector<file_catalog::CatalogedFile> files = whole;
    std::vector<std::string> limits;
    bench_support::reset_peak_resident();
    file_catalog::check_recordings_within(counted, files, limits);
    peak = bench_support::status_bytes("VmHWM");
  }
  const uint64_t healthy_bytes = movie.size() * count;

  std::vector<std::string> limits;
  CountingSource counted_all(card);
  const auto start_all = Clock::now();
  file_catalog::check_recordings_within(counted_all, all, limits);
  const double t_all = seconds_since(start_all);
  uint64_t estimated = 0;
  for (uint64_t k = count; k < all.size(); ++k)
    estimated += all[k].recording_check && all[k].recording_check->rebuildable_kind == std::string("h264");

  const double ratio = t_pass / t_moov;
  const double share = static_cast<double>(counted.bytes) / static_cast<double>(healthy_bytes);
  const uint64_t resident_limit = kResidentAllowance + 8 * moov.size;
  std::printf("recordings: %llu whole of %llu bytes (moov %llu bytes), %llu cut\n",
              static_cast<unsigned long long>(count), static_cast<unsigned long long>(movie.size()),
              static_cast<unsigned long long>(moov.size), static_cast<unsigned long long>(kDamaged));
  const double per_file = 1e6 / static_cast<double>(count);
  std::printf("moov reads: %.4f s; check pass: %.4f s; ratio %.2f (limit %.2f)\n", t_moov, t_pass, ratio, kRatioLimit);
  std::printf("check pass without a reference kept: %.4f s; ratio %.2f\n", t_plain, t_plain / t_moov);
  std::printf("head and moov reads (two per file): %.4f s; ratio %.2f\n", t_floor, t_floor / t_moov);
  std::printf("per file: moov read %.2f us, head and moov reads %.2f us, check pass %.2f us, of which beyond "
              "the two reads %.2f us (the target leaves %.2f us)\n",
              t_moov * per_file, t_floor * per_file, t_pass * per_file, (t_pass - t_floor) * per_file,
              (kRatioLimit * t_moov - t_floor) * per_file);
  std::printf("check reads: %llu bytes in %llu reads, %.4f %% of %llu (limit %.2f %%)\n",
              static_cast<unsigned long long>(counted.bytes), static_cast<unsigned long long>(counted.reads),
              share * 100, static_cast<unsigned long long>(healthy_bytes), kReadShareLimit * 100);
  std::printf("peak resident: %.1f MiB (limit %.1f MiB)\n", peak / 1048576.0, resident_limit / 1048576.0);
  std::printf("with the cut copies: %.4f s, %llu bytes read, %llu of %llu cut copies estimated h264\n", t_all,
              static_cast<unsigned long long>(counted_all.bytes), static_cast<unsigned long long>(estimated),
              static_cast<unsigned long long>(kDamaged));
  bool ok = true;
  if (!all_complete) ok = false, std::printf("MISS: a whole recording was not found complete\n");
  if (ratio > kRatioLimit) ok = false, std::printf("MISS: the check pass is slower than %.1f x the moov reads\n", kRatioLimit);
  if (share >= kReadShareLimit) ok = false, std::printf("MISS: the checks read too much\n");
  if (peak > resident_limit) ok = false, std::printf("MISS: the peak resident size is too large\n");
  return ok ? 0 : 1;
}
