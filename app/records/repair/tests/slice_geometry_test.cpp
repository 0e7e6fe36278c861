// The slice grid over a decoded picture: fitted from the coded layout (refusing what does not
// describe a raster before anything is built), its checks, overlaps, neighbours, rectangles and
// areas; the engine's column-major slice numbers; and the slice damage map as the engine writes
// it and as the application stores its layout.
#include "app/records/repair/slice_geometry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>

#include "app/base/core/documents.h"

namespace app {
namespace {
namespace slice_geometry_cases {

// The largest int64 pushes sums, products and differences past the type's range, where the code
// under test must give no geometry or no slices.
constexpr int64_t kBig = std::numeric_limits<int64_t>::max();

// In order: raw width and height, slice columns and rows, slice height, slice widths. The widths
// add up to the raw width exactly (48 + 52 = 100), while the rows may overshoot the raw height (4
// × 16 = 64 over 60).
SliceDamageMap::Layout workedLayout() { return {100, 60, 2, 4, 16, {48, 52}}; }

TEST(SliceGeometryTest, TheWorkedExampleCentresTheCodedRasterOnThePicture) {
  const auto geometry = SliceGeometry::fit(workedLayout(), 96, 56);
  ASSERT_TRUE(geometry);
  // The raster is 4 pixels wider than the picture, so 2 fall off each side: the raw edge 48 lands
  // on 46, and the last edge, 100 − 2 = 98, is cut to 96.
  EXPECT_EQ(geometry->columnEdges, (std::vector<int64_t>{0, 46, 96}));
  // The vertical margin is also (60 − 56) ÷ 2 = 2: raw edges 16, 32 and 48 become 14, 30 and 46,
  // and 64 − 2 = 62 is cut to the picture's height of 56.
  EXPECT_EQ(geometry->rowEdges, (std::vector<int64_t>{0, 14, 30, 46, 56}));
  EXPECT_EQ(geometry->width, 96);
  EXPECT_EQ(geometry->height, 56);
}

TEST(SliceGeometryTest, LayoutsThatDoNotDescribeTheRasterGiveNoGeometryQuickly) {
  using Layout = SliceDamageMap::Layout;
  struct Case {
    const char* what;
    Layout layout;
    int64_t width, height;
  };
  // Most rows change one thing in the worked layout, so each reaches its own check. Some would
  // pass a careless one: 60 − 10 + 50 is still 100, and kBig + kBig + 102 wrapped to 64 bits is
  // also 100. The widths 2, 46, 52 add up too, but the first column ends at 2 − 2 = 0 and would
  // have no width left.
  const Case cases[] = {
      {"widths short of rawWidth", {100, 60, 2, 4, 16, {48, 50}}, 96, 56},
      {"fewer widths than columns", {100, 60, 3, 4, 16, {48, 52}}, 96, 56},
      {"slice height 0", {100, 60, 2, 4, 0, {48, 52}}, 96, 56},
      {"rows short of rawHeight", {100, 60, 2, 3, 16, {48, 52}}, 96, 56},
      {"picture wider than the raster", {100, 60, 2, 4, 16, {48, 52}}, 101, 56},
      {"picture taller than the raster", {100, 60, 2, 4, 16, {48, 52}}, 96, 61},
      {"a column wholly in the left margin", {100, 60, 3, 4, 16, {2, 46, 52}}, 96, 56},
      {"2^40 slice rows of height 1", {100, 60, 2, int64_t{1} << 40, 1, {48, 52}}, 96, 56},
      {"65 columns", {65, 60, 65, 4, 16, std::vector<int64_t>(65, 1)}, 60, 56},
      {"257 rows", {100, 257, 2, 257, 1, {48, 52}}, 96, 256},
      {"0 columns, no widths", {0, 60, 0, 4, 16, {}}, 1, 56},
      {"a negative width", {100, 60, 3, 4, 16, {60, -10, 50}}, 96, 56},
      {"widths past int64", {100, 60, 3, 4, 16, {kBig, kBig, 102}}, 96, 56},
      {"rows times height past int64", {100, 60, 2, 256, kBig / 100, {48, 52}}, 96, 56},
      {"a negative picture", {100, 60, 2, 4, 16, {48, 52}}, -kBig, 56},
  };
  for (const Case& c : cases) {
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(SliceGeometry::fit(c.layout, c.width, c.height)) << c.what;
    // The time limit matters for the 2^40 rows: they do cover the raw height, so only a bound
    // checked before the edges are built keeps the call from looping or allocating for that many.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(50)) << c.what;
  }
}

TEST(SliceGeometryTest, ValidityBoundsTheGridAndItsEdges) {
  // Evenly spread edges from 0 to `side`, count + 1 of them. They rise strictly as long as `side`
  // is at least `count`, so in the cases built with them only the grid's count or the picture's
  // size can decide the result.
  const auto edges = [](int64_t count, int64_t side) {
    std::vector<int64_t> out;
    for (int64_t i = 0; i <= count; ++i) out.push_back(i * side / count);
    return out;
  };
  struct Case {
    const char* what;
    SliceGeometry geometry;
    bool valid;
  };
  // The limits are inclusive and tested from both sides: 64 columns, 256 rows and 16384 pixels
  // pass, one more of each fails. The remaining cases break the edge rules: start at 0, end at the
  // picture's side, rise strictly, hold at least two.
  const Case cases[] = {
      {"64 columns, 256 rows", {1024, 1024, edges(64, 1024), edges(256, 1024)}, true},
      {"65 columns", {1024, 1024, edges(65, 1024), edges(4, 1024)}, false},
      {"257 rows", {1024, 1024, edges(4, 1024), edges(257, 1024)}, false},
      {"16384 a side", {16384, 16384, edges(2, 16384), edges(2, 16384)}, true},
      {"16385 wide", {16385, 100, edges(2, 16385), edges(2, 100)}, false},
      {"first edge 1", {100, 100, {1, 50, 100}, {0, 100}}, false},
      {"last edge one short", {100, 100, {0, 50, 100}, {0, 99}}, false},
      {"two equal edges", {100, 100, {0, 50, 50, 100}, {0, 100}}, false},
      {"one edge only", {100, 100, {0}, {0, 100}}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.geometry.isValid(), c.valid) << c.what;
}

TEST(SliceGeometryTest, OverlapsNeighboursRectanglesAndAreas) {
  const SliceGeometry geometry = *SliceGeometry::fit(workedLayout(), 96, 56);  // 2 columns, 4 rows
  // Detection rows of 14 pixels: the first ends on the row edge 14 and lists only row 0; the third
  // (28 … 42) straddles the edge 30, upper row first. Detection columns of 48 straddle the edge 46.
  const auto overlaps = geometry.overlaps(2, 4);
  // One list per detection cell, row by row: with 2 columns, entry 4 is the first cell of the
  // third row. That cell straddles a column edge and a row edge, hence four slices.
  ASSERT_EQ(overlaps.size(), 8u);
  EXPECT_EQ(overlaps[0], (std::vector<int64_t>{0, 1}));
  EXPECT_EQ(overlaps[1], (std::vector<int64_t>{1}));
  EXPECT_EQ(overlaps[4], (std::vector<int64_t>{2, 3, 4, 5}));
  // A detection grid without columns gives an empty result, with no division by zero on the way.
  EXPECT_TRUE(geometry.overlaps(0, 4).empty());

  EXPECT_EQ(geometry.neighbours(0), (std::vector<int64_t>{1, 2}));
  // The order is part of the result: neighbours in the same row come first, then the one above,
  // then the one below. Slice 3 is row 1, column 1, so 2 is to its left, 1 above and 5 below.
  EXPECT_EQ(geometry.neighbours(3), (std::vector<int64_t>{2, 1, 5}));
  EXPECT_EQ(geometry.neighbours(7), (std::vector<int64_t>{6, 5}));
  const SliceGeometry oneColumn{10, 30, {0, 10}, {0, 10, 20, 30}};
  EXPECT_EQ(oneColumn.neighbours(0), (std::vector<int64_t>{1}));
  EXPECT_EQ(oneColumn.neighbours(1), (std::vector<int64_t>{0, 2}));
  // Slices are numbered 0 to 7 here, so 8 is the first number outside the grid.
  EXPECT_TRUE(geometry.neighbours(8).empty());

  EXPECT_EQ(geometry.rect(3, 192, 112), QRectF(92, 28, 100, 32)) << "twice the size doubles every edge";
  // 100 / 96 and 57 / 56: slice 3 spans 46 … 96 by 14 … 30, scaled 47.9 … 100 by 14.25 … 30.5.
  EXPECT_EQ(geometry.rect(3, 100, 57), QRectF(47, 14, 53, 17));
  // Slice 7 starts at 46 × 57 ÷ 56 = 46.8, rounded down to 46, and ends on the target's last row,
  // 57: a height of 11. Near edges round down and far edges up, so a scaled slice is covered
  // entirely.
  EXPECT_EQ(geometry.rect(7, 100, 57), QRectF(47, 46, 53, 11)) << "kept inside the target";

  EXPECT_EQ(geometry.area({0, 1, 2, 3, 4, 5, 6, 7}), 1.0);
  EXPECT_EQ(geometry.area({}), 0.0);
  // Areas are fractions of the picture. Only slice 0 counts here, 46 × 14 of 96 × 56 pixels, about
  // 0.12.
  EXPECT_DOUBLE_EQ(geometry.area({0, 9, -1}), 46.0 * 14.0 / (96.0 * 56.0)) << "numbers outside are skipped";
}

// The engine numbers column by column (m = column × rows + row); the application row by row.
TEST(SliceGeometryTest, EngineSliceNumbersBecomeRowMajorAndThoseOutsideAreDropped) {
  // 4 columns, 3 rows: m 5 is column 1, row 2: 2 × 4 + 1 = 9; m 0 stays 0; m 11 is 11.
  EXPECT_EQ(rowMajorSlices({5, 12, -1, 0, 11, kBig}, 4, 3), (std::set<int64_t>{0, 9, 11}));
  EXPECT_TRUE(rowMajorSlices({0, 1}, 0, 3).empty());
  // The product of the two counts overflows, and wrapped to 64 bits it would be 1, which would let
  // slice 0 through. The result must be empty instead.
  EXPECT_TRUE(rowMajorSlices({0, 1}, kBig, kBig).empty());
}

// What the engine's synthesis report holds under "slice_damage": snake_case keys, members beyond
// the map's, null for a frame whose damage is unknown.
constexpr const char* kEngineSliceDamage = R"({
  "schema_version": 4, "minimum_zero_run_bytes": 64, "slice_start_rule_applied": true,
  "layout": {"raw_width": 100, "raw_height": 60, "slice_columns": 2, "slice_rows": 4,
             "slice_height": 16, "slice_widths": [48, 52]},
  "frames": [{"damaged_slices": [5, 0], "zeroed_bytes": 4096, "foreign_text_slices": 0},
             null, {"damaged_slices": [], "zeroed_bytes": 0}],
  "restored_picture_tables": []
})";

TEST(SliceGeometryTest, TheSliceDamageMapReadsTheEnginesKeysAndWritesItsOwn) {
  const auto map = decodeEngineDocument<SliceDamageMap>(kEngineSliceDamage);
  ASSERT_TRUE(map.ok()) << map.error().text();
  // The damaged slices stay as the engine lists them, 5 before 0: decoding neither sorts nor
  // renumbers them. An unknown frame stays distinct from one with an empty list, which is known to
  // be undamaged.
  const SliceDamageMap expected{4, workedLayout(), {SliceDamageMap::Frame{{5, 0}, 4096}, std::nullopt,
                                                    SliceDamageMap::Frame{{}, 0}}};
  EXPECT_EQ(*map, expected);
  const std::string written = documentText(*map);
  // Written keys are camelCase and sorted, and engine members the map does not hold, such as
  // "restored_picture_tables", are gone. The unknown frame is written as null, so the frames after
  // it keep their positions.
  EXPECT_EQ(written,
            R"({"frames":[{"damagedSlices":[5,0],"zeroedBytes":4096},null,{"damagedSlices":[],"zeroedBytes":0}],)"
            R"("layout":{"rawHeight":60,"rawWidth":100,"sliceColumns":2,"sliceHeight":16,"sliceRows":4,)"
            R"("sliceWidths":[48,52]},"schemaVersion":4})");
  // The application's own text is read with readDocument, whereas the engine's snake_case text
  // needs decodeEngineDocument.
  const auto again = readDocument<SliceDamageMap>(written);
  ASSERT_TRUE(again.ok()) << again.error().text();
  EXPECT_EQ(*again, expected);
}

// A report that holds the map as an optional member, declared the engine documents' way.
struct ReportWithDamage {
  int64_t videoFrames = 0;
  std::optional<SliceDamageMap> sliceDamage;
};
constexpr auto json_record(json::tag<ReportWithDamage>) {
  using R = ReportWithDamage;
  // Members are declared in camelCase, yet engineRecord lets them match the engine's keys:
  // "videoFrames" is read from "video_frames".
  return engineRecord<R>("ReportWithDamage", json::required("videoFrames", &R::videoFrames),
                         json::optional("sliceDamage", &R::sliceDamage));
}

TEST(SliceGeometryTest, AnIncompleteSliceDamageFailsTheWholeReportAndAnAbsentOneGivesNoMap) {
  // An absent key and an explicit null mean the same for an optional member: the report is
  // accepted and holds no map.
  for (const char* text : {R"({"video_frames": 3})", R"({"video_frames": 3, "slice_damage": null})"}) {
    const auto report = decodeEngineDocument<ReportWithDamage>(text);
    ASSERT_TRUE(report.ok()) << text;
    EXPECT_FALSE(report->sliceDamage) << text;
  }
  const std::string whole = kEngineSliceDamage;
  struct Cut {
    const char* member;
    std::string text;
  };
  // The text without what lies from `from` up to `to`.
  const auto without = [&](const std::string& from, const std::string& to) {
    // Each cut runs up to the opening quote of the next key, so the text remains valid JSON and
    // decoding can fail only for the missing member. If `from` is not in the text, erase throws
    // std::out_of_range, so a changed sample cannot pass unnoticed.
    std::string text = whole;
    const size_t at = text.find(from);
    text.erase(at, text.find(to, at) - at);
    return text;
  };
  for (const Cut& cut : {Cut{"schemaVersion", without(R"("schema_version")", R"("minimum)")},
                         Cut{"sliceHeight", without(R"("slice_height")", R"("slice_widths")")},
                         Cut{"zeroedBytes", without(R"("zeroed_bytes": 4096, )", R"("foreign)")},
                         Cut{"frames", without(R"("frames")", R"("restored)")}}) {
    const auto report = decodeEngineDocument<ReportWithDamage>(R"({"video_frames": 3, "slice_damage": )" + cut.text + "}");
    ASSERT_FALSE(report.ok()) << cut.member;
    // The error names the member in its camelCase spelling, not by the engine's key, and does so
    // even for one nested in the layout or in a single frame.
    EXPECT_NE(report.error().text().find(cut.member), std::string::npos) << report.error().text();
  }
}

TEST(SliceGeometryTest, TheGeometryIsStoredUnderItsOwnKeys) {
  const SliceGeometry geometry = *SliceGeometry::fit(workedLayout(), 96, 56);
  const std::string text = documentText(geometry);
  EXPECT_EQ(text, R"({"columnEdges":[0,46,96],"height":56,"rowEdges":[0,14,30,46,56],"width":96})");
  const auto again = readDocument<SliceGeometry>(text);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(*again, geometry);
  // The text lacks "width". It is refused, although the last column edge holds the same number.
  EXPECT_FALSE(readDocument<SliceGeometry>(R"({"columnEdges":[0,96],"height":56,"rowEdges":[0,56]})").ok());
}

}  // namespace slice_geometry_cases
}  // namespace
}  // namespace app
