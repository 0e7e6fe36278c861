/*
 * Reads a picture's bytes under one size rule and decodes them under a side limit, two steps that
 * callers can also take separately. The path forms hand on AT_FDCWD, so every read ends in the
 * folder form of picture, and image passes those bytes to imageFromBytes.
 */
#include "app/records/scene/scene_pictures.h"

#include <fcntl.h>

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <optional>

#include "app/base/core/png_chunks.h"
#include "platform/document_file.h"

namespace app::SceneAnalysisIO {
namespace {

constexpr platform::DocumentRules kPictureRules{"frame picture", kMostPictureBytes, false, {}};

bool withinSide(const QSize& size) {
  return size.width() <= kMostPictureSide && size.height() <= kMostPictureSide;
}

}  // namespace

common::Result<std::string, FragmentError> picture(const std::string& path) {
  return picture(AT_FDCWD, path);
}

common::Result<std::string, FragmentError> picture(int folderFd, const std::string& name) {
  auto bytes = platform::read_document_at(folderFd, name, kPictureRules);
  if (!bytes.ok()) return FragmentError::invalidAsset;
  return std::move(bytes).value();
}

common::Result<QImage, FragmentError> imageFromBytes(const std::string& bytes) {
  // fromRawData copies nothing, so `bytes` must outlive the decoding below.
  std::optional<QByteArray> data =
      boundedPngChunks(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())));
  if (!data) return FragmentError::invalidAsset;
  QBuffer buffer(&*data);
  if (!buffer.open(QIODevice::ReadOnly)) return FragmentError::invalidAsset;
  QImageReader reader(&buffer);
  // The picture keeps the orientation of its stored pixels, so the sides checked before and after
  // decoding are the same ones.
  reader.setAutoTransform(false);
  // Refuse an oversized picture from its header before any pixel memory is taken.
  const QSize stated = reader.size();
  // A format that states no size passes here and is held to the limit only after decoding, by the
  // second withinSide.
  if (stated.isValid() && !withinSide(stated)) return FragmentError::invalidAsset;
  QImage decoded;
  if (!reader.read(&decoded) || decoded.isNull() || !withinSide(decoded.size())) return FragmentError::invalidAsset;
  return decoded;
}

common::Result<QImage, FragmentError> image(const std::string& path) { return image(AT_FDCWD, path); }

common::Result<QImage, FragmentError> image(int folderFd, const std::string& name) {
  auto bytes = picture(folderFd, name);
  if (!bytes.ok()) return bytes.error();
  return imageFromBytes(bytes.value());
}

common::Result<FeaturePrint, FragmentError> feature(const QImage& picture) {
  return standardFeatureMeasure().print(picture);
}

}  // namespace app::SceneAnalysisIO
