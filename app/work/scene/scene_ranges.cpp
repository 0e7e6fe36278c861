/*
 * Measures a group's pictures and hands them to the repair analysis, and works out afterwards what
 * a scene's repairs amount to. sceneRanges settles the cell grid and slice geometry, lists the
 * frames that have a picture and cuts that list into segments; analyseSegment measures a segment
 * in parallel, combines noise with reported damage through sliceDamage and runs the analysis, and
 * join collects the parts in order. Inside a segment data is addressed by position, with a list of
 * frame numbers running alongside. rebuiltShare and repairedImage work later from the finished
 * repairs.
 */
#include "app/work/scene/scene_ranges.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/base/core/concurrently.h"
#include "app/records/scene/scene_pictures.h"
#include "app/records/repair/slice_noise.h"
#include "platform/processors.h"

namespace app::SceneAnalysisIO {
namespace {

// A picture name of the group folder: a plain file name, never a way out of the folder.
bool plainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

common::Result<QImage, FragmentError> framePicture(int folderFd, const SceneFrame& frame) {
  if (!frame.image || !plainName(*frame.image)) return FragmentError::invalidAsset;
  return image(folderFd, *frame.image);
}

struct Measured {
  FrameCells cells;
  std::optional<std::set<int64_t>> noise;
};

// One segment of measured frames (positions into the request's frames) measured and analysed.
common::Result<SceneRepairResult, SceneRepair::Failure> analyseSegment(const SceneRangeRequest& request,
                                                                       std::span<const size_t> segment,
                                                                       DetectionGrid grid,
                                                                       const std::optional<SliceGeometry>& geometry,
                                                                       const CancellationToken& token) {
  const auto count = static_cast<int64_t>(segment.size());
  std::vector<int64_t> indices;
  indices.reserve(segment.size());
  for (const size_t at : segment) indices.push_back(request.frames[at].index);

  auto measured = Concurrently::map(
      count,
      [&](int64_t p) -> common::Result<Measured, FragmentError> {
        auto picture = framePicture(request.folderFd, request.frames[segment[static_cast<size_t>(p)]]);
        if (!picture.ok()) return picture.error();
        auto cells = FrameCells::sample(picture.value(), grid.columns, grid.rows);
        if (!cells.ok()) return cells.error();
        Measured out{std::move(cells).value(), std::nullopt};
        if (geometry) {
          auto noise = SliceNoise::slices(picture.value(), *geometry);
          if (!noise.ok()) return noise.error();
          out.noise = std::move(noise).value();
        }
        return out;
      },
      token, platform::processor_count());
  if (!measured.ok()) return std::move(measured).error();

  std::vector<FrameCells> cells;
  cells.reserve(segment.size());
  std::vector<std::set<int64_t>> noise;
  for (Measured& m : measured.value()) {
    cells.push_back(std::move(m.cells));
    // An empty set fills in where noise was not measured, so noise keeps one entry per position
    // like cells.
    noise.push_back(m.noise ? std::move(*m.noise) : std::set<int64_t>{});
  }
  // The measurements have moved out; the emptied shells are released before the analysis takes its
  // own memory.
  measured.value().clear();
  measured.value().shrink_to_fit();

  std::optional<SliceDamageInput> damage;
  if (geometry) {
    std::vector<std::optional<std::vector<int64_t>>> reported;
    reported.reserve(segment.size());
    for (const size_t at : segment) reported.push_back(request.frames[at].damagedSlices);
    damage = sliceDamage(indices, cells, noise, reported, *geometry);
  }

  SceneRepair::PictureSource picture;
  // Without align the source stays empty, and the analysis is handed no way to read pictures.
  if (request.align)
    picture = [&request, segment](int64_t p) -> common::Result<QImage, FragmentError> {
      // The analysis asks by position in the segment, not by frame number; other values are
      // refused before they index the span.
      if (p < 0 || p >= static_cast<int64_t>(segment.size())) return FragmentError::invalidAsset;
      return framePicture(request.folderFd, request.frames[segment[static_cast<size_t>(p)]]);
    };
  return SceneRepair::analyse(indices, cells, damage, picture, kSystematicShare, kSceneCut, kMostSegmentFrames,
                              kBridge, token);
}

// Later parts go behind earlier ones, so parts must arrive in segment order for the lists to keep
// that order. One repaired part marks the whole result as repaired.
void join(SceneRepairResult& into, SceneRepairResult&& part) {
  for (auto& range : part.ranges) into.ranges.push_back(std::move(range));
  for (auto& repair : part.repairs) into.repairs.push_back(std::move(repair));
  into.repaired = into.repaired || part.repaired;
  into.unrepaired.merge(part.unrepaired);
  into.leftOut.insert(into.leftOut.end(), part.leftOut.begin(), part.leftOut.end());
}

}  // namespace

std::optional<SliceDamageInput> sliceDamage(std::span<const int64_t> indices, std::span<const FrameCells> cells,
                                            std::span<const std::set<int64_t>> noise,
                                            std::span<const std::optional<std::vector<int64_t>>> reported,
                                            const SliceGeometry& geometry) {
  // Screening compares neighbouring frames and needs their numbers; without indices the noise is
  // taken as it is.
  const std::vector<std::set<int64_t>> screened =
      indices.empty() ? std::vector<std::set<int64_t>>(noise.begin(), noise.end())
                      : SceneRepair::noise(indices, cells, noise, geometry, kSameNoise);
  SliceDamageInput input{geometry, {}};
  input.damaged.reserve(reported.size());
  bool anyKnown = false;
  for (size_t p = 0; p < reported.size(); ++p) {
    // Noise found at such a position is dropped too: without a report the damage stays unknown
    // rather than partly known.
    if (!reported[p]) {
      input.damaged.emplace_back(std::nullopt);
      continue;
    }
    std::set<int64_t> slices = rowMajorSlices(*reported[p], geometry.columns(), geometry.rows());
    if (p < screened.size()) slices.insert(screened[p].begin(), screened[p].end());
    input.damaged.emplace_back(std::move(slices));
    // An empty report counts as known: the engine answered and named no slice.
    anyKnown = true;
  }
  if (!anyKnown) return std::nullopt;
  return input;
}

DetectionGrid detectionGrid(int64_t sliceColumns, int64_t sliceRows) {
  // Written so that no product can overflow, whatever the counts.
  const auto cells = [](int64_t slices, int64_t most) {
    // No slices still gives one cell, so the grid made here is not empty and segmentFrames does
    // not divide by zero.
    if (slices < 1) return int64_t{1};
    // With most at 64, 16 slices give 64 cells, and 17 return 64 without being multiplied at all.
    return slices > most / 4 ? most : std::min(most, 4 * slices);
  };
  return {cells(sliceColumns, FrameCells::kMostColumns), cells(sliceRows, FrameCells::kMostRows)};
}

int64_t segmentFrames(DetectionGrid grid, uint64_t budget) {
  const uint64_t gridBytes = static_cast<uint64_t>(grid.columns * grid.rows * FrameCells::kCellBytes);
  // With the default budget of 2^30 bytes, a grid of 32,768 bytes gives 16,384 frames; one of
  // 16,384 bytes gives 32,768, cut to 30,000.
  const uint64_t frames = budget / (2 * gridBytes);
  return static_cast<int64_t>(std::clamp<uint64_t>(frames, 1, kMostSegmentFrames));
}

common::Result<SceneRanges, SceneRepair::Failure> sceneRanges(const SceneRangeRequest& request,
                                                              const CancellationToken& token) {
  SceneRanges out;
  out.grid = detectionGrid(request.sliceColumns, request.sliceRows);
  if (request.layout) out.geometry = SliceGeometry::fit(*request.layout, request.width, request.height);

  // Positions into request.frames, not frame numbers. Frames without a picture are skipped, so
  // neighbours in a segment need not be adjacent in the recording.
  std::vector<size_t> measured;
  for (size_t i = 0; i < request.frames.size(); ++i)
    if (request.frames[i].image) measured.push_back(i);

  const auto perSegment = static_cast<size_t>(segmentFrames(out.grid, request.segmentBudget));
  size_t start = 0;
  // Runs once even when nothing was measured, so the analysis itself decides about an empty
  // segment. With 70,000 frames and the limit of 30,000 the lengths are 30,000, 30,000 and 10,000.
  do {
    const size_t length = std::min(perSegment, measured.size() - start);
    auto part = analyseSegment(request, std::span<const size_t>(measured).subspan(start, length), out.grid,
                               out.geometry, token);
    if (!part.ok()) return std::move(part).error();
    join(out.result, std::move(part).value());
    start += length;
  } while (start < measured.size());
  return out;
}

double rebuiltShare(std::span<const int64_t> frames, std::span<const FrameRepair> repairs, DetectionGrid grid,
                    const std::optional<SliceGeometry>& geometry) {
  if (frames.empty()) return 0;
  const std::set<int64_t> wanted(frames.begin(), frames.end());
  std::map<int64_t, std::vector<const FrameRepair*>> byFrame;
  for (const FrameRepair& repair : repairs)
    if (wanted.count(repair.frame)) byFrame[repair.frame].push_back(&repair);
  const double gridCells = static_cast<double>(std::max<int64_t>(1, grid.columns * grid.rows));
  double sum = 0;
  // Walks the caller's list rather than the set, so a number listed twice counts twice, matching
  // the division by frames.size().
  for (const int64_t frame : frames) {
    const auto found = byFrame.find(frame);
    if (found == byFrame.end()) continue;
    const auto& own = found->second;
    if (std::any_of(own.begin(), own.end(), [](const FrameRepair* r) { return r->wholeFrame(); })) {
      sum += 1;
      continue;
    }
    // Sets, so that a slice or cell named by two repairs counts once.
    std::set<int64_t> slices;
    std::set<int64_t> cells;
    for (const FrameRepair* r : own) {
      if (r->slices) slices.insert(r->slices->begin(), r->slices->end());
      if (r->cells) cells.insert(r->cells->begin(), r->cells->end());
    }
    const double area = geometry ? geometry->area(slices) : 0.0;
    // A slice area of 0.25 plus 32 of 128 cells gives 0.5; with a second, unrepaired frame the
    // result is 0.25. The cap covers slices and cells that overlap.
    sum += std::min(1.0, area + static_cast<double>(cells.size()) / gridCells);
  }
  return sum / static_cast<double>(frames.size());
}

common::Result<QImage, FragmentError> repairedImage(int64_t frame, std::span<const FrameRepair> repairs,
                                                    DetectionGrid grid, const std::optional<SliceGeometry>& geometry,
                                                    const FramePicture& image) {
  std::vector<FrameRepair> own;
  for (const FrameRepair& repair : repairs)
    if (repair.frame == frame) own.push_back(repair);
  std::map<int64_t, QImage> sources;
  for (const FrameRepair& repair : own) {
    if (sources.count(repair.source)) continue;
    auto picture = image(repair.source);
    if (!picture.ok()) return picture.error();
    sources.emplace(repair.source, std::move(picture).value());
  }
  // Fetched even when no repair names this frame; render then gets empty repairs and sources.
  auto base = image(frame);
  if (!base.ok()) return base.error();
  return SceneRepair::render(base.value(), own, sources, grid.columns, grid.rows, geometry);
}

}  // namespace app::SceneAnalysisIO
