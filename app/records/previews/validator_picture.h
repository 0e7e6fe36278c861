// One picture the SDK frame validator wrote for a frame, read for the guided previews.
#pragma once

#include <QImage>

#include <cstdint>
#include <filesystem>

#include "common/result.h"

namespace app {

// The validator renders at most 960 pixels on the longer side: 960 × 960 × 3 pixel bytes and
// room for the header.
inline constexpr int64_t validatorPictureMaximumSide = 960;
inline constexpr uint64_t validatorPictureMaximumBytes = 960 * 960 * 3 + 1024;

// The picture at `file`, opened without following a final link and without blocking, judged on
// the open descriptor (a regular file of 1 … 2,765,824 bytes) before anything is read, decoded,
// and scaled so that its longer side is at most 960 pixels. A picture refused as such (a link, not
// a regular file, empty, too large, not a picture the reader accepts, wider or higher than 960
// pixels) fails with kind invalid_data, which the caller words as one; any other failure is the
// file system's (missing, unreadable), with the system's error. Blocking: not on the GUI thread.
common::Result<QImage> readValidatorPicture(const std::filesystem::path& file);

}  // namespace app
