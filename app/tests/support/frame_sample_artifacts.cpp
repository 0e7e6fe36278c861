/*
 * Produces a folder with a movie and the JSON report that names it, in one of two ways. The first
 * writes both in process, and the report's frame count may be made to differ from the movie's. The
 * second runs ffmpeg, the disk tools and the engine as child processes: an image is made in the
 * work folder, the engine lists what it finds there, and that listing goes with an id read from it
 * to the sampling run. Later steps read files that earlier ones left, so the first failure ends
 * the work and is returned as text.
 */
#include "support/frame_sample_artifacts.h"

#include <QImage>

#include <cstdlib>
#include <fstream>
#include <vector>

#include "app/base/media/h264_writer.h"
#include "build_paths.h"
#include "support/program_process.h"

namespace app_test {

namespace fs = std::filesystem;

namespace {

// Deterministic noise, so that no signature is found in it by chance twice alike.
std::string noise(size_t bytes, uint32_t seed) {
  std::string out(bytes, '\0');
  // The multiplication spreads neighbouring seeds over the 32-bit range, and the added 1 makes
  // seed 0 start at 1. Unsigned arithmetic wraps, so a seed gives the same bytes on each run.
  uint32_t x = seed * 2654435761u + 1;
  for (char& c : out) {
    x = x * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after short cycles (the lowest just alternates), so
    // the byte comes from the top eight.
    c = static_cast<char>(x >> 24);
  }
  return out;
}

std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Needs at least the program in argv. `why` is written on failure alone, for example
// "/usr/bin/ffmpeg -v failed (1): " followed by the program's error output.
bool run(const std::vector<std::string>& argv, std::string& why) {
  const auto r = test_support::run_program(argv.front(), std::vector<std::string>(argv.begin() + 1, argv.end()));
  if (r.status == 0) return true;
  why = argv.front() + " " + (argv.size() > 1 ? argv[1] : "") + " failed (" + std::to_string(r.status) + "): " + r.err;
  return false;
}

// The first entry of the document's "files" whose `key` is `value`: its `id` member.
std::optional<uint64_t> idOf(const fs::path& document, std::string_view key, std::string_view value,
                             std::string_view id) {
  auto parsed = json::parse(readAll(document));
  if (!parsed.ok()) return std::nullopt;
  const json::Value* files = parsed->find("files");
  if (files == nullptr || files->as_array() == nullptr) return std::nullopt;
  for (const json::Value& file : *files->as_array()) {
    const json::Value* v = file.find(key);
    if (v != nullptr && v->as_string() != nullptr && *v->as_string() == value) {
      const json::Value* found = file.find(id);
      // An entry that matches but has no unsigned number under `id` is passed over, and the search
      // goes on.
      if (found != nullptr && found->as_u64()) return *found->as_u64();
    }
  }
  return std::nullopt;
}

}  // namespace

bool ffmpegInstalled() { return fs::exists("/usr/bin/ffmpeg") && fs::exists("/usr/bin/ffprobe"); }

// The hue step of 67 shares no factor with 360, so the first 360 hues all differ: 0, 67, 134, 201,
// 268, 335, then 402 % 360 = 42. `i` must not be negative, as the remainder could be too.
QColor samplePictureColour(int i) { return QColor::fromHsv((i * 67) % 360, 220, 230); }

bool writeSampleMovie(const fs::path& file, int count, int width, int height) {
  app::media::H264Settings settings;
  settings.width = width;
  settings.height = height;
  // One frame a second, each a key frame: a picture lasts a second and can be decoded without its
  // neighbours.
  settings.frameRate = 1;
  settings.keyFrameDistance = 1;
  auto writer = app::media::H264Writer::create(file, settings);
  if (!writer.ok()) return false;
  for (int i = 0; i < count; ++i) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(samplePictureColour(i));
    if (!writer.value()->append(picture.constBits(), picture.bytesPerLine()).ok()) return false;
  }
  return writer.value()->finish().ok();
}

json::Value sampleReport(const fs::path& movie, uint64_t sizeBytes, int64_t frameCount) {
  json::Value output = json::Value::object();
  output.set("size_bytes", json::Value(static_cast<unsigned long long>(sizeBytes)));
  output.set("sha256", json::Value(std::string(64, '0')));
  output.set("frame_count", json::Value(static_cast<long long>(frameCount)));
  // At one frame a second the length in milliseconds is the count times 1000: 12 frames give
  // 12000.
  output.set("duration_ms", json::Value(static_cast<long long>(frameCount * 1000)));
  json::Value sample = json::Value::object();
  sample.set("carve_id", json::Value(0));
  sample.set("output_path", json::Value(movie.string()));
  sample.set("source_writes_performed", json::Value(false));
  sample.set("output", std::move(output));
  json::Value report = json::Value::object();
  report.set("schema_version", json::Value(1));
  report.set("purpose", json::Value("whole_frames_of_prores_recordings_to_show_before_rebuilding"));
  report.set("frames_requested", json::Value(9));
  report.set("extracted", json::Value(1));
  report.set("passed_validation", json::Value(1));
  report.set("failures", json::Value::array());
  json::Value samples = json::Value::array();
  samples.push(std::move(sample));
  report.set("samples", std::move(samples));
  return report;
}

void writeSampleReport(const fs::path& folder, const json::Value& report) {
  fs::create_directories(folder);
  std::ofstream(folder / "extraction.json", std::ios::binary | std::ios::trunc) << json::write_compact(report);
}

fs::path buildSampleFolder(const fs::path& folder, int count, std::optional<int> claimed) {
  fs::create_directories(folder / "files");
  const fs::path movie = folder / "files" / "built.samples.mov";
  // An empty path tells the caller that the movie failed; no report is written then.
  if (!writeSampleMovie(movie, count, 64, 48)) return {};
  // The size is that of the finished file; `claimed` changes the count and the duration alone. 3
  // pictures claimed as 5 are reported as 5 frames of 5000 ms.
  writeSampleReport(folder, sampleReport(movie, fs::file_size(movie), claimed.value_or(count)));
  return movie;
}

std::optional<std::string> engineSampleFolder(const fs::path& work, const fs::path& folder, EngineSampled what,
                                              int frames) {
  if (!ffmpegInstalled()) return "ffmpeg is not installed (scripts/setup installs it)";
  const std::string engine = DOVRIN_ENGINE_BINARY;
  std::string why;
  fs::create_directories(work);
  fs::create_directories(folder);  // the helper's job folder; the engine makes "files" itself
  const fs::path image = work / "image.img";
  std::vector<std::string> chosen;
  if (what == EngineSampled::proresFrames) {
    // ffmpeg's ProRes frames without a container, between stretches of noise.
    const fs::path frameRun = work / "frames.prores";
    if (!run({"/usr/bin/ffmpeg", "-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=25",
              "-frames:v", "40", "-c:v", "prores_ks", "-profile:v", "3", "-f", "rawvideo", frameRun.string()},
             why))
      return why;
    // The run of frames starts at byte 65539, three past a sector boundary, so a search of sector
    // starts alone misses its beginning. The two seeds keep the stretches of noise different.
    std::ofstream(image, std::ios::binary) << noise(65'536 + 3, 1) << readAll(frameRun) << noise(5000, 2);
    const fs::path carve = work / "carve.json";
    if (!run({engine, "carve-files", image.string(), "--report", carve.string()}, why)) return why;
    const auto id = idOf(carve, "format", "prores_frames", "carve_id");
    if (!id) return "carve-files found no ProRes frames";
    chosen = {"--carve-report", carve.string(), "--carve-id", std::to_string(*id)};
  } else {
    for (const char* tool : {"/usr/sbin/mkfs.fat", "/usr/bin/mcopy"})
      if (!fs::exists(tool)) return std::string(tool) + " is not installed (scripts/setup installs it)";
    const fs::path movie = work / "movie.mov";
    const bool h264 = what == EngineSampled::h264File;
    if (!run({"/usr/bin/ffmpeg", "-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i", "testsrc=size=96x64:rate=24",
              "-frames:v", "96", "-c:v", h264 ? "libx264" : "mpeg2video", "-g", "12", "-pix_fmt", "yuv420p",
              movie.string()},
             why))
      return why;
    ::setenv("MTOOLS_SKIP_CHECK", "1", 1);
    // -C creates the image file itself; the size is in blocks of 1024 bytes, so 16384 of them are
    // 16 MiB.
    if (!run({"/usr/sbin/mkfs.fat", "-F", "16", "-C", image.string(), "16384"}, why)) return why;
    // mcopy writes into the image without mounting it, so this needs no root. The lookup below
    // compares the name letter for letter, upper case included.
    if (!run({"/usr/bin/mcopy", "-i", image.string(), movie.string(), "::/A001.MOV"}, why)) return why;
    const fs::path catalog = work / "catalog.json";
    if (!run({engine, "catalog-files", image.string(), "--report", catalog.string()}, why)) return why;
    const auto id = idOf(catalog, "file_name", "A001.MOV", "file_id");
    if (!id) return "catalog-files did not list A001.MOV";
    chosen = {"--catalog", catalog.string(), "--file-id", std::to_string(*id)};
  }
  std::vector<std::string> argv = {engine, "sample-prores-frames", image.string()};
  argv.insert(argv.end(), chosen.begin(), chosen.end());
  for (std::string part : {std::string("--frames"), std::to_string(frames), std::string("--output-root"),
                           (folder / "files").string(), std::string("--report"), (folder / "extraction.json").string()})
    argv.push_back(std::move(part));
  // Exit 1 is a run that wrote its report and failed some recording: the helper goes on.
  const auto r = test_support::run_program(argv.front(), std::vector<std::string>(argv.begin() + 1, argv.end()));
  if (r.status != 0 && r.status != 1) return "sample-prores-frames failed (" + std::to_string(r.status) + "): " + r.err;
  // Exit 1 is let through above, so the report itself has to be looked for.
  if (!fs::exists(folder / "extraction.json")) return "sample-prores-frames wrote no report: " + r.err;
  return std::nullopt;
}

}  // namespace app_test
