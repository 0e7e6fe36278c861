// The watermarked preview movie of a found recording: a slideshow of its preview pictures (at
// most nine, 15 frames of 1/30 s each) in which every frame carries a drifting, tiled
// "REELKEEP" watermark, a badge, a caption and a "3 / 9" counter, so nobody takes it for the
// recording. One movie per key under the movies folder ("preview-movies-v1" in the workspace):
// root/<key>/preview.mp4 and its receipt movie.json, written in a private ".movie-<UUID>" folder
// and published by one exclusive rename, found again only while folder, receipt and movie check
// out. Blocking: create on a worker; load hashes up to 8 MiB.
#pragma once

#include <QImage>
#include <QPointF>
#include <QString>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/base/core/task_token.h"
#include "app/records/previews/preview_write_error.h"
#include "common/result.h"
#include "platform/file_system.h"

namespace app {

struct PreviewMovie {
  static constexpr int frameWidth = 960;
  static constexpr int frameHeight = 540;
  static constexpr int frameRate = 30;
  static constexpr int framesPerPicture = 15;
  static constexpr int64_t bitRate = 900'000;
  static constexpr uint64_t movieLimit = 8'388'608;
  static constexpr uint64_t receiptLimit = 4'096;

  // "movie.json": written compact with its members in this order; read with every member
  // required, others ignored.
  struct Receipt {
    int64_t schemaVersion = 2;
    std::string key;
    int64_t sampleCount = 0;
    std::string sha256;
    std::string kind = "sample_slideshow";
    std::string watermark = "REELKEEP";
    std::string watermarkLayout = "moving_tiled";
    std::string text() const;
    // The receipt `text` holds when it is one JSON object with every member of its type.
    static std::optional<Receipt> parse(std::string_view text);
  };

  // Finds the movie stored under `key`, or writes it from `images` (1 to 9 pictures of 1 to 960
  // pixels each way) with `caption` in every frame; the path of root/key/preview.mp4. Bad input
  // fails with invalidFileName before anything is touched; the token is looked at before the
  // movie is started, before every frame and once it is finished. When another write published
  // the key meanwhile its valid movie is returned; an invalid one is replaced. The movies folder
  // is trimmed after a new movie is published.
  static PreviewWriteResult<std::filesystem::path> create(const std::vector<QImage>& images,
                                                          const std::filesystem::path& root, std::string_view key,
                                                          const QString& caption, const CancellationToken& token);
  // The same with the file-system calls of publishing taken from `fs` (tests act between them).
  static PreviewWriteResult<std::filesystem::path> create(const std::vector<QImage>& images,
                                                          const std::filesystem::path& root, std::string_view key,
                                                          const QString& caption, const CancellationToken& token,
                                                          platform::FileSystem& fs);

  // The stored movie of `key` when its folder, receipt and digest check out; none for every
  // defect. Fails only when a movie that passes every other check cannot be read for hashing.
  static common::Result<std::optional<std::filesystem::path>> load(const std::filesystem::path& root,
                                                                  std::string_view key);

  // The frame of picture `index` of `count` at `time` seconds from the start: 960 x 540 RGB32.
  static PreviewWriteResult<QImage> render(const QImage& picture, const QString& caption, int index, int count,
                                           double time);

  // Where the 99 watermark copies of `time` start their baselines, in the frame turned 18 degrees
  // clockwise about its centre, y growing upwards: rows from the bottom, columns from the left.
  static std::array<QPointF, 99> watermarkOrigins(double time);

  // A regular file, not a link, of 1 ... maximum bytes, in a folder that is not a link.
  static bool regular(const std::filesystem::path& file, uint64_t maximum);
  // Exactly 64 characters of 0-9 and a-f.
  static bool validKey(std::string_view key);
};

}  // namespace app
