// The fragment catalog at its largest: 10,000 fragments with realistic titles and scene labels.
// Measured: encoding the catalog in the application's form, decoding it back and validating
// it. Against: json::parse of the same text, in the same run. Encoding, decoding and
// validating together may take at most 2 times as long as the parse (best of five each); the
// encoded catalog must stay below 8,388,608 bytes (the catalog readers' cap); the peak resident
// size may grow by at most 4 times the text plus 16 MiB while the three run.
//
//   fragment_records_bench [fragments, default 10000]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/base/core/documents.h"
#include "app/records/fragments/fragment_catalog.h"
#include "bench/support/resident.h"
#include "common/json.h"
#include "support/limit_check.h"

namespace {

// The ratio and the memory limit are met at equality, but the byte limit is strict: a text of
// exactly 8,388,608 bytes fails.
constexpr double kTimeRatioLimit = 2.0;
constexpr uint64_t kCatalogByteLimit = 8'388'608;
// A text of 5,000,000 bytes may grow the peak by 20,000,000 + 16,777,216 = 36,777,216 bytes.
constexpr double kMemoryTextRatio = 4.0;
constexpr uint64_t kMemoryAllowance = 16ull << 20;

using Clock = std::chrono::steady_clock;

// Makes 64 lowercase hexadecimal digits that look like a SHA-256 but hash nothing. The same seed
// gives the same digits, so every run measures the same text.
std::string digest(uint64_t seed) {
  static const char digits[] = "0123456789abcdef";
  std::string out(64, '0');
  // The added 1 matters for seed 0: a state of zero would stay zero through the shifts and
  // multiplications, and every digit would be '0'.
  uint64_t x = seed * 0x9E3779B97F4A7C15ull + 1;
  for (char& c : out) {
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9ull;
    c = digits[(x >> 40) & 15];
  }
  return out;
}

// Builds the catalog from the index alone, with no clock or random source, so the text's size
// depends only on the count.
app::FragmentCatalog catalogOf(uint64_t count) {
  app::FragmentCatalog catalog;
  catalog.coverageDescription = "Deze delen komen uit 412 opnamen van de gescande schijf; 3 opnamen waren te kort.";
  catalog.scanID = "0f8fad5b-d9cb-469f-a165-70867728950e";
  catalog.sourceIdentity = digest(7);
  catalog.fragments.reserve(count);
  for (uint64_t k = 0; k < count; ++k) {
    app::RecoveryFragment f;
    // Groups number from 1 and hold 25 fragments of 240 frames each, end to end. For k = 26 the
    // group is 2 and the first frame 240, so the id is "g2-f240-479".
    const uint64_t group = k / 25 + 1;
    const uint64_t first = (k % 25) * 240;
    f.id = "g" + std::to_string(group) + "-f" + std::to_string(first) + "-" + std::to_string(first + 239);
    // The title holds multi-byte UTF-8, so encoding and parsing meet more than ASCII.
    f.title = "A" + std::to_string(100 + group % 900) + "_C0" + std::to_string(10 + k % 90) +
              "_250301_Q9R2 \xE2\x80\x94 scène " + std::to_string(k % 25 + 1) + " (opname " + std::to_string(group) + ")";
    f.scene = k % 3 == 0 ? "Scene " + std::to_string(k % 41 + 1) : "Buiten, avondlicht / strand " + std::to_string(k % 17);
    f.frameCount = 240;
    f.rateNumerator = 24000;
    f.rateDenominator = 1001;
    f.timingVerified = k % 7 != 0;
    // The seeds 3k+1, 3k+2 and 3k+3 never repeat between fragments: k = 0 takes 1 to 3, k = 1
    // takes 4 to 6.
    f.planSHA256 = digest(3 * k + 1);
    f.previewFile = f.id + ".mp4";
    f.previewSHA256 = digest(3 * k + 2);
    f.thumbnailFile = f.id + ".jpg";
    f.thumbnailSHA256 = digest(3 * k + 3);
    // Only every fourth fragment sets the repair figures, so records with and without them are
    // measured. The remainders keep them plausible: frames below 240, percent from 0 to 100.
    if (k % 4 == 0) {
      f.repairedFrames = static_cast<int64_t>(k % 240);
      f.rebuiltPercent = static_cast<int64_t>(k % 101);
      f.damagedFrames = static_cast<int64_t>(k % 5);
    }
    catalog.fragments.push_back(std::move(f));
  }
  return catalog;
}

template <typename F>
double bestOf(int runs, F&& fn) {
  double best = 1e30;
  for (int r = 0; r < runs; ++r) {
    const auto start = Clock::now();
    fn();
    best = std::min(best, bench_support::seconds_since(start));
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const uint64_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 10'000;
  const app::FragmentCatalog catalog = catalogOf(count);
  const std::string scan = catalog.scanID;
  const std::string source = catalog.sourceIdentity;
  // Made before the peak is reset, so this copy belongs to the baseline. It is both the reference
  // for each round's encoding and the input of the parse.
  const std::string text = app::documentText(catalog);

  bool faults = false;
  bench_support::reset_peak_resident();
  const uint64_t peakBefore = bench_support::status_bytes("VmHWM");
  double encode = 0, decode = 0, validate = 0;
  for (int r = 0; r < 5; ++r) {
    auto start = Clock::now();
    const std::string encoded = app::documentText(catalog);
    const double e = bench_support::seconds_since(start);
    start = Clock::now();
    auto decoded = app::readDocument<app::FragmentCatalog>(encoded);
    const double d = bench_support::seconds_since(start);
    if (!decoded.ok()) {
      std::fprintf(stderr, "decoding failed: %s\n", decoded.error().text().c_str());
      return 1;
    }
    start = Clock::now();
    const bool valid = decoded->validate(scan, source).ok();
    const double v = bench_support::seconds_since(start);
    // Compared outside the timed spans. A fault in any round sticks, but the figures are still
    // printed before the run fails.
    faults = faults || !valid || encoded != text || !(*decoded == catalog);
    // Keeps the three times of the fastest whole round, not each step's own minimum, so they add
    // up to a round that really ran. Round 0 must be taken unconditionally, as the sums start at
    // zero.
    if (r == 0 || e + d + v < encode + decode + validate) {
      encode = e;
      decode = d;
      validate = v;
    }
  }
  // Read before the parse below, whose tree would otherwise count towards the growth.
  const uint64_t peakGrowth = bench_support::status_bytes("VmHWM") - peakBefore;

  // The tree is built and freed within each timed call.
  const double parse = bestOf(5, [&] {
    auto tree = json::parse(text);
    if (!tree.ok()) std::abort();
  });

  const double total = encode + decode + validate;
  const double timeRatio = total / parse;
  const double memoryLimit = kMemoryTextRatio * static_cast<double>(text.size()) + static_cast<double>(kMemoryAllowance);
  std::printf("fragments %llu; catalog text %llu bytes (limit below %llu)\n", static_cast<unsigned long long>(count),
              static_cast<unsigned long long>(text.size()), static_cast<unsigned long long>(kCatalogByteLimit));
  std::printf("encode %.4f s, decode %.4f s, validate %.4f s, together %.4f s; json::parse %.4f s\n", encode, decode,
              validate, total, parse);
  std::printf("time ratio: %.3f (limit %.1f)\n", timeRatio, kTimeRatioLimit);
  std::printf("peak resident growth: %.1f MiB (limit %.1f MiB = 4 x text + 16 MiB)\n", peakGrowth / 1048576.0,
              memoryLimit / 1048576.0);
  const bool ok = !faults && timeRatio <= kTimeRatioLimit && text.size() < kCatalogByteLimit &&
                  static_cast<double>(peakGrowth) <= memoryLimit;
  if (faults) std::printf("the catalog did not come back as written, or failed validation\n");
  std::printf("%s\n", ok ? "PASS" : "FAIL");
  return ok ? 0 : 1;
}
