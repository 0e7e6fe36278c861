// One decoded frame sampled into a small grid of colour cells, the measure all picture analysis
// compares frames by. The picture is drawn stretched into a bitmap of 8 pixels per cell across
// and 4 down (picture_scaling.h); `samples` holds that bitmap's red, green and blue bytes, row by
// row from the top, each row left to right: columns × rows × 96 bytes, whatever the picture's size.
//
// Cells are numbered row by row: cell c lies in cell column c mod columns and cell row c ÷ columns
// and covers 8 × 4 pixels, 96 sample bytes. The three measures compare one cell of two grids of
// the same size (the callers' guarantee; the sizes are taken from the grid measured on), read only
// that cell's bytes (and, for barDifference, the neighbourhood within reach) and allocate nothing.
// A grid is a plain value, never changed once made; any thread may measure it.
#pragma once

#include <QImage>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/records/fragments/fragment_catalog.h"
#include "common/result.h"

namespace app {

struct FrameCells {
  static constexpr int64_t kMostColumns = 64;
  static constexpr int64_t kMostRows = 256;
  static constexpr int64_t kCellWidth = 8;   // pixels
  static constexpr int64_t kCellHeight = 4;  // pixels
  static constexpr int64_t kCellBytes = kCellWidth * kCellHeight * 3;

  int64_t columns = 0;           // 1 … 64
  int64_t rows = 0;              // 1 … 256
  std::vector<uint8_t> samples;  // columns × rows × 96 bytes

  // The picture sampled into columns × rows cells. FragmentError::invalidAsset when columns is
  // not 1 … 64, rows not 1 … 256, the picture is empty (a side of 0) or the bitmap cannot be made.
  static common::Result<FrameCells, FragmentError> sample(const QImage& picture, int64_t columns, int64_t rows);

  // 1 … 64 columns, 1 … 256 rows and exactly columns × rows × 96 sample bytes: what sample makes.
  // Grids built otherwise are checked with it before they are measured.
  bool isValid() const {
    return columns >= 1 && columns <= kMostColumns && rows >= 1 && rows <= kMostRows &&
           samples.size() == static_cast<size_t>(columns * rows * kCellBytes);
  }
  int64_t cellCount() const { return columns * rows; }

  // The worst of the cell's four pixel rows: the largest sum of |this − other| over a row's 24
  // bytes, ÷ 24. 0 … 255.
  float difference(const FrameCells& other, int64_t cell) const;
  // The sum of |this − other| over the cell's 96 bytes, ÷ 96. 0 … 255.
  float meanDifference(const FrameCells& other, int64_t cell) const;
  // Each pixel row of the cell matched against the rows of `other` within verticalShift (absent:
  // shift) above and below, each shifted sideways by up to `shift` pixels: per row and offset the
  // second-smallest of the eight pixels' summed channel distances, the smallest over the
  // offsets, and of the four rows the largest, ÷ 3. Sideways offsets past the picture read its
  // edge column; vertical ones past it are skipped. 0 … 255; moving content scores low.
  float barDifference(const FrameCells& other, int64_t cell, int64_t shift,
                      std::optional<int64_t> verticalShift = std::nullopt) const;

  bool operator==(const FrameCells&) const = default;

 private:
  // Per pixel row of the cell, the sum of |this − other| over its 24 bytes.
  std::array<int64_t, kCellHeight> rowSums(const FrameCells& other, int64_t cell) const;
};

}  // namespace app
