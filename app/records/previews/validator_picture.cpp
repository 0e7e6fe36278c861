#include "app/records/previews/validator_picture.h"

#include <cerrno>
#include <span>
#include <string>

#include "app/records/previews/ppm_image.h"
#include "platform/document_file.h"

namespace app {

namespace {

common::Error refused(const std::filesystem::path& file, const std::string& why) {
  return common::Error("validator picture " + file.string() + " " + why, common::ErrorKind::invalid_data);
}

}  // namespace

common::Result<QImage> readValidatorPicture(const std::filesystem::path& file) {
  const platform::DocumentRules rules{.role = "validator picture", .maximum_bytes = validatorPictureMaximumBytes};
  auto bytes = platform::read_document(file.string(), rules);
  if (!bytes.ok()) {
    common::Error error = bytes.error();
    // A final link is refused by the open itself; a file that is not regular or too large is
    // refused after it without a system error. Both are the picture's fault, not the disk's.
    if (error.os_error == ELOOP || error.os_error == 0) error.kind = common::ErrorKind::invalid_data;
    return error;
  }
  if (bytes->empty()) return refused(file, "is empty");
  const auto picture =
      PPMImage::decode(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()));
  if (!picture) return refused(file, "is not a picture this reader accepts");
  if (picture->width() > validatorPictureMaximumSide || picture->height() > validatorPictureMaximumSide) {
    return refused(file, "is larger than " + std::to_string(validatorPictureMaximumSide) + " pixels on a side");
  }
  return PPMImage::thumbnail(*picture, validatorPictureMaximumSide);
}

}  // namespace app
