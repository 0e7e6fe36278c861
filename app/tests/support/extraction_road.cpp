/*
 * Runs the driver once against a card image on a loop device, and builds the recordings that tests
 * put on such cards. The walk hands its scenario to runOnLoop; the scenario returns 0 or the code
 * of the step that stopped it, and notes what it saw under "results" in the scratch folder. Its
 * steps depend on order: the namespace comes first, the road's own preparation precedes the
 * helper, and the road's keep step follows the driver's end.
 */
#include "support/extraction_road.h"

#include <chrono>
#include <filesystem>

#include "build_paths.h"
#include "support/braw_builder.h"
#include "support/coded_recording.h"
#include "support/helper_process.h"

namespace app_test {
namespace {

using namespace std::chrono_literals;

// Inside the walk's namespace: the card presented, the helper, one run of the driver.
int extractionRoadScenario(const std::string& scratch, const std::string& disk, const ExtractionRoad& road) {
  helper_test::Findings findings(scratch + "/results");
  // /var/tmp as large as the helper's extraction storage asks to be free (a tmpfs takes memory
  // only as it is written).
  if (const int code = helper_test::enterNamespace("4g"); code != 0) return code;
  helper_test::Session session(scratch);
  session.bundle.install(DOVRIN_HELPER_PROGRAM, DOVRIN_DISK_ROAD_DRIVER, "/bin/true");
  // Each setup step has its own exit code: 93 for binding the engine, 94 for the card, 95 for the
  // helper, 96 for the driver. Codes from enterNamespace and prepare are passed on unchanged.
  if (!session.bundle.bindRealEngine(DOVRIN_DISK_ROAD_ENGINE, road.validator)) return 93;
  const auto card = helper_test::presentUsbCard(disk, {{"ID_FS_TYPE", "exfat"}, {"ID_FS_UUID", "1234-ABCD"}},
                                                session.bundle.engine());
  if (!card) return 94;
  findings.note("identity", card->identity);
  if (road.prepare)
    if (const int code = road.prepare(); code != 0) return code;
  if (!session.startHelperOnSocket()) return 95;
  std::vector<std::string> arguments = road.arguments;
  // The identity is known only once the card is presented, so the placeholder is filled in here,
  // on a copy of the road's arguments. Only an argument that is exactly "@identity" is replaced.
  for (std::string& argument : arguments)
    if (argument == "@identity") argument = card->identity;
  auto driver = session.converse(arguments);
  if (!driver) return 96;
  (void)driver->await("road_end", 600s);
  const std::vector<std::string> lines = driver->end();
  for (const std::string& line : lines) {
    // Split at the first space only: "file a b" is noted as key "file" with value "a b", and a
    // line without a space gets an empty value.
    const auto space = line.find(' ');
    findings.note(line.substr(0, space), space == std::string::npos ? std::string() : line.substr(space + 1));
  }
  if (road.keep) road.keep(session, findings, lines);
  return 0;
}

}  // namespace

ExtractionRoadWalk walkExtractionRoad(const test_support::ScratchDir& scratch, const std::string& image,
                                      const ExtractionRoad& road) {
  ExtractionRoadWalk walk;
  walk.results = scratch.path().string() + "/results";
  walk.run = helper_test::runOnLoop(scratch, image, [&road](const std::string& folder, const std::string& disk) {
    return extractionRoadScenario(folder, disk, road);
  });
  walk.skipped = walk.run.skipped;
  return walk;
}

std::vector<helper_test::Recording> templateRecordings() {
  std::vector<helper_test::Recording> all;
  // The size argument comes out as 5, 3, 6, 4, 2 for k = 1 to 5, so C003 is the one left out of
  // the four smallest.
  for (int k = 1; k <= 5; ++k) {
    const std::u16string name = u"A001_C00" + std::u16string(1, char16_t(u'0' + k)) + u".braw";
    // Sizes apart and not in name order, so the four smallest are a choice.
    all.push_back(helper_test::recording(name, false, size_t(2 + (k * 3) % 5), uint16_t(64)));
  }
  return all;
}

braw_builder::FrameSpec smallCodedFrame(braw_builder::PixelFunction pixels) {
  braw_builder::FrameSpec spec;
  spec.picture.width = 32;
  spec.picture.height = 16;
  spec.picture.slice_columns = 2;
  spec.picture.slice_rows = 1;
  // With a single slice row this must equal the picture height.
  spec.picture.slice_height = 16;
  spec.picture.pixels = std::move(pixels);
  return spec;
}

helper_test::Recording codedRecording(std::u16string name, size_t frames) {
  return codedRecording(std::move(name), frames, coded_recording::frame);
}

helper_test::Recording codedRecording(std::u16string name, size_t frames,
                                      const std::function<braw_builder::FrameSpec(braw_builder::PixelFunction)>& frame) {
  // Built ahead of the loop because the recording's width is read from it, then reused as frame 0.
  const braw_builder::FrameSpec first = frame(coded_recording::scenePicture(0));
  helper_test::Recording r{std::move(name), false, frames, first.picture.width, {}, {}};
  braw_builder::Image image;
  uint64_t firstFrame = 0;
  for (size_t k = 0; k < frames; ++k) {
    const braw_builder::FrameSpec spec = k == 0 ? first : frame(coded_recording::scenePicture(int64_t(k)));
    // The first frame's marker lies inside the frame, so its offset there is taken off to get the
    // frame's start in the image.
    if (k == 0)
      firstFrame = braw_builder::append_movie_start(image, braw_builder::ftyp_atom("qt  ", {"qt  "}), spec) -
                   braw_builder::build_frame(spec).marker_offset;
    else
      braw_builder::append_frame(image, spec);
  }
  r.bytes.assign(image.bytes.begin(), image.bytes.end());
  // Everything from the first frame on, without the movie's start. With no frames firstFrame stays
  // 0.
  r.frames = r.bytes.substr(firstFrame);
  return r;
}

}  // namespace app_test
