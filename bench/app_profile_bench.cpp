// Compact reference profiles and the search for candidate clips, each against a limit measured
// in the same run:
// - a compact profile of a 2 GiB clip (a healthy builder clip with one sound track followed by
//   a sparse free atom), made on a worker as every caller makes it: this process reads at most
//   the clip's first sample plus 1 MiB (the rchar of /proc/self/io, which also counts the
//   engine's printed documents and the profile's copy into the library), and it takes at most
//   1.5 times as long as the same engine and validator commands run one after the other
//   (best of three each);
// - the candidates of a root of 100,000 BRAW files, with the callers' maximum of 64 and with no
//   maximum that binds (every file a path of the result): each at most 2 times a plain readdir
//   and lstat of every entry (best of five).
// The bundle's validator is the tests' double (the real one needs the installed SDK).
//
//   app_profile_bench [scratch folder]
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "app/work/references/compact_profile.h"
#include "app/work/references/reference_profile_library.h"
#include "support/bundle_builders.h"
#include "support/helper_report.h"
#include "support/limit_check.h"
#include "support/movie_builder.h"
#include "support/read_file.h"
#include "support/run_program.h"
#include "support/settled_files.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr uint64_t kClipBytes = uint64_t(2) << 30;
constexpr uint64_t kReadSlackBytes = 1u << 20;
constexpr double kProfileRatioLimit = 1.5;
constexpr double kCandidatesRatioLimit = 2.0;
constexpr int kRootFiles = 100'000;

using bench_support::seconds_since;

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::exit(1);
}

template <typename F>
auto onWorker(F function) {
  return std::async(std::launch::async, std::move(function)).get();
}

void writeFile(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) fail("cannot write " + file.string());
}

// The bytes the calling thread has read through read calls so far.
uint64_t readCharacters() {
  std::ifstream io("/proc/thread-self/io");
  for (std::string key; io >> key;) {
    uint64_t value = 0;
    io >> value;
    if (key == "rchar:") return value;
  }
  fail("no rchar in /proc/self/io");
}

// A healthy clip of 24 frames with one in24 sound track, grown to `bytes` by a sparse free atom
// after its movie atom; the first sample's size.
uint64_t writeLongClip(const fs::path& file, uint64_t bytes) {
  const movie_builder::Movie movie = movie_builder::braw_movie(movie_builder::reference_clip({}));
  std::string data(movie.bytes.begin(), movie.bytes.end());
  const uint64_t freeBytes = bytes - data.size();
  std::string header = {0, 0, 0, 1, 'f', 'r', 'e', 'e'};
  for (int shift = 56; shift >= 0; shift -= 8) header += char((freeBytes >> shift) & 0xff);
  writeFile(file, data + header);
  if (::truncate(file.c_str(), off_t(bytes)) != 0) fail("cannot grow " + file.string());
  return movie.sample_sizes.front();
}

// Every entry of `root` listed and lstat'ed, the plainest search there is.
size_t plainListing(const fs::path& root) {
  DIR* folder = ::opendir(root.c_str());
  if (!folder) fail("cannot list " + root.string());
  size_t regular = 0;
  while (const dirent* entry = ::readdir(folder)) {
    struct stat status {};
    if (::fstatat(::dirfd(folder), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode))
      ++regular;
  }
  ::closedir(folder);
  return regular;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path root = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "app_profile_bench";
  fs::remove_all(root);
  fs::create_directories(root / "tmp");
  ::setenv("TMPDIR", (root / "tmp").c_str(), 1);
  int qtArgc = 1;
  char name[] = "app_profile_bench";
  char* qtArgv[] = {name, nullptr};
  QCoreApplication application(qtArgc, qtArgv);
  bool ok = true;

  const app_test::EngineBundle bundle = app_test::engineBundle(root / "bundle", "Resources", app_test::realEngine());
  app::EngineClient client(app::MainBundle::of(bundle.tree.executable),
                           [] { return app::BlackmagicRuntime::statusOf(std::string("5.1")); },
                           [] { return std::optional<std::string>("5.1"); });
  const fs::path clip = root / "long.braw";
  const uint64_t firstSample = writeLongClip(clip, kClipBytes);
  // The validator's double answers from the temporary folder, above each work folder.
  const fs::path answer = root / "answer.json";
  writeFile(answer, test_support::HelperReport(1).text());
  writeFile(root / "tmp" / "profile.braw.scenario", "print " + answer.string() + "\n");
  writeFile(root / "profile.braw.scenario", "print " + answer.string() + "\n");
  // The programs are hashed once; their digests are reused afterwards, as in the application.
  bench_support::let_copied_programs_settle();
  if (!onWorker([&] { return client.descriptor(); }).ok()) fail("the bundle does not verify");

  double profileBest = 1e9;
  uint64_t readMost = 0;
  bool withSound = false;
  for (int round = 0; round < 3; ++round) {
    const fs::path library = root / ("library-" + std::to_string(round));
    const auto start = Clock::now();
    uint64_t read = 0;
    const auto made = onWorker([&] {
      const uint64_t before = readCharacters();
      auto result = app::makeCompactProfile(clip, client, library);
      read = readCharacters() - before;
      return result;
    });
    profileBest = std::min(profileBest, seconds_since(start));
    readMost = std::max(readMost, read);
    if (!made.ok()) fail("the compact profile failed: " + made.error().description().toStdString());
    const auto record = bench_support::read_file(fs::path(*made).replace_extension("json").string());
    withSound = record && record->find("\"described\"") != std::string::npos;
  }

  // The same commands one after the other, as from the shell, on the same clip.
  const std::string engine = bundle.engine().string();
  const fs::path frame = root / "frame.bin";
  {
    std::ifstream in(clip, std::ios::binary);
    std::string bytes(firstSample, '\0');
    const movie_builder::Movie movie = movie_builder::braw_movie(movie_builder::reference_clip({}));
    in.seekg(std::streamoff(movie.sample_offsets.front()));
    in.read(bytes.data(), std::streamsize(bytes.size()));
    writeFile(frame, bytes);
    writeFile(root / "nothing.bin", std::string(16, '\0'));
    writeFile(root / "nothing.json", "{\"gaps\":[]}");
  }
  double shellBest = 1e9;
  for (int round = 0; round < 3; ++round) {
    const fs::path output = root / "profile.braw";
    fs::remove(output);
    fs::remove(root / "synthesis.json");
    const std::vector<std::vector<std::string>> commands = {
        {engine, "probe-braw-profile", clip.string(), "--format", "json"},
        {engine, "index", clip.string(), "--format", "json"},
        withSound ? std::vector<std::string>{engine, "synthesize-with-sound", frame.string(), "--profile-template",
                                             clip.string(), "--sound-pack", (root / "nothing.bin").string(),
                                             "--sound-manifest", (root / "nothing.json").string(),
                                             "--silence-when-none-found", "--output", output.string(), "--report",
                                             (root / "synthesis.json").string(), "--format", "json"}
                  : std::vector<std::string>{engine, "synthesize-video-only", frame.string(), "--profile-template",
                                             clip.string(), "--output", output.string(), "--report",
                                             (root / "synthesis.json").string(), "--format", "json"},
        {bundle.validator("5.1").string(), "--clip", output.string(), "--reference-frame", "0"},
        {engine, "probe-braw-profile", output.string(), "--format", "json"},
    };
    double total = 0;
    for (const auto& command : commands) {
      const auto run = bench_support::run_timed(command);
      if (!run) fail("a command of the shell's road failed: " + command[1]);
      total += run->seconds;
    }
    shellBest = std::min(shellBest, total);
  }
  const double profileRatio = profileBest / shellBest;
  std::printf("compact profile of a 2 GiB clip (%s): %.3f s, the commands alone %.3f s: ratio %.2f (limit %.2f)\n",
              withSound ? "with silence" : "video only", profileBest, shellBest, profileRatio, kProfileRatioLimit);
  std::printf("bytes read by the calling thread: %llu (limit %llu: the first sample of %llu bytes + 1 MiB)\n",
              static_cast<unsigned long long>(readMost), static_cast<unsigned long long>(firstSample + kReadSlackBytes),
              static_cast<unsigned long long>(firstSample));
  ok = ok && profileRatio <= kProfileRatioLimit && readMost <= firstSample + kReadSlackBytes;
  fs::remove(clip);

  // A root of 100,000 BRAW files.
  const fs::path many = root / "many";
  fs::create_directories(many);
  for (int k = 0; k < kRootFiles; ++k) {
    char fileName[32];
    std::snprintf(fileName, sizeof fileName, "clip-%06d.braw", (k * 7919) % kRootFiles);
    const int fd = ::open((many / fileName).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, "b", 1) != 1) fail("cannot write the root's files");
    ::close(fd);
  }
  double plainBest = 1e9, boundedBest = 1e9, wholeBest = 1e9;
  size_t found = 0;
  for (int round = 0; round < 5; ++round) {
    auto start = Clock::now();
    if (plainListing(many) != size_t(kRootFiles)) fail("the plain listing missed files");
    plainBest = std::min(plainBest, seconds_since(start));
    start = Clock::now();
    if (app::ReferenceProfileLibrary::candidates({many}, 64).size() != 64) fail("64 candidates expected");
    boundedBest = std::min(boundedBest, seconds_since(start));
    start = Clock::now();
    found = app::ReferenceProfileLibrary::candidates({many}, kRootFiles * 2).size();
    wholeBest = std::min(wholeBest, seconds_since(start));
  }
  if (found != size_t(kRootFiles)) fail("every file is a candidate");
  std::printf("candidates of 100,000 files with maximum 64: %.1f ms, readdir and lstat %.1f ms: ratio %.2f "
              "(limit %.1f)\n",
              boundedBest * 1e3, plainBest * 1e3, boundedBest / plainBest, kCandidatesRatioLimit);
  std::printf("the same with no binding maximum: %.1f ms, ratio %.2f (limit %.1f)\n", wholeBest * 1e3,
              wholeBest / plainBest, kCandidatesRatioLimit);
  ok = ok && boundedBest <= kCandidatesRatioLimit * plainBest && wholeBest <= kCandidatesRatioLimit * plainBest;

  fs::remove_all(root);
  std::printf(ok ? "PASS\n" : "FAIL\n");
  return ok ? 0 : 1;
}
