// Where the guided restore puts what it brings back below the folder the user chose: one folder
// per disk, "Reelkeep - " and the disk's folder-safe name; in it the named files under the
// interface text "Bestanden", the nameless (carved) files under "Zonder mapvermelding", and the
// rebuilt recordings "Video <group> - <width>x<height>.braw" with their verification documents.
// Paths are made only from these texts, the safe disk name and numbers: nothing read from the
// disk names a folder here. Pure but for the look at existing names (links not followed).
#pragma once

#include <QString>

#include <cstdint>
#include <filesystem>

namespace app {

// "Reelkeep - " and the safe form of `mediaName`, cut at a character boundary so that the
// name fits the 255 bytes a folder name may take.
QString simpleDiskFolderName(const QString& mediaName);
std::filesystem::path simpleDiskFolder(const std::filesystem::path& destination, const QString& mediaName);

// The two subfolders, in the interface language in force.
QString simpleFilesFolderName();
QString simpleCarvedFolderName();

// A rebuilt recording and its verification document ("<file>.verification.json").
struct SimpleRebuiltRecordingName {
  std::filesystem::path recording;
  std::filesystem::path verification;
  bool operator==(const SimpleRebuiltRecordingName&) const = default;
};
// The first name in `diskFolder`, "Video <group> - <w>x<h>.braw", then with " (2)", " (3)", ...,
// at which neither the recording nor its document exists.
SimpleRebuiltRecordingName simpleRebuiltRecordingName(const std::filesystem::path& diskFolder, int64_t groupId,
                                                      int64_t width, int64_t height);

}  // namespace app
