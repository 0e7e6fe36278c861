// "dovrin index --format json" over a generated recording whose BRAW track indexes a million
// samples (one per chunk, as cameras write them; the media payload is a sparse stretch of
// about 1.5 GB), its output read through a pipe as the application reads it. The index is
// printed as it is written, so the engine's peak resident size
// must stay within twice the printed document plus 64 MiB; its wall time must stay within
// four times that of "ffprobe -v error -show_streams -show_format" on the same warm file in
// the same run (skipped, with a message, when ffprobe is not installed). Prints the figures
// and exits with status 1 on a miss.
//
//   index_bench [samples, default 1000000] [folder, default /var/tmp]
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/tests/support/movie_builder.h"
#include "support/run_program.h"
#include "build_paths.h"

namespace {

namespace mb = movie_builder;

constexpr double kTimeRatioLimit = 4.0;
constexpr uint64_t kMemorySlackBytes = 64ull << 20;
constexpr int kRuns = 3;

// ftyp, wide, an mdat header, the payload left as a hole, then the moov with its tables.
bool write_movie(const std::string& path, uint32_t samples) {
  std::vector<uint32_t> sizes(samples);
  std::vector<uint64_t> offsets(samples);
  const mb::Bytes head = mb::join({mb::atom("ftyp", mb::join({{'q', 't', ' ', ' '}, mb::be32(0), {'q', 't', ' ', ' '}})),
                                   mb::atom("wide")});
  const uint64_t payload_start = head.size() + 16;
  uint64_t at = payload_start;
  uint32_t state = 24;
  for (uint32_t k = 0; k < samples; ++k) {
    state = state * 1103515245u + 12345u;
    sizes[k] = 1000 + (state >> 16) % 1000;
    offsets[k] = at;
    at += sizes[k];
  }
  mb::TrackSpec video;
  video.media_header = mb::mdhd(25, samples);
  video.tables = mb::chunk_tables({offsets, std::vector<uint32_t>(samples, 1), sizes, 0, 1, true});
  const mb::Bytes moov = mb::movie_atom({mb::track(video)});
  const mb::Bytes mdat = mb::join({mb::be32(1), {'m', 'd', 'a', 't'}, mb::be64(at - head.size())});

  std::FILE* f = std::fopen(path.c_str(), "wx");
  if (!f) return false;
  bool ok = std::fwrite(head.data(), 1, head.size(), f) == head.size() &&
            std::fwrite(mdat.data(), 1, mdat.size(), f) == mdat.size() &&
            std::fseek(f, static_cast<long>(at), SEEK_SET) == 0 &&
            std::fwrite(moov.data(), 1, moov.size(), f) == moov.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  const uint32_t samples = argc > 1 ? static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 1'000'000;
  const std::filesystem::path folder = std::filesystem::path(argc > 2 ? argv[2] : "/var/tmp") /
                                       ("dovrin-index-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directory(folder);
  const std::string movie = (folder / "A001_C001.braw").string();
  int status = 0;
  if (!write_movie(movie, samples)) {
    std::perror("writing the movie");
    std::filesystem::remove_all(folder);
    return 2;
  }
  std::printf("movie: %u BRAW samples, %.2f GiB (sparse)\n", samples,
              static_cast<double>(std::filesystem::file_size(movie)) / (1ull << 30));

  auto index = bench_support::best_of({DOVRIN_BINARY, "index", "--format", "json", movie}, kRuns);
  if (!index) {
    std::fprintf(stderr, "dovrin index failed\n");
    std::filesystem::remove_all(folder);
    return 2;
  }
  const uint64_t document_bytes = index->output_bytes;
  const uint64_t memory_limit = 2 * document_bytes + kMemorySlackBytes;
  std::printf("dovrin index --format json: %.3f s (best of %d), document %.1f MiB, peak resident %.1f MiB\n",
              index->seconds, kRuns, static_cast<double>(document_bytes) / (1 << 20),
              static_cast<double>(index->peak_resident_bytes) / (1 << 20));
  std::printf("memory: %.1f MiB of at most %.1f MiB (2 x document + 64 MiB): %s\n",
              static_cast<double>(index->peak_resident_bytes) / (1 << 20),
              static_cast<double>(memory_limit) / (1 << 20), index->peak_resident_bytes <= memory_limit ? "met" : "MISSED");
  if (index->peak_resident_bytes > memory_limit) status = 1;

  auto probe = bench_support::best_of({"ffprobe", "-v", "error", "-show_streams", "-show_format", movie}, kRuns);
  if (!probe) {
    std::printf("time: ffprobe is not installed or failed; the comparison is skipped\n");
  } else {
    const double ratio = index->seconds / probe->seconds;
    std::printf("ffprobe -show_streams -show_format: %.3f s (best of %d)\n", probe->seconds, kRuns);
    std::printf("time: ratio %.2f of at most %.1f: %s\n", ratio, kTimeRatioLimit, ratio <= kTimeRatioLimit ? "met" : "MISSED");
    if (ratio > kTimeRatioLimit) status = 1;
  }
  std::filesystem::remove_all(folder);
  return status;
}
