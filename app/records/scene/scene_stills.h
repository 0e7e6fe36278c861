// Scene preparation's JPEG writers: a picture as JPEG bytes (jpegData), as a still file (jpeg)
// and as a kept frame picture whose digest is recorded (keep). Qt's JPEG writer, quality 85, the
// picture at its own size and in its own colours, one picture per file.
//
// Both file writers write atomically, as SceneAnalysisIO::save does (a temporary file beside
// the target, flushed, renamed over it, the folder flushed): a still is named by the published
// catalog and checked by its SHA-256, so an interrupted or failed write, or one cut short by a
// full disk, must leave the earlier file whole rather than a torn one in its place.
//
// Failures: a picture the writer cannot encode is FragmentError::invalidAsset; a file that
// cannot be written is the file system's error, passed on. Stateless; any thread, many at once.
#pragma once

#include <QImage>

#include <filesystem>
#include <string>

#include "app/records/fragments/fragment_catalog.h"
#include "common/result.h"
#include "platform/file_system.h"

namespace app::SceneAnalysisIO {

inline constexpr int kJpegQuality = 85;

// The picture as JPEG bytes.
common::Result<std::string, FragmentFailure> jpegData(const QImage& picture);

// Writes the picture as the JPEG file `file`, replacing what is there.
common::Result<void, FragmentFailure> jpeg(const QImage& picture, const std::filesystem::path& file,
                                           platform::FileSystem& fileSystem = platform::linux_file_system());

// Writes the picture as the JPEG file `file`, replacing what is there, and returns the SHA-256
// of exactly the bytes written, as 64 lower-case hexadecimal digits.
common::Result<std::string, FragmentFailure> keep(const QImage& picture, const std::filesystem::path& file,
                                                  platform::FileSystem& fileSystem = platform::linux_file_system());

// As `keep`, without flushing each file and its folder to the disk: for pictures written many at
// a time, which flushKept then makes durable together before a record naming them is saved. A
// picture a crash lost before that no longer matches its digest and is made again.
common::Result<std::string, FragmentFailure> keepUnflushed(
    const QImage& picture, const std::filesystem::path& file,
    platform::FileSystem& fileSystem = platform::linux_file_system());
// Writes out everything written to the file system that holds `folder` (syncfs).
common::Status flushKept(const std::filesystem::path& folder);

}  // namespace app::SceneAnalysisIO
