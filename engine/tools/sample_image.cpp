// dovrin-sample-image: writes a small disk image of a camera card for the demo and the
// benchmark: an MBR with one exFAT partition holding three BRAW recordings, one still in the
// directory and two deleted (their entries marked unused and their clusters freed, the bytes
// left in place, as a camera or computer leaves them), one of those beginning with a
// QuickTime movie header. Each frame's picture is a coded colour gradient with the frame's
// number in its recording written at the top left. Everything else is zeros, or pseudo-random
// bytes after the volume with --noise, so that a large image reads like a used card. With
// --sound the first and third recordings hold 49 frames with one second of sound after frames
// 23 and 47, the first laid with zero padding to 4 KiB boundaries as a camera lays it, the
// third without padding (and without its movie header).
//
// For benchmarks and people who need a large card: --recordings N with --frames-per-recording M
// lays N recordings of M frames each (every other one deleted) with pictures --frame-width pixels
// wide, each written as a camera writes a clip into its own file: ftyp, wide, an mdat over its
// frames, the frames and the moov that indexes them. Recordings of one camera look alike frame by
// frame, so where one file ends and the next begins is known from those atoms alone. --seed S
// picks each recording's first frame number and the noise, so that one seed always gives the
// same bytes. The volume grows to hold them (and the image with it, when --size-mib leaves too
// little room).
//
// Beside the card it writes what a person who recovers from it needs and can compare with:
// OUTPUT-intact-<W>x<H>.braw, for each picture size of the card's recordings a whole clip of the
// same camera (the frames' metadata and geometry of the card's, a camera movie around them, its
// pictures numbered from 1000 so that they differ from every recording's), the template a
// rebuild of a deleted recording of that size needs; and OUTPUT.manifest.json, what the card
// holds: each recording's name, whether it is deleted, its frames, picture size, frame rate,
// bytes and where it starts, and the intact clip of its size.
//
// Usage: dovrin-sample-image OUTPUT [--size-mib N] [--noise] [--sound]
//            [--recordings N --frames-per-recording M [--frame-width W] [--seed S]]
// The outputs are created new; an existing file is never replaced.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "common/json.h"
#include "support/braw_builder.h"
#include "support/exfat_image_builder.h"
#include "support/movie_builder.h"
#include "support/sound_recording.h"

namespace {

constexpr uint64_t kMiB = 1'048'576;
constexpr uint64_t kSector = 512;
constexpr uint64_t kPartitionStartSectors = 2048;
constexpr uint64_t kMaxVolumeBytes = 256 * kMiB;
// The root directory is one cluster: room for about 300 short file entries.
constexpr uint64_t kMaxRecordings = 256;
constexpr uint64_t kMaxGeneratedFrames = 8'000'000;
constexpr const char* kUsage =
    "usage: dovrin-sample-image OUTPUT [--size-mib N] [--noise] [--sound] [--recordings N "
    "--frames-per-recording M [--frame-width W] [--seed S]]\n";

// The frame rate every frame's metadata names (the builders' sensor rate).
constexpr const char* kFrameRate = "24000/1001";
// The intact clips' frames: enough for a template, their pictures numbered apart from the card's.
constexpr uint64_t kIntactFrames = 12;
constexpr uint64_t kIntactFirstNumber = 1000;

struct Recording {
  std::u16string name;
  bool deleted = false;
  braw_builder::Image content;
  uint64_t frames = 0;
  uint16_t width = 0;
  uint64_t bytes = 0;
};

enum class Sound { none, padded, unpadded };

Recording recording(std::u16string name, bool deleted, uint64_t frames, uint16_t width, bool movie_start,
                    Sound sound = Sound::none) {
  Recording r;
  r.name = std::move(name);
  r.deleted = deleted;
  r.frames = frames;
  r.width = width;
  braw_builder::FrameSpec spec;
  spec.picture.width = width;
  uint64_t first = 0;
  if (movie_start) {
    spec.picture.pixels = braw_builder::sample_gradient(first);
    braw_builder::append_movie_start(r.content, braw_builder::ftyp_atom("qt  ", {"qt  "}), spec);
    --frames;
    ++first;
  }
  if (sound == Sound::none) {
    for (uint64_t k = 0; k < frames; ++k) {
      spec.picture.pixels = braw_builder::sample_gradient(first + k);
      braw_builder::append_frame(r.content, spec);
    }
    return r;
  }
  // The recording starts on a cluster, so boundaries of its content are boundaries of the image.
  braw_builder::SoundRecordingSpec s;
  s.frames = frames;
  s.padded = sound == Sound::padded;
  s.frame = spec;
  s.pixels_of = braw_builder::sample_gradient;
  s.first_frame_number = first;
  braw_builder::append_recording_with_sound(r.content, s);
  return r;
}

// A recording of `frames` frames `width` pixels wide, numbered from `first_number`, as a camera
// writes it into a file of its own.
Recording camera_recording(std::u16string name, bool deleted, uint64_t frames, uint16_t width,
                           uint64_t first_number) {
  Recording r;
  r.name = std::move(name);
  r.deleted = deleted;
  r.frames = frames;
  r.width = width;
  movie_builder::append_camera_movie(r.content, frames, [&](uint64_t k) {
    braw_builder::FrameSpec spec;
    spec.picture.width = width;
    spec.picture.pixels = braw_builder::sample_gradient(first_number + k);
    return spec;
  });
  return r;
}

bool write_at(int fd, const uint8_t* data, uint64_t size, uint64_t offset) {
  while (size > 0) {
    const ssize_t n = ::pwrite(fd, data, std::min<uint64_t>(size, 1 << 30), static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<uint64_t>(n);
    offset += static_cast<uint64_t>(n);
  }
  return true;
}

// Writes `bytes` into a new file at `path`, flushed.
bool write_new(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = write_at(fd, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0) && ::fsync(fd) == 0;
  const int saved = errno;
  ::close(fd);
  errno = saved;
  return ok;
}

// A whole clip of `width` pixels as the card's camera writes one.
std::string intact_clip(uint16_t width) {
  braw_builder::Image clip;
  movie_builder::append_camera_movie(clip, kIntactFrames, [&](uint64_t k) {
    braw_builder::FrameSpec spec;
    spec.picture.width = width;
    spec.picture.pixels = braw_builder::sample_gradient(kIntactFirstNumber + k);
    return spec;
  });
  return std::string(clip.bytes.begin(), clip.bytes.end());
}

std::string intact_clip_path(const std::string& output, uint16_t width) {
  return output + "-intact-" + std::to_string(width) + "x" + std::to_string(braw_builder::PictureSpec{}.height) +
         ".braw";
}

int fail(const std::string& what) {
  std::fprintf(stderr, "error: %s\n", what.c_str());
  return 1;
}

// A whole number from `text` within [low, high]; nothing otherwise.
std::optional<uint64_t> number(const char* text, uint64_t low, uint64_t high) {
  char* end = nullptr;
  errno = 0;
  const uint64_t n = std::strtoull(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || text[0] == '-' || n < low || n > high) return std::nullopt;
  return n;
}

// The next value of a fixed sequence for `state` (xorshift64).
uint64_t next_random(uint64_t& state) {
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  return state;
}

std::u16string recording_name(uint64_t k) {
  char text[32];
  std::snprintf(text, sizeof text, "A%03llu_C%03llu.braw", static_cast<unsigned long long>(k / 999 + 1),
                static_cast<unsigned long long>(k % 999 + 1));
  return std::u16string(text, text + std::strlen(text));
}

}  // namespace

int main(int argc, char** argv) {
  std::string output;
  uint64_t size_mib = 64;
  bool noise = false;
  bool sound = false;
  std::optional<uint64_t> recordings_asked, frames_asked;
  uint64_t frame_width = 64;
  uint64_t seed = 1;
  for (int k = 1; k < argc; ++k) {
    const std::string arg = argv[k];
    const bool has_value = k + 1 < argc;
    std::optional<uint64_t> value;
    if (arg == "--noise") {
      noise = true;
    } else if (arg == "--sound") {
      sound = true;
    } else if (arg == "--size-mib" && has_value) {
      value = number(argv[++k], 8, 1'048'576);
      if (!value) return fail("--size-mib must be a whole number from 8 to 1048576");
      size_mib = *value;
    } else if (arg == "--recordings" && has_value) {
      recordings_asked = number(argv[++k], 1, kMaxRecordings);
      if (!recordings_asked) return fail("--recordings must be a whole number from 1 to 256");
    } else if (arg == "--frames-per-recording" && has_value) {
      frames_asked = number(argv[++k], 2, kMaxGeneratedFrames);
      if (!frames_asked) return fail("--frames-per-recording must be a whole number from 2 to 8000000");
    } else if (arg == "--frame-width" && has_value) {
      value = number(argv[++k], 16, 4096);
      if (!value) return fail("--frame-width must be a whole number from 16 to 4096");
      frame_width = *value;
    } else if (arg == "--seed" && has_value) {
      value = number(argv[++k], 0, UINT64_MAX);
      if (!value) return fail("--seed must be a whole number");
      seed = *value;
    } else if (output.empty() && !arg.empty() && arg[0] != '-') {
      output = arg;
    } else {
      std::fprintf(stderr, "%s", kUsage);
      return 2;
    }
  }
  if (output.empty() || recordings_asked.has_value() != frames_asked.has_value()) {
    std::fprintf(stderr, "%s", kUsage);
    return 2;
  }
  if (recordings_asked && sound) return fail("--sound makes the three sample recordings; leave out --recordings");
  if (recordings_asked && *recordings_asked * *frames_asked > kMaxGeneratedFrames)
    return fail("a generated card holds at most 8000000 frames");

  std::vector<Recording> recordings;
  uint64_t random = seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull;
  if (recordings_asked) {
    for (uint64_t k = 0; k < *recordings_asked; ++k)
      recordings.push_back(camera_recording(recording_name(k), k % 2 == 1, *frames_asked,
                                            static_cast<uint16_t>(frame_width), next_random(random) % 1000));
  } else {
    recordings.push_back(sound ? recording(u"A001_C001.braw", false, 49, 64, false, Sound::padded)
                               : recording(u"A001_C001.braw", false, 30, 64, false));
    recordings.push_back(recording(u"A001_C002.braw", true, 20, 128, false));
    recordings.push_back(sound ? recording(u"A001_C003.braw", true, 49, 64, false, Sound::unpadded)
                               : recording(u"A001_C003.braw", true, 12, 64, true));
  }

  // 32 KiB clusters; the volume holds the recordings, one free cluster between two, and room to spare.
  constexpr uint64_t kClusterBytes = 32 * 1024;
  uint64_t needed = 64 * kClusterBytes;
  for (const Recording& r : recordings) needed += (r.content.bytes.size() / kClusterBytes + 2) * kClusterBytes;
  const uint64_t limit = recordings_asked ? needed + needed / 8 : kMaxVolumeBytes;
  uint64_t image_bytes = size_mib * kMiB;
  if (recordings_asked && image_bytes < limit + kPartitionStartSectors * kSector)
    image_bytes = (limit + kPartitionStartSectors * kSector + kMiB - 1) / kMiB * kMiB;
  const uint64_t volume_bytes = std::min(image_bytes - kPartitionStartSectors * kSector, limit);
  exfat_test::ExfatImageSpec spec;
  spec.sectors_per_cluster_shift = 6;  // 32 KiB clusters
  spec.volume_length_sectors = volume_bytes / kSector;
  spec.partition_offset_sectors = kPartitionStartSectors;
  exfat_test::ExfatImage volume = exfat_test::make_exfat_image(spec);

  uint32_t cluster = 16;
  std::vector<uint64_t> starts;
  for (Recording& r : recordings) {
    const uint64_t size = r.content.bytes.size();
    const uint32_t clusters = static_cast<uint32_t>((size + volume.cluster_size - 1) / volume.cluster_size);
    if (uint64_t{cluster} + clusters + 2 > uint64_t{volume.cluster_count} + 2)
      return fail("the image is too small for the sample recordings");
    const uint64_t at = exfat_test::cluster_offset(volume, cluster);
    std::memcpy(volume.bytes.data() + at, r.content.bytes.data(), size);
    r.bytes = size;
    std::vector<uint8_t>().swap(r.content.bytes);  // a large card is held once, in the volume
    for (uint32_t c = cluster; c < cluster + clusters; ++c) exfat_test::set_allocated(volume, c, !r.deleted);
    exfat_test::FileSetSpec file;
    file.name = r.name;
    file.first_cluster = cluster;
    file.valid_data_length = size;
    file.data_length = size;
    file.deleted = r.deleted;
    exfat_test::append_root_entries(volume, exfat_test::file_entry_set(file));
    starts.push_back(kPartitionStartSectors * kSector + at);
    cluster += clusters + 1;  // one free cluster between recordings
  }

  std::vector<uint8_t> mbr(kSector, 0);
  exfat_test::write_mbr_entry(mbr, 1, 0x07, static_cast<uint32_t>(kPartitionStartSectors),
                              static_cast<uint32_t>(spec.volume_length_sectors));

  const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return fail("cannot create " + output + ": " + std::strerror(errno));
  bool ok = ::ftruncate(fd, static_cast<off_t>(image_bytes)) == 0 && write_at(fd, mbr.data(), mbr.size(), 0) &&
            write_at(fd, volume.bytes.data(), volume.bytes.size(), kPartitionStartSectors * kSector);
  const uint64_t after_volume = kPartitionStartSectors * kSector + volume.bytes.size();
  if (ok && noise) {
    std::vector<uint8_t> block(kMiB);
    uint64_t state = recordings_asked ? random : 0x9E3779B97F4A7C15ull;
    for (uint64_t at = after_volume; ok && at < image_bytes; at += block.size()) {
      for (size_t k = 0; k < block.size(); k += 8) {
        next_random(state);
        std::memcpy(block.data() + k, &state, 8);
      }
      ok = write_at(fd, block.data(), std::min<uint64_t>(block.size(), image_bytes - at), at);
    }
  }
  ok = ok && ::fsync(fd) == 0;
  const int saved = errno;
  ::close(fd);
  if (!ok) return fail("cannot write " + output + ": " + std::strerror(saved));

  std::vector<uint16_t> widths;
  for (const Recording& r : recordings) {
    if (std::find(widths.begin(), widths.end(), r.width) == widths.end()) widths.push_back(r.width);
  }
  for (const uint16_t width : widths) {
    if (!write_new(intact_clip_path(output, width), intact_clip(width)))
      return fail("cannot write " + intact_clip_path(output, width) + ": " + std::strerror(errno));
  }
  json::Value listed = json::Value::array();
  for (size_t k = 0; k < recordings.size(); ++k) {
    const Recording& r = recordings[k];
    json::Value entry = json::Value::object();
    entry.add("name", std::string(r.name.begin(), r.name.end()));
    entry.add("deleted", r.deleted);
    entry.add("frames", r.frames);
    entry.add("width", unsigned{r.width});
    entry.add("height", unsigned{braw_builder::PictureSpec{}.height});
    entry.add("frame_rate", kFrameRate);
    entry.add("bytes", r.bytes);
    entry.add("start", starts[k]);
    entry.add("intact_clip", intact_clip_path(output, r.width));
    listed.push(std::move(entry));
  }
  json::Value document = json::Value::object();
  document.add("image", output);
  document.add("image_bytes", image_bytes);
  document.add("recordings", std::move(listed));
  const std::string manifest = json::write_pretty(document);
  if (!write_new(output + ".manifest.json", manifest))
    return fail("cannot write " + output + ".manifest.json: " + std::strerror(errno));

  std::printf("%s: %llu bytes, exFAT partition at byte %llu\n", output.c_str(),
              static_cast<unsigned long long>(image_bytes),
              static_cast<unsigned long long>(kPartitionStartSectors * kSector));
  for (size_t k = 0; k < recordings.size(); ++k) {
    const Recording& r = recordings[k];
    std::printf("  %s: %llu frames at byte %llu%s\n", std::string(r.name.begin(), r.name.end()).c_str(),
                static_cast<unsigned long long>(r.frames), static_cast<unsigned long long>(starts[k]),
                r.deleted ? " (deleted)" : "");
  }
  for (const uint16_t width : widths) std::printf("  intact clip: %s\n", intact_clip_path(output, width).c_str());
  std::printf("  manifest: %s.manifest.json\n", output.c_str());
  return 0;
}
