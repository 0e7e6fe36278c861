#include "app/work/previews/frame_samples.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "app/base/media/movie_reader.h"
#include "platform/unique_fd.h"

namespace app::FrameSamples {

namespace fs = std::filesystem;

namespace {

common::Error systemError(int errnum, const std::string& doing) { return common::Error::from_errno(errnum, doing); }

// The resolved form of `path`, every link followed.
common::Result<std::string> resolved(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return systemError(errno, "resolving " + path);
  std::string out(real);
  std::free(real);
  return out;
}

// The report's bytes: opened without following a link and without blocking, judged by the
// opened file's own size, refused unread when that is 0 or over the limit, and read no further
// than that size should the file grow meanwhile.
common::Result<std::string, LoadFailure> readReport(const std::string& path) {
  platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
  if (!fd.valid()) return systemError(errno, "opening " + path);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return systemError(errno, "reading " + path);
  if (!S_ISREG(st.st_mode)) return FragmentError::invalidAsset;
  if (st.st_size <= 0 || static_cast<uint64_t>(st.st_size) > maximumReportBytes) return FragmentError::invalidAsset;
  std::string bytes(static_cast<size_t>(st.st_size), '\0');
  size_t at = 0;
  while (at < bytes.size()) {
    const ssize_t n = ::read(fd.get(), bytes.data() + at, bytes.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return systemError(errno, "reading " + path);
    if (n == 0) break;
    at += static_cast<size_t>(n);
  }
  bytes.resize(at);
  return bytes;
}

}  // namespace

QString NothingToShow::description(const Localization& texts) const {
  return texts.text(DOVRIN_TEXT("Van deze opname kan Reelkeep vooraf geen beelden tonen."));
}

QString LoadFailure::description() const {
  if (const auto* nothing = std::get_if<NothingToShow>(&reason)) return nothing->description();
  if (const auto* failure = std::get_if<FragmentFailure>(&reason)) return failure->description();
  return localized("Geannuleerd");
}

common::Result<std::vector<QImage>, LoadFailure> load(const fs::path& artifact, double maximumDimension,
                                                      const CancellationToken& token) {
  // 1. Everything below is judged against the folder with its links resolved.
  const std::string root = TRY(resolved(artifact.string()));
  const std::string reportPath = root + "/" + std::string(reportName);

  // 2.–3. The report, bounded, then decoded.
  const std::string text = TRY(readReport(reportPath));
  auto decoded = Report::decode(text);
  if (!decoded.ok()) return std::move(decoded).error();
  const Report& report = decoded.value();

  // 4.–5. One sample that wrote nothing to the source and claims one to nine pictures.
  if (report.schemaVersion != 1) return FragmentError::invalidAsset;
  if (report.samples.empty()) return NothingToShow{};
  if (report.samples.size() > 1) return FragmentError::invalidAsset;
  const Report::Sample& sample = report.samples.front();
  if (sample.sourceWritesPerformed) return FragmentError::invalidAsset;
  if (sample.output.frameCount < 1 || sample.output.frameCount > maximumFrames) return FragmentError::invalidAsset;

  // 6. The movie's path without "." and "..", looked at without following a final link.
  const std::string movie = fs::path(sample.outputPath).lexically_normal().string();
  struct stat seen {};
  if (::lstat(movie.c_str(), &seen) != 0) return systemError(errno, "reading " + movie);

  // 7. Inside the folder, reached through no link, a regular file of the size the report gives.
  if (movie.size() <= root.size() + 1 || movie.compare(0, root.size() + 1, root + "/") != 0)
    return FragmentError::invalidAsset;
  auto real = resolved(movie);
  if (!real.ok() || real.value() != movie) return FragmentError::invalidAsset;
  if (!S_ISREG(seen.st_mode)) return FragmentError::invalidAsset;
  if (static_cast<uint64_t>(seen.st_size) != sample.output.sizeBytes) return FragmentError::invalidAsset;

  // 8. The very file that was checked is decoded: opened without following a link, and the same
  // file by its device and inode.
  platform::UniqueFd fd(::open(movie.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
  if (!fd.valid()) return systemError(errno, "opening " + movie);
  struct stat opened {};
  if (::fstat(fd.get(), &opened) != 0) return systemError(errno, "reading " + movie);
  if (opened.st_dev != seen.st_dev || opened.st_ino != seen.st_ino || opened.st_size != seen.st_size)
    return FragmentError::invalidAsset;
  if (token.cancelled()) return LoadFailure::cancelled();
  auto reader = media::MovieReader::open(std::move(fd), movie);
  // A file that is no movie here, or has no video, has nothing to show.
  if (!reader.ok()) return NothingToShow{};

  // 9. The picture shown at i + 0.5 s for each claimed picture, in order.
  std::vector<int64_t> times;
  for (int64_t i = 0; i < sample.output.frameCount; ++i) times.push_back(i * 1000 + 500);
  const double limit = std::clamp(maximumDimension, 1.0, double(INT_MAX));
  auto shown = reader.value()->shownPictures(times, static_cast<int>(limit), token);
  if (!shown.ok()) {
    if (shown.error().kind == common::ErrorKind::interrupted || token.cancelled()) return LoadFailure::cancelled();
    return std::move(shown).error();
  }
  std::vector<QImage> pictures;
  for (const std::optional<media::ShownPicture>& picture : shown.value()) {
    if (!picture) continue;
    QImage image(picture->width, picture->height, QImage::Format_RGB32);
    if (image.isNull()) continue;
    const size_t row = size_t(picture->width) * 4;
    for (int y = 0; y < picture->height; ++y)
      std::memcpy(image.scanLine(y), picture->pixels.data() + row * y, row);
    pictures.push_back(std::move(image));
  }

  // 10.
  if (pictures.empty()) return NothingToShow{};
  return pictures;
}

}  // namespace app::FrameSamples
