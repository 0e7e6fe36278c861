// The bundle the running program belongs to. An installed program lies in
// "<prefix>/Reelkeep.app/Contents/MacOS/": its bundle is "<prefix>/Reelkeep.app", its resources
// Contents/Resources and its information Contents/Info.json. Any other program (a build
// folder's, a test's) is a bundle of its own folder, with that folder as its resources and no
// information.
#pragma once

#include <QJsonObject>
#include <filesystem>
#include <optional>

namespace app {

struct MainBundle {
  std::filesystem::path folder;
  // Contents/Resources when it is a folder (a link to one included); for a plain program its
  // own folder. Absent when an installed bundle has none.
  std::optional<std::filesystem::path> resources;
  // Contents/Info.json of an installed bundle; empty when it is missing, larger than the
  // install ever writes, or not a JSON object.
  QJsonObject information;
  bool installed = false;

  // The bundle of the program at `executable` (an absolute path). Reads only the resources
  // folder's kind and Info.json.
  static MainBundle of(const std::filesystem::path& executable);
  // The running program's bundle, from /proc/self/exe, found once per process.
  static const MainBundle& current();
};

// Info.json of `contents`, read as the helper reads it.
QJsonObject informationOf(const std::filesystem::path& contents);

}  // namespace app
