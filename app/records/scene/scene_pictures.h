// Reading frame pictures back: the decoded pictures of a group folder ("frame-<n>.jpg") are read
// again to verify them, to measure them for scene ranges and to print them for scene labels.
// Only a regular file that is not a symbolic link and smaller than 4,000,000 bytes is read, through
// one descriptor for the check and the read (platform/document_file.h); only its first image is
// decoded, by its content whatever its name (JPEG, PNG, ...), and only up to 960 × 960 pixels.
//
// Every refusal and every failure to open or read is FragmentError::invalidAsset ("a preview is
// missing or changed"). Nothing is cached; any thread, many at once.
//
// The operations are free functions of the namespace SceneAnalysisIO, which scene preparation's
// other file operations join from their own headers.
#pragma once

#include <QImage>

#include <cstdint>
#include <string>

#include "app/records/fragments/fragment_catalog.h"
#include "app/records/repair/feature_print.h"
#include "common/result.h"

namespace app::SceneAnalysisIO {

inline constexpr uint64_t kMostPictureBytes = 3'999'999;
inline constexpr int kMostPictureSide = 960;

// The file's bytes: `path` alone, or `name` inside the folder open as `folderFd`.
common::Result<std::string, FragmentError> picture(const std::string& path);
common::Result<std::string, FragmentError> picture(int folderFd, const std::string& name);

// The file's first image at its own size, decoded from picture's bytes.
common::Result<QImage, FragmentError> image(const std::string& path);
common::Result<QImage, FragmentError> image(int folderFd, const std::string& name);
// The same from bytes already read.
common::Result<QImage, FragmentError> imageFromBytes(const std::string& bytes);

// The picture's feature print (feature_print.h).
common::Result<FeaturePrint, FragmentError> feature(const QImage& picture);

}  // namespace app::SceneAnalysisIO
