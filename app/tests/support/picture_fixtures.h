// The pictures picture-analysis tests read: FFmpeg's test patterns stored as gzipped P6 PPMs
// (app/tests/data/pictures and engine/tests/data/preview, each with its make_fixtures.sh), and
// FFmpeg itself for tests that compare with it or remake a fixture.
#pragma once

#include <QImage>

#include <optional>
#include <string>

namespace app_test {

// "smptehdbars-960x540.ppm.gz", "smptehdbars-1920x1080.ppm.gz" (app/tests/data/pictures) or
// "testsrc2-1920x1080.ppm.gz" (engine/tests/data/preview), decoded; a null image when it cannot
// be read.
QImage fixturePicture(const std::string& name);
// The fixture's path.
std::string fixturePicturePath(const std::string& name);

// The path of ffmpeg on this machine, if it has one.
std::optional<std::string> ffmpegProgram();

}  // namespace app_test
