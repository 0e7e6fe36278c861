/*
 * Reads the version string out of a framework's JSON info file. A library folder is turned into a
 * framework folder, that into a file path, and the bytes found there go to
 * stored_version_from_info, which holds the checks on the content. The last two functions flatten
 * a missing version to an empty string, so their callers cannot tell the two apart.
 */
#include "validator/runtime_version/runtime_version.h"

#include "common/json.h"
#include "platform/document_file.h"
#include "validator/sdk/raw_sdk.h"

namespace sdk_runtime {

std::optional<std::string> stored_version_from_info(std::string_view bytes) {
  if (bytes.size() > kMaxInfoBytes) return std::nullopt;
  auto info = json::parse(bytes);
  if (!info.ok() || !info->is_object()) return std::nullopt;
  const json::Value* version = info->find("CFBundleShortVersionString");
  if (version == nullptr || !version->is_string()) return std::nullopt;
  const std::string& text = *version->as_string();
  // Text that lossy_utf8 would alter was not valid UTF-8. The limit counts bytes, not characters.
  if (text.size() > kMaxVersionBytes || json::lossy_utf8(text) != text) return std::nullopt;
  return text;
}

std::optional<std::string> stored_runtime_version(const std::string& library_folder) {
  return stored_framework_version(library_folder + "/" + raw_sdk::kFrameworkFolderName);
}

std::optional<std::string> stored_framework_version(const std::string& framework_folder) {
  const std::string path = framework_folder + "/Resources/Info.json";
  // Reached through links as the installation lays it out; never a FIFO or a device.
  const platform::DocumentRules rules{"RAW SDK information", kMaxInfoBytes, true, {}};
  auto bytes = platform::read_document(path, rules);
  if (!bytes.ok()) return std::nullopt;
  return stored_version_from_info(*bytes);
}

std::string version_from_info(std::string_view bytes) { return stored_version_from_info(bytes).value_or(""); }

std::string read_runtime_version(const std::string& library_folder) {
  return stored_runtime_version(library_folder).value_or("");
}

}  // namespace sdk_runtime
