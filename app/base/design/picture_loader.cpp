#include "app/base/design/picture_loader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QMetaObject>

#include "app/base/core/png_chunks.h"

namespace app {

namespace {

// The widest or tallest picture file the loader decodes; anything larger stays a placeholder.
constexpr int kLargestSide = 16'384;

std::optional<PictureLoader::Stamp> systemStamp(const QString& file) {
  struct stat status {};
  const QByteArray path = QFile::encodeName(file);
  if (::lstat(path.constData(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return PictureLoader::Stamp{static_cast<int64_t>(status.st_size),
                              static_cast<int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec};
}

// The largest picture file the loader reads; the pictures it shows are the application's own
// small frames and posters, so anything larger stays a placeholder.
constexpr int64_t kLargestFile = 64 * 1024 * 1024;

// The file's bytes, opened without following a link or blocking on a FIFO and judged by the
// open descriptor: a regular file of at most kLargestFile. Nothing otherwise.
std::optional<QByteArray> fileBytes(const QString& file) {
  const QByteArray path = QFile::encodeName(file);
  const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  QByteArray bytes;
  struct stat status {};
  bool whole = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= kLargestFile;
  if (whole) {
    bytes.resize(static_cast<qsizetype>(status.st_size));
    qsizetype done = 0;
    while (done < bytes.size()) {
      const ssize_t got = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      done += got;
    }
    bytes.truncate(done);
  }
  ::close(fd);
  if (!whole) return std::nullopt;
  return bytes;
}

PictureLoader::Read systemRead(const QString& file, QSize fit) {
  PictureLoader::Read out;
  out.stamp = systemStamp(file);
  if (!out.stamp) return out;
  const std::optional<QByteArray> bytes = fileBytes(file);
  if (!bytes) return out;
  const std::optional<QByteArray> bounded = boundedPngChunks(*bytes);
  if (!bounded) return out;
  QBuffer buffer;
  buffer.setData(*bounded);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAutoTransform(false);
  const QSize size = reader.size();
  if (!size.isValid() || size.width() > kLargestSide || size.height() > kLargestSide) return out;
  // Decoded straight at the size drawn: a JPEG decoder scales while it decodes.
  const QSize scaled = size.scaled(fit, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
  if (scaled.width() < size.width()) reader.setScaledSize(scaled);
  out.picture = reader.read();
  return out;
}

}  // namespace

PictureLoader::PictureLoader(QObject* parent) : PictureLoader(systemRead, systemStamp, parent) {}

PictureLoader::PictureLoader(Reader reader, Stamper stamper, QObject* parent)
    : QObject(parent), reader_(std::move(reader)), stamper_(std::move(stamper)), pool_(std::make_shared<QThreadPool>()) {
  pool_->setMaxThreadCount(2);
}

PictureLoader::~PictureLoader() {
  *alive_ = false;
  pool_->clear();
  pool_->waitForDone();
}

PictureLoader& PictureLoader::shared() {
  // Lives as long as the process: views ask it until the last window is gone.
  static PictureLoader* loader = new PictureLoader();
  return *loader;
}

QImage PictureLoader::picture(const QString& file, QSize fit) {
  const Request request{file, fit.width(), fit.height()};
  const auto found = entries_.find(request);
  if (found != entries_.end()) {
    Entry& entry = found->second;
    uses_.splice(uses_.begin(), uses_, entry.use);
    const auto now = std::chrono::steady_clock::now();
    if (now - entry.checked >= recheckInterval && !checking_.count(request)) {
      entry.checked = now;
      checking_.insert(request);
      pool_->start([this, request, stamper = stamper_, alive = alive_] {
        std::optional<Stamp> stamp = stamper(std::get<0>(request));
        if (!*alive) return;
        QMetaObject::invokeMethod(this, [this, request, stamp] { rechecked(request, stamp); }, Qt::QueuedConnection);
      });
    }
    return entry.picture;
  }
  if (loading_.insert(request).second) {
    pool_->start([this, request, fit, reader = reader_, alive = alive_] {
      Read read = reader(std::get<0>(request), fit);
      if (!*alive) return;
      QMetaObject::invokeMethod(
          this, [this, request, read = std::move(read)] { landed(request, read); }, Qt::QueuedConnection);
    });
  }
  return {};
}

bool PictureLoader::unreadable(const QString& file, QSize fit) const {
  const auto found = entries_.find(Request{file, fit.width(), fit.height()});
  return found != entries_.end() && found->second.picture.isNull();
}

void PictureLoader::waitForWorkers() { pool_->waitForDone(); }

void PictureLoader::landed(const Request& request, const Read& read) {
  loading_.erase(request);
  const auto old = entries_.find(request);
  if (old != entries_.end()) {
    bytes_ -= old->second.picture.sizeInBytes();
    uses_.erase(old->second.use);
    entries_.erase(old);
  }
  Entry entry;
  entry.stamp = read.stamp.value_or(Stamp{-1, -1});
  entry.picture = read.stamp ? read.picture : QImage();
  entry.checked = std::chrono::steady_clock::now();
  uses_.push_front(request);
  entry.use = uses_.begin();
  bytes_ += entry.picture.sizeInBytes();
  entries_.emplace(request, std::move(entry));
  evict();
  emit ready(std::get<0>(request));
}

void PictureLoader::rechecked(const Request& request, std::optional<Stamp> stamp) {
  checking_.erase(request);
  const auto found = entries_.find(request);
  if (found == entries_.end()) return;
  if (stamp.value_or(Stamp{-1, -1}) == found->second.stamp) return;
  bytes_ -= found->second.picture.sizeInBytes();
  uses_.erase(found->second.use);
  entries_.erase(found);
  emit ready(std::get<0>(request));
}

void PictureLoader::evict() {
  // The newest entry stays even when it alone is above the limit: the view asking shows it.
  while (bytes_ > cacheBytes && uses_.size() > 1) {
    const Request oldest = uses_.back();
    uses_.pop_back();
    const auto found = entries_.find(oldest);
    bytes_ -= found->second.picture.sizeInBytes();
    entries_.erase(found);
  }
}

}  // namespace app
