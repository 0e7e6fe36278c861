/*
 * Turns a QImage into JPEG bytes in memory, passes them to saveProduced and, where the caller
 * wants a digest, hashes that same string without reading the file back. The public writers share
 * one helper and differ in whether they return a digest and whether the file is flushed as it is
 * saved. Pictures written unflushed depend on a later flushKept on their folder. No state is held
 * between calls.
 */
#include "app/records/scene/scene_stills.h"

#include <fcntl.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>

#include <cerrno>

#include "app/records/scene/scene_analysis_io.h"
#include "common/sha256.h"

namespace app::SceneAnalysisIO {

common::Result<std::string, FragmentFailure> jpegData(const QImage& picture) {
  if (picture.isNull()) return FragmentError::invalidAsset;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly)) return FragmentError::invalidAsset;
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(kJpegQuality);
  if (!writer.write(picture)) return FragmentError::invalidAsset;
  buffer.close();
  // A writer that reports success but leaves no bytes counts as a failure too, so an empty still
  // is never saved.
  if (bytes.isEmpty()) return FragmentError::invalidAsset;
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

namespace {

// Encoding comes first and TRY returns on failure, so a picture that cannot be encoded leaves the
// target file untouched.
common::Result<std::string, FragmentFailure> write(const QImage& picture, const std::filesystem::path& file,
                                                   platform::FileSystem& fileSystem, bool flush = true) {
  std::string bytes = TRY(jpegData(picture));
  // The sink takes the whole JPEG in one call, and its result goes back to saveProduced.
  TRY(saveProduced(
      file, [&bytes](const json::DocumentWriter::Sink& sink) { return sink(bytes); }, fileSystem, flush));
  return bytes;
}

}  // namespace

common::Result<void, FragmentFailure> jpeg(const QImage& picture, const std::filesystem::path& file,
                                           platform::FileSystem& fileSystem) {
  TRY(write(picture, file, fileSystem));
  return {};
}

common::Result<std::string, FragmentFailure> keep(const QImage& picture, const std::filesystem::path& file,
                                                  platform::FileSystem& fileSystem) {
  const std::string bytes = TRY(write(picture, file, fileSystem));
  return common::sha256_hex(bytes);
}

common::Result<std::string, FragmentFailure> keepUnflushed(const QImage& picture, const std::filesystem::path& file,
                                                           platform::FileSystem& fileSystem) {
  const std::string bytes = TRY(write(picture, file, fileSystem, false));
  return common::sha256_hex(bytes);
}

common::Status flushKept(const std::filesystem::path& folder) {
  // The folder is opened only to give syncfs a descriptor on the right file system; O_DIRECTORY
  // makes a path that is no folder fail here.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return common::Error::from_errno(errno).context("cannot write out the pictures in " + folder.string());
  const int synced = ::syncfs(fd);
  // Copied before close, which may overwrite errno; it is used only when syncfs failed.
  const int error = errno;
  ::close(fd);
  if (synced != 0) return common::Error::from_errno(error).context("cannot write out the pictures in " + folder.string());
  return common::ok();
}

}  // namespace app::SceneAnalysisIO
