/*
 * Writes, checks and reads back the small JSON record that ties a group's overview pictures to
 * their hashes. Saving validates first, then makes the folders, then hands the record to
 * SceneAnalysisIO::save; loading puts each document found through the same validation, so both
 * directions accept the same records. File names are computed from the group number and picture
 * position, and validation computes them again to compare, which keeps a record tied to its own
 * group's pictures.
 */
#include "app/records/scene/recording_samples.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "app/base/core/documents.h"
#include "app/records/scene/bounded_document.h"
#include "app/records/scene/scene_analysis_io.h"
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

constexpr const char* kOverviewFolder = "overview";

// Creates `folder` and each missing folder above it with permissions 0700; a folder already
// there is taken as it is, anything else in the way fails. The last one must be a folder itself,
// not a link to one: records are written into a folder of ours.
common::Status makeOwnerFolders(const std::filesystem::path& folder) {
  std::filesystem::path walked;
  auto part = folder.begin();
  while (part != folder.end()) {
    // Making first and looking only after a failure accepts a folder that another process creates
    // in between. For /data/scan/overview the walk tries /, /data, /data/scan and then the whole
    // path.
    walked /= *part;
    const bool last = ++part == folder.end();
    if (::mkdir(walked.c_str(), 0700) == 0) continue;
    // Kept before the look below, which can overwrite errno.
    const int error = errno;
    struct stat status {};
    const int looked = last ? ::lstat(walked.c_str(), &status) : ::stat(walked.c_str(), &status);
    if (looked == 0 && S_ISDIR(status.st_mode)) continue;
    // EEXIST at this point means that something other than a folder holds the name, hence ENOTDIR;
    // another error, such as EACCES, keeps its own code.
    return common::Error::from_errno(error == EEXIST ? ENOTDIR : error,
                                     "cannot create the folder " + json::lossy_utf8(walked.string()));
  }
  return {};
}

}  // namespace

std::filesystem::path RecordingSamples::overviewFolder(const std::filesystem::path& root) {
  return root / kOverviewFolder;
}

std::filesystem::path RecordingSamples::url(const std::filesystem::path& root, int64_t groupID) {
  return overviewFolder(root) / ("group-" + std::to_string(groupID) + ".json");
}

std::vector<std::filesystem::path> RecordingSamples::urls(const std::filesystem::path& root) const {
  std::vector<std::filesystem::path> out;
  out.reserve(images.size());
  for (const Image& image : images) out.push_back(overviewFolder(root) / image.file);
  return out;
}

common::Result<void, FragmentFailure> RecordingSamples::save(const std::filesystem::path& root,
                                                             platform::FileSystem& fileSystem) const {
  TRY(validate(scanID));
  TRY(makeOwnerFolders(overviewFolder(root)));
  TRY(SceneAnalysisIO::save(*this, url(root, groupID), fileSystem));
  return {};
}

FragmentCheck RecordingSamples::validate(std::string_view expectedScanID) const {
  if (schemaVersion != 1 || scanID != expectedScanID || groupID < 0 || images.size() > maximumImages)
    return FragmentError::invalidCatalog;
  // A character is at least one byte, so a short text needs no count.
  if (failure && failure->size() > static_cast<size_t>(maximumFailureCharacters) &&
      helper_protocol::characterCount(*failure) > static_cast<size_t>(maximumFailureCharacters))
    return FragmentError::invalidCatalog;
  // For group 7 the image at index 1 must be exactly "group-7-1.jpg". Full equality leaves no room
  // for a path separator, so after validation urls() stays inside the overview folder.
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
    // The group in the file name must match the one in the record, so a record copied to another
    // group's name is dropped.
    if (!record.ok() || record->groupID != group || !record->validate(scanID).ok()) return;
    out.insert_or_assign(group, std::move(record).value());
  });
  return out;
}

}  // namespace app
