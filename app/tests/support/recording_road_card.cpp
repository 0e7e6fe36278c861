#include "support/recording_road_card.h"

#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>

#include "support/braw_builder.h"
#include "support/coded_recording.h"
#include "support/external_tool.h"
#include "support/movie_builder.h"

namespace app_test {
namespace {

namespace fs = std::filesystem;

// Frames [first, first + count) of the coded recording, begun as a camera begins a movie (the
// catalog copies a ".braw" file only when it reads as QuickTime).
RecordedFile recorded(std::string path, int64_t first, int64_t count) {
  RecordedFile file{std::move(path), count, {}, {}};
  braw_builder::Image image;
  uint64_t firstFrame = 0;
  for (int64_t n = first; n < first + count; ++n) {
    const braw_builder::FrameSpec spec = coded_recording::frame(coded_recording::scenePicture(n));
    if (n == first)
      firstFrame = braw_builder::append_movie_start(image, braw_builder::ftyp_atom("qt  ", {"qt  "}), spec) -
                   braw_builder::build_frame(spec).marker_offset;
    else
      braw_builder::append_frame(image, spec);
  }
  file.bytes.assign(image.bytes.begin(), image.bytes.end());
  file.frames = file.bytes.substr(firstFrame);
  return file;
}

// An intact recording of the same camera: two seconds of pictures with their sound.
std::string healthyRecording() {
  movie_builder::ReferenceClipSpec spec;
  spec.frames.assign(48, coded_recording::frame(coded_recording::scenePicture(0)));
  const auto movie = movie_builder::braw_movie(movie_builder::reference_clip(spec));
  return std::string(movie.bytes.begin(), movie.bytes.end());
}

}  // namespace

std::optional<RecordingRoadCard> makeRecordingRoadCard(const test_support::ScratchDir& dir, std::string& why) {
  std::optional<GuidedRoadCard> road = makeGuidedRoadCard(dir, why);
  if (!road) return std::nullopt;
  RecordingRoadCard card{std::move(*road), recorded("/DCIM/100REEL/A002_C001.braw", 0, 12),
                         recorded("/DCIM/100REEL/A002_C002.braw", 100, 30), healthyRecording()};

  // The card is mounted once more: its odd names stay untouched, and its free space far past what
  // the files take (where the JPEG lies) is not reached by two small recordings.
  const auto loop = run_tool({"losetup", "-f", "--show", card.road.image});
  if (!loop) return why = "no loop device could be attached", std::nullopt;
  const std::string device = loop->substr(0, loop->find('\n'));
  const fs::path point = dir.path() / "recordings-mounted";
  fs::create_directories(point);
  bool filled = run_tool({"mount.exfat-fuse", device, point.string()}).has_value();
  if (filled) {
    for (const RecordedFile* file : {&card.kept, &card.deleted})
      test_support::ScratchDir::write_at(point.string() + file->path, file->bytes);
    ::sync();
    std::error_code removed;
    filled = fs::remove(point.string() + card.deleted.path, removed) && !removed;
    ::sync();
    filled = (::umount2(point.c_str(), 0) == 0 || run_tool({"fusermount", "-u", point.string()}).has_value()) && filled;
    filled = waitUntilNoProcessHolds(device, std::chrono::seconds(30)) && filled;
  }
  run_tool({"losetup", "-d", device});
  if (!filled) return why = "the recordings could not be written through exfat-fuse", std::nullopt;
  card.road.named[card.kept.path] = card.kept.bytes;
  return card;
}

}  // namespace app_test
