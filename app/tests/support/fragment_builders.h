// Builders of prepared fragments for tests and benches of the fragment records, the prepared
// group records, the catalogs made from them and the selection kept of them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/records/fragments/fragment_catalog.h"
#include "app/records/scene/scene_records.h"

namespace app_test {

// A fragment that passes every rule of RecoveryFragment::validate: `id`, its files named after
// it, `frames` frames at rateNumerator / rateDenominator, digests of 64 lower-case hex digits.
app::RecoveryFragment validFragment(const std::string& id, int64_t frames = 120, int64_t rateNumerator = 24000,
                                    int64_t rateDenominator = 1001);

// A scan's Fragments folder as preparation leaves it: per fragment a plan the plan reader
// accepts (version 1, frames from 0 at rateNumerator/1), a preview and a thumbnail, each written
// with its digest in the fragment; `publish` writes catalog.json of the fragments added.
class FragmentFolder {
 public:
  static constexpr const char* scanID = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";
  static std::string sourceIdentity();

  explicit FragmentFolder(std::filesystem::path root);
  const std::filesystem::path& root() const { return root_; }

  // Adds fragment "g<group>-f0-<frames - 1>" with the given files' bytes (a plan only for a
  // rate of n/1, as preparation writes); returns it as the catalog holds it.
  app::RecoveryFragment& add(int64_t group, int64_t frames = 50, int64_t rateNumerator = 25,
                             int64_t rateDenominator = 1, const std::string& previewBytes = {},
                             const std::string& thumbnailBytes = {});
  // Writes the plan of `fragment` again, of another source (another digest); the fragment is
  // updated to name it.
  void replan(app::RecoveryFragment& fragment);
  // Adds fragment `id` of `plan`'s frames with that plan (its scan and source set to the
  // folder's, its playback rate the fragment's rate of n/1); a plan with repairs makes the
  // fragment name its repaired frames.
  app::RecoveryFragment& add(const std::string& id, app::SceneFragmentPlan plan);
  // Writes catalog.json (compact, as preparation publishes it).
  void publish() const;
  std::vector<app::RecoveryFragment>& fragments() { return fragments_; }
  app::FragmentCatalog catalog() const;

  // Writes `bytes` as root/name (replacing what stands there).
  void write(const std::string& name, const std::string& bytes) const;

 private:
  std::filesystem::path root_;
  std::vector<app::RecoveryFragment> fragments_;
  int plans_ = 0;
};

}  // namespace app_test
