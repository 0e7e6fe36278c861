/*
 * Encodes pictures as JPEG and saves them. Both public savers share one path, from picture to
 * bytes in memory to file, and differ only in whether the caller gets a digest back.
 */
#include "app/scene_preparation/records/scene_stills.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>

#include "app/scene_preparation/records/scene_analysis_io.h"
#include "common/sha256.h"

namespace app::SceneAnalysisIO {

// A null picture, a failed encoding and empty output all give invalidAsset, so a successful result
// is not empty.
common::Result<std::string, FragmentFailure> jpegData(const QImage& picture) {
  if (picture.isNull()) return FragmentError::invalidAsset;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly)) return FragmentError::invalidAsset;
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(kJpegQuality);
  if (!writer.write(picture)) return FragmentError::invalidAsset;
  buffer.close();
  if (bytes.isEmpty()) return FragmentError::invalidAsset;
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

namespace {

// Returns the very bytes handed to the file, and only once saving has succeeded.
common::Result<std::string, FragmentFailure> write(const QImage& picture, const std::filesystem::path& file,
                                                   platform::FileSystem& fileSystem) {
  std::string bytes = TRY(jpegData(picture));
  TRY(saveProduced(
      file, [&bytes](const json::DocumentWriter::Sink& sink) { return sink(bytes); }, fileSystem));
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
  // The digest is taken from the bytes in memory, so the file need not be read back. Encoding the
  // picture a second time to get them would be wasted work.
  return common::sha256_hex(bytes);
}

}  // namespace app::SceneAnalysisIO
