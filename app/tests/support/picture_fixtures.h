// The pictures picture-analysis tests read: FFmpeg's test patterns stored as gzipped P6 PPMs
// (app/tests/data/pictures and engine/tests/data/preview, each with its make_fixtures.sh), and
// FFmpeg itself for tests that compare with it or remake a fixture.
#pragma once

#include <QImage>

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "app/records/repair/slice_geometry.h"

namespace app_test {

// "smptehdbars-960x540.ppm.gz", "smptehdbars-1920x1080.ppm.gz", "pan-00.ppm.gz" … "pan-11.ppm.gz"
// (app/tests/data/pictures) or
// "testsrc2-1920x1080.ppm.gz" (engine/tests/data/preview), decoded; a null image when it cannot
// be read.
QImage fixturePicture(const std::string& name);
// The fixture's path.
std::string fixturePicturePath(const std::string& name);

// Frame `frame` (0 … 11) of the pan across testsrc2 (pan-NN.ppm.gz: each frame its neighbour
// moved 4 pixels), as RGB32; a null image when it cannot be read.
QImage panFrame(int frame);

// The picture with the listed slices of the geometry filled with noise that is the same on every
// run: damage only a slice repair can mend.
QImage withSliceNoise(QImage picture, const app::SliceGeometry& geometry, const std::set<int64_t>& slices);

// The path of ffmpeg on this machine, if it has one.
std::optional<std::string> ffmpegProgram();

}  // namespace app_test
