/*
 * Reads a fragment's plan from disk and returns it once its bytes match the fragment's digest and
 * its content agrees with the fragment and the scan. The two public readers differ in how they
 * name the file, by fragment id or by digest, and then share one path: bytes, digest, decoding,
 * field checks, and last the rules for repairs and source frames. Bytes that are not the expected
 * ones give invalidAsset, content that disagrees gives invalidCatalog, and system or decoding
 * errors are passed on. No state is kept between calls.
 */
#include "app/clients/fragments/plan_reader.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/base/core/documents.h"
#include "app/records/fragments/recording_rate.h"
#include "common/sha256.h"
#include "platform/document_file.h"

namespace app {

namespace {

// Accepts "g12-f3-40" and refuses "g12-f3-" or "g12-f3-40x". The id becomes part of a file name,
// so a separator or dot must not get through.
bool isFragmentId(std::string_view id) {
  // "^g[0-9]+-f[0-9]+-[0-9]+$"
  auto digits = [&id](size_t& at) {
    // Moves `at` past a run of digits and fails on an empty run, so each number needs at least one
    // digit.
    const size_t start = at;
    while (at < id.size() && id[at] >= '0' && id[at] <= '9') ++at;
    return at > start;
  };
  size_t at = 0;
  if (id.empty() || id[at++] != 'g' || !digits(at)) return false;
  // `at` is at most the length here, so substr cannot throw; a shorter remainder just compares
  // unequal.
  if (id.substr(at, 2) != "-f") return false;
  at += 2;
  if (!digits(at) || at >= id.size() || id[at++] != '-' || !digits(at)) return false;
  return at == id.size();
}

// The plan file's bytes: opened once, never through a final link, a regular file within the
// ceiling, read once. A link, another kind of file or one past the ceiling is not a plan; the
// system's own failures pass on as they are.
common::Result<std::string, FragmentPlanError> readPlanBytes(const std::filesystem::path& folder,
                                                             const std::string& name) {
  const platform::DocumentRules rules{.role = "the plan", .maximum_bytes = FragmentPlans::maxPlanBytes};
  auto bytes = platform::read_document((folder / name).string(), rules);
  if (bytes.ok()) return std::move(bytes).value();
  common::Error error = std::move(bytes).error();
  // Both cases give the same answer as a digest mismatch in readChecked.
  if (error.os_error == ELOOP || error.os_error == 0) return FragmentError::invalidAsset;
  return error;
}

bool isDigest(std::string_view text) { return isSha256Text(text); }

// The check shared by both readers.
FragmentPlanRead readChecked(const std::filesystem::path& folder, const std::string& name,
                             const RecoveryFragment& fragment, std::string_view scanID) {
  auto bytes = readPlanBytes(folder, name);
  if (!bytes.ok()) return bytes.error();
  // Hashed before decoding, so the parser sees just the bytes the fragment's digest names.
  if (common::to_hex(common::sha256(*bytes)) != fragment.planSHA256) return FragmentError::invalidAsset;
  auto decoded = readDocument<SceneFragmentPlan>(*bytes);
  if (!decoded.ok()) return decoded.error();
  const SceneFragmentPlan& plan = *decoded;
  const auto refuse = FragmentError::invalidCatalog;
  if (plan.version < 1 || plan.version > 4) return refuse;
  if (plan.scanID != scanID) return refuse;
  if (!isDigest(plan.sourceHash) || !isDigest(plan.packHash) || !isDigest(plan.profileHash)) return refuse;
  // The sign is tested before the cast, which would turn -1 into a huge unsigned count.
  if (fragment.frameCount < 0 || plan.frameIndices.size() != static_cast<uint64_t>(fragment.frameCount) ||
      plan.imageHashes.size() != plan.frameIndices.size())
    return refuse;
  if (!std::all_of(plan.imageHashes.begin(), plan.imageHashes.end(), [](const std::string& h) { return isDigest(h); }))
    return refuse;
  // The plan's rate is the fragment's, as a fraction; a plan without a denominator plays a whole rate.
  const RecordingRate planned{plan.playbackRate, plan.playbackRateDenominator.value_or(1)};
  if (!planned.valid() || !planned.sameAs(RecordingRate{fragment.rateNumerator, fragment.rateDenominator}))
    return refuse;
  for (size_t i = 0; i < plan.frameIndices.size(); ++i) {
    if (plan.frameIndices[i] < 0) return refuse;
    // Indices must be consecutive: 40, 41, 42 passes and 40, 42 does not. The INT64_MAX test comes
    // first because adding 1 to it would overflow.
    if (i > 0 && (plan.frameIndices[i - 1] == INT64_MAX || plan.frameIndices[i] != plan.frameIndices[i - 1] + 1))
      return refuse;
  }
  if (!FragmentPlans::validRepairs(plan, fragment.repairedFrames.value_or(0)) ||
      !FragmentPlans::validSourceFrames(plan))
    return refuse;
  // Empties the object `plan` refers to, so this has to stay the last use of it.
  return std::move(*decoded);
}

// Whether `values` is not empty, each in 0 ..< limit and strictly rising.
bool risingBelow(const std::vector<int64_t>& values, int64_t limit) {
  if (values.empty()) return false;
  for (size_t i = 0; i < values.size(); ++i)
    if (values[i] < 0 || values[i] >= limit || (i > 0 && values[i] <= values[i - 1])) return false;
  return true;
}

}  // namespace

FragmentPlanRead FragmentPlans::read(const RecoveryFragment& fragment, const FragmentCatalog& catalog,
                                     const std::filesystem::path& root) {
  if (!isFragmentId(fragment.id)) return FragmentError::invalidCatalog;
  return readChecked(root, fragment.id + ".plan.json", fragment, catalog.scanID);
}

FragmentPlanRead FragmentPlans::readFrozen(const RecoveryFragment& fragment, std::string_view scanID,
                                           const std::filesystem::path& directory) {
  // The digest names the file here, so its form is checked before the path is built; the id takes
  // no part in the path.
  if (!isSha256Text(fragment.planSHA256)) return FragmentError::invalidCatalog;
  return readChecked(directory, fragment.planSHA256 + ".plan.json", fragment, scanID);
}

bool FragmentPlans::validSourceFrames(const SceneFragmentPlan& plan) {
  // A source list is required from version 3 on and refused before it.
  if (plan.version < 3) return !plan.sourceFrames.has_value();
  if (!plan.sourceFrames || plan.sourceFrames->empty()) return false;
  const auto& sources = *plan.sourceFrames;
  for (size_t i = 0; i < sources.size(); ++i) {
    if (sources[i].index < 0 || !isSha256Text(sources[i].sha256)) return false;
    if (i > 0 && sources[i].index <= sources[i - 1].index) return false;
  }
  // The frames the fragment uses, sorted and each once, against the (strictly rising) list.
  std::vector<int64_t> used(plan.frameIndices);
  // With frames 10, 11, 12 and repairs from 9 and 11, the list must hold exactly 9, 10, 11, 12.
  if (plan.repairs)
    for (const auto& r : *plan.repairs) used.push_back(r.source);
  std::sort(used.begin(), used.end());
  used.erase(std::unique(used.begin(), used.end()), used.end());
  // Equal sizes keep the index into `sources` within range below.
  if (used.size() != sources.size()) return false;
  for (size_t i = 0; i < used.size(); ++i)
    if (used[i] != sources[i].index) return false;
  // The pack hash covers the digests as hex text, joined in list order without separators, not
  // their decoded bytes.
  common::Sha256 joined;
  for (const auto& s : sources) joined.update(s.sha256.data(), s.sha256.size());
  return common::to_hex(joined.finish()) == plan.packHash;
}

bool FragmentPlans::validRepairs(const SceneFragmentPlan& plan, int64_t repairedFrames) {
  // Without repairs, a grid, a slice geometry or a nonzero repaired count would contradict the
  // plan.
  if (!plan.repairs) return !plan.repairGrid && !plan.sliceGeometry && repairedFrames == 0;
  if (plan.version < 2) return false;
  if (!plan.repairGrid || plan.repairGrid->size() != 2) return false;
  const int64_t columns = (*plan.repairGrid)[0];
  const int64_t rows = (*plan.repairGrid)[1];
  // These bounds also keep columns * rows at 16384 or less.
  if (columns < 1 || columns > 64 || rows < 1 || rows > 256) return false;
  if (plan.repairs->empty()) return false;
  const auto& geometry = plan.sliceGeometry;
  if (geometry && (plan.version < 4 || !geometry->isValid())) return false;

  // The sorted copy gives binary_search its order without relying on the caller having checked it.
  std::vector<int64_t> frames(plan.frameIndices);
  std::sort(frames.begin(), frames.end());
  std::unordered_set<int64_t> recorded;
  for (const FrameRepair& r : *plan.repairs) {
    if (!std::binary_search(frames.begin(), frames.end(), r.frame)) return false;
    if (r.source < 0 || r.source == r.frame) return false;
    if (r.wholeFrame()) {
      // A whole-frame repair is refused when an earlier entry, whole or partial, already names its
      // frame.
      if (!recorded.insert(r.frame).second) return false;
      continue;
    }
    if (r.cells && !risingBelow(*r.cells, columns * rows)) return false;
    if (r.slices && (!geometry || !risingBelow(*r.slices, geometry->columns() * geometry->rows()))) return false;
    if (r.shift) {
      if (!geometry || !r.slices) return false;
      // A shift stays strictly inside the side in both directions: for a width of 100, -99 to 99.
      const auto below = [](int64_t v, int64_t side) { return v > -side && v < side; };
      if (!below((*r.shift)[0], geometry->width) || !below((*r.shift)[1], geometry->height)) return false;
    }
    // Several partial repairs of one frame count once: entries for frames 5, 5 and 8 make a
    // repaired count of 2.
    recorded.insert(r.frame);
  }
  return static_cast<int64_t>(recorded.size()) == repairedFrames;
}

}  // namespace app
