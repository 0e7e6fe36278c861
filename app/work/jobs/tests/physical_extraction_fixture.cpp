// physical-extraction-fixture FOLDER [--frame-range FIRST:END | --preview-samples N]: writes into
// FOLDER what the helper hands over after an exact extraction off a disk — "group-1.frames.bin",
// "extraction.json" and, unless samples were asked for, "group-1.sound.bin" — made as the helper
// makes them: a generated card attached read-only to a loop device, scanned and catalogued by
// the engine, then "dovrin extract-device-group" run on the device with the helper's arguments.
// Prints the extraction's command line. Needs root (loop devices).
//
// Without an option the card holds one recording of 12 frames, 64 pictures wide, the reference
// clip's profile, and the whole group is extracted. With a frame range or samples the card is the
// demo's card with sound (dovrin-sample-image --sound), whose group 1 is a recording of 49 frames
// with sound after frames 23 and 47: long enough for a range well inside it, and a range up to
// frame 48 carries the sound after its last frame.
// app/tests/data/physical_extraction/make_fixture.sh and app/tests/data/chunk_extraction/
// make_fixtures.sh run it and gzip the files; the chunk tests run it as root to see that the
// committed files are still what the engine writes.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "build_paths.h"
#include "support/camera_card.h"
#include "support/engine_process.h"
#include "support/external_tool.h"
#include "support/loop_device.h"
#include "support/scanned_image.h"
#include "support/scratch_dir.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: physical-extraction-fixture FOLDER [--frame-range FIRST:END | --preview-samples N]\n");
  return 2;
}

// The demo's card with sound, 8 MiB, in `dir`; empty when the generator fails.
std::string soundCard(const test_support::ScratchDir& dir) {
  const std::string card = dir.file("sample-card.img");
  if (!run_tool({DOVRIN_SAMPLE_IMAGE, card, "--sound", "--size-mib", "8"})) return {};
  return card;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4) return usage();
  const std::string option = argc == 4 ? argv[2] : "";
  if (argc == 4 && option != "--frame-range" && option != "--preview-samples") return usage();
  const bool whole = option.empty();
  const bool samples = option == "--preview-samples";
  namespace fs = std::filesystem;
  const fs::path out = argv[1];
  fs::create_directories(out);
  test_support::ScratchDir dir;
  const std::string card =
      whole ? helper_test::writeCard(dir, {helper_test::recording(u"A001_C001.braw", false, 12, 64)}) : soundCard(dir);
  if (card.empty()) {
    std::fprintf(stderr, "dovrin-sample-image did not write the card\n");
    return 1;
  }
  std::string why;
  std::optional<test_support::LoopDevice> loop = test_support::LoopDevice::attach(card, why);
  if (!loop) {
    std::fprintf(stderr, "no read-only loop device: %s\n", why.c_str());
    return 1;
  }
  test_support::ScanOptions options;
  // The demo card's sound lies between frames: its groups span it.
  if (whole) options.max_frame_gap_bytes = 100'000;
  options.recorded_source_path = loop->path();
  const test_support::ScannedImage scan = test_support::scan_and_catalog(dir, card, options);
  const size_t frames = whole ? 12 : 49;
  if (scan.groups.empty() || scan.groups[0].group_id != 1 || scan.groups[0].validated_candidates.size() != frames) {
    std::fprintf(stderr, "the scan did not find group 1 of %zu frames\n", frames);
    return 1;
  }
  std::vector<std::string> arguments{"extract-device-group",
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
                                     "text"};
  if (!whole) {
    arguments.push_back(option);
    arguments.push_back(argv[3]);
  }
  // The helper asks for the sound of everything but samples.
  if (!samples)
    for (const std::string& argument :
         {std::string("--sound-output"), (out / "group-1.sound.bin").string(), std::string("--max-sound-bytes"),
          std::string("1073741824")})
      arguments.push_back(argument);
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
