/*
 * Writes a target's seed files and gives targets their means to report a finding and search bytes.
 * At start-up the libFuzzer hook looks for the seed option; when it is there, it builds a `Seeds`
 * on the folder, hands it to the target's `fuzz_seeds` and exits before any fuzzing. Text, plain
 * files and gzipped files all end in the byte-span `add`, which does the writing and counting.
 * Trouble with seeds exits with status 1, while `fail` aborts, so the two can be told apart.
 */
#include "fuzz/support/fuzz_target.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include "build_paths.h"

namespace fuzz {

namespace {

[[noreturn]] void seed_failure(const std::string& what) {
  std::fprintf(stderr, "error: writing seeds: %s\n", what.c_str());
  std::exit(1);
}

std::string data_path(std::string_view relative_path) {
  return std::string(DOVRIN_TEST_DATA) + "/" + std::string(relative_path);
}

std::string file_name_of(std::string_view relative_path) {
  const size_t slash = relative_path.rfind('/');
  return std::string(slash == std::string_view::npos ? relative_path : relative_path.substr(slash + 1));
}

}  // namespace

void Seeds::add(std::string_view name, std::span<const uint8_t> bytes) {
  // A slash would lead out of the folder or into a subfolder nobody created. A name used twice
  // replaces the earlier file but is counted again.
  if (name.empty() || name.find('/') != std::string_view::npos) seed_failure("bad seed name: " + std::string(name));
  const std::string path = folder_ + "/" + std::string(name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffered bytes, so the check below also catches a write that fails only
  // then, as on a full disk.
  out.close();
  if (!out) seed_failure("cannot write " + path);
  ++count_;
}

void Seeds::add(std::string_view name, std::string_view text) {
  add(name, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

void Seeds::add_data_file(std::string_view relative_path, size_t max_bytes) {
  const std::string path = data_path(relative_path);
  std::ifstream in(path, std::ios::binary);
  if (!in) seed_failure("cannot read " + path);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The minimum matters: resizing straight to `max_bytes` would pad a shorter file with zeros.
  bytes.resize(std::min(bytes.size(), max_bytes));
  add(file_name_of(relative_path), bytes);
}

void Seeds::add_gz_data_file(std::string_view relative_path, size_t max_bytes) {
  const std::string path = data_path(relative_path);
  gzFile f = gzopen(path.c_str(), "rb");
  if (!f) seed_failure("cannot open " + path);
  std::vector<uint8_t> bytes;
  uint8_t buffer[65'536];
  int n = 0;
  // May overshoot by up to one buffer and is cut below: for a limit of 100000, two full reads give
  // 131072 bytes. `n` ends negative only on a read error, which is checked after closing.
  while (bytes.size() < max_bytes && (n = gzread(f, buffer, sizeof buffer)) > 0)
    bytes.insert(bytes.end(), buffer, buffer + n);
  gzclose(f);
  if (n < 0) seed_failure("cannot decompress " + path);
  bytes.resize(std::min(bytes.size(), max_bytes));
  std::string name = file_name_of(relative_path);
  // The seed holds decompressed bytes, so it drops the suffix.
  if (name.ends_with(".gz")) name.resize(name.size() - 3);
  add(name, bytes);
}

void fail(std::string_view what) {
  // A string_view need not end in a null, hence the explicit length.
  std::fprintf(stderr, "fuzz finding: %.*s\n", static_cast<int>(what.size()), what.data());
  std::fflush(stderr);
  std::abort();
}

std::string outcome(const common::Status& status) { return status.ok() ? "ok" : status.error().text(); }

std::vector<uint64_t> find_all(std::span<const uint8_t> bytes, std::string_view pattern, size_t limit) {
  std::vector<uint64_t> out;
  // std::search finds an empty pattern at every position, so it is turned away here.
  if (pattern.empty() || bytes.size() < pattern.size()) return out;
  const auto* first = reinterpret_cast<const uint8_t*>(pattern.data());
  for (auto at = bytes.begin(); out.size() < limit;) {
    at = std::search(at, bytes.end(), first, first + pattern.size());
    if (at == bytes.end()) break;
    out.push_back(static_cast<uint64_t>(at - bytes.begin()));
    // Steps one byte, not the pattern's length, so overlapping matches count: "aa" in "aaaa" gives
    // 0, 1, 2.
    ++at;
  }
  return out;
}

}  // namespace fuzz

// libFuzzer calls this before it reads its own flags. `--write-seeds FOLDER` makes the program
// write the target's seeds into FOLDER (created when missing) and stop.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // The bound guarantees an argument after the option; with no folder following, the option is
  // ignored here.
  for (int k = 1; k + 1 < *argc; ++k) {
    if (std::strcmp((*argv)[k], "--write-seeds") != 0) continue;
    const std::string folder = (*argv)[k + 1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The error code is tested, not the return value, which is false for a folder that already
    // exists.
    if (ec) fuzz::seed_failure("cannot create " + folder + ": " + ec.message());
    fuzz::Seeds seeds(folder);
    fuzz_seeds(seeds);
    std::printf("%zu seeds written to %s\n", seeds.count(), folder.c_str());
    std::exit(0);
  }
  return 0;
}
