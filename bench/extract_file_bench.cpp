// "dovrin extract-file" of one 2 GiB contiguous file from a builder-made exFAT image, warm,
// against the serial work of the system's tools on the same byte range in the same folder:
// `dd` with 8 MiB blocks, `sync` of the copy and `openssl dgst -sha256` of it, one after the
// other. The extraction (copy, digest, full flush, check, report) must take at most 1.2 times
// that, and no longer than `icat` of the same file into the same folder followed by `sync`
// (skipped, with a message, without The Sleuth Kit). Its peak resident size must stay within
// 64 MiB beyond its catalog. A second case extracts one file with a catalog of 2,000,000
// entries and prints its peak. Prints the figures and exits with status 1 on a miss.
//
//   extract_file_bench [file MiB, default 2048] [folder, default /var/tmp] [keep: leave the image and catalog]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "common/json.h"
#include "engine/catalog/document.h"
#include "engine/tests/support/exfat_image_builder.h"
#include "support/limit_check.h"
#include "support/run_program.h"
#include "build_paths.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr double kSerialRatioLimit = 1.2;
constexpr double kIcatRatioLimit = 1.0;
constexpr uint64_t kMemoryBeyondCatalogBytes = 64ull << 20;
constexpr uint64_t kLargeCatalogFiles = 2'000'000;
constexpr int kRuns = 3;

const std::vector<uint8_t> kMovieHead = {0, 0, 0, 0x14, 'f', 't', 'y', 'p', 'q', 't', ' ', ' ',
                                         0, 0, 0, 0,    'q', 't', ' ', ' '};

bool write_image(const std::string& path, uint64_t file_bytes) {
  exfat_test::ExfatImageSpec spec;
  spec.sectors_per_cluster_shift = 8;  // 128 KiB clusters
  spec.volume_length_sectors = file_bytes / 512 + 65536;
  exfat_test::ExfatImage image = exfat_test::make_exfat_image(spec);
  exfat_test::ExfatTree tree(image);
  const int folder = tree.folder(-1, u"DCIM");
  const int file = tree.file(folder, u"A001.MOV", file_bytes);
  tree.node(file).head = kMovieHead;
  tree.layout();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(image.bytes.data()), static_cast<std::streamsize>(image.bytes.size()));
  return static_cast<bool>(out);
}

// Lays out the image in a child process: a child's peak resident size counts the memory its
// parent held when it was started, so the bench itself must stay small.
bool write_image_in_child(const std::string& path, uint64_t file_bytes) {
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) _exit(write_image(path, file_bytes) ? 0 : 1);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

using bench_support::seconds_since;

// Runs `args` (looked up in PATH) with standard output into `out_path`; false on any failure.
bool run_into(const std::vector<std::string>& args, const std::string& out_path) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The catalog `small` with its one file repeated `files` times under new ids, written piece by
// piece: only the file list grows.
bool write_large_catalog(const file_catalog::FileCatalogReport& small, const std::string& path, uint64_t files) {
  file_catalog::FileCatalogReport head = small;
  const file_catalog::CatalogedFile entry = small.files.at(0);
  head.files.clear();
  const std::string text = file_catalog::catalog_document_text(head);
  const std::string marker = "\"files\": [],\n";
  const size_t at = text.find(marker);
  if (at == std::string::npos) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text.substr(0, at) << "\"files\": [\n";
  for (uint64_t id = 0; id < files; ++id) {
    file_catalog::CatalogedFile f = entry;
    f.file_id = id;
    std::string one = json::write_pretty(json::to_json(f));
    one.pop_back();  // its final line feed
    std::string indented = "    ";
    for (char c : one) {
      indented += c;
      if (c == '\n') indented += "    ";
    }
    out << indented << (id + 1 < files ? ",\n" : "\n");
  }
  out << "  ],\n" << text.substr(at + marker.size());
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  const uint64_t file_bytes = (argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 2048) << 20;
  const std::string folder = argc > 2 ? argv[2] : "/var/tmp";
  const std::string stem = folder + "/extract_file_bench-" + std::to_string(::getpid());
  const std::string image = stem + ".img", catalog = stem + "-catalog.json", work = stem + "-out";
  int status = 0;
  fs::create_directories(work);
  if (!write_image_in_child(image, file_bytes) ||
      !bench_support::run_timed({DOVRIN_BINARY, "catalog-files", image, "--report", catalog})) {
    std::fprintf(stderr, "cannot make the image or its catalog under %s\n", folder.c_str());
    fs::remove_all(work), fs::remove(image), fs::remove(catalog);
    return 1;
  }
  auto loaded = file_catalog::load_catalog(catalog);
  if (!loaded || loaded->files.size() != 1 || loaded->files[0].extents.size() != 1) {
    std::fprintf(stderr, "the catalog does not hold the one contiguous file\n");
    return 1;
  }
  const auto& extent = loaded->files[0].extents[0];
  std::printf("image: one %llu-byte file at offset %llu\n", static_cast<unsigned long long>(file_bytes),
              static_cast<unsigned long long>(extent.start_offset));

  int run = 0;
  auto extract = [&](const std::string& with_catalog) {
    const std::string k = std::to_string(run++);
    return bench_support::run_timed({DOVRIN_BINARY, "extract-file", image, "--catalog", with_catalog, "--file-id",
                                     "0", "--output-root", work + "/x" + k, "--report", work + "/r" + k + ".json"});
  };
  auto serial = [&]() -> std::optional<double> {
    const std::string copy = work + "/dd-" + std::to_string(run++) + ".bin";
    const auto start = std::chrono::steady_clock::now();
    if (!bench_support::run_timed({"dd", "if=" + image, "of=" + copy, "bs=8M", "iflag=skip_bytes,count_bytes",
                                   "skip=" + std::to_string(extent.start_offset),
                                   "count=" + std::to_string(file_bytes), "status=none"}) ||
        !bench_support::run_timed({"sync", copy}) || !bench_support::run_timed({"openssl", "dgst", "-sha256", copy}))
      return std::nullopt;
    const double s = seconds_since(start);
    fs::remove(copy);
    return s;
  };
  // The file's inode as The Sleuth Kit numbers it ("r/r 646:\tDCIM/A001.MOV").
  std::string inode;
  if (auto listing = bench_support::run_program({"/usr/bin/env", "fls", "-r", "-p", "-f", "exfat", image})) {
    const size_t name = listing->find(":\tDCIM/A001.MOV");
    const size_t space = name == std::string::npos ? name : listing->rfind(' ', name);
    if (space != std::string::npos) inode = listing->substr(space + 1, name - space - 1);
  }
  const bool have_icat = !inode.empty() && bench_support::run_timed({"icat", "-V"}).has_value();
  auto icat = [&]() -> std::optional<double> {
    const std::string copy = work + "/icat-" + std::to_string(run++) + ".bin";
    const auto start = std::chrono::steady_clock::now();
    if (!run_into({"icat", "-f", "exfat", image, inode}, copy) || !bench_support::run_timed({"sync", copy}))
      return std::nullopt;
    const double s = seconds_since(start);
    fs::remove(copy);
    return s;
  };

  (void)extract(catalog);  // warms the image
  std::optional<bench_support::TimedRun> ours;
  std::optional<double> tools, sleuth;
  for (int k = 0; k < kRuns && status == 0; ++k) {
    auto a = extract(catalog);
    auto b = serial();
    std::optional<double> c = have_icat ? icat() : std::optional<double>(0);
    if (!a || !b || !c) {
      std::fprintf(stderr, "a run failed\n");
      status = 1;
      break;
    }
    const uint64_t peak = std::max(a->peak_resident_bytes, ours ? ours->peak_resident_bytes : 0);
    if (!ours || a->seconds < ours->seconds) ours = *a;
    ours->peak_resident_bytes = peak;
    if (!tools || *b < *tools) tools = b;
    if (have_icat && (!sleuth || *c < *sleuth)) sleuth = c;
    for (const auto& e : fs::directory_iterator(work)) fs::remove_all(e.path());
  }
  if (ours && tools) {
    const double ratio = ours->seconds / *tools;
    std::printf("extract-file: %.3f s (%.0f MiB/s), peak %.1f MiB (limit %.1f MiB)\n", ours->seconds,
                file_bytes / 1048576.0 / ours->seconds, ours->peak_resident_bytes / 1048576.0,
                kMemoryBeyondCatalogBytes / 1048576.0);
    std::printf("dd + sync + openssl dgst: %.3f s\nratio extract-file / serial tools: %.3f (limit %.2f)\n", *tools,
                ratio, kSerialRatioLimit);
    if (ratio > kSerialRatioLimit) std::printf("MISS: extract-file slower than the limit\n"), status = 1;
    // The catalog of one file adds next to nothing: the whole peak counts.
    if (ours->peak_resident_bytes > kMemoryBeyondCatalogBytes)
      std::printf("MISS: peak resident size over the limit\n"), status = 1;
  }
  if (ours && sleuth) {
    const double ratio = ours->seconds / *sleuth;
    std::printf("icat + sync: %.3f s\nratio extract-file / icat: %.3f (limit %.2f)\n", *sleuth, ratio,
                kIcatRatioLimit);
    if (ratio > kIcatRatioLimit) std::printf("MISS: extract-file slower than icat\n"), status = 1;
  } else if (!have_icat) {
    std::printf("icat (The Sleuth Kit) is not installed: that comparison is skipped\n");
  }

  // One file out of a catalog of two million entries: the catalog is what the peak holds.
  const std::string large = stem + "-large.json";
  if (status == 0 && !(argc > 3) && write_large_catalog(*loaded, large, kLargeCatalogFiles)) {
    auto big = extract(large);
    if (!big) {
      std::fprintf(stderr, "the run with the large catalog failed\n");
      status = 1;
    } else {
      std::printf("extract-file with a %llu-entry catalog (%.0f MiB): %.3f s, peak %.1f MiB\n",
                  static_cast<unsigned long long>(kLargeCatalogFiles), fs::file_size(large) / 1048576.0,
                  big->seconds, big->peak_resident_bytes / 1048576.0);
    }
  }
  fs::remove_all(work), fs::remove(large);
  if (argc > 3 && std::string(argv[3]) == "keep")
    std::printf("kept %s and %s\n", image.c_str(), catalog.c_str());
  else
    fs::remove(image), fs::remove(catalog);
  return status;
}
