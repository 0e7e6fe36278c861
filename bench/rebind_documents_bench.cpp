// The evidence rebinding's copies of a checkpoint and a catalog at full-card size: the sorted
// copy made from an index of the document's objects (engine/sources/sorted_document.h) against
// the tree it replaces (the whole text read, parsed, sorted and written pretty), on a compact
// checkpoint of 4,000,000 marker offsets (about 50 MB) and a catalog of 200,000 groups. Both
// must give the same bytes. Targets, per document: the copy's peak resident growth at most
// 16 MiB + 48 bytes per object member (its index holds 16 a member, and a list of records that
// grows holds its old and its new storage for a moment), and its time at most 1.5 times the
// tree's, measured in this run.
//
//   rebind_documents_bench [folder, default /dev/shm]
//
// Exits with status 1 when a target is missed, 2 when the bench could not run.
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/device_pass.h"
#include "support/resident.h"
#include "common/json.h"
#include "engine/sources/artifact.h"
#include "engine/sources/file_bytes.h"
#include "engine/sources/sorted_document.h"

namespace {

namespace fs = std::filesystem;

constexpr uint64_t kMarkers = 4'000'000;
constexpr uint64_t kGroups = 200'000;
constexpr uint64_t kFixedBytes = 16ull << 20;
constexpr uint64_t kBytesPerMember = 48;
constexpr double kTimeLimit = 1.5;

bool write_text(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

// A completed checkpoint's shape, compact as the scan writes it: keys out of order, the bulk
// two lists of scalars.
std::string checkpoint_text() {
  std::string t = "{\"source_path\":\"/dev/sdb\",\"schema_version\":3,\"completed\":true,\"marker_offsets\":[";
  for (uint64_t i = 0; i < kMarkers; ++i) {
    if (i) t += ',';
    t += std::to_string(i * 4'096 + 1'234'567'891ull);
  }
  t += "],\"range_sha256\":[";
  for (int i = 0; i < 4'096; ++i) t += std::string(i ? ",\"" : "\"") + std::string(64, "0123456789abcdef"[i % 16]) + "\"";
  t += "],\"chunk_size_bytes\":8388608}";
  return t;
}

// A recovery catalog's shape: groups of small objects with nested lists, pretty as published.
std::string catalog_text() {
  json::Value groups = json::Value::array();
  for (uint64_t g = 0; g < kGroups; ++g) {
    json::Value group = json::Value::object();
    group.add("rank", g);
    group.add("id", "group-" + std::to_string(g));
    group.add("frame_range", json::Array{json::Value(g * 50), json::Value(g * 50 + 49)});
    group.add("classification", g % 3 ? "complete" : "partial");
    group.add("confidence", 0.5 + static_cast<double>(g % 7) / 16);
    json::Value profile = json::Value::object();
    profile.add("width", 6144);
    profile.add("height", 3456);
    profile.add("codec", "braw");
    group.add("profile", std::move(profile));
    groups.push(std::move(group));
  }
  json::Value catalog = json::Value::object();
  catalog.add("schema_version", 2);
  catalog.add("groups", std::move(groups));
  json::Value device = json::Value::object();
  device.add("size_bytes", 128'043'712'512ull);
  device.add("recorded_path", "/dev/sdb");
  catalog.add("source_device", std::move(device));
  return json::write_pretty(catalog);
}

struct Measured {
  double seconds = 0;
  uint64_t peak_growth_bytes = 0;
  std::string output;
};

template <typename Run>
Measured measure(const std::string& output, Run&& run) {
  // What earlier steps freed goes back to the system first, so that a step's growth is its own.
  ::malloc_trim(0);
  bench_support::reset_peak_resident();
  const uint64_t before = bench_support::status_bytes("VmRSS");
  const auto started = bench_support::Clock::now();
  const bool ok = run(output);
  Measured m;
  m.seconds = bench_support::seconds_since(started);
  const uint64_t peak = bench_support::status_bytes("VmHWM");
  m.peak_growth_bytes = peak > before ? peak - before : 0;
  m.output = ok ? output : std::string();
  return m;
}

bool sorted_copy(const std::string& input, const std::string& output, uint64_t& members) {
  auto document = source::open_document(input, {.role = "document", .maximum_bytes = UINT32_MAX});
  if (!document.ok()) return false;
  const source::DocumentReadAt bytes(document->fd.get(), static_cast<uint64_t>(document->status.st_size));
  auto index = sorted_document::index_document(bytes);
  if (!index.ok()) return false;
  members = index->members.size();
  const std::string_view path[] = {"source_path"};
  auto written = artifact::write_new_json_stream_bounded(
      output, "bench copy", UINT64_MAX / 2,
      [&](json::PrettyWriter& out) { return sorted_document::write_sorted(bytes, *index, {path, "/dev/sdc"}, out); });
  return written.ok();
}

bool tree_copy(const std::string& input, const std::string& output) {
  std::ifstream in(input, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto tree = json::parse(text);
  if (!tree.ok()) return false;
  text.clear();
  text.shrink_to_fit();
  tree->set("source_path", "/dev/sdc");
  return write_text(output, json::write_pretty(json::sorted(*tree)));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string base = argc > 1 ? argv[1] : "/dev/shm";
  const std::string work = base + "/dovrin-rebind-documents-bench-" + std::to_string(::getpid());
  std::error_code ec;
  if (!fs::create_directory(work, ec)) return 2;
  bool met = true;
  const std::pair<const char*, std::string (*)()> documents[] = {{"checkpoint", checkpoint_text},
                                                                 {"catalog", catalog_text}};
  std::printf("cores available: %d\n", bench_support::available_cores());
  for (const auto& [name, make] : documents) {
    const std::string input = work + "/" + name + ".json";
    if (!write_text(input, make())) return 2;
    uint64_t members = 0;
    const Measured copy =
        measure(work + "/" + name + "-copy.json", [&](const std::string& out) { return sorted_copy(input, out, members); });
    const Measured tree = measure(work + "/" + name + "-tree.json", [&](const std::string& out) { return tree_copy(input, out); });
    if (copy.output.empty() || tree.output.empty()) {
      std::fprintf(stderr, "%s: a copy failed\n", name);
      fs::remove_all(work, ec);
      return 2;
    }
    std::ifstream a(copy.output, std::ios::binary), b(tree.output, std::ios::binary);
    const bool same = std::equal(std::istreambuf_iterator<char>(a), std::istreambuf_iterator<char>(),
                                 std::istreambuf_iterator<char>(b), std::istreambuf_iterator<char>());
    const uint64_t memory_limit = kFixedBytes + kBytesPerMember * members;
    const double memory_ratio = static_cast<double>(copy.peak_growth_bytes) / static_cast<double>(memory_limit);
    const double time_ratio = copy.seconds / tree.seconds;
    std::printf("%-10s %6.1f MiB in, %llu object members; output %s\n", name,
                static_cast<double>(fs::file_size(input)) / (1 << 20), static_cast<unsigned long long>(members),
                same ? "byte-identical" : "DIFFERS");
    std::printf("  sorted copy %7.3f s, peak growth %7.1f MiB (limit %6.1f MiB: %.3f)\n", copy.seconds,
                static_cast<double>(copy.peak_growth_bytes) / (1 << 20), static_cast<double>(memory_limit) / (1 << 20),
                memory_ratio);
    std::printf("  tree        %7.3f s, peak growth %7.1f MiB; copy time %.3f x the tree's (limit %.2f)\n", tree.seconds,
                static_cast<double>(tree.peak_growth_bytes) / (1 << 20), time_ratio, kTimeLimit);
    met = met && same && memory_ratio <= 1.0 && time_ratio <= kTimeLimit;
    fs::remove(input, ec);
    fs::remove(copy.output, ec);
    fs::remove(tree.output, ec);
  }
  fs::remove_all(work, ec);
  std::printf("%s\n", met ? "target met" : "TARGET MISSED");
  return met ? 0 : 1;
}
