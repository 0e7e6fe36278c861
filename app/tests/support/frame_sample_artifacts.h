// Folders of sample frames as the privileged helper hands them over after a frame-sampling
// extraction: "<folder>/files/<name>.samples.mov" and the engine's report "<folder>/extraction.json"
// naming it by its absolute path. Either built here (a movie of one-second pictures written
// through the application's own H.264 writer, and a report to damage), or made by the real
// engine the way the helper runs it, over images made with ffmpeg, mkfs.fat and mtools.
#pragma once

#include <QColor>

#include <filesystem>
#include <optional>
#include <string>

#include "common/json.h"

namespace app_test {

// The colour of picture `i` of a built movie: far apart in hue, so that the order shows.
QColor samplePictureColour(int i);

// A movie of `count` pictures of `width` x `height`, picture i a flat samplePictureColour(i),
// each shown for one second (as the engine's sample movies are). False when it cannot be written.
bool writeSampleMovie(const std::filesystem::path& file, int count, int width, int height);

// The engine's report naming `movie` with `sizeBytes` and `frameCount` (schema 1, one sample, no
// writes to the source, and the keys the application passes over), as a value to damage.
json::Value sampleReport(const std::filesystem::path& movie, uint64_t sizeBytes, int64_t frameCount);
// Writes `report` as "<folder>/extraction.json".
void writeSampleReport(const std::filesystem::path& folder, const json::Value& report);

// A built folder: `count` pictures of 64 x 48 in files/built.samples.mov, the report claiming
// `claimed` of them (none: `count`). Returns the movie's path.
std::filesystem::path buildSampleFolder(const std::filesystem::path& folder, int count,
                                        std::optional<int> claimed = std::nullopt);

// What the real engine samples.
enum class EngineSampled {
  proresFrames,  // a run of ffmpeg's ProRes frames in noise, found by carve-files
  h264File,      // an H.264 movie of a FAT volume, found by catalog-files
  mpeg2File,     // an MPEG-2 movie of the same volume (nothing is sampled of it)
};

// Fills `folder` as the helper would: the real engine's "sample-prores-frames" of the chosen
// recording with `--frames frames`, `--output-root <folder>/files` and
// `--report <folder>/extraction.json`, over an image made in `work`. The reason when a tool is
// missing or a step fails (a test skips on a missing tool), else nothing.
std::optional<std::string> engineSampleFolder(const std::filesystem::path& work, const std::filesystem::path& folder,
                                              EngineSampled what, int frames);

// Whether ffmpeg (and ffprobe) are installed.
bool ffmpegInstalled();

}  // namespace app_test
