/*
 * Runs ffprobe and ffmpeg found on PATH as child processes and turns their output into values
 * tests can compare. probeVideo makes two ffprobe runs, one for the JSON facts of the streams and
 * container and one for the packet flags, and gives nothing when either fails. decodeComplaints
 * and movieFrame each make one ffmpeg run.
 */
#include "movie_probe.h"

#include <QStandardPaths>

#include <cstdlib>
#include <sstream>

#include "common/json.h"
#include "support/program_process.h"

namespace app_test {
namespace {

std::optional<std::string> program(const char* name) {
  const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
  if (found.isEmpty()) return std::nullopt;
  return found.toStdString();
}

// Takes a null object, a missing key and a value that is not a string alike as empty text, so
// callers can pass the result of find unchecked.
std::string textOf(const json::Value* object, std::string_view key) {
  const json::Value* v = object ? object->find(key) : nullptr;
  return v && v->as_string() ? *v->as_string() : std::string();
}

}  // namespace

std::optional<ProbedVideo> probeVideo(const std::string& path) {
  const auto ffprobe = program("ffprobe");
  if (!ffprobe) return std::nullopt;
  const auto run = test_support::run_program(
      *ffprobe, {"-v", "error", "-count_frames", "-show_entries",
                 "stream=codec_type,codec_name,profile,width,height,time_base,r_frame_rate,has_b_frames,pix_fmt,"
                 "color_range,color_space,nb_read_frames,bit_rate:"
                 "format=duration",
                 "-of", "json", path});
  if (run.status != 0) return std::nullopt;
  const auto doc = json::parse(run.out);
  if (!doc.ok()) return std::nullopt;
  ProbedVideo video;
  const json::Value* streams = doc.value().find("streams");
  if (!streams || !streams->as_array()) return std::nullopt;
  video.streams = static_cast<int>(streams->as_array()->size());
  for (const json::Value& stream : *streams->as_array())
    if (textOf(&stream, "codec_type") == "audio") ++video.audioStreams;
  // Only the first video stream is described; a movie without one leaves the defaults and an empty
  // codec.
  for (const json::Value& stream : *streams->as_array()) {
    if (textOf(&stream, "codec_type") != "video") continue;
    video.codec = textOf(&stream, "codec_name");
    const json::Value* w = stream.find("width");
    const json::Value* h = stream.find("height");
    video.width = w && w->as_i64() ? static_cast<int>(*w->as_i64()) : 0;
    video.height = h && h->as_i64() ? static_cast<int>(*h->as_i64()) : 0;
    video.timeBase = textOf(&stream, "time_base");
    video.frameRate = textOf(&stream, "r_frame_rate");
    video.profile = textOf(&stream, "profile");
    const json::Value* b = stream.find("has_b_frames");
    // -1 tells an unreported value from a stream reported with 0.
    video.bFrames = b && b->as_i64() ? *b->as_i64() : -1;
    video.pixelFormat = textOf(&stream, "pix_fmt");
    video.colourRange = textOf(&stream, "color_range");
    video.colourSpace = textOf(&stream, "color_space");
    // ffprobe writes these counts as JSON strings, unlike width and height; missing or N/A text
    // becomes 0.
    video.frames = std::atoll(textOf(&stream, "nb_read_frames").c_str());
    video.bitRate = std::atoll(textOf(&stream, "bit_rate").c_str());
    break;
  }
  video.duration = std::atof(textOf(doc.value().find("format"), "duration").c_str());
  const auto packets = test_support::run_program(
      *ffprobe, {"-v", "error", "-select_streams", "v:0", "-show_entries", "packet=flags", "-of", "csv=p=0", path});
  if (packets.status != 0) return std::nullopt;
  std::istringstream lines(packets.out);
  int64_t index = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) continue;
    // One line per packet: K__, ___, K__ gives the indices 0 and 2.
    if (line.find('K') != std::string::npos) video.keyFrames.push_back(index);
    ++index;
  }
  return video;
}

std::optional<std::string> decodeComplaints(const std::string& path) {
  const auto ffmpeg = program("ffmpeg");
  if (!ffmpeg) return std::nullopt;
  const auto run = test_support::run_program(*ffmpeg, {"-nostdin", "-v", "error", "-i", path, "-f", "null", "-"});
  std::string said = run.out + run.err;
  // A failing run that printed nothing still yields text, so an empty result means exit status 0
  // as well.
  if (run.status != 0) said += "exit " + std::to_string(run.status);
  return said;
}

QImage movieFrame(const std::string& path, int index, const std::string& pngPath) {
  const auto ffmpeg = program("ffmpeg");
  if (!ffmpeg) return {};
  // The backslash keeps the comma inside select's expression, where ffmpeg would otherwise start a
  // new filter: index 7 passes eq(n\,7).
  const auto run = test_support::run_program(
      *ffmpeg, {"-v", "error", "-y", "-i", path, "-vf", "select=eq(n\\," + std::to_string(index) + ")", "-frames:v", "1",
                pngPath});
  if (run.status != 0) return {};
  QImage image(QString::fromStdString(pngPath));
  return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace app_test
