// A frame's repairs as a fragment plan holds them, read from any text and then applied: what
// decodes is written in the application's form and reads back equal; the repaired grids of both
// roads keep every grid's size, and the repaired picture is refused or drawn at the base's size,
// whatever the cell, slice and shift numbers say. Small grids and pictures, so every run is quick.
#include <QImage>

#include <map>
#include <string>
#include <vector>

#include "app/base/core/documents.h"
#include "app/records/repair/scene_repair.h"
#include "fuzz/support/fuzz_target.h"

namespace {

app::FrameCells flat(int64_t columns, int64_t rows, uint8_t level) {
  app::FrameCells cells;
  cells.columns = columns;
  cells.rows = rows;
  cells.samples.assign(static_cast<size_t>(columns * rows * app::FrameCells::kCellBytes), level);
  return cells;
}

QImage picture(QRgb colour) {
  QImage out(48, 24, QImage::Format_RGB32);
  out.fill(colour);
  return out;
}

void checkGrids(const std::vector<app::FrameRepair>& repairs) {
  const std::vector<int64_t> indices{0, 1, 2, 3};
  const std::vector<app::FrameCells> cells{flat(4, 2, 10), flat(4, 2, 80), flat(4, 2, 160), flat(2, 2, 240)};
  const app::SliceGeometry geometry{48, 24, {0, 20, 48}, {0, 9, 24}};
  for (const auto& out : {app::SceneRepair::repaired(indices, cells, repairs),
                          app::SceneRepair::repaired(indices, cells, repairs, geometry)}) {
    if (out.size() != cells.size()) fuzz::fail("repaired grids of another count");
    for (size_t i = 0; i < out.size(); ++i)
      if (out[i].columns != cells[i].columns || out[i].rows != cells[i].rows ||
          out[i].samples.size() != cells[i].samples.size())
        fuzz::fail("a repaired grid of another size");
  }

  const QImage base = picture(0xff102030);
  const std::map<int64_t, QImage> sources{
      {0, picture(0xff405060)}, {1, picture(0xff708090)}, {2, QImage(8, 8, QImage::Format_RGB32)}};
  for (const auto& g : {std::optional<app::SliceGeometry>{}, std::optional<app::SliceGeometry>{geometry}}) {
    const auto drawn = app::SceneRepair::render(base, repairs, sources, 4, 2, g);
    if (drawn.ok() && drawn->size() != base.size()) fuzz::fail("a repaired picture of another size");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 16'384) return 0;
  const std::string_view text = fuzz::text_of(data, size);
  const auto decoded = app::readDocument<std::vector<app::FrameRepair>>(text);
  if (!decoded.ok()) return 0;
  const std::string written = app::documentText(decoded.value());
  const auto again = app::readDocument<std::vector<app::FrameRepair>>(written);
  if (!again.ok() || !(again.value() == decoded.value())) fuzz::fail("written repairs do not read back equal");
  if (app::documentText(again.value()) != written) fuzz::fail("repairs read back are written otherwise");
  checkGrids(decoded.value());
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  seeds.add("whole-and-cells.json", R"([{"frame":1,"source":0},{"cells":[0,5,7],"frame":1,"source":2}])");
  seeds.add("slices.json",
            R"([{"frame":2,"shift":[-3,7],"slices":[0,1,3],"source":1},{"frame":3,"slices":[2],"source":0}])");
  seeds.add("outside.json",
            R"([{"cells":[-1,8,9223372036854775807],"frame":1,"source":0,"shift":null},)"
            R"({"frame":0,"shift":[9223372036854775807,-9223372036854775808],"slices":[-2,4],"source":9}])");
}
