// Builders of what the application finds on disk: settings files, resource bundles with
// compiled translation tables, and bundle trees as installed or as a build folder lays them.
#pragma once

#include <QString>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace app_test {

using Texts = std::vector<std::pair<QString, QString>>;  // Dutch key, translation

// A settings file as the INI store writes it, with `lines` ("key=value") under [General].
std::filesystem::path writeSettingsFile(const std::filesystem::path& file, const std::vector<std::string>& lines);

// A Qt Linguist file of `language` holding `texts` in the context the application's lookups
// use; an empty translation is written unfinished.
QString translationSource(const QString& language, const Texts& texts);

// Compiles `ts` into `qm` with the build's lrelease, as the build does. Fails the calling test
// when lrelease fails.
void compileTranslations(const std::filesystem::path& ts, const std::filesystem::path& qm);

// A resource bundle, DovrinApp_DovrinApp.bundle inside `parent`.
class ResourceBundleBuilder {
 public:
  explicit ResourceBundleBuilder(const std::filesystem::path& parent);

  const std::filesystem::path& folder() const { return folder_; }
  // <folderName>.lproj/dovrin.qm compiled from `texts`.
  ResourceBundleBuilder& language(const QString& folderName, const Texts& texts);
  // <folderName>.lproj/dovrin.qm holding `bytes` as they stand (a foreign or cut table).
  ResourceBundleBuilder& rawTable(const QString& folderName, const std::string& bytes);
  // Every language of the application's table, each translating `key` as "<code>: <key>".
  ResourceBundleBuilder& everyLanguage(const QString& key);

 private:
  std::filesystem::path folder_;
};

// The executable and its folders in a bundle tree.
struct BundleTree {
  std::filesystem::path executable;
  std::filesystem::path contents;  // installed trees only
};

// <root>/Reelkeep.app/Contents with MacOS/DovrinApp (an empty file), Resources/ and
// Info.json holding `information`.
BundleTree installedTree(const std::filesystem::path& root, const std::string& information = "{}");
// <root>/build/bin/DovrinApp, a plain program in a build folder.
BundleTree plainTree(const std::filesystem::path& root);

// The programs an engine bundle is made of: the engine stand-in (which plays the scenario
// "dovrin-scenario" beside it), the frame validator's double, the real engine.
std::filesystem::path engineStandin();
std::filesystem::path sdkHelperDouble();
std::filesystem::path realEngine();

// An installed tree (as installedTree) whose Contents/`folder` holds `engine` as "dovrin" and
// the validator double as "dovrin-frameverify-5.1" and "-6.0", all mode 0755, and the
// SHA256SUMS that `sha256sum` writes of the three. Needs no root.
struct EngineBundle {
  BundleTree tree;
  std::filesystem::path programs;  // Contents/`folder`
  std::filesystem::path engine() const { return programs / "dovrin"; }
  std::filesystem::path validator(const std::string& version) const {
    return programs / ("dovrin-frameverify-" + version);
  }
  std::filesystem::path manifest() const { return programs / "SHA256SUMS"; }
  // Writes the engine stand-in's scenario (lines of tab-separated fields).
  void scenario(const std::string& lines) const;
};
EngineBundle engineBundle(const std::filesystem::path& root, const std::string& folder = "Resources",
                          const std::filesystem::path& engine = engineStandin());
// engineBundle with the engine stand-in followed by `padding` bytes of a repeated pattern (the
// stand-in still runs: bytes after an ELF file are not loaded), and its listing to match: an
// engine whose hashing takes seconds. The pattern is written once, in large blocks, with no
// holes in the file.
EngineBundle paddedEngineBundle(const std::filesystem::path& root, uint64_t padding);
// The listing of `names` in `folder` as `sha256sum` writes it (made with OpenSSL's tool). Fails
// the calling test when the tool fails.
std::string sha256sums(const std::filesystem::path& folder, const std::vector<std::string>& names);

}  // namespace app_test
