// The disk road's driver on a card of the test's own, as root: the card's image on a read-only
// loop device shown as a USB disk in a mount namespace of the walk's own (/var/tmp a tmpfs large
// enough for the helper's storage), the real helper started the systemd way, the real engine in
// the test bundle with the validator the road names in both validator slots, and the driver run
// once as an ordinary user with the road's arguments, until its "road_end" line.
//
// The cards: five small named BRAW files on an exFAT volume (the rebuild templates' road), and a
// recording of frames coded for the stand-in RAW SDK (the restore road). Both are laid by the
// engine tests' builders with `exfat_test::ExfatTree`, each file contiguous from its cluster.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "support/braw_builder.h"
#include "support/camera_card.h"
#include "support/program_session.h"
#include "support/scratch_dir.h"

namespace app_test {

struct ExtractionRoad {
  // The driver's arguments; "@identity" stands for the card's identity in the namespace.
  std::vector<std::string> arguments;
  // The program in both frame validator slots of the bundle.
  std::string validator;
  // Inside the namespace before the helper starts: 0, or the step that failed.
  std::function<int()> prepare;
  // Inside the namespace after the driver ended, given its lines: keeps what the test reads.
  std::function<void(helper_test::Session&, helper_test::Findings&, const std::vector<std::string>&)> keep;
};

struct ExtractionRoadWalk {
  std::string skipped;  // why the machine could not walk it; empty when it walked
  helper_test::LoopRun run;
  std::string results;  // the driver's lines by their keys, and the card's "identity"
};

ExtractionRoadWalk walkExtractionRoad(const test_support::ScratchDir& scratch, const std::string& image,
                                      const ExtractionRoad& road);

// Five named BRAW files of five sizes, "A001_C001.braw" … "A001_C005.braw", each beginning as a
// camera's movie does (the catalog copies a ".braw" file only when it reads as QuickTime).
std::vector<helper_test::Recording> templateRecordings();

// A recording of `frames` frames coded for the stand-in SDK (support/coded_recording.h: 256 x 144
// in 4 x 2 slices, scenes of 100 frames), laid as a camera begins a movie.
helper_test::Recording codedRecording(std::u16string name, size_t frames);

// Frames of 32 x 16 in 2 x 1 slices: long groups that stay small (pass to the next function).
braw_builder::FrameSpec smallCodedFrame(braw_builder::PixelFunction pixels);

// The same with frames of another geometry: frame n is `frame` given scene picture n.
helper_test::Recording codedRecording(std::u16string name, size_t frames,
                                      const std::function<braw_builder::FrameSpec(braw_builder::PixelFunction)>& frame);

}  // namespace app_test
