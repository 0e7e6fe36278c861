// The application's decoding of 16 MiB of what a diagnosis summary keeps, its groups and preview
// entries (longer reports reach this decoder without their frame-wise sections, which a filter
// drops first: app_long_diagnosis_bench): the report decoded from a stream into
// DiagnosisReportSummary, against json::StreamReader passing over the same bytes (skip_value) in
// the same run. Decoding may take at most 1.5 times
// as long (best of three each), and the peak resident size may grow by at most the decoded
// records' own size plus 8 MiB while it decodes (never a tree of the document). The growth is
// taken twice: as the peak of the bytes the program holds allocated (every allocation counted,
// so memory freed earlier and kept by the allocator hides nothing) and as the peak resident size.
//
//   app_report_decoding_bench [groups] [preview entries]
// Without arguments the report holds as many groups and preview entries (one each per group)
// as fit in 16 MiB of compact JSON, beside a frame-scan section of 10,000 candidates it skips.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/records/engine/diagnosis_report.h"
#include "bench/support/held_bytes.h"
#include "bench/support/resident.h"
#include "common/json_stream.h"
#include "support/diagnosis_report_builder.h"
#include "support/limit_check.h"

namespace {

constexpr double kTimeRatioLimit = 1.5;
constexpr uint64_t kSlackBytes = 8u << 20;
constexpr uint64_t kReportLimitBytes = 16'777'216;

using bench_support::seconds_since;

std::string report_text(const diagnosis_builder::LargeReportSpec& spec) {
  std::string text;
  json::CompactWriter w([&](std::string_view piece) {
    text.append(piece);
    return common::ok();
  });
  if (auto st = diagnosis_builder::write_large_report(w, spec); !st.ok()) {
    std::fprintf(stderr, "%s\n", st.error().text().c_str());
    std::exit(1);
  }
  return text;
}

// Heap bytes a string holds beyond its own object (none while it fits the short form).
uint64_t heap_of(const std::string& s) { return s.capacity() > 15 ? s.capacity() + 1 : 0; }
template <typename T>
uint64_t heap_of(const std::optional<T>& o) {
  return o ? heap_of(*o) : 0;
}
uint64_t heap_of(const std::vector<std::string>& list) {
  uint64_t n = list.capacity() * sizeof(std::string);
  for (const auto& s : list) n += heap_of(s);
  return n;
}

// What the decoded summary occupies: its objects, the lists' reserved room and the texts.
uint64_t records_bytes(const app::DiagnosisReportSummary& s) {
  uint64_t n = sizeof s + heap_of(s.limitations) + s.selection.selectedGroupIds.capacity() * sizeof(int64_t);
  n += s.catalog.groups.capacity() * sizeof(app::DiagnosisGroup);
  for (const auto& g : s.catalog.groups)
    n += heap_of(g.catalogTier) + heap_of(g.selectionReasons) + heap_of(g.physicalLayout) +
         heap_of(g.profile.metadataLayoutSha256);
  n += s.previewEvidence.entries.capacity() * sizeof(app::DiagnosisPreviewEntry);
  for (const auto& e : s.previewEvidence.entries)
    n += heap_of(e.selectionRole) + heap_of(e.exactFrameSha256) + heap_of(e.previewStatus) +
         heap_of(e.renderedPreviewPath);
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  diagnosis_builder::LargeReportSpec spec;
  spec.scan_candidates = 10'000;
  if (argc > 1) {
    spec.groups = std::strtoull(argv[1], nullptr, 10);
    spec.preview_entries = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : spec.groups;
  } else {
    // One group and one entry cost the same bytes each time: find how many fit.
    spec.groups = spec.preview_entries = 1000;
    const uint64_t thousand = report_text(spec).size();
    spec.groups = spec.preview_entries = 2000;
    const uint64_t per_pair = (report_text(spec).size() - thousand + 999) / 1000;
    spec.groups = spec.preview_entries = 1000 + (kReportLimitBytes - thousand) / per_pair;
  }
  std::string text = report_text(spec);
  // Longer numbers further on: step down until it fits.
  while (argc == 1 && text.size() > kReportLimitBytes) {
    spec.groups = spec.preview_entries = spec.groups - spec.groups / 200;
    text = report_text(spec);
  }

  double skip_seconds = 1e9;
  for (int run = 0; run < 3; ++run) {
    const auto start = std::chrono::steady_clock::now();
    json::TextByteSource source(text);
    json::StreamReader in(source);
    if (auto st = in.skip_value(); !st.ok() || !in.finish().ok()) {
      std::fprintf(stderr, "skipping failed\n");
      return 1;
    }
    skip_seconds = std::min(skip_seconds, seconds_since(start));
  }

  double decode_seconds = 1e9;
  uint64_t peak_growth = 0;
  uint64_t heap_growth = 0;
  uint64_t decoded_bytes = 0;
  for (int run = 0; run < 3; ++run) {
    bench_support::reset_peak_resident();
    const uint64_t peak_before = bench_support::status_bytes("VmHWM");
    const int64_t held_before = bench_support::startPeak();
    const auto start = std::chrono::steady_clock::now();
    json::TextByteSource source(text);
    auto summary = app::decodeEngineDocument<app::DiagnosisReportSummary>(source);
    const double took = seconds_since(start);
    if (!summary.ok()) {
      std::fprintf(stderr, "decoding failed: %s\n", summary.error().text().c_str());
      return 1;
    }
    if (summary->catalog.groups.size() != spec.groups || summary->previewEvidence.entries.size() != spec.preview_entries) {
      std::fprintf(stderr, "decoded the wrong counts\n");
      return 1;
    }
    decode_seconds = std::min(decode_seconds, took);
    peak_growth = std::max(peak_growth, bench_support::status_bytes("VmHWM") - peak_before);
    heap_growth = std::max(heap_growth, static_cast<uint64_t>(bench_support::peakHeldBytes.load() - held_before));
    decoded_bytes = records_bytes(*summary);
  }

  const double time_ratio = decode_seconds / skip_seconds;
  const uint64_t memory_limit = decoded_bytes + kSlackBytes;
  std::printf("report %.1f MiB: %llu groups, %llu preview entries\n", text.size() / 1048576.0,
              static_cast<unsigned long long>(spec.groups), static_cast<unsigned long long>(spec.preview_entries));
  std::printf("decoding into the summary: %.3f s; skipping the same bytes: %.3f s\n", decode_seconds, skip_seconds);
  std::printf("time ratio: %.3f (limit %.1f)\n", time_ratio, kTimeRatioLimit);
  std::printf("peak growth: %.1f MiB allocated, %.1f MiB resident; decoded records %.1f MiB + 8 MiB = limit %.1f MiB\n",
              heap_growth / 1048576.0, peak_growth / 1048576.0, decoded_bytes / 1048576.0,
              memory_limit / 1048576.0);
  const bool ok = time_ratio <= kTimeRatioLimit && heap_growth <= memory_limit && peak_growth <= memory_limit;
  std::printf("%s\n", ok ? "PASS" : "FAIL");
  return ok ? 0 : 1;
}
