/*
 * Checks and loads the records that list the sample images of a group. Loading goes through the
 * group documents under a root and keeps the records that parse, belong to the group they were
 * found for and pass validation for the scan.
 */
#include "app/scene_preparation/records/recording_samples.h"

#include <string>

#include "app/core/documents.h"
#include "app/scene_preparation/records/bounded_document.h"
#include "common/json.h"
#include "helper-protocol/characters.h"

JSON_RECORD_INSTANTIATE(app::RecordingSamples)

namespace app {

namespace {

bool isLowerHexDigest(std::string_view text) {
  if (text.size() != 64) return false;
  for (const char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace

// Checks the record's own text only; the image files are not opened, so a matching digest is not
// established here.
FragmentCheck RecordingSamples::validate(std::string_view expectedScanID) const {
  if (schemaVersion != 1 || scanID != expectedScanID || groupID < 0 || images.size() > maximumImages)
    return FragmentError::invalidCatalog;
  // A character is at least one byte, so a short text needs no count.
  if (failure && failure->size() > static_cast<size_t>(maximumFailureCharacters) &&
      helper_protocol::characterCount(*failure) > static_cast<size_t>(maximumFailureCharacters))
    return FragmentError::invalidCatalog;
  // The names are fixed by group and position: the second image of group 7 must be
  // "group-7-1.jpg". Reordering the list therefore makes the record invalid.
  const std::string prefix = "group-" + std::to_string(groupID) + "-";
  for (size_t i = 0; i < images.size(); ++i) {
    if (images[i].file != prefix + std::to_string(i) + ".jpg" || !isLowerHexDigest(images[i].sha256))
      return FragmentError::invalidCatalog;
  }
  return {};
}

std::map<int64_t, RecordingSamples> RecordingSamples::loadAll(const std::filesystem::path& root,
                                                              std::string_view scanID) {
  std::map<int64_t, RecordingSamples> out;
  forEachGroupDocument(root, "overview", maximumBytes, [&](int64_t group, const std::string& text) {
    auto record = readDocument<RecordingSamples>(text);
    // A bad record is skipped without an error, and the remaining groups still load.
    if (!record.ok() || record->groupID != group || !record->validate(scanID).ok()) return;
    out.insert_or_assign(group, std::move(record).value());
  });
  return out;
}

}  // namespace app
