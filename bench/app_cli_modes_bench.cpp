// DovrinApp's command-line modes, in one run:
// - `DovrinApp --resource-probe` against `dovrin --version`, at most 3 times as long (both start
//   a program and print a few lines; the probe must not start the interface). Printed beside it,
//   not judged: a program that only loads the Qt modules DovrinApp links, against both, which
//   shows what of the probe's time is the loading of those libraries;
// - encoding a helper diagnostics report of 64 scans of about 64 KiB each against common/json's
//   compact writing of the same values, already built, at most 1.5 times.
#include <cstdio>
#include <string>

#include "app/clients/helper/helper_diagnostics.h"
#include "build_paths.h"
#include "common/json.h"
#include "support/limit_check.h"
#include "support/run_program.h"

namespace {

namespace hp = helper_protocol;
using app::HelperDiagnosticsCommand;

hp::HelperPhysicalScanStatusResponse largeScan(int n) {
  hp::HelperPhysicalScanStatusResponse s;
  char id[37];
  std::snprintf(id, sizeof id, "%08x-1b3d-4c5e-8f90-a1b2c3d4e5f6", n);
  s.jobId = id;
  s.physicalDeviceIdentitySha256 = std::string(64, 'a');
  s.state = "completed";
  s.phase = "completed";
  s.overallBasisPoints = 10'000;
  s.candidateCount = s.validatedCount = s.groupCount = 140;
  s.rejectedCount = 0;
  s.createdAtUnixSeconds = 1'765'000'000.25;
  s.sourceSha256 = std::string(64, 'd');
  s.diagnosticEvents.emplace();
  for (int k = 0; k < 8; ++k)
    s.diagnosticEvents->push_back({"2025-03-14T09:26:53Z", 4242, "1234", id, "helper_scan_progress",
                                   {{"device", "/dev/sdb"}, {"offset", std::to_string(k)}}});
  s.groups.emplace();
  for (int64_t g = 1; g <= 140; ++g) {
    hp::HelperPhysicalScanGroupSummary group;
    group.groupId = g;
    group.width = 6144;
    group.height = 3456;
    group.sliceColumns = group.sliceRows = 8;
    group.frameCount = 86'400;
    group.startOffset = 1'000'000'000ull * static_cast<uint64_t>(g);
    group.endOffsetExclusive = group.startOffset + 999'999'999;
    group.totalValidatedFrameBytes = 999'000'000;
    group.interveningBytes = 999'999;
    group.largestInterFrameGapBytes = 4096;
    group.physicalLayout = "intervening_bytes_between_validated_frames";
    group.sensorFramesPerSecond = 23.976;
    s.groups->push_back(group);
  }
  s.groupsTruncated = false;
  return s;
}

}  // namespace

int main() {
  bool ok = true;

  const auto runs = bench_support::best_of_in_turn({DOVRIN_APP_BINARY, "--resource-probe"}, {DOVRIN_BINARY, "--version"}, 7);
  if (!runs) {
    std::printf("a program did not run\n");
    return 1;
  }
  ok &= bench_support::check_ratio("DovrinApp --resource-probe / dovrin --version", runs->first.seconds,
                                   runs->second.seconds, 3.0);
  // The probe and the floor in turn, under the same load.
  const auto floor =
      bench_support::best_of_in_turn({DOVRIN_APP_BINARY, "--resource-probe"}, {DOVRIN_QT_MODULES_ONLY}, 7);
  if (floor) {
    std::printf("  a program loading only DovrinApp's Qt modules: %.4f s, %.2f x dovrin --version; "
                "the probe %.2f x it\n",
                floor->second.seconds, floor->second.seconds / runs->second.seconds,
                floor->first.seconds / floor->second.seconds);
  } else {
    std::printf("  the program loading only DovrinApp's Qt modules did not run\n");
  }

  HelperDiagnosticsCommand::Report report;
  report.helperStatus = hp::HelperStatusResponse{};
  for (int n = 0; n < 64; ++n) report.scans.push_back(largeScan(n));
  const std::string ours = HelperDiagnosticsCommand::encoded(report).value();
  const json::Value same = json::parse(ours).value();
  std::printf("report: %zu bytes, %.1f KiB per scan\n", ours.size(), ours.size() / 64.0 / 1024.0);
  size_t sink = 0;
  const double encoding = bench_support::best_seconds(9, [&] { sink += HelperDiagnosticsCommand::encoded(report)->size(); });
  const double writing = bench_support::best_seconds(9, [&] { sink += json::write_compact(same, json::application_form).size(); });
  ok &= bench_support::check_ratio("encoding the report / compact writing", encoding, writing, 1.5);
  std::printf("(%zu)\n", sink);
  return ok ? 0 : 1;
}
