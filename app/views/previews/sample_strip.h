// The overview sample pictures of one recording group as a row of tiles, so that the user can
// recognise a found recording before its scenes are prepared: min(frames, 9) tiles of 16:9,
// 6 pixels apart with rounded corners of 6; a tile shows its picture whole on black, or a
// placeholder (the text colour at 7 % opacity) while there is no picture for it, while it loads
// and when it cannot be read. The whole row is named for assistive technology by how many
// pictures the record lists ("Nog geen voorbeeldbeelden", "%@ voorbeeldbeeld van opname %@",
// "%@ voorbeeldbeelden van opname %@"); a listed picture missing on disk still counts.
//
// A painter, not a widget: the findings list's delegate makes one for a row when it paints it.
// It only displays: pictures come from the application's picture loader, which reads and scales
// them on its workers, so painting opens no file. SampleStripView shows one for screenshots.
//
// GUI thread only.
#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "app/base/core/localization.h"
#include "app/base/design/picture_loader.h"
#include "app/records/scene/recording_samples.h"

class QPainter;

namespace app {

class SampleStrip {
 public:
  static constexpr int maximumTiles = 9;
  static constexpr int spacing = 6;
  static constexpr double cornerRadius = 6;
  static constexpr double placeholderOpacity = 0.07;

  // `pictures`: the record's picture files (RecordingSamples::urls) when both the record and
  // the scan's Fragments folder are known, else none.
  SampleStrip(int64_t frameCount, int64_t groupId, std::vector<std::filesystem::path> pictures,
              PictureLoader& loader = PictureLoader::shared());
  // The strip of a group with its record (if any) under the scan's Fragments folder (if known).
  static SampleStrip of(int64_t frameCount, int64_t groupId, const std::optional<RecordingSamples>& samples,
                        const std::optional<std::filesystem::path>& root,
                        PictureLoader& loader = PictureLoader::shared());

  int tileCount() const;
  // The tiles inside `rect`: each slot shares the width, the 16:9 tile fitted into it and
  // centred; in reading order, mirrored for a right-to-left language.
  std::vector<QRect> tiles(const QRect& rect, Qt::LayoutDirection direction = Qt::LeftToRight) const;
  // The height of the tiles at `width`.
  int height(int width) const;
  QString accessibleName(const Localization& texts = Localization::shared()) const;
  void paint(QPainter& painter, const QRect& rect, Qt::LayoutDirection direction = Qt::LeftToRight) const;

 private:
  int64_t frameCount_;
  int64_t groupId_;
  std::vector<std::filesystem::path> pictures_;
  PictureLoader* loader_;
};

// One strip on its own, for screenshots and tests; repaints as its pictures arrive.
class SampleStripView final : public QWidget {
 public:
  explicit SampleStripView(PictureLoader& loader = PictureLoader::shared(),
                           const Localization& texts = Localization::shared(), QWidget* parent = nullptr);
  void setGroup(int64_t frameCount, int64_t groupId, std::optional<RecordingSamples> samples,
                std::optional<std::filesystem::path> root);
  SampleStrip strip() const;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  PictureLoader& loader_;
  const Localization& texts_;
  int64_t frameCount_ = 0;
  int64_t groupId_ = 0;
  std::optional<RecordingSamples> samples_;
  std::optional<std::filesystem::path> root_;
};

}  // namespace app
