/*
 * Gives a feature print the label of the first stored print that measures as alike under the same
 * settings, or else a new numbered one. The labels, settings and prints are parallel lists in
 * which one index describes one stored scene, so they must grow together. For storage each index
 * becomes a JSON record with the print in Base64, and reading rebuilds the lists in the same
 * order, which keeps the same print winning.
 */
#include "app/records/scene/scene_labels.h"

#include <QByteArray>

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <set>

#include "app/base/core/documents.h"
#include "platform/document_file.h"

namespace app {
namespace {

// One stored position.
struct SavedScene {
  std::string feature;  // Base64 of the print's stored bytes
  std::string label;
  std::string settings;
};

// All three fields are required, so a record lacking one makes fromText refuse the document.
constexpr auto json_record(json::tag<SavedScene>) {
  using R = SavedScene;
  return json::record<R>("SavedScene", json::required("feature", &R::feature), json::required("label", &R::label),
                         json::required("settings", &R::settings))
      .objects_only();
}

// The number of a label "Scene <digits>" that fits a signed 64-bit number.
std::optional<int64_t> sceneNumber(const std::string& label) {
  constexpr std::string_view kPrefix = "Scene ";
  if (label.size() <= kPrefix.size() || label.compare(0, kPrefix.size(), kPrefix) != 0) return std::nullopt;
  const char* first = label.data() + kPrefix.size();
  const char* last = label.data() + label.size();
  // Refuses a sign, which from_chars would accept as a minus: "Scene 12" gives 12, "Scene -3" and
  // "Scene 4b" give nothing.
  if (!std::all_of(first, last, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  int64_t number = 0;
  const auto [end, fault] = std::from_chars(first, last, number);
  // Digits beyond the 64-bit range, such as 9223372036854775808, end here.
  if (fault != std::errc() || end != last) return std::nullopt;
  return number;
}

}  // namespace

// The search takes the first match in stored order, not the closest. A failed measurement ends it
// with the error, and no label is added.
common::Result<std::string, FeatureDistanceError> SceneLabels::label(const FeaturePrint& print,
                                                                     const std::string& givenSettings) {
  // The shortest length keeps the index valid in all three lists.
  const size_t count = std::min({labels.size(), settings.size(), features.size()});
  for (size_t i = 0; i < count; ++i) {
    if (settings[i] != givenSettings) continue;
    auto alike = measure_->closerThan(print, features[i], kAlike);
    if (!alike.ok()) return alike.error();
    if (alike.value()) return labels[i];
  }
  // Numbers are gathered across all settings, so a new label does not repeat one used under other
  // settings. After "Scene 1" and "Scene 4" comes "Scene 5"; the gap stays.
  int64_t highest = 0;
  std::set<int64_t> used;
  for (const std::string& known : labels)
    if (const auto number = sceneNumber(known)) {
      highest = std::max(highest, *number);
      used.insert(*number);
    }
  int64_t next = 0;
  if (highest < std::numeric_limits<int64_t>::max()) {
    next = highest + 1;
  } else {
    // No number follows the largest: the lowest free one from 1.
    next = 1;
    // The set is in ascending order: with 1, 2, 4 and the largest number used, next climbs to 3
    // and stops at 4. A stored 0 is passed over.
    for (const int64_t number : used) {
      if (number < next) continue;
      if (number != next) break;
      ++next;
    }
  }
  return add(print, givenSettings, "Scene " + std::to_string(next));
}

// When the label's first entry already has these settings, the new print is not stored and the
// earlier one remains the reference.
std::string SceneLabels::add(const FeaturePrint& print, const std::string& givenSettings, const std::string& label) {
  const auto first = std::find(labels.begin(), labels.end(), label);
  if (first != labels.end()) {
    const size_t at = static_cast<size_t>(first - labels.begin());
    if (at < settings.size() && settings[at] == givenSettings) return label;
  }
  labels.push_back(label);
  settings.push_back(givenSettings);
  features.push_back(print);
  return label;
}

std::string SceneLabels::documentText() const {
  const size_t count = std::min({labels.size(), settings.size(), features.size()});
  std::vector<SavedScene> saved;
  saved.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const std::string bytes = featurePrintBytes(features[i]);
    // fromRawData borrows the bytes without copying, so they must live until toBase64 has made its
    // own array.
    const QByteArray encoded =
        QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())).toBase64(QByteArray::Base64Encoding);
    saved.push_back({encoded.toStdString(), labels[i], settings[i]});
  }
  // Qualified because the member of the same name hides the free function.
  return app::documentText(saved);
}

common::Status SceneLabels::save(int rootFd, const DocumentWriter& write) const {
  return write(rootFd, kFileName, documentText());
}

// One bad record refuses the whole text; an empty array gives an empty set of labels.
std::optional<SceneLabels> SceneLabels::fromText(std::string_view text, const FeatureMeasure& measure) {
  auto saved = readDocument<std::vector<SavedScene>>(text);
  if (!saved.ok()) return std::nullopt;
  SceneLabels result(measure);
  for (const SavedScene& scene : saved.value()) {
    const QByteArray encoded = QByteArray::fromRawData(scene.feature.data(), static_cast<qsizetype>(scene.feature.size()));
    // Without the abort option, Qt skips invalid characters and would decode a damaged text to
    // other bytes.
    const auto decoded =
        QByteArray::fromBase64Encoding(encoded, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    auto print = featurePrintFromBytes(std::string_view(decoded.decoded.constData(), static_cast<size_t>(decoded.decoded.size())));
    if (!print) return std::nullopt;
    result.labels.push_back(scene.label);
    result.settings.push_back(scene.settings);
    result.features.push_back(std::move(*print));
  }
  return result;
}

// A file that cannot be read or parsed gives an empty set, from which numbering starts again at
// "Scene 1".
SceneLabels SceneLabels::load(int rootFd, const FeatureMeasure& measure) {
  const auto text =
      platform::read_document_at(rootFd, kFileName, platform::DocumentRules{"scene labels", kMostDocumentBytes, false, {}});
  if (!text.ok()) return SceneLabels(measure);
  auto labels = fromText(text.value(), measure);
  if (!labels) return SceneLabels(measure);
  return std::move(*labels);
}

}  // namespace app
