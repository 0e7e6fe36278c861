// The engine's slice damage map ("slice_damage" of the synthesis report) as the application
// decodes it, and the slice grid fitted from its layout. The same bytes read whole and in
// three-byte pieces give the same map or the same failure; a decoded map written in the
// application's own form reads back equal; any layout, fitted to a few picture sizes, gives no
// grid or a valid one, quickly, whose overlaps, neighbours, rectangles and areas stay in bounds.
#include <set>
#include <string>
#include <utility>

#include "app/base/core/documents.h"
#include "app/records/repair/slice_geometry.h"
#include "fuzz/support/fuzz_target.h"

namespace {

void checkGeometry(const app::SliceDamageMap& map) {
  for (const auto& [width, height] : {std::pair<int64_t, int64_t>{map.layout.rawWidth, map.layout.rawHeight},
                                      {map.layout.rawWidth - 4, map.layout.rawHeight - 4}, {960, 540}}) {
    const auto geometry = app::SliceGeometry::fit(map.layout, width, height);
    if (!geometry) continue;
    if (!geometry->isValid()) fuzz::fail("a fitted grid that is not valid");
    const int64_t slices = geometry->columns() * geometry->rows();
    std::set<int64_t> all;
    for (int64_t s = 0; s < slices; ++s) {
      all.insert(s);
      for (const int64_t n : geometry->neighbours(s))
        if (n < 0 || n >= slices) fuzz::fail("a neighbour outside the grid");
      const QRectF r = geometry->rect(s, 480, 270);
      if (r.left() < 0 || r.right() > 480 || r.top() < 0 || r.bottom() > 270 || r.width() <= 0 || r.height() <= 0)
        fuzz::fail("a slice rectangle outside its target");
    }
    for (const auto& cell : geometry->overlaps(8, 4))
      for (const int64_t s : cell)
        if (s < 0 || s >= slices) fuzz::fail("an overlap outside the grid");
    const double area = geometry->area(all);
    if (area < 0.999999 || area > 1.000001) fuzz::fail("the slices do not cover the picture");
    for (const auto& frame : map.frames)
      if (frame)
        for (const int64_t s : app::rowMajorSlices(frame->damagedSlices, map.layout.sliceColumns, map.layout.sliceRows))
          if (s < 0 || s >= slices) fuzz::fail("a converted slice outside the grid");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::text_of(data, size);
  const auto whole = app::decodeEngineDocument<app::SliceDamageMap>(text);
  json::TextByteSource pieces(text, 3);
  const auto cut = app::decodeEngineDocument<app::SliceDamageMap>(pieces);
  if (whole.ok() != cut.ok()) fuzz::fail("the decoder depends on how the bytes come");
  if (!whole.ok()) {
    if (whole.error().text() != cut.error().text()) fuzz::fail("two failures for one text");
    return 0;
  }
  if (!(*whole == *cut)) fuzz::fail("two maps for one text");
  const auto again = app::readDocument<app::SliceDamageMap>(app::documentText(*whole));
  if (!again.ok() || !(*again == *whole)) fuzz::fail("a written map does not read back equal");
  checkGeometry(*whole);
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  seeds.add("worked.json",
            R"({"schema_version":4,"layout":{"raw_width":100,"raw_height":60,"slice_columns":2,"slice_rows":4,)"
            R"("slice_height":16,"slice_widths":[48,52]},"frames":[{"damaged_slices":[5,0],"zeroed_bytes":4096},)"
            R"(null]})");
  seeds.add("braw-4k.json",
            R"({"schema_version":4,"layout":{"raw_width":4096,"raw_height":2160,"slice_columns":8,"slice_rows":34,)"
            R"("slice_height":64,"slice_widths":[512,512,512,512,512,512,512,512]},"frames":[]})");
}
