/*
 * Checks how the SDK's version is read from Info.json, first from JSON text and then from a
 * framework folder on disk. A table runs each text through both the stored form, an optional, and
 * the plain string form. The folder part then goes from no file, to an empty version, to a real
 * one.
 */
#include "validator/runtime_version/runtime_version.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/scratch_dir.h"

namespace {
namespace runtime_version_cases {

// The stored form tells an empty version from none; the validator's form gives "" for both.
TEST(RuntimeVersion, AnEmptyVersionIsAVersionAndAMissingOneIsNone) {
  struct Case {
    std::string info;
    std::optional<std::string> stored;
  };
  // The sixth text holds a NUL escape followed by 70 ones, a 71-character string once parsed, and
  // it counts as no version.
  const Case cases[] = {
      {R"({"CFBundleShortVersionString": "6.0"})", "6.0"},
      {R"({"CFBundleShortVersionString": ""})", ""},
      {R"({"CFBundleIdentifier": "x"})", std::nullopt},
      {R"({"CFBundleShortVersionString": null})", std::nullopt},
      {R"(["CFBundleShortVersionString", "6.0"])", std::nullopt},
      {R"({"CFBundleShortVersionString": "\u0000)" + std::string(70, '1') + "\"}", std::nullopt},
      {"not json", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sdk_runtime::stored_version_from_info(c.info), c.stored) << c.info;
    EXPECT_EQ(sdk_runtime::version_from_info(c.info), c.stored.value_or("")) << c.info;
  }

  test_support::ScratchDir dir;
  const std::filesystem::path resources = dir.path() / "BlackmagicRawAPI.framework" / "Resources";
  std::filesystem::create_directories(resources);
  // The Resources folder exists but holds no Info.json yet, which must read as none and not as an
  // empty version.
  EXPECT_EQ(sdk_runtime::stored_runtime_version(dir.path().string()), std::nullopt);
  test_support::ScratchDir::write_at((resources / "Info.json").string(), R"({"CFBundleShortVersionString": ""})");
  EXPECT_EQ(sdk_runtime::stored_runtime_version(dir.path().string()), "");
  // Writing over the same file shows that a later call reads it afresh: the answer moves from
  // empty to 5.1.
  test_support::ScratchDir::write_at((resources / "Info.json").string(), R"({"CFBundleShortVersionString": "5.1"})");
  EXPECT_EQ(sdk_runtime::stored_runtime_version(dir.path().string()), "5.1");
  EXPECT_EQ(sdk_runtime::read_runtime_version(dir.path().string()), "5.1");
}

}  // namespace runtime_version_cases
}  // namespace
