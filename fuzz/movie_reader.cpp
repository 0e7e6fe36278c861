// The application's movie reader over any bytes, as a file the user chose or the engine wrote:
// opened through a descriptor of a file in memory, counted and its shown pictures taken. What it
// gives back keeps its own promises: a count within the limit, each picture within the side it
// was asked for and holding exactly its pixels, a stream's facts within the size limits.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/base/core/task_token.h"
#include "app/base/media/movie_reader.h"
#include "fuzz/support/fuzz_target.h"
#include "platform/unique_fd.h"

namespace {

platform::UniqueFd fileOf(const uint8_t* data, size_t size) {
  platform::UniqueFd fd(::memfd_create("movie", MFD_CLOEXEC));
  if (!fd.valid()) fuzz::fail("no file in memory");
  for (size_t done = 0; done < size;) {
    const ssize_t n = ::pwrite(fd.get(), data + done, size - done, static_cast<off_t>(done));
    if (n <= 0) fuzz::fail("the file in memory refused the input");
    done += static_cast<size_t>(n);
  }
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  const app::CancellationToken token;
  constexpr int64_t kLimit = 48;
  {
    auto reader = app::media::MovieReader::open(fileOf(data, size), "fuzzed movie");
    if (!reader.ok()) return 0;
    const auto& video = reader.value()->video();
    if (video && (video->width < 0 || video->height < 0 || video->quarterTurns < 0 || video->quarterTurns > 3))
      fuzz::fail("video facts out of their ranges");
    (void)reader.value()->duration();
    const auto counted = reader.value()->countPictures(kLimit, token);
    if (counted.ok() && (counted.value().pictures < 0 || counted.value().pictures > kLimit))
      fuzz::fail("a count past its limit");
  }
  auto reader = app::media::MovieReader::open(fileOf(data, size), "fuzzed movie");
  if (!reader.ok()) fuzz::fail("a movie opened once does not open again");
  const int64_t times[] = {0, 40, 1000, 3'600'000};
  constexpr int kSide = 64;
  const auto shown = reader.value()->shownPictures(times, kSide, token);
  if (!shown.ok()) return 0;
  if (shown.value().size() != std::size(times)) fuzz::fail("not one answer per time");
  for (const auto& picture : shown.value()) {
    if (!picture) continue;
    if (picture->width < 1 || picture->height < 1 || picture->width > kSide || picture->height > kSide)
      fuzz::fail("a shown picture outside its bound");
    if (picture->pixels.size() != static_cast<size_t>(picture->width) * static_cast<size_t>(picture->height) * 4)
      fuzz::fail("a shown picture's pixels do not match its size");
  }
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  // The movies FFmpeg made for the engine's tests: ProRes with sound and timecode, H.264, a
  // fragmented MP4, H.265; the larger ones cut short, as a damaged card leaves them.
  for (const char* name : {"prores_pcm_tc.mov", "prores_odd.mov", "h264_aac.mp4", "frag.mp4", "hevc.mov"})
    seeds.add_data_file(std::string("quicktime/") + name, 256 * 1024);
}
