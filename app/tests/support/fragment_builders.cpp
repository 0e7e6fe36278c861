/*
 * Builds a folder of recovery fragments whose records match the files beside them: previews,
 * thumbnails and plans are written first, and the SHA-256 of those same bytes goes into the
 * record. The add methods store each record in fragments_, which catalog() copies out and
 * publish() writes as catalog.json. Plans and catalog share one scan ID and source identity. Call
 * publish() after the last change, since the other methods leave catalog.json as it was.
 */
#include "support/fragment_builders.h"

#include <fstream>
#include <set>

#include "app/base/core/documents.h"
#include "app/records/scene/scene_records.h"
#include "common/sha256.h"

namespace app_test {

namespace fs = std::filesystem;

app::RecoveryFragment validFragment(const std::string& id, int64_t frames, int64_t rateNumerator,
                                    int64_t rateDenominator) {
  app::RecoveryFragment f;
  f.id = id;
  f.title = "Clip " + id;
  f.scene = "Scene";
  f.frameCount = frames;
  f.rateNumerator = rateNumerator;
  f.rateDenominator = rateDenominator;
  // The three hashes only have the length of a SHA-256 in hex and come from no file;
  // FragmentFolder replaces them once it has written the files.
  f.planSHA256 = std::string(64, 'a');
  f.previewFile = id + ".mp4";
  f.previewSHA256 = std::string(64, 'b');
  f.thumbnailFile = id + ".jpg";
  f.thumbnailSHA256 = std::string(64, 'c');
  return f;
}

std::string FragmentFolder::sourceIdentity() { return common::sha256_hex("source disk"); }

FragmentFolder::FragmentFolder(fs::path root) : root_(std::move(root)) { fs::create_directories(root_); }

void FragmentFolder::write(const std::string& name, const std::string& bytes) const {
  // Removing the old entry first gives the name a new file, so a link of that name is replaced
  // rather than written through. A missing file is no error here.
  fs::remove(root_ / name);
  std::ofstream(root_ / name, std::ios::binary) << bytes;
}

app::RecoveryFragment& FragmentFolder::add(int64_t group, int64_t frames, int64_t rateNumerator,
                                           int64_t rateDenominator, const std::string& previewBytes,
                                           const std::string& thumbnailBytes) {
  // The id ends in the last frame's index, so group 3 with 48 frames gives "g3-f0-47". The same
  // group and length again gives the same id and overwrites the earlier files.
  const std::string id = "g" + std::to_string(group) + "-f0-" + std::to_string(frames - 1);
  app::RecoveryFragment f = validFragment(id, frames, rateNumerator, rateDenominator);
  const std::string preview = previewBytes.empty() ? "preview of " + id : previewBytes;
  const std::string thumbnail = thumbnailBytes.empty() ? "thumbnail of " + id : thumbnailBytes;
  write(f.previewFile, preview);
  write(f.thumbnailFile, thumbnail);
  f.previewSHA256 = common::sha256_hex(preview);
  f.thumbnailSHA256 = common::sha256_hex(thumbnail);
  fragments_.push_back(f);
  // Runs on the stored record, not on the local copy, so that the plan's hash reaches the catalog.
  replan(fragments_.back());
  return fragments_.back();
}

// Needed again after a test changes a stored fragment's frame count or rate, since the plan is
// derived from both.
void FragmentFolder::replan(app::RecoveryFragment& fragment) {
  app::SceneFragmentPlan plan;
  plan.version = 1;
  plan.scanID = scanID;
  plan.sourceHash = sourceIdentity();
  // The counter gives each plan made here its own pack hash, even when the same fragment is
  // planned twice.
  plan.packHash = common::sha256_hex("pack " + std::to_string(++plans_));
  plan.profileHash = common::sha256_hex("profile");
  plan.playbackRate = fragment.rateNumerator;
  for (int64_t i = 0; i < fragment.frameCount; ++i) {
    plan.frameIndices.push_back(i);
    // Depends on the frame number alone, so frame 5 has the same image hash in each plan made
    // here.
    plan.imageHashes.push_back(common::sha256_hex("frame " + std::to_string(i)));
  }
  const std::string text = app::documentText(plan);
  write(fragment.id + ".plan.json", text);
  fragment.planSHA256 = common::sha256_hex(text);
}

app::RecoveryFragment& FragmentFolder::add(const std::string& id, app::SceneFragmentPlan plan) {
  const int64_t frames = static_cast<int64_t>(plan.frameIndices.size());
  app::RecoveryFragment f = validFragment(id, frames, plan.playbackRate, 1);
  write(f.previewFile, "preview of " + id);
  write(f.thumbnailFile, "thumbnail of " + id);
  f.previewSHA256 = common::sha256_hex("preview of " + id);
  f.thumbnailSHA256 = common::sha256_hex("thumbnail of " + id);
  if (plan.repairs) {
    std::set<int64_t> repaired;
    // Counts frames, not repairs: repairs on frames 4, 4 and 9 give 2.
    for (const app::FrameRepair& repair : *plan.repairs) repaired.insert(repair.frame);
    f.repairedFrames = static_cast<int64_t>(repaired.size());
  }
  // Overwrites whatever the caller set, so the plan agrees with this folder's catalog; the hash
  // below must be taken after this.
  plan.scanID = scanID;
  plan.sourceHash = sourceIdentity();
  const std::string text = app::documentText(plan);
  write(id + ".plan.json", text);
  f.planSHA256 = common::sha256_hex(text);
  fragments_.push_back(f);
  return fragments_.back();
}

app::FragmentCatalog FragmentFolder::catalog() const {
  app::FragmentCatalog catalog;
  catalog.coverageDescription = "Alle opnames";
  catalog.fragments = fragments_;
  catalog.scanID = scanID;
  catalog.sourceIdentity = sourceIdentity();
  return catalog;
}

void FragmentFolder::publish() const { write("catalog.json", app::documentText(catalog())); }

}  // namespace app_test
