// The two checks of a healthy reference clip at the sizes users meet, each against an outside
// program on the same warm file in the same run:
//
//   - "dovrin probe-braw-profile --format json" on a generated clip whose BRAW track indexes a
//     million frames (only the first is real; the media is a sparse stretch of about 1.5 GB):
//     its wall time at most 1.0 x that of "ffprobe -v error -show_entries stream=nb_frames",
//     its peak resident size at most 64 MiB + 48 bytes per indexed frame;
//   - "dovrin profile-reference-audio" on a 4 GiB clip (24 frames, one second of in24 sound,
//     the rest a sparse stretch of the mdat): at most 1.1 x "openssl dgst -sha256" of it.
//
// Each program runs five times, in turn with the one it is compared with, and its best time
// counts. The clips are written by a child process: a program started from this one inherits
// its peak resident size in its own count (posix_spawn shares the memory until exec), so this
// one stays small. Prints the figures and exits with status 1 on a miss (2 when a file cannot
// be made or a program does not run).
//
//   profile_probe_bench [frames, default 1000000] [folder, default /var/tmp]
#include <sys/wait.h>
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

constexpr double kProbeTimeRatioLimit = 1.0;
constexpr double kAudioTimeRatioLimit = 1.1;
constexpr uint64_t kMemoryBaseBytes = 64ull << 20;
constexpr uint64_t kMemoryBytesPerFrame = 48;
constexpr uint64_t kAudioClipBytes = 4ull << 30;
constexpr int kRuns = 5;

// ftyp and wide, a 64-bit mdat header, `payload` at its start and a hole up to `mdat_end`,
// then the moov.
bool write_clip(const std::string& path, const mb::Bytes& payload, uint64_t mdat_end, const mb::Bytes& moov) {
  const mb::Bytes head = mb::join({mb::atom("ftyp", mb::join({{'q', 't', ' ', ' '}, mb::be32(0), {'q', 't', ' ', ' '}})),
                                   mb::atom("wide")});
  const mb::Bytes mdat = mb::join({mb::be32(1), {'m', 'd', 'a', 't'}, mb::be64(mdat_end - head.size())});
  std::FILE* f = std::fopen(path.c_str(), "wx");
  if (!f) return false;
  bool ok = std::fwrite(head.data(), 1, head.size(), f) == head.size() &&
            std::fwrite(mdat.data(), 1, mdat.size(), f) == mdat.size() &&
            std::fwrite(payload.data(), 1, payload.size(), f) == payload.size() &&
            std::fseek(f, static_cast<long>(mdat_end), SEEK_SET) == 0 &&
            std::fwrite(moov.data(), 1, moov.size(), f) == moov.size();
  return std::fclose(f) == 0 && ok;
}

// Where the payload begins: after ftyp (20), wide (8) and the 16-byte mdat header.
constexpr uint64_t kPayloadStart = 44;

// A million frames: the first one real, the others of varied sizes in the hole after it.
bool write_probe_clip(const std::string& path, uint32_t frames) {
  const mb::Bytes first = braw_builder::build_frame({}).bytes;
  std::vector<uint32_t> sizes(frames);
  std::vector<uint64_t> offsets(frames);
  uint64_t at = kPayloadStart;
  uint32_t state = 24;
  for (uint32_t k = 0; k < frames; ++k) {
    state = state * 1103515245u + 12345u;
    sizes[k] = k == 0 ? static_cast<uint32_t>(first.size()) : 1000 + (state >> 16) % 1000;
    offsets[k] = at;
    at += sizes[k];
  }
  mb::TrackSpec video;
  video.media_header = mb::mdhd(24000, uint64_t{frames} * 1000);
  video.tables = mb::chunk_tables({offsets, std::vector<uint32_t>(frames, 1), sizes, 0, 1000, true});
  return write_clip(path, first, at, mb::movie_atom({mb::track(video)}));
}

// 24 frames, then one second of in24 sound, then the hole to 4 GiB.
bool write_audio_clip(const std::string& path) {
  mb::Bytes payload;
  std::vector<uint64_t> offsets;
  std::vector<uint32_t> sizes;
  for (int k = 0; k < 24; ++k) {
    const mb::Bytes frame = braw_builder::build_frame({}).bytes;
    offsets.push_back(kPayloadStart + payload.size());
    sizes.push_back(static_cast<uint32_t>(frame.size()));
    payload.insert(payload.end(), frame.begin(), frame.end());
  }
  mb::TrackSpec video;
  video.media_header = mb::mdhd(24000, 24'000);
  video.tables = mb::chunk_tables({offsets, std::vector<uint32_t>(24, 1), sizes, 0, 1000, true});
  mb::TrackSpec sound;
  sound.handler = "soun";
  sound.sample_entries = {mb::sound_entry(mb::in24_entry())};
  sound.media_header = mb::mdhd(48000, 48000);
  sound.tables = mb::chunk_tables({{kPayloadStart + payload.size()}, {48000}, {}, 6, 1, true});
  return write_clip(path, payload, kAudioClipBytes, mb::movie_atom({mb::track(video), mb::track(sound)}));
}

// Runs `write` in a child process and says whether it succeeded.
template <typename Write>
bool written_by_child(Write write) {
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) ::_exit(write() ? 0 : 1);
  int status = 0;
  return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const uint32_t frames = argc > 1 ? static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 1'000'000;
  const std::filesystem::path folder = std::filesystem::path(argc > 2 ? argv[2] : "/var/tmp") /
                                       ("dovrin-profile-probe-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directory(folder);
  const std::string probe_clip = (folder / "A001_C001.braw").string();
  const std::string audio_clip = (folder / "A001_C002.braw").string();
  auto give_up = [&](const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::filesystem::remove_all(folder);
    return 2;
  };
  if (!written_by_child([&] { return write_probe_clip(probe_clip, frames); }))
    return give_up("cannot write the probe clip");
  if (!written_by_child([&] { return write_audio_clip(audio_clip); })) return give_up("cannot write the audio clip");
  int status = 0;

  const auto probe_pair =
      bench_support::best_of_in_turn({DOVRIN_BINARY, "probe-braw-profile", "--format", "json", probe_clip},
                                     {"ffprobe", "-v", "error", "-show_entries", "stream=nb_frames", probe_clip}, kRuns);
  if (!probe_pair) return give_up("dovrin probe-braw-profile or ffprobe failed");
  const auto* probe = &probe_pair->first;
  const auto* ffprobe = &probe_pair->second;
  const double probe_ratio = probe->seconds / ffprobe->seconds;
  const uint64_t memory_limit = kMemoryBaseBytes + kMemoryBytesPerFrame * frames;
  std::printf("probe-braw-profile over %u indexed frames: %.3f s, ffprobe nb_frames %.3f s (best of %d)\n", frames,
              probe->seconds, ffprobe->seconds, kRuns);
  std::printf("time: ratio %.2f of at most %.1f: %s\n", probe_ratio, kProbeTimeRatioLimit,
              probe_ratio <= kProbeTimeRatioLimit ? "met" : "MISSED");
  std::printf("memory: peak resident %.1f MiB of at most %.1f MiB (64 MiB + 48 B per frame): %s\n",
              static_cast<double>(probe->peak_resident_bytes) / (1 << 20),
              static_cast<double>(memory_limit) / (1 << 20),
              probe->peak_resident_bytes <= memory_limit ? "met" : "MISSED");
  if (probe_ratio > kProbeTimeRatioLimit || probe->peak_resident_bytes > memory_limit) status = 1;

  const auto audio_pair = bench_support::best_of_in_turn({DOVRIN_BINARY, "profile-reference-audio", audio_clip},
                                                         {"openssl", "dgst", "-sha256", audio_clip}, kRuns);
  if (!audio_pair) return give_up("dovrin profile-reference-audio or openssl failed");
  const auto* profile = &audio_pair->first;
  const auto* openssl = &audio_pair->second;
  const double audio_ratio = profile->seconds / openssl->seconds;
  std::printf("profile-reference-audio over %.1f GiB: %.3f s, openssl dgst -sha256 %.3f s (best of %d)\n",
              static_cast<double>(kAudioClipBytes) / (1ull << 30), profile->seconds, openssl->seconds, kRuns);
  std::printf("time: ratio %.2f of at most %.1f: %s\n", audio_ratio, kAudioTimeRatioLimit,
              audio_ratio <= kAudioTimeRatioLimit ? "met" : "MISSED");
  if (audio_ratio > kAudioTimeRatioLimit) status = 1;

  std::filesystem::remove_all(folder);
  return status;
}
