// The application's own resources (translations, later its fonts) lie in one resource bundle,
// a folder named DovrinApp_DovrinApp.bundle, found once per process wherever the program runs
// from: in an installed bundle's Contents/Resources, or beside or above a plain program in a
// build folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace app {

class AppResources {
 public:
  AppResources() = delete;

  static constexpr std::string_view bundleName = "DovrinApp_DovrinApp.bundle";

  // The folders the resource bundle is sought in, in order, duplicates kept: for a main
  // bundle named "*.app" only its resources folder (Contents/Resources when none is given);
  // otherwise the resources folder (else the bundle's folder), the bundle's folder, its parent,
  // the folder of the file holding the application's code, and that folder's parent. Pure.
  static std::vector<std::filesystem::path> searchFolders(const std::filesystem::path& mainBundle,
                                                          const std::optional<std::filesystem::path>& mainResources,
                                                          const std::filesystem::path& code);

  // The first folder's DovrinApp_DovrinApp.bundle that is a folder (a link to one included).
  // A file of that name, a dangling link or a link loop is passed over.
  static std::optional<std::filesystem::path> firstBundle(const std::vector<std::filesystem::path>& folders);

  // The resource bundle of this process, found on first use from the main bundle and the
  // code's file, never again; safe when first uses race. Nothing is reported when none exists.
  static const std::optional<std::filesystem::path>& bundle();

  // "<name>.<extension>" inside the process's resource bundle, when both exist.
  static std::optional<std::filesystem::path> url(std::string_view name, std::string_view extension);

  // "<name>.<extension>" inside `bundle` when it exists (file or folder). A name that is
  // empty, holds "/" or is "." or ".." is never looked up: nothing outside the bundle is named.
  static std::optional<std::filesystem::path> resourceIn(const std::filesystem::path& bundle, std::string_view name,
                                                         std::string_view extension);

  // The file that holds this library's code: the program itself when linked statically.
  static std::filesystem::path codeFile();
};

}  // namespace app
