// The scene labels of a scan: the same visual scene gets the same label ("Scene 3") wherever it
// occurs, as long as its pictures were decoded under the same settings ("3840x2160:4x2").
// Position i of the three lists is one known scene; a label may recur under other settings.
//
// Likeness is the distance of feature prints (feature_print.h) strictly below 0.75; the first
// alike scene in list order wins, not the nearest. A new scene is called "Scene " and one more
// than the highest number among all labels of exactly that form ("Scene 007" counts as 7). When
// the highest is the largest 64-bit number, the new scene takes the lowest number from 1 that no
// such label uses, so a new label is never one already in use.
//
// Stored as "scenes.json" in the scan's Fragments folder: a JSON array of objects with exactly
// "feature" (the print's stored bytes in standard Base64), "label" and "settings", all required,
// in list order. Loading reads at most 33,554,432 bytes of a regular file that is not a link; a
// file that is absent, refused, malformed or holds one print that does not load gives empty
// labels. The lists only grow. Plain value; one thread at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/records/repair/feature_print.h"
#include "common/result.h"

namespace app {

class SceneLabels {
 public:
  static constexpr uint64_t kMostDocumentBytes = 33'554'432;
  static constexpr float kAlike = 0.75f;
  static constexpr const char* kFileName = "scenes.json";

  std::vector<std::string> labels;
  std::vector<std::string> settings;
  std::vector<FeaturePrint> features;

  // How prints are compared; tests may hand in their own (not owned, must outlive the labels).
  explicit SceneLabels(const FeatureMeasure& measure = standardFeatureMeasure()) : measure_(&measure) {}

  // The label of the scene the print shows under these settings, adding a new scene when none is
  // alike. Fails, changing nothing, when a distance cannot be computed.
  common::Result<std::string, FeatureDistanceError> label(const FeaturePrint& print, const std::string& settings);

  // Adds the print under a known label unless the label's first position has these settings.
  std::string add(const FeaturePrint& print, const std::string& settings, const std::string& label);

  // "scenes.json" in the folder open as `rootFd`; empty labels on any refusal.
  static SceneLabels load(int rootFd, const FeatureMeasure& measure = standardFeatureMeasure());

  // The document's text: as many entries as the shortest list holds.
  std::string documentText() const;

  // Writes the text as "scenes.json" through `write` (the folder's atomic document writer),
  // whose failure is returned.
  using DocumentWriter = std::function<common::Status(int rootFd, const std::string& name, const std::string& text)>;
  common::Status save(int rootFd, const DocumentWriter& write) const;

  // The labels of a document's text, or nothing when it is not one.
  static std::optional<SceneLabels> fromText(std::string_view text,
                                             const FeatureMeasure& measure = standardFeatureMeasure());

  bool operator==(const SceneLabels& other) const {
    return labels == other.labels && settings == other.settings && features == other.features;
  }

 private:
  const FeatureMeasure* measure_;
};

}  // namespace app
