// The version of an installed RAW SDK framework: "CFBundleShortVersionString" of
// <library_folder>/BlackmagicRawAPI.framework/Resources/Info.json.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace sdk_runtime {

inline constexpr size_t kMaxInfoBytes = 64 * 1024;
inline constexpr size_t kMaxVersionBytes = 63;

// The version in an info file's bytes: a string of at most kMaxVersionBytes bytes of UTF-8.
// Nothing when the bytes are over kMaxInfoBytes, not a JSON object, or hold no such string; an
// empty string stays an empty version.
std::optional<std::string> stored_version_from_info(std::string_view bytes);

// The same read from the framework in `library_folder`; nothing also when the file is absent,
// not a regular file or cannot be read.
std::optional<std::string> stored_runtime_version(const std::string& library_folder);
// The same read from the framework folder itself (<library_folder>/BlackmagicRawAPI.framework).
std::optional<std::string> stored_framework_version(const std::string& framework_folder);

// The validator's forms: empty where the stored forms give nothing.
std::string version_from_info(std::string_view bytes);
std::string read_runtime_version(const std::string& library_folder);

}  // namespace sdk_runtime
