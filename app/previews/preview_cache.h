// The preview cache: sets of up to nine small pictures of a found recording kept on disk, so a
// preview made once can be shown again without another extraction, rebuild and decode. One
// folder per entry under the cache root ("preview-cache-v1" in the workspace), named by a
// 64-digit key, holding "sample-<i>.png" and a "manifest.json" that binds them by SHA-256.
// Loading trusts nothing on disk: names, links, sizes, digests and picture sizes are all
// checked, and anything unexpected makes the entry count as absent. Blocking: on a worker.
#pragma once

#include <QImage>
#include <QString>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace app {

struct PreviewCache {
  static constexpr uint64_t manifestLimit = 16'384;     // a manifest is smaller
  static constexpr uint64_t pictureLimit = 8'388'608;   // a picture file is at most this
  static constexpr int pictureSideLimit = 960;
  static constexpr size_t maximumPictures = 9;

  // The SHA-256 of the text's UTF-8 bytes as 64 lower-case hexadecimal digits.
  static std::string key(const QString& text);
  // Exactly 64 characters of 0-9 and a-f.
  static bool validKey(std::string_view key);

  // The entry's pictures in order; nothing when the key is not valid or the entry is missing
  // or not trustworthy. Fails only when a listed picture file's attributes or bytes cannot be
  // read (a missing one included).
  static common::Result<std::optional<std::vector<QImage>>> load(const std::filesystem::path& root,
                                                                 std::string_view key);
};

}  // namespace app
