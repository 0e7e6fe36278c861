// physical-extraction-fixture FOLDER: writes into FOLDER what the helper hands over after the
// exact extraction of a whole group off a disk — "group-1.frames.bin", "group-1.sound.bin" and
// "extraction.json" — made as the helper makes them: a generated card (one recording of 12
// frames, 64 pictures wide, the reference clip's profile) attached read-only to a loop device,
// scanned and catalogued by the engine, then "dovrin extract-device-group" run on the device
// with the helper's arguments. Prints the extraction's command line. Needs root (loop devices).
// app/job_workflow/tests/data/make_physical_extraction.sh runs it and gzips the files.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/camera_card.h"
#include "support/engine_process.h"
#include "support/loop_device.h"
#include "support/scanned_image.h"
#include "support/scratch_dir.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: physical-extraction-fixture FOLDER\n");
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path out = argv[1];
  fs::create_directories(out);
  test_support::ScratchDir dir;
  const std::string card = helper_test::writeCard(dir, {helper_test::recording(u"A001_C001.braw", false, 12, 64)});
  std::string why;
  std::optional<test_support::LoopDevice> loop = test_support::LoopDevice::attach(card, why);
  if (!loop) {
    std::fprintf(stderr, "no read-only loop device: %s\n", why.c_str());
    return 1;
  }
  test_support::ScanOptions options;
  options.max_frame_gap_bytes = 100'000;
  options.recorded_source_path = loop->path();
  const test_support::ScannedImage scan = test_support::scan_and_catalog(dir, card, options);
  if (scan.groups.size() != 1 || scan.groups[0].validated_candidates.size() != 12) {
    std::fprintf(stderr, "the scan did not find one group of 12 frames\n");
    return 1;
  }
  const std::vector<std::string> arguments{"extract-device-group",
                                           loop->path(),
                                           "--device-size",
                                           std::to_string(scan.bytes.size()),
                                           "--checkpoint",
                                           scan.checkpoint_path,
                                           "--catalog",
                                           scan.catalog_path,
                                           "--group-id",
                                           "1",
                                           "--output",
                                           (out / "group-1.frames.bin").string(),
                                           "--report",
                                           (out / "extraction.json").string(),
                                           "--max-output-bytes",
                                           "1073741824",
                                           "--sector-size",
                                           "512",
                                           "--acknowledge-source-unmounted",
                                           "--format",
                                           "text",
                                           "--sound-output",
                                           (out / "group-1.sound.bin").string(),
                                           "--max-sound-bytes",
                                           "1073741824"};
  const test_support::EngineRun run = test_support::run_engine(arguments);
  if (run.status != 0) {
    std::fprintf(stderr, "extract-device-group failed: %s\n", run.err.c_str());
    return 1;
  }
  std::string line = "dovrin";
  for (const std::string& argument : arguments) line += " " + argument;
  std::printf("%s\n", line.c_str());
  return 0;
}
