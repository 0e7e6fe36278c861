#include "app/base/core/main_bundle.h"

#include <QJsonDocument>
#include <system_error>

#include "helper-protocol/installation.h"

namespace app {

namespace fs = std::filesystem;

QJsonObject informationOf(const fs::path& contents) {
  auto text = helper_protocol::readSmallFile(contents / std::string(helper_protocol::informationFileName),
                                             helper_protocol::maximumInformationFileBytes);
  if (!text.ok()) return {};
  QJsonParseError error{};
  const QJsonDocument document =
      QJsonDocument::fromJson(QByteArray(text.value().data(), qsizetype(text.value().size())), &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return {};
  return document.object();
}

MainBundle MainBundle::of(const fs::path& executable) {
  const fs::path own = executable.parent_path();
  MainBundle bundle;
  if (own.filename() == "MacOS" && own.parent_path().filename() == "Contents") {
    const fs::path contents = own.parent_path();
    bundle.folder = contents.parent_path();
    bundle.installed = true;
    std::error_code error;
    if (fs::is_directory(contents / "Resources", error)) bundle.resources = contents / "Resources";
    bundle.information = informationOf(contents);
  } else {
    bundle.folder = own;
    bundle.resources = own;
  }
  return bundle;
}

const MainBundle& MainBundle::current() {
  // Never destroyed: work that outlives main (the thread that tells the helper to discard an
  // extraction, a worker still busy when the application quits) asks for it while the program
  // ends, after the statics are gone.
  static const MainBundle* const bundle = new MainBundle([] {
    std::error_code error;
    fs::path executable = fs::read_symlink("/proc/self/exe", error);
    // Without /proc the program cannot know where it lies; the working folder stands in.
    if (error) executable = fs::current_path(error) / "DovrinApp";
    return of(executable);
  }());
  return *bundle;
}

}  // namespace app
